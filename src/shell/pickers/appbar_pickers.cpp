/*
 * Shows the chosen stock or index as a card that a tap turns into a search field. SearchModePicker
 * keeps both views in a stack and switches between them, while the two pickers fill the card and
 * report picks to their owner. The owner sends new values through rebuild, possibly from inside
 * one of its own callbacks. Each call to the owner is therefore covered by an OwnerCall, and a
 * rebuild that arrives meanwhile is held until the last of them ends.
 */
#include "shell/pickers/appbar_pickers.h"

#include "core/base/enums.h"
#include "core/store/local_storage.h"
#include "core/text/string_formatters.h"
#include "shell/pickers/stock_marks.h"
#include "shell/pickers/stock_search.h"
#include "ui/controls/app_buttons.h"
#include "ui/controls/card_container.h"
#include "ui/controls/elided_label.h"
#include "ui/controls/side_scroller.h"
#include "ui/inputs/text_controller.h"
#include "ui/selectors/popup_menus.h"
#include "ui/theme/global_style.h"
#include "ui/theme/icons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace tiller {

namespace {

constexpr int kToolTipWaitMs = 600;
// The card's inner margin at either end.
constexpr int kCardPaddingH = 8;

QLabel* codeLabel(double size) {
  auto* l = new QLabel;
  l->setFont(TextStyle{std::nullopt, size, 600}.font());
  return l;
}

// The end of the card: a fade from transparent into the card's colour under
// the notation button and the board chooser.
class EndControls : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  // Colours are read at each paint, so a new theme shows at the next one. One pixel stays
  // unpainted at the top, bottom and right: at 80 by 30 the fade covers x 0 to 15 and the fill x
  // 16 to 78, both from y 1 to 28.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const QColor fill = GlobalStyle::themeColors().inputFill;
    QLinearGradient fade(0, 0, 16, 0);
    QColor clear = fill;
    clear.setAlpha(0);
    fade.setColorAt(0, clear);
    fade.setColorAt(1, fill);
    p.fillRect(QRect(0, 1, 16, height() - 2), fade);
    p.fillRect(QRect(16, 1, width() - 17, height() - 2), fill);
  }
};

}  // namespace

CardContainer* pickerCard(QWidget* content, std::function<void()> onTap) {
  CardContainer::Options o;
  o.radius = 4;
  o.colorRole = [] { return GlobalStyle::themeColors().inputFill; };
  // The theme's own outline, also after a switch of theme.
  o.borderRole = [] { return GlobalStyle::borderDefault(); };
  o.padding = QMargins(kCardPaddingH, 2, kCardPaddingH, 2);
  o.onTap = std::move(onTap);
  auto* card = new CardContainer(content, o);
  card->setToolTip(QStringLiteral("backquote (`)"));
  card->setProperty("toolTipWaitMs", kToolTipWaitMs);
  return card;
}

// ------------------------------------------------------------ SearchModePicker

SearchModePicker::SearchModePicker(QWidget* parent) : QWidget(parent) {
  setFixedHeight(AppbarSearchStock::kHeight);
  stack_ = new QStackedLayout(this);
  stack_->setContentsMargins(0, 0, 0, 0);
}

// Has to run before the first takeOverMode, which uses field_ without a check.
void SearchModePicker::build(QWidget* rest, SearchLiteBase* field) {
  field_ = field;
  close_ =
      AppButtons::circleButton(new IconView(IconKind::Close, 18), [this] { leaveSearch(); }, 32, std::nullopt, 32);
  auto* search = new QWidget;
  auto* l = new QHBoxLayout(search);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(4);
  l->addWidget(field, 1);
  l->addWidget(close_);
  // The order counts: showMode takes index 0 for the resting view and 1 for the search row.
  stack_->addWidget(rest);
  stack_->addWidget(search);
}

