#include "harness/controls.h"

#include "ui/menu/sidebar_scroller_menu.h"

#include <QAbstractButton>
#include <QApplication>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabBar>
#include <QTextEdit>

#include <algorithm>
#include <optional>
#include <tuple>

namespace tiller::harness {

namespace {

// The point of `part` (in w) that a user would click: its middle when that
// shows, else the middle of a piece of it that shows. Null when none shows.
std::optional<QPoint> clickablePoint(const QWidget* w, const QRect& part) {
  const QRegion shown = w->visibleRegion().intersected(part);
  if (shown.isEmpty()) return std::nullopt;
  if (shown.contains(part.center())) return part.center();
  return shown.begin()->center();
}

QString rankedName(const QWidget* w) {
  const char* cls = w->metaObject()->className();
  int rank = 0;
  if (const QObject* parent = w->parent())
    for (const QObject* sibling : parent->children()) {
      if (sibling == w) break;
      if (sibling->isWidgetType() && qstrcmp(sibling->metaObject()->className(), cls) == 0) ++rank;
    }
  return QStringLiteral("%1#%2").arg(QString::fromLatin1(cls)).arg(rank);
}

QString keyOf(const QWidget* w, const QWidget* root) {
  QStringList path;
  for (const QWidget* at = w; at && at != root; at = at->parentWidget()) path.prepend(rankedName(at));
  // The root by its class alone: its rank among its siblings changes as the
  // desk brings a window forward.
  path.prepend(QString::fromLatin1(root->metaObject()->className()));
  return path.join(QLatin1Char('/'));
}

void add(std::vector<Control>& out, QWidget* w, const QRect& part, const QString& key, const QString& label) {
  if (const auto at = clickablePoint(w, part)) out.push_back({w, *at, key, label});
}

// The entries of a menu bar or a menu, each where it shows.
template <typename Menu>
bool addActions(std::vector<Control>& out, Menu* menu, const QString& key, const QString& label) {
  int i = 0;
  for (QAction* a : menu->actions()) {
    if (a->isVisible() && a->isEnabled() && !a->isSeparator())
      add(out, menu, menu->actionGeometry(a), key + QString::number(i), label + QLatin1Char(' ') + a->text());
    ++i;
  }
  return true;
}

// The parts of a widget that has them; false when it has none.
bool addParts(std::vector<Control>& out, QWidget* w, const QString& key, const QString& label) {
  if (auto* bar = qobject_cast<QTabBar*>(w)) {
    for (int i = 0; i < bar->count(); ++i)
      if (bar->isTabVisible(i) && bar->isTabEnabled(i))
        add(out, bar, bar->tabRect(i), key + QStringLiteral(":tab%1").arg(i), label + QLatin1Char(' ') + bar->tabText(i));
    return true;
  }
  if (auto* bar = qobject_cast<QMenuBar*>(w)) return addActions(out, bar, key + QStringLiteral(":title"), label);
  if (auto* menu = qobject_cast<QMenu*>(w)) return addActions(out, menu, key + QStringLiteral(":entry"), label);
  if (auto* menu = qobject_cast<SidebarScrollerMenu*>(w)) {
    // Painted rows: the group buttons on the left, the entries of the list.
    for (int i = 0; i < int(menu->groups().size()); ++i) {
      const QRect button(0, i * (SidebarScrollerMenu::kGroupButtonHeight + 1), SidebarScrollerMenu::kGroupColumnWidth,
                         SidebarScrollerMenu::kGroupButtonHeight);
      add(out, menu->groupColumn(), button, key + QStringLiteral(":group%1").arg(i), menu->groups()[size_t(i)].name);
      for (const MenuEntity& e : menu->groups()[size_t(i)].menus)
        if (e.available)
          add(out, menu->entryList(), menu->entryRect(e.name), key + QStringLiteral(":entry ") + e.name, e.name);
    }
    return true;
  }
  if (auto* header = qobject_cast<QHeaderView*>(w)) {
    QWidget* port = header->viewport();
    for (int i = 0; i < header->count(); ++i) {
      if (header->isSectionHidden(i)) continue;
      const int at = header->sectionViewportPosition(i), size = header->sectionSize(i);
      const QRect r = header->orientation() == Qt::Horizontal ? QRect(at, 0, size, port->height())
                                                               : QRect(0, at, port->width(), size);
      add(out, port, r, key + QStringLiteral(":section%1").arg(i), label);
    }
    return true;
  }
  if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
    // The first row, column by column: painted cells may carry their own buttons.
    QWidget* port = view->viewport();
    const QAbstractItemModel* model = view->model();
    if (!model || model->rowCount(view->rootIndex()) == 0) {
      add(out, port, port->rect(), key + QStringLiteral(":empty"), label);
      return true;
    }
    for (int c = 0; c < model->columnCount(view->rootIndex()); ++c) {
      const QRect cell = view->visualRect(model->index(0, c, view->rootIndex()));
      if (cell.isValid()) add(out, port, cell, key + QStringLiteral(":cell0.%1").arg(c), label);
    }
    return true;
  }
  return false;
}

}  // namespace

