/*
 * Builds a card that opens a popup menu of custom-painted rows, and the choosers around it: a text
 * drop-down and a board chip that wrap the card, and a second board chip that runs on
 * DropdownSelector. A tap on the card calls openMenu(), which makes a new QMenu from the stored
 * options; a row released under the left button closes the menu and triggers its action, which
 * hands the row's value to onSelected. The wrappers turn that value into an index and text, or a
 * board code, for their owner.
 */
#include "ui/selectors/popup_menus.h"

#include "ui/controls/card_container.h"
#include "ui/controls/elided_label.h"
#include "ui/selectors/field_watch.h"
#include "ui/theme/global_style.h"
#include "ui/theme/icons.h"
#include "ui/window/translucent_windows.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QWidgetAction>

namespace tiller {

// The order counts: it is the order of the rows, and BoardPopupMenuButton2 selects by position in
// it. A type that is none of the three names gets all four boards.
std::vector<BoardEnum> boardList(const QString& type) {
  if (type == QLatin1String("OnlyTN")) return {BoardEnum::TN};
  if (type == QLatin1String("OnlyRG")) return {BoardEnum::RG};
  if (type == QLatin1String("OnlyBoard")) return {BoardEnum::RG, BoardEnum::TN, BoardEnum::NG};
  return {BoardEnum::ALL, BoardEnum::RG, BoardEnum::TN, BoardEnum::NG};
}

// The board's name on a 28 × 28 chip in the primary colour at 40 %.
class BoardChip : public QWidget {
 public:
  explicit BoardChip(QString text, bool enabled = true, QWidget* parent = nullptr)
      : QWidget(parent), text_(std::move(text)), enabled_(enabled) {
    setFixedSize(28, 28);
  }
  void setText(const QString& text) {
    text_ = text;
    update();
  }
  QString text() const { return text_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath chip;
    chip.addRoundedRect(QRectF(rect()), 4, 4);
    p.fillPath(chip, withOpacity(GlobalStyle::theme().primary, 40));
    const ThemeColors c = GlobalStyle::themeColors();
    const QColor body = GlobalStyle::theme().bodyMedium.colorOr(c.textPrimary);
    p.setPen(enabled_ ? c.textPrimary : withOpacity(body, 40));
    p.setFont(TextStyle{std::nullopt, 12, 500}.font());
    p.drawText(rect(), Qt::AlignCenter, text_);
  }

 private:
  QString text_;
  bool enabled_;
};

namespace {

// One entry of a popup menu: its own height, text and alignment, tinted while hovered.
class MenuEntry : public QWidget {
 public:
  MenuEntry(const PopupMenuItem& item, QMenu* menu, QAction* action)
      : item_(item), menu_(menu), action_(action) {
    setAttribute(Qt::WA_Hover);
    setAccessibleName(item.text);
    setFixedHeight(item.height);
    setMouseTracking(true);
    // font() is the entry's own and reads item_, so item_ has to be set by now. The 24 is the 12
    // pixels paintEvent() leaves free on each side: a text 50 wide asks for 74.
    const QFontMetrics fm(font());
    setMinimumWidth(fm.horizontalAdvance(item.text) + 24);
  }

 protected:
  QFont font() const { return TextStyle{std::nullopt, item_.fontSize, 400}.font(); }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    if (underMouse()) p.fillRect(rect(), withOpacity(GlobalStyle::theme().primary, 20));
    p.setFont(font());
    p.setPen(GlobalStyle::themeColors().textPrimary);
    p.drawText(rect().adjusted(12, 0, -12, 0), item_.alignment | Qt::AlignVCenter, item_.text);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() != Qt::LeftButton || !rect().contains(e->position().toPoint())) return;
    QAction* action = action_;
    // The menu closes before the action fires, so onSelected runs with it out of the way.
    // WA_DeleteOnClose deletes through the event loop, so the action, a child of the menu, is
    // still there to trigger.
    menu_->close();
    action->trigger();
  }

 private:
  PopupMenuItem item_;
  QMenu* menu_;
  QAction* action_;
};

}  // namespace

// ------------------------------------------------------- PopUpMenuButtonCustom

PopUpMenuButtonCustom::PopUpMenuButtonCustom(QWidget* child, Options options, QWidget* parent)
    : QWidget(parent), o_(std::move(options)) {
  CardContainer::Options co;
  co.radius = o_.radius;
  co.border = GlobalStyle::borderNone();
  co.color = o_.color;
  co.colorRole = [] { return GlobalStyle::themeColors().inputFill; };
  co.onTap = [this] { openMenu(); };
  face_ = new CardContainer(child, co, this);
  if (!o_.toolTip.isEmpty()) face_->setToolTip(o_.toolTip);
  auto* l = new QHBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(face_);
}