void SearchModePicker::takeOverMode(TextController* controller, const QString& code, bool isSearch,
                                    std::function<void(bool)> onSearchChanged) {
  controller_ = controller;
  currentCode_ = code;
  onSearchChanged_ = std::move(onSearchChanged);
  // The text is set only when search turns on. A rebuild that arrives while the user is typing,
  // with isSearch still true, leaves the typed text alone. The comparison needs the old isSearch_,
  // so that is updated afterwards.
  if (isSearch && !isSearch_ && controller_) controller_->setText(currentCode_);
  if (!isSearch) field_->closeList();
  isSearch_ = isSearch;
  showMode();
}

void SearchModePicker::showMode() { stack_->setCurrentIndex(isSearch_ ? 1 : 0); }

SearchModePicker::OwnerCall::OwnerCall(SearchModePicker* picker) : picker_(picker) { ++picker->ownerCalls_; }

SearchModePicker::OwnerCall::~OwnerCall() {
  // Calls can nest, and only the outermost one runs the held rebuild. The count goes down even
  // when nothing is pending.
  if (!picker_ || --picker_->ownerCalls_ > 0 || !picker_->pendingRebuild_) return;
  // Taken out and cleared before it runs: a moved-from function has no specified value, and an
  // OwnerCall opened during the rebuild must not find it still pending.
  const auto rebuild = std::move(picker_->pendingRebuild_);
  picker_->pendingRebuild_ = nullptr;
  rebuild();
}

// Taking over replaces the values and callbacks that a running handler may still be using, so it
// waits while an owner call is open and otherwise runs at once.
void SearchModePicker::rebuildWhenFree(std::function<void()> takeOver) {
  if (ownerCalls_ > 0) {
    pendingRebuild_ = std::move(takeOver);  // the latest values win
    return;
  }
  takeOver();
}

void SearchModePicker::enterSearch() {
  isSearch_ = true;
  if (controller_) controller_->setText(currentCode_);
  showMode();
  // Runs on a later turn of the event loop, and not at all if the picker is destroyed first. The
  // OwnerCall is opened inside, since it has to cover the callback and not the scheduling.
  QTimer::singleShot(0, this, [this] {
    // Typing then replaces the code.
    if (controller_) controller_->selectAll();
    OwnerCall call(this);
    // Called through a local copy, which stays alive even if the callback leads to the member
    // being replaced or destroyed.
    if (const auto changed = onSearchChanged_) changed(true);
  });
}

// The typed text stays in the controller; the next enterSearch writes currentCode_ over it.
void SearchModePicker::leaveSearch() {
  OwnerCall call(this);
  field_->closeList();
  isSearch_ = false;
  showMode();
  if (const auto changed = onSearchChanged_) changed(false);
}

// Only the text takes the picked code here; currentCode_ waits for the owner's next rebuild.
void SearchModePicker::restAfterPick(const QString& code) {
  OwnerCall call(this);
  if (controller_) controller_->setText(code);
  isSearch_ = false;
  showMode();
  if (const auto changed = onSearchChanged_) changed(false);
}

// ----------------------------------------------------------- AppbarSearchStock

