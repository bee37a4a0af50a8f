/*
 * Runs a search field whose results open in a list over the window. Typing calls onQuery(), which
 * stores the result count and highlighted row and opens, refreshes or closes the list; the list
 * holds only a count and calls back to have its rows painted. The list takes no focus, so its keys
 * come through a KeyboardService handler. A tap and Enter meet in pick(), which closes the list
 * before reporting the row. list_ lives inside the box of layer_, so closeList() drops both
 * together.
 */
#include "ui/selectors/search_lite.h"

#include "core/service/keyboard_service.h"
#include "ui/inputs/focus_node.h"
#include "ui/inputs/line_edit_binding.h"
#include "ui/inputs/text_controller.h"
#include "ui/inputs/text_fields.h"
#include "ui/selectors/overlay_layer.h"
#include "ui/theme/global_style.h"
#include "ui/theme/icons.h"

#include <QAbstractListModel>
#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

namespace tiller {

namespace {

// Rows without data of their own: the box paints each one from its results.
class CountModel : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;
  // A full reset even for an unchanged count, since the same number of rows may now stand for
  // other results.
  void setCount(int n) {
    beginResetModel();
    count_ = n;
    endResetModel();
  }
  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : count_; }
  QVariant data(const QModelIndex&, int) const override { return {}; }

 private:
  int count_ = 0;
};

}  // namespace

// Reads highlighted_ and painter_ from the list at paint time, so a new highlight needs a repaint
// but no change to the model.
class SuggestDelegate : public QStyledItemDelegate {
 public:
  explicit SuggestDelegate(SearchSuggestWidget* list) : QStyledItemDelegate(list), list_(list) {}
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
    return QSize(0, SearchSuggestWidget::kRowHeight);
  }
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const QRect r = option.rect;
    const Theme& t = GlobalStyle::theme();
    // The last pixel line is left for the divider: in a row 40 high from 0, the tint covers 0 to
    // 38 and the divider lies on 39.
    const QRect row(r.left(), r.top(), r.width(), r.height() - 1);
    if (index.row() == list_->highlighted_)
      p->fillRect(row, withOpacity(t.primary, 50));
    else if (option.state & QStyle::State_MouseOver)
      p->fillRect(row, withOpacity(t.primary, 15));
    const QColor body = t.bodyMedium.colorOr(GlobalStyle::themeColors().textPrimary);
    p->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), withOpacity(body, 2));
    if (list_->painter_) {
      p->save();
      list_->painter_(*p, row.adjusted(12, 0, -12, 0), index.row());
      p->restore();
    }
  }

 private:
  SearchSuggestWidget* list_;
};

// ------------------------------------------------------- SearchSuggestWidget

SearchSuggestWidget::SearchSuggestWidget(RowPainter painter, std::function<void(int)> onTap, QWidget* parent)
    : QListView(parent), painter_(std::move(painter)) {
  setModel(new CountModel(this));
  setItemDelegate(new SuggestDelegate(this));
  setFrameShape(QFrame::NoFrame);
  setUniformItemSizes(true);
  // Makes the scroll bar count pixels, as scrollToHighlighted() does; per item it would count
  // rows.
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setSelectionMode(QAbstractItemView::NoSelection);
  setFocusPolicy(Qt::NoFocus);
  setMouseTracking(true);
  viewport()->setAttribute(Qt::WA_Hover);
  setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
  connect(this, &QListView::clicked, this, [onTap = std::move(onTap)](const QModelIndex& i) {
    if (onTap) onTap(i.row());
  });
}

void SearchSuggestWidget::setResults(int count, int highlighted) {
  static_cast<CountModel*>(model())->setCount(count);
  highlighted_ = highlighted;
  viewport()->update();
}

int SearchSuggestWidget::count() const { return model()->rowCount(); }

void SearchSuggestWidget::setHighlighted(int row) {
  highlighted_ = row;
  viewport()->update();
}