// Each call builds the menu anew from o_, so items or an enabled flag set meanwhile count from the
// next opening and leave an open menu as it is.
QMenu* PopUpMenuButtonCustom::openMenu() {
  // On a desktop no on-screen keyboard covers the window, so only the flag decides.
  if (!o_.enabled) return nullptr;
  // A menu deletes itself once closed: the pointer is empty by then.
  if (menu_) menu_->close();
  auto* menu = new QMenu(this);
  menu_ = menu;
  menu->setAttribute(Qt::WA_DeleteOnClose);
  translucent_windows::roundedTopLevel(menu, 5);
  menu->setWindowFlag(Qt::NoDropShadowWindowHint);
  menu->setToolTipsVisible(false);
  followTheme(menu, "style", [menu] {
    menu->setStyleSheet(QStringLiteral("QMenu { background-color: %1; border: none; border-radius: 5px; padding: 0; }")
                            .arg(cssColor(GlobalStyle::themeColors().panel)));
  });
  for (const PopupMenuItem& item : o_.items) {
    auto* action = new QWidgetAction(menu);
    action->setDefaultWidget(new MenuEntry(item, menu, action));
    // Copied, since item refers into o_.items, which setItems() may replace while the menu is
    // open.
    const QVariant value = item.value;
    connect(action, &QAction::triggered, this, [this, value] {
      if (o_.onSelected) o_.onSelected(value);
    });
    menu->addAction(action);
  }
  if (o_.minSize) menu->setMinimumSize(*o_.minSize);
  if (o_.maxSize) menu->setMaximumSize(*o_.maxSize);
  // Transparent before it is shown, so the menu does not flash at full strength ahead of the fade.
  menu->setWindowOpacity(0);
  menu->popup(face_->mapToGlobal(o_.offset));
  // Where the menu found room, kept against the face: it moves with the
  // face and closes once the face leaves its window.
  const QPoint shift = menu->pos() - face_->mapToGlobal(o_.offset);
  // Example: a menu asked for at (100, 130) that found room at (100, 90) has shift (0, -40). When
  // the face moves 50 to the right, the target is (150, 130) and the menu goes to (150, 90). The
  // watch is a child of the menu and ends with it.
  QPointer<CardContainer> face = face_;
  const QPoint offset = o_.offset;
  new FieldWatch(face_, [menu, face, offset, shift] {
    if (face && menu->isVisible()) menu->move(face->mapToGlobal(offset) + shift);
  }, [menu] { menu->close(); }, menu);
  auto* fade = new QPropertyAnimation(menu, "windowOpacity", menu);
  fade->setDuration(200);
  fade->setStartValue(0.0);
  fade->setEndValue(1.0);
  fade->start(QAbstractAnimation::DeleteWhenStopped);
  return menu;
}

// ---------------------------------------------------------- DropdownMenuCustom

DropdownMenuCustom::DropdownMenuCustom(std::optional<int> selectedIndex, std::optional<int> height, QStringList items,
                                       std::function<void(int, const QString&)> onChanged, QWidget* parent)
    : QWidget(parent), selectedIndex_(selectedIndex), items_(std::move(items)), onChanged_(std::move(onChanged)) {
  current_ = items_.isEmpty() ? QString() : items_.first();
  auto* face = new QWidget;
  auto* row = new QHBoxLayout(face);
  row->setContentsMargins(10, 0, 4, 0);
  row->setSpacing(4);
  const auto body = [] { return GlobalStyle::theme().bodyMedium.colorOr(GlobalStyle::themeColors().textPrimary); };
  shown_ = new ElidedLabel(QString(), 13, 500, body);
  row->addWidget(shown_, 1);
  auto* arrow = new IconView(IconKind::ArrowDropDown, 20);
  followTheme(arrow, "color", [arrow, body] { arrow->setColor(body()); });
  row->addWidget(arrow);
  if (height) setFixedHeight(*height);

  PopUpMenuButtonCustom::Options o;
  o.radius = 4;
  o.enabled = true;
  // Value and text are the same string, so a pick is found again by its text; among equal texts
  // indexOf() gives the first one's index.
  for (const QString& item : items_) o.items.push_back({item, item, 40});
  // onChanged_ runs first, so an index the owner sets in it is in place for the last line. With
  // items A and B and index 0, picking B reports 1 and "B"; if the owner then sets 1 the face
  // shows B, otherwise it returns to A. With no index set, the face shows the pick itself. The
  // drop-down must still exist when onChanged_ returns.
  o.onSelected = [this](const QVariant& v) {
    const QString chosen = v.toString();
    if (onChanged_) onChanged_(int(items_.indexOf(chosen)), chosen);
    current_ = chosen;
    setSelectedIndex(selectedIndex_);
  };
  button_ = new PopUpMenuButtonCustom(face, o, this);
  auto* l = new QHBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(button_);
  setSelectedIndex(selectedIndex_);
}