bool takesClicks(const QWidget* w) {
  if (qobject_cast<const QScrollBar*>(w)) return false;
  if (qobject_cast<const SidebarScrollerMenu*>(w)) return true;
  if (qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
      qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QComboBox*>(w) ||
      qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
      qobject_cast<const QAbstractSlider*>(w) || qobject_cast<const QTabBar*>(w) ||
      qobject_cast<const QMenuBar*>(w) || qobject_cast<const QMenu*>(w) || qobject_cast<const QAbstractItemView*>(w))
    return true;
  // Our own tappable widgets show the pointing hand.
  return w->testAttribute(Qt::WA_SetCursor) && w->cursor().shape() == Qt::PointingHandCursor;
}

QString describeWidget(const QWidget* w) {
  if (!w) return QStringLiteral("(gone)");
  QString says;
  if (const auto* b = qobject_cast<const QAbstractButton*>(w)) says = b->text();
  if (const auto* e = qobject_cast<const QLineEdit*>(w); e && says.isEmpty()) says = e->placeholderText();
  if (says.isEmpty()) says = w->toolTip();
  if (says.isEmpty()) says = w->accessibleName();
  if (says.isEmpty())
    if (const auto* l = w->findChild<QLabel*>()) says = l->text();
  if (says.isEmpty()) says = w->objectName();
  const QString cls = QString::fromLatin1(w->metaObject()->className());
  return says.isEmpty() ? cls : QStringLiteral("%1 \"%2\"").arg(cls, says.simplified().left(40));
}

QList<QWidget*> windowsOnScreen() {
  QList<QWidget*> out;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->windowHandle() && w->windowType() != Qt::ToolTip) out << w;
  const auto key = [](const QWidget* w) {
    const QRect g = w->geometry();
    return std::make_tuple(QString::fromLatin1(w->metaObject()->className()), w->objectName(), g.x(), g.y(), g.width(),
                           g.height());
  };
  std::stable_sort(out.begin(), out.end(), [&](const QWidget* a, const QWidget* b) { return key(a) < key(b); });
  return out;
}

std::vector<Control> controlsOf(QWidget* root) {
  std::vector<Control> out;
  if (!root || !root->isVisible()) return out;
  QList<QWidget*> all{root};
  all += root->findChildren<QWidget*>();
  for (QWidget* w : all) {
    // A dialog or menu the part owns is a window of its own, not part of it.
    if (!w->isVisible() || !w->isEnabled() || w->window() != root->window()) continue;
    if (!takesClicks(w)) continue;
    // The painted rows of a list menu are its parts; its columns are not controls of their own.
    bool inList = false;
    for (const QWidget* up = w->parentWidget(); up && up != root && !inList; up = up->parentWidget())
      inList = qobject_cast<const SidebarScrollerMenu*>(up) != nullptr;
    if (inList) continue;
    const QString key = keyOf(w, root), label = describeWidget(w);
    if (!addParts(out, w, key, label)) add(out, w, w->rect(), key, label);
  }
  return out;
}

}  // namespace tiller::harness
