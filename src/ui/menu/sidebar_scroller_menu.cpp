/*
 * Paints and drives two linked views over one copy of the model's groups: a column of buttons and
 * a scrolled list of sections. Neither view holds entries of its own; both read groups_ and
 * selected_ from the menu, so reload() only has to swap the groups, set the new heights and
 * repaint. A press goes through selectGroup(), which highlights the group and animates the scroll
 * bar, while other scrolling goes through onScroll(), which works the highlight out from the
 * offset. pressedScroll_ keeps the second path quiet while the first one moves the bar. Painting,
 * hit testing and sectionOffset() all add up the same header and row heights, so these have to
 * change together.
 */
#include "ui/menu/sidebar_scroller_menu.h"

#include "ui/theme/global_style.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QVariantAnimation>

namespace tiller {

// The column of group buttons.
class SidebarScrollerMenu::GroupColumn : public QWidget {
 public:
  explicit GroupColumn(SidebarScrollerMenu* menu) : QWidget(menu), menu_(menu) {
    setFixedWidth(kGroupColumnWidth);
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
  }
  // Buttons repeat every 51 pixels: button 2 covers y 102 to 151. The pixel left between two
  // buttons belongs to neither, so a press there selects nothing.
  QRect buttonRect(int i) const { return QRect(0, i * (kGroupButtonHeight + 1), kGroupColumnWidth, kGroupButtonHeight); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Theme& t = GlobalStyle::theme();
    const ThemeColors c = GlobalStyle::themeColors();
    p.fillRect(rect(), menu_->groupColor_());
    // A paint event carries no pointer position, so it is read from the cursor; the mouse move and
    // leave handlers only ask for a repaint.
    const QPoint mouse = mapFromGlobal(QCursor::pos());
    p.setFont(TextStyle{std::nullopt, 11, 600}.font());
    for (int i = 0; i < int(menu_->groups_.size()); ++i) {
      const QRect r = buttonRect(i);
      const bool selected = i == menu_->selected_;
      if (selected)
        p.fillRect(r, t.primary);
      else if (underMouse() && r.contains(mouse))
        p.fillRect(r, withOpacity(t.primary, 8));
      p.setPen(selected ? QColor(Qt::white) : c.textPrimary);
      p.drawText(r.adjusted(6, 0, -6, 0), Qt::AlignCenter | Qt::TextWordWrap, menu_->groups_[size_t(i)].name);
      // The hairline under each button.
      p.setPen(QPen(QColor(0, 0, 0, 26), 0.5));
      // QRect::bottom() is the last row inside the rectangle, 49 for button 0, so the line lies at
      // 50.25, within the one pixel gap.
      p.drawLine(QPointF(0, r.bottom() + 1.25), QPointF(width(), r.bottom() + 1.25));
    }
  }
  void mouseMoveEvent(QMouseEvent*) override { update(); }
  void leaveEvent(QEvent*) override { update(); }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() != Qt::LeftButton) return;
    for (int i = 0; i < int(menu_->groups_.size()); ++i)
      if (buttonRect(i).contains(e->position().toPoint())) return menu_->selectGroup(i);
  }

 private:
  SidebarScrollerMenu* menu_;
};