AppbarSearchStock::AppbarSearchStock(Params params, QWidget* parent) : SearchModePicker(parent) {
  // Resting view: the card, then the owner's trailing view.
  rest_ = new QWidget;
  auto* restRow = new QHBoxLayout(rest_);
  restRow->setContentsMargins(0, 0, 0, 0);
  restRow->setSpacing(2);
  auto* content = new QWidget;
  auto* col = new QVBoxLayout(content);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  auto* line = new QHBoxLayout;
  line->setSpacing(4);
  code_ = codeLabel(12);
  marks_ = new StockMarksView;
  line->addWidget(code_);
  line->addWidget(marks_);
  line->addStretch(1);
  col->addLayout(line);
  // The name never widens the card: it is cut to the width the code line
  // leaves, less what the end controls cover (placeEndControls).
  name_ = new ElidedLabel({}, 9, 400, [] { return withOpacity(GlobalStyle::themeColors().textPrimary, 70); });
  name_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  nameLine_ = new QHBoxLayout;
  nameLine_->setContentsMargins(0, 0, 0, 0);
  nameLine_->addWidget(name_);
  col->addLayout(nameLine_);
  card_ = pickerCard(new SideScroller(content), [this] { enterSearch(); });
  card_->setMinimumWidth(150);
  restRow->addWidget(card_, 1);

  endControls_ = new EndControls(card_);
  card_->installEventFilter(this);  // the end controls follow the card's width
  endControls_->installEventFilter(this);
  auto* endRow = new QHBoxLayout(endControls_);
  // The left margin of 18 keeps the buttons clear of the 16 pixels of fade, with 2 to spare.
  endRow->setContentsMargins(18, 0, 4, 0);
  endRow->setSpacing(2);
  auto* mark = new IconView(IconKind::Exclamation, 16);
  mark->setColor(GlobalStyle::themeColors().unchanged);
  notation_ = AppButtons::circleButton(mark, [this] {
    OwnerCall call(this);
    if (const auto tapped = p_.onTapNotation) tapped(selectedStock_);
  }, 24, std::nullopt, 24);
  endRow->addWidget(notation_);

  SearchFieldParams<StockModel> sp;
  // The field gets its controller and focus node only here, before params is moved away. takeOver
  // does not pass them to it again, so a rebuild needs to carry the same ones.
  sp.controller = params.controller;
  sp.focusNode = params.focusNode;
  sp.onPick = [this](const StockModel& s) { chooseStock(s); };
  search_ = new StockSearchWidget(sp);
  build(rest_, search_);
  takeOver(std::move(params));
}

void AppbarSearchStock::rebuild(Params params) {
  rebuildWhenFree([this, p = std::move(params)]() mutable { takeOver(std::move(p)); });
}

void AppbarSearchStock::takeOver(Params params) {
  p_ = std::move(params);
  // Without a loaded stock list the card shows an empty stock; the search field still gets p_.code
  // through takeOverMode.
  selectedStock_ = LocalStorage::stockListDB ? LocalStorage::stockListDB->getStock(p_.code) : StockModel{};
  const auto board = Board::fromName(p_.board);
  // A board name that is not recognised becomes code 0.
  selectedBoard_ = board ? Board::code(*board) : 0;
  const QString type = p_.boardListType.value_or(QStringLiteral("OnlyBoard"));
  // The list type is fixed when the button is made, so another type needs a new button; a mere
  // change of board goes through setSelectedBoard.
  if (!boardButton_ || type != boardListType_) {
    if (boardButton_) {
      // Its own menu may be what led here.
      boardButton_->hide();
      boardButton_->deleteLater();
    }
    boardButton_ = new BoardPopupMenuButton(selectedBoard_, [this](int code) { chooseBoard(code); }, type);
    endControls_->layout()->addWidget(boardButton_);
  }
  boardListType_ = type;
  boardButton_->setSelectedBoard(selectedBoard_);
  if (p_.trailing != trailing_) {
    // The old trailing view is detached, not deleted. The same pointer passed again leaves the row
    // untouched.
    if (trailing_) trailing_->setParent(nullptr);
    trailing_ = p_.trailing;
    if (trailing_) static_cast<QHBoxLayout*>(rest_->layout())->addWidget(trailing_);
  }
  refreshCard();
  takeOverMode(p_.controller, p_.code, p_.isSearch, p_.onSearchChanged);
}

void AppbarSearchStock::refreshCard() {
  code_->setText(selectedStock_.code.value_or(QString()));
  const QStringList marks = stockMarks(selectedStock_);
  marks_->setMarks(marks);
  name_->setText(selectedStock_.name.value_or(QString()));
  // Showing or hiding this button changes the width of the end controls, so they are measured and
  // placed after it.
  notation_->setVisible(!marks.isEmpty());
  endControls_->adjustSize();
  placeEndControls();
}

QString AppbarSearchStock::shownCode() const { return code_->text(); }
QString AppbarSearchStock::shownName() const { return name_->text(); }
QStringList AppbarSearchStock::shownMarks() const { return marks_->marks(); }

