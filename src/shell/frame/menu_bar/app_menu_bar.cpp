/*
 * Builds the row of menus from the menu model, the template menu and the panic ticker, and throws
 * the whole row away to build it again when the connection state, the panic mode or the model
 * changes. Those three signals share one queued rebuild, so a burst of them costs a single pass. A
 * theme change only restyles the bar that stands. The pointers to the bar, the template menu and
 * the ticker stay null while not connected, so the lookups test the bar first.
 */
#include "shell/frame/menu_bar/app_menu_bar.h"

#include "core/base/global_variables.h"
#include "core/stomp/stomp_connection.h"
#include "shell/frame/menu_bar/template_menu.h"
#include "shell/frame/panic/panic_banner.h"
#include "ui/menu/menu_entity.h"
#include "ui/theme/global_style.h"

#include <QHBoxLayout>
#include <QMenuBar>
#include <QTimer>

namespace tiller {

namespace {

// Labels at 70% of the text colour, on the title bar's own background.
QString barStyle() {
  const QColor text = withOpacity(GlobalStyle::themeColors().textPrimary, 70);
  const QColor hover = withOpacity(GlobalStyle::themeColors().textPrimary, 8);
  return QStringLiteral(
             "QMenuBar { background: transparent; border: none; spacing: 0px; }"
             "QMenuBar::item { background: transparent; color: %1; padding: 0px 10px; font-size: 12px; }"
             "QMenuBar::item:selected, QMenuBar::item:pressed { background: %2; }")
      .arg(text.name(QColor::HexArgb), hover.name(QColor::HexArgb));
}

}  // namespace

AppMenuBar::AppMenuBar(std::shared_ptr<MenuModel> menuGroupData, TemplateController* templates, DeskLayout* desk,
                       StompConnection* connection, QWidget* parent)
    : QWidget(parent), menus_(std::move(menuGroupData)), templates_(templates), desk_(desk), connection_(connection) {
  setObjectName(QStringLiteral("appMenuBar"));
  row_ = new QHBoxLayout(this);
  row_->setContentsMargins(0, 0, 0, 0);
  row_->setSpacing(8);
  // The flag folds signals that arrive before the event loop turns into one rebuild. It is cleared
  // before rebuild() runs, so a signal raised during the rebuild still queues another.
  const auto later = [this] {
    if (rebuildQueued_) return;
    rebuildQueued_ = true;
    // Menus are rebuilt outside the handler that changed them (a menu may be open).
    QTimer::singleShot(0, this, [this] {
      rebuildQueued_ = false;
      rebuild();
    });
  };
  if (connection_) subs_.add(connection_->state.listen([later](StompState) { later(); }));
  subs_.add(GlobalVariables::panicMode.listen([later](int) { later(); }));
  if (menus_) subs_.add(menus_->listenMenu(later));
  subs_.add(AppTheme::onChanged([this] {
    if (bar_) bar_->setStyleSheet(barStyle());
  }));
  rebuild();
}

AppMenuBar::~AppMenuBar() = default;

void AppMenuBar::rebuild() {
  // The old widgets go by deleteLater(), and their pointers are cleared at once so that the
  // accessors don't hand out a dying widget. templateMenu_ is a child of the bar and goes with it.
  if (bar_) {
    row_->removeWidget(bar_);
    bar_->deleteLater();
    bar_ = nullptr;
    templateMenu_ = nullptr;
  }
  if (ticker_) {
    row_->removeWidget(ticker_);
    ticker_->deleteLater();
    ticker_ = nullptr;
  }
  while (row_->count()) delete row_->takeAt(0);
  if (!connection_ || connection_->state() != StompState::CONNECTED) return;

  bar_ = new QMenuBar;
  bar_->setObjectName(QStringLiteral("menuBar"));
  // A native bar would leave this row on platforms with a global menu bar.
  bar_->setNativeMenuBar(false);
  bar_->setStyleSheet(barStyle());
  if (menus_)
    for (const GroupMenu& group : menus_->menuData()) {
      QMenu* m = bar_->addMenu(group.name);
      for (const MenuEntity& entry : group.menus) {
        // The entry is captured by copy, so the action doesn't rely on the model's list staying as
        // it was.
        QAction* a = m->addAction(entry.name, [entry] { entry.onTriggerClick(); });
        a->setEnabled(entry.available);
      }
    }
  templateMenu_ = new TemplateMenu(templates_, desk_, bar_);
  bar_->addMenu(templateMenu_);
  row_->addWidget(bar_, 0, Qt::AlignVCenter);

  const int panic = GlobalVariables::panicMode();
  if (panic != 0) {
    ticker_ = new PanicTicker(panic);
    row_->addWidget(ticker_, 1);
  } else {
    row_->addStretch(1);
  }
}

QStringList AppMenuBar::menuTitles() const {
  QStringList out;
  if (!bar_) return out;
  for (QAction* a : bar_->actions())
    if (a->menu()) out << a->text();
  return out;
}

QMenu* AppMenuBar::menu(const QString& title) const {
  if (!bar_) return nullptr;
  for (QAction* a : bar_->actions())
    if (a->menu() && a->text() == title) return a->menu();
  return nullptr;
}

}  // namespace tiller