// The scrolled sections: a header per group, then a row per entry.
class SidebarScrollerMenu::EntryList : public QWidget {
 public:
  explicit EntryList(SidebarScrollerMenu* menu) : menu_(menu) {
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
  }
  QSize sizeHint() const override {
    int h = 0;
    for (const GroupMenu& g : menu_->groups_) h += g.sectionHeight();
    return QSize(200, h);
  }
  // The entry under a point, or nullptr.
  const MenuEntity* entryAt(const QPoint& pos, QRect* rowRect = nullptr) const {
    // Walks down the sections as paintEvent() does. A point on a header matches no row. The
    // pointer returned leads into groups_ and is good only until the next reload().
    int y = 0;
    for (const GroupMenu& g : menu_->groups_) {
      y += GroupMenu::headerHeight;
      for (const MenuEntity& e : g.menus) {
        const QRect r(0, y, width(), GroupMenu::entryHeight);
        if (r.contains(pos)) {
          if (rowRect) *rowRect = r;
          return &e;
        }
        y += GroupMenu::entryHeight;
      }
    }
    return nullptr;
  }
  QRect rowOf(const QString& name) const {
    int y = 0;
    for (const GroupMenu& g : menu_->groups_) {
      y += GroupMenu::headerHeight;
      for (const MenuEntity& e : g.menus) {
        if (e.name == name) return QRect(0, y, width(), GroupMenu::entryHeight);
        y += GroupMenu::entryHeight;
      }
    }
    return {};
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Theme& t = GlobalStyle::theme();
    const ThemeColors c = GlobalStyle::themeColors();
    const QColor rowFill = menu_->entryColor_();
    const QColor outline = menu_->entryBorderColor_ ? menu_->entryBorderColor_() : QColor(0, 0, 0, 66);
    p.fillRect(event->rect(), rowFill);
    QRect hover;
    // The hovered entry is compared by address below, so of two entries with the same name only
    // the one under the pointer lights up.
    const MenuEntity* hovered = underMouse() ? entryAt(mapFromGlobal(QCursor::pos()), &hover) : nullptr;
    const QFont headerFont = TextStyle{std::nullopt, 12, 700}.font();
    const QFont rowFont = TextStyle{std::nullopt, 11, 500}.font();
    int y = 0;
    for (const GroupMenu& g : menu_->groups_) {
      const QRect header(0, y, width(), GroupMenu::headerHeight);
      p.fillRect(header, withOpacity(t.primary, 5));
      p.setFont(headerFont);
      p.setPen(withOpacity(t.primary, 80));
      const int textWidth = QFontMetrics(headerFont).horizontalAdvance(g.name);
      p.drawText(header.adjusted(16, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, g.name);
      // The rule starts 16 pixels after the title, which itself starts at 16: a title 60 wide puts
      // it at 92. It is left out when the title reaches the right edge.
      const double lineX = 16 + textWidth + 16;
      if (lineX < width()) {
        p.setPen(QPen(withOpacity(t.primary, 20), 1));
        p.drawLine(QPointF(lineX, header.center().y() + 0.5), QPointF(width(), header.center().y() + 0.5));
      }
      y += GroupMenu::headerHeight;
      p.setFont(rowFont);
      for (const MenuEntity& e : g.menus) {
        const QRect row(0, y, width(), GroupMenu::entryHeight);
        if (hovered == &e && e.available) p.fillRect(row, withOpacity(t.primary, 8));
        p.setPen(QPen(outline, 0.1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(row).adjusted(0.05, 0.05, -0.05, -0.05));
        p.setPen(e.available ? c.textPrimary : withOpacity(c.textPrimary, 35));
        p.drawText(row.adjusted(16, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft, e.name);
        y += GroupMenu::entryHeight;
      }
    }
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    const MenuEntity* entry = entryAt(e->position().toPoint());
    // The cursor is set at each move because headers and disabled rows share this one widget with
    // the rows that take a press.
    setCursor(entry && entry->available ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
  }
  void leaveEvent(QEvent*) override { update(); }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() != Qt::LeftButton) return;
    const MenuEntity* entry = entryAt(e->position().toPoint());
    if (!entry || !entry->available) return;
    const MenuEntity chosen = *entry;  // the menu may be rebuilt by what the entry opens
    // The callback is copied out before the action runs, so the steps after it read nothing from
    // the menu.
    auto onSelected = menu_->onSelected_;
    chosen.onTriggerClick();
    if (onSelected) onSelected();
  }

 private:
  SidebarScrollerMenu* menu_;
};

SidebarScrollerMenu::SidebarScrollerMenu(ColorFn groupColor, std::shared_ptr<MenuModel> menuGroupData,
                                         ColorFn entryColor, ColorFn entryBorderColor,
                                         std::function<void()> onSelected, QWidget* parent)
    : QWidget(parent),
      groupColor_(std::move(groupColor)),
      entryColor_(std::move(entryColor)),
      entryBorderColor_(std::move(entryBorderColor)),
      model_(std::move(menuGroupData)),
      onSelected_(std::move(onSelected)) {
  setObjectName(QStringLiteral("sidebarMenu"));
  // The defaults are functions rather than fixed colours, so each repaint asks the current theme.
  // A missing border colour stays empty and is handled while painting.
  if (!groupColor_) groupColor_ = [] { return GlobalStyle::themeColors().surface; };
  if (!entryColor_) entryColor_ = [] { return GlobalStyle::themeColors().header; };
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  column_ = new GroupColumn(this);
  row->addWidget(column_);
  auto* divider = new QWidget;
  divider->setFixedWidth(1);
  divider->setAutoFillBackground(true);
  QPalette pal = divider->palette();
  pal.setColor(QPalette::Window, QColor(0, 0, 0, 138));
  divider->setPalette(pal);
  row->addWidget(divider);
  list_ = new QScrollArea;
  list_->setFrameShape(QFrame::NoFrame);
  // The list takes the width of the viewport, while the minimum height set in reload() keeps it
  // tall enough to scroll.
  list_->setWidgetResizable(true);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The list is built without a parent and keeps only a pointer to the menu; setWidget() then
  // makes the scroll area its owner.
  entries_ = new EntryList(this);
  list_->setWidget(entries_);
  row->addWidget(list_, 1);

  scroll_ = new QVariantAnimation(this);
  scroll_->setDuration(kScrollMs);
  scroll_->setEasingCurve(QEasingCurve::InOutCubic);
  connect(scroll_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    // The group pressed stays highlighted, also when its section cannot
    // reach the top and the list stops at its end.
    const bool was = pressedScroll_;
    // setValue() emits valueChanged at once, and that calls onScroll(), which returns early while
    // this flag is set. The flag covers just this one call, so scrolling by the user still moves
    // the highlight.
    pressedScroll_ = true;
    list_->verticalScrollBar()->setValue(v.toInt());
    pressedScroll_ = was;
  });
  connect(list_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) { onScroll(v); });