void AppbarSearchStock::placeEndControls() {
  const QSize s = endControls_->sizeHint();
  // The controls are in no layout of the card but float above its content, one pixel inside its
  // edges. With a hint 90 wide on a card of 200 by 40 they start at x 109 and are 38 high.
  endControls_->setGeometry(card_->width() - s.width() - 1, 1, s.width(), card_->height() - 2);
  endControls_->raise();
  // A long name ends before their fade, so its "…" shows and no letter is cut under them.
  const int covered = std::max(0, s.width() + 1 - kCardPaddingH);
  // The card's padding already keeps 8 pixels free, so controls 90 wide need a margin of 90 + 1 -
  // 8 = 83. Equal margins are not set again, as this also runs on layout events.
  if (nameLine_->contentsMargins().right() != covered) nameLine_->setContentsMargins(0, 0, covered, 0);
}

bool AppbarSearchStock::eventFilter(QObject* o, QEvent* e) {
  if (o == card_ && e->type() == QEvent::Resize) placeEndControls();
  // and their own content: a board button replaced shows a turn later.
  if (o == endControls_ && e->type() == QEvent::LayoutRequest) placeEndControls();
  return QWidget::eventFilter(o, e);
}

void AppbarSearchStock::showMode() {
  SearchModePicker::showMode();
  placeEndControls();
}

void AppbarSearchStock::chooseBoard(int code) {
  OwnerCall call(this);
  selectedBoard_ = code;
  boardButton_->setSelectedBoard(code);
  const auto board = Board::fromCode(code);
  // A code without a known board is reported as "RG".
  if (const auto changed = p_.onChanged) changed(selectedStock_, board ? Board::name(*board) : QStringLiteral("RG"));
}

void AppbarSearchStock::chooseStock(const StockModel& stock) {
  // Held to the end of the method, so a rebuild requested in onChanged cannot be overwritten by
  // the steps after it. With the nested call in restAfterPick the count goes 1, 2, 1, 0, and the
  // rebuild runs at 0.
  OwnerCall call(this);
  selectedStock_ = stock;
  if (const auto changed = p_.onChanged) changed(selectedStock_, StringFormatters::formatAllBoardInttoBoard(selectedBoard_));
  refreshCard();
  restAfterPick(stock.code.value_or(QString()));
}

// ----------------------------------------------------------- AppbarSearchIndex

AppbarSearchIndex::AppbarSearchIndex(Params params, QWidget* parent) : SearchModePicker(parent) {
  code_ = codeLabel(15);
  card_ = pickerCard(code_, [this] { enterSearch(); });
  card_->setMinimumWidth(120);
  SearchFieldParams<IndexModel> sp;
  sp.controller = params.controller;
  sp.focusNode = params.focusNode;
  sp.onPick = [this](const IndexModel& i) { chooseIndex(i); };
  search_ = new IndexSearchWidget(sp);
  // The card itself is the resting view here, without end controls or a trailing view.
  build(card_, search_);
  takeOver(std::move(params));
}

void AppbarSearchIndex::rebuild(Params params) {
  rebuildWhenFree([this, p = std::move(params)]() mutable { takeOver(std::move(p)); });
}

void AppbarSearchIndex::takeOver(Params params) {
  p_ = std::move(params);
  selectedIndex_ = LocalStorage::indexListDB ? LocalStorage::indexListDB->getIndex(p_.code) : IndexModel{};
  code_->setText(selectedIndex_.indexCode);
  takeOverMode(p_.controller, p_.code, p_.isSearch, p_.onSearchChanged);
}

QString AppbarSearchIndex::shownCode() const { return code_->text(); }

void AppbarSearchIndex::chooseIndex(const IndexModel& index) {
  OwnerCall call(this);
  selectedIndex_ = index;
  if (const auto changed = p_.onChanged) changed(index);
  // The card takes the picked code directly, so it is right even if the owner sends no rebuild.
  code_->setText(index.indexCode);
  restAfterPick(index.indexCode);
}

}  // namespace tiller