// ------------------------------------------------------------- SearchLiteBase

SearchLiteBase::SearchLiteBase(TextController* controller, const std::optional<QString>& initialText,
                               FocusNode* focusNode, std::function<void(const QString&)> onSubmit, QWidget* parent)
    : QWidget(parent), controller_(controller), focus_(focusNode), onSubmit_(std::move(onSubmit)) {
  if (!controller_) controller_ = new TextController({}, this);  // ours: it goes with the box
  if (!focus_) focus_ = new FocusNode(this);
  if (initialText) controller_->setText(*initialText);
  auto* l = new QHBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  edit_ = new FieldLineEdit(this);
  edit_->setPlaceholderText(QStringLiteral("Search Stock"));
  QAction* icon = edit_->addAction(QIcon(), QLineEdit::TrailingPosition);
  const auto paintIcon = [icon] {
    const QColor hint =
        GlobalStyle::theme().input.hint.colorOr(withOpacity(GlobalStyle::themeColors().textPrimary, 40));
    icon->setIcon(Icons::icon(IconKind::Search, hint, 18));
  };
  paintIcon();
  themeSub_ = AppTheme::onChanged(paintIcon);
  edit_->onTap = [this] { controller_->selectAll(); };
  l->addWidget(edit_);
  new LineEditBinding(edit_, controller_);
  focus_->attach(edit_);
  // textEdited comes from the user's editing and not from setText(), so text set by code does not
  // start a search here.
  connect(edit_, &QLineEdit::textEdited, this, &SearchLiteBase::onQuery);
  connect(edit_, &QLineEdit::returnPressed, this, [this] {
    // With the list open, Enter belongs to the highlighted row in keyHandler() and must not submit
    // the text as well.
    if (isListOpen()) return;
    if (onSubmit_) onSubmit_(edit_->text());
    focus_->requestFocus();
  });
  QPointer<SearchLiteBase> self(this);
  keys_ = KeyboardService::instance().addListHandler([self](const QKeyEvent& e) { return self && self->keyHandler(e); });
}

SearchLiteBase::~SearchLiteBase() {
  // The key handler goes first. The layer is a child of the window, not of this field, so without
  // the dismissal it would outlive the field and keep callbacks into it.
  keys_ = {};
  OverlayLayer::dismiss(layer_);
}

QLineEdit* SearchLiteBase::lineEdit() const { return edit_; }
int SearchLiteBase::scrollOffset() const { return list_ ? list_->verticalScrollBar()->value() : 0; }

void SearchLiteBase::onQuery(const QString& query) {
  count_ = runSearch(query);
  if (count_ == 0) {
    closeList();
    return;
  }
  // At -1 an open list keeps its highlight while that row still exists, and a new one starts at 0.
  // With row 6 highlighted and 4 results left, the highlight falls back to 0.
  const int p = positionOf(query);
  if (p != -1) highlighted_ = p;
  if (!isListOpen()) {
    // A new list opens at its top, whichever row is highlighted.
    if (p == -1) highlighted_ = 0;
    openList();
    return;
  }
  if (highlighted_ >= count_) highlighted_ = 0;
  list_->setResults(count_, highlighted_);
  if (p != -1) scrollToHighlighted();
}

void SearchLiteBase::openList() {
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("searchList"));
  box->setAttribute(Qt::WA_StyledBackground);
  followTheme(box, "style", [box] {
    box->setStyleSheet(QStringLiteral("#searchList { background-color: %1; border: 1px solid %2; border-radius: 6px; }")
                           .arg(cssColor(GlobalStyle::themeColors().card), cssColor(GlobalStyle::theme().divider)));
  });
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(1, 1, 1, 1);
  list_ = new SearchSuggestWidget([this](QPainter& p, const QRect& r, int row) { paintRow(p, r, row); },
                                  [this](int row) { tapRow(row); }, box);
  col->addWidget(list_);
  // Filled before the layer is made, as the layer's constructor shows the box at once. It also
  // takes the parentless box as its child.
  list_->setResults(count_, highlighted_);
  layer_ = new OverlayLayer(this, box, QPoint(0, kListTop), QSize(width(), kListHeight), [this] { closeList(); });
}