  themeSub_ = AppTheme::onChanged([this] { update(); });
  // The subscription comes last because the callback is called during listenMenu() itself, and
  // reload() needs column_ and entries_ to exist.
  if (model_)
    menuSub_ = model_->listenMenu([this] { reload(); });
  else
    reload();
}

SidebarScrollerMenu::~SidebarScrollerMenu() = default;

// Replacing groups_ destroys the old entries, so pointers from entryAt() must not be held across
// this call. Without a model the menu becomes empty.
void SidebarScrollerMenu::reload() {
  groups_ = model_ ? model_->menuData() : std::vector<GroupMenu>{};
  column_->setMinimumHeight(int(groups_.size()) * (kGroupButtonHeight + 1));
  entries_->setMinimumHeight(entries_->sizeHint().height());
  entries_->updateGeometry();
  column_->update();
  entries_->update();
}

// Sums the heights of the sections before the index. With groups of 3 and 5 entries these are 152
// and 232, so index 2 starts at 384. An index past the end gives the height of the whole list, and
// a negative one gives 0.
int SidebarScrollerMenu::sectionOffset(int index) const {
  int offset = 0;
  for (int i = 0; i < index && i < int(groups_.size()); ++i) offset += groups_[size_t(i)].sectionHeight();
  return offset;
}

// An index out of range is ignored. A scroll still under way is stopped first, so the new one
// starts from where the bar is now. The end value may lie past the bar's maximum, in which case
// the bar stops at its end.
void SidebarScrollerMenu::selectGroup(int index) {
  if (index < 0 || index >= int(groups_.size())) return;
  selected_ = index;
  column_->update();
  scroll_->stop();
  scroll_->setStartValue(list_->verticalScrollBar()->value());
  scroll_->setEndValue(sectionOffset(index));
  scroll_->start();
}

bool SidebarScrollerMenu::isScrolling() const { return scroll_->state() == QAbstractAnimation::Running; }

void SidebarScrollerMenu::onScroll(int offset) {
  const int last = int(groups_.size()) - 1;
  if (last < 0 || pressedScroll_) return;
  int next = selected_;
  // At the very end the last group wins, since a short last section can never bring its start to
  // the top.
  if (offset >= list_->verticalScrollBar()->maximum()) {
    next = last;
  } else {
    int start = 0;
    for (int i = 0; i <= last; ++i) {
      const int h = groups_[size_t(i)].sectionHeight();
      // Each section owns its first pixel but not the one after its last: with sections of 152 and
      // 232, offset 151 is group 0 and offset 152 is group 1.
      if (offset >= start && offset < start + h) {
        next = i;
        break;
      }
      start += h;
    }
  }
  if (next != selected_) {
    selected_ = next;
    column_->update();
  }
}

QWidget* SidebarScrollerMenu::groupColumn() const { return column_; }
QWidget* SidebarScrollerMenu::entryList() const { return entries_; }

QRect SidebarScrollerMenu::entryRect(const QString& name) const { return entries_->rowOf(name); }

}  // namespace tiller