QString DropdownMenuCustom::shownText() const {
  if (selectedIndex_ && *selectedIndex_ >= 0 && *selectedIndex_ < items_.size()) return items_.at(*selectedIndex_);
  return current_;
}

// No index, or one out of range, leaves current_ alone, so the face keeps its last text: with A,
// B, C, setting 2 and then no index still shows C.
void DropdownMenuCustom::setSelectedIndex(std::optional<int> index) {
  selectedIndex_ = index;
  if (index && *index >= 0 && *index < items_.size()) current_ = items_.at(*index);
  shown_->setText(shownText());
}

// -------------------------------------------------------- BoardPopupMenuButton

BoardPopupMenuButton::BoardPopupMenuButton(int selectedBoard, std::function<void(int)> onSelected,
                                           const QString& boardListType, QWidget* parent)
    : QWidget(parent), selected_(selectedBoard), listData_(boardList(boardListType)) {
  chip_ = new BoardChip(QString());
  PopUpMenuButtonCustom::Options o;
  o.radius = 4;
  o.color = QColor(0, 0, 0, 0);
  o.offset = QPoint(0, 30);
  o.maxSize = QSize(60, QWIDGETSIZE_MAX);
  o.toolTip = QStringLiteral("Change Board");
  // The board's code travels as the entry's value and comes back through toInt(). A pick changes
  // neither selected_ nor the chip; that takes a call to setSelectedBoard().
  for (BoardEnum b : listData_) o.items.push_back({Board::code(b), Board::name(b), 40, Qt::AlignCenter});
  o.onSelected = [onSelected = std::move(onSelected)](const QVariant& v) {
    if (onSelected) onSelected(v.toInt());
  };
  button_ = new PopUpMenuButtonCustom(chip_, o, this);
  auto* l = new QHBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(button_);
  setFixedSize(28, 28);
  setSelectedBoard(selectedBoard);
}

// A code that matches no board is still kept in selected_, but the chip goes blank.
void BoardPopupMenuButton::setSelectedBoard(int code) {
  selected_ = code;
  const auto board = Board::fromCode(code);
  chip_->setText(board ? Board::name(*board) : QString());
}

QString BoardPopupMenuButton::chipText() const { return chip_->text(); }

// ------------------------------------------------------- BoardPopupMenuButton2

DropdownSelector::Options BoardPopupMenuButton2::optionsFor(const std::vector<BoardEnum>& list,
                                                            std::optional<BoardEnum> board,
                                                            std::function<void(int, const QString&)> onSelected,
                                                            std::function<void(bool)> onOpenChanged) {
  Options o;
  for (BoardEnum b : list) o.items << Board::name(b);
  // A board that is not in the list, or none at all, selects row 0: with RG, TN, NG, the board NG
  // gives 2 and ALL gives 0.
  int chosen = 0;
  for (size_t i = 0; board && i < list.size(); ++i)
    if (list[i] == *board) chosen = int(i);
  o.selectedIndex = chosen;
  o.itemHeight = 36;
  o.height = 32;
  o.radius = 4;
  o.fixedWidth = 32;
  o.onChanged = std::move(onSelected);
  o.onOpenChanged = std::move(onOpenChanged);
  o.emptyText = QStringLiteral("X");
  o.faceBuilder = [](const QString& text, bool enabled) -> QWidget* { return new BoardChip(text, enabled); };
  return o;
}

// dataList_ does not exist yet while the base is built, so the list is made twice from the same
// type. The two have to match, as setSelectedBoard() uses positions in dataList_ as rows of the
// base.
BoardPopupMenuButton2::BoardPopupMenuButton2(std::optional<BoardEnum> selectedBoard, const QString& boardListType,
                                             std::function<void(int, const QString&)> onSelected,
                                             std::function<void(bool)> onOpenChanged, QWidget* parent)
    : DropdownSelector(optionsFor(boardList(boardListType), selectedBoard, std::move(onSelected),
                                  std::move(onOpenChanged)),
                       parent),
      dataList_(boardList(boardListType)) {}

// Starts from the options in use, so the callbacks and items stay and only the row changes. As in
// optionsFor(), no match means row 0.
void BoardPopupMenuButton2::setSelectedBoard(std::optional<BoardEnum> board) {
  Options o = options();
  o.selectedIndex = 0;
  for (size_t i = 0; board && i < dataList_.size(); ++i)
    if (dataList_[i] == *board) o.selectedIndex = int(i);
  rebuild(std::move(o));
}

}  // namespace tiller