void SearchLiteBase::resizeEvent(QResizeEvent*) {
  // The open list keeps the field's width.
  if (layer_) layer_->setBoxSize(QSize(width(), kListHeight));
}

// keyHandler() ignores the release of a held arrow once the list is closed, so the flags are
// cleared here; one left set would move the highlight at the next key in a new list.
void SearchLiteBase::closeList() {
  OverlayLayer::dismiss(layer_);
  list_ = nullptr;
  movingDown_ = movingUp_ = false;
}

void SearchLiteBase::scrollToHighlighted() {
  if (!list_ || highlighted_ < 0 || highlighted_ >= count_) return;
  QScrollBar* bar = list_->verticalScrollBar();
  if (bar->isSliderDown()) return;  // the user is scrolling
  // Brings the row to the top as far as the content allows. If rows were 40 high and the list 200,
  // 10 rows could scroll to 200: row 3 gives 120, and row 8 gives 320, cut to 200. The inner max()
  // keeps the limit from going below 0 when the rows all fit, as clamp() requires.
  const int target = std::clamp(kRowHeight * highlighted_, 0, std::max(0, kRowHeight * count_ - kListHeight));
  bar->setValue(target);
}

// Stops at both ends instead of wrapping. The list must be open, as list_ is used unchecked.
void SearchLiteBase::move(int delta) {
  const int next = highlighted_ + delta;
  if (next >= 0 && next < count_) highlighted_ = next;
  list_->setHighlighted(highlighted_);
  scrollToHighlighted();
  // The arrow never moves the caret in the field.
  caret_ = edit_->cursorPosition();
  // Runs from the event loop, after the current key event; if the text is shorter than the saved
  // position by then, the caret is left alone.
  QTimer::singleShot(0, this, [this] {
    if (caret_ <= edit_->text().size()) edit_->setCursorPosition(caret_);
  });
}

// Returns true for a key the list has used. An arrow's first press sets its flag and moves one
// row, an auto-repeat moves only while a flag is set, and the release clears it. Ctrl, Shift or
// Alt keeps arrows from changing the flags and Escape from closing, but does not keep Enter from
// picking.
bool SearchLiteBase::keyHandler(const QKeyEvent& e) {
  if (!isListOpen()) return false;
  const bool press = e.type() == QEvent::KeyPress;
  const bool down = press && !e.isAutoRepeat();
  const bool release = e.type() == QEvent::KeyRelease;
  if (!(e.modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier))) {
    if (e.key() == Qt::Key_Down && (down || release)) movingDown_ = down;
    if (e.key() == Qt::Key_Up && (down || release)) movingUp_ = down;
    // The open list takes the Escape that closes it.
    if (down && e.key() == Qt::Key_Escape) {
      closeList();
      return true;
    }
  }
  if (!isListOpen()) return false;
  if (movingDown_) {
    move(1);
    return true;
  }
  if (movingUp_) {
    move(-1);
    return true;
  }
  if (down && (e.key() == Qt::Key_Return || e.key() == Qt::Key_Enter)) {
    pick();
    return true;
  }
  return false;
}

// The tapped row becomes the highlight so that it takes the same path as Enter. The focus is asked
// for from the event loop, once the click has been handled.
void SearchLiteBase::tapRow(int row) {
  highlighted_ = row;
  pick();
  QTimer::singleShot(0, this, [this] { focus_->requestFocus(); });
}

// pickResult() comes last, with the list gone and the text already selected, so nothing here
// overrides what it does to the field.
void SearchLiteBase::pick() {
  const int row = highlighted_;
  closeList();
  controller_->selectAll();
  pickResult(row);
}

}  // namespace tiller
