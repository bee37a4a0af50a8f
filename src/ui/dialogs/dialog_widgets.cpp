/*
 * Builds the parts the dialogs share as plain widget trees: a titled card, label rows, a
 * two-button bar, a padded scroll area and a waiting card. The functions of DialogWidgets are thin
 * factories that pass no parent, so whoever receives a widget must place it in a layout or own it.
 * Callbacks go straight into the buttons and are not kept by the widgets here. Fills take their
 * colour as a function and the paintEvent overrides read GlobalStyle at each paint, so neither
 * holds a fixed colour. listConfirmation joins the parts from the inside out: bar, scroll area,
 * then card.
 */
#include "ui/dialogs/dialog_widgets.h"

#include "ui/controls/app_buttons.h"
#include "ui/controls/elided_label.h"
#include "ui/controls/progress_indicator.h"
#include "ui/theme/global_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace tiller {

namespace {

// The colour goes in as a function, not as a value, so it can be looked up again after a theme
// change.
QWidget* divider() {
  auto* line = new FillBox([] { return GlobalStyle::theme().divider; });
  line->setFixedHeight(1);
  return line;
}

// A text in a size and weight whose colour follows the theme.
QLabel* themedLabel(const QString& text, double size, int weight) {
  auto* label = new QLabel(text);
  label->setFont(TextStyle{std::nullopt, size, weight}.font());
  return label;
}

}  // namespace

// ------------------------------------------------------ AppSingleChildScrollView

AppSingleChildScrollView::AppSingleChildScrollView(QWidget* child, QMargins padding, QWidget* parent)
    : QScrollArea(parent), child_(child) {
  setFrameShape(QFrame::NoFrame);
  // Lets the holder take the viewport's width. Without it, word-wrapped text would keep its own
  // width and could run out of reach, since there is no horizontal bar.
  setWidgetResizable(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  auto* holder = new QWidget;
  holder->setObjectName(QStringLiteral("scrollContent"));
  auto* column = new QVBoxLayout(holder);
  column->setContentsMargins(padding);
  column->setSpacing(0);
  if (child_) column->addWidget(child_);
  // Takes up the spare height, so a child shorter than the viewport stays at the top.
  column->addStretch(1);
  // The area now owns the holder and, through it, the child. The layout has to be on the holder
  // before this call, or the content may not show.
  setWidget(holder);
  viewport()->setAutoFillBackground(false);
  // Must come after setWidget, which turns the holder's background fill on. Set earlier, it would
  // be undone and the holder would cover what lies behind the area.
  holder->setAutoFillBackground(false);
}

// -------------------------------------------------------------- DialogContainer

DialogContainer::DialogContainer(std::function<void()> onClose, QWidget* child, const QString& title,
                                 QWidget* actionWidget, QMargins padding, QWidget* parent)
    : QWidget(parent), title_(title) {
  setObjectName(QStringLiteral("dialogContainer"));
  auto* column = new QVBoxLayout(this);
  // Keeps the children off the outermost pixel, where paintEvent draws the edge of the card.
  column->setContentsMargins(1, 1, 1, 1);
  column->setSpacing(0);

  auto* header = new QWidget;
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(0, 4, 4, 4);
  row->setSpacing(0);
  // Stands against the close button at the other end, which would otherwise push the centred title
  // to the left.
  row->addSpacing(32);
  auto* titleText = new ElidedLabel(title, GlobalStyle::titleTextStyle().size, GlobalStyle::titleTextStyle().weight,
                                    [] { return withOpacity(GlobalStyle::themeColors().textPrimary, 80); });
  titleText->setObjectName(QStringLiteral("dialogTitle"));
  titleText->setAlignment(Qt::AlignCenter);
  row->addWidget(titleText, 1);
  close_ = AppButtons::closeButton(std::move(onClose));
  row->addWidget(close_);
  column->addWidget(header);
  column->addWidget(divider());

  body_ = new FillBox([] { return withOpacity(GlobalStyle::themeColors().card, 80); });
  body_->setObjectName(QStringLiteral("dialogBody"));
  auto* bodyLayout = new QVBoxLayout(body_);
  bodyLayout->setContentsMargins(padding);
  bodyLayout->setSpacing(0);
  if (child) bodyLayout->addWidget(child);
  // The only part with a stretch: extra height goes to the body, while header and actions keep
  // theirs.
  column->addWidget(body_, 1);
  column->addWidget(divider());
  if (actionWidget) column->addWidget(actionWidget);
}

void DialogContainer::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  GlobalStyle::cardDecoration().paint(p, rect());
}

// ----------------------------------------------------------------- FormLabelRow

FormLabelRow::FormLabelRow(const QString& label, QWidget* child, const QString& value, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("formLabel"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 6, 0, 6);
  row->setSpacing(8);
  auto* left = themedLabel(label, 13, 400);
  left->setObjectName(QStringLiteral("formLabelText"));
  left->setWordWrap(true);
  // Room for three wrapped lines; with a line spacing of 17 that is 51 pixels, and further text is
  // cut off. The font must be set before this, because the limit is measured from it.
  left->setMaximumHeight(left->fontMetrics().lineSpacing() * 3);
  row->addWidget(left, 1);
  // A child wins over the value, which is then ignored. Both halves have stretch 1 and so share
  // the row evenly.
  if (child) {
    row->addWidget(child, 1);
  } else {
    auto* right = themedLabel(value.isEmpty() ? QStringLiteral("-") : value, 13, 400);
    right->setObjectName(QStringLiteral("formLabelValue"));
    right->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(right, 1);
  }
}

QString FormLabelRow::shownValue() const {
  // Finds the label by the object name given in the constructor, so the two names must change
  // together. With a child in its place no such label is made.
  auto* right = findChild<QLabel*>(QStringLiteral("formLabelValue"));
  return right ? right->text() : QString();
}

void FormLabelRow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(withOpacity(GlobalStyle::themeColors().textPrimary, 5), 0.3));
  // Half the pen width above the edge, so the whole line falls inside the row: at height 40 it
  // covers 39.7 to 40.
  p.drawLine(QPointF(0, height() - 0.15), QPointF(width(), height() - 0.15));
}

// ------------------------------------------------------------------- ActionBar

ActionBar::ActionBar(std::function<void()> onCancel, std::function<void()> onConfirm, const QString& cancelText,
                     const QString& confirmText, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("actionBar"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(8, 8, 8, 8);
  row->setSpacing(4);
  cancel_ = AppButtons::hollowFailedButton(cancelText, std::move(onCancel), 32);
  cancel_->setObjectName(QStringLiteral("cancelButton"));
  auto* confirmLabel = AppButtons::label(confirmText, QColor(Qt::white));
  confirm_ = AppButtons::solidPrimaryButton(confirmLabel, std::move(onConfirm), true, 32);
  confirm_->setObjectName(QStringLiteral("confirmButton"));
  // Equal stretch and an expanding width make the buttons equally wide, however long their texts
  // are.
  for (AppGenerateButton* b : {cancel_, confirm_}) {
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    row->addWidget(b, 1);
  }
}

void ActionBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), GlobalStyle::themeColors().header);
}

// --------------------------------------------------------------- DialogWidgets

DialogContainer* DialogWidgets::container(std::function<void()> onClose, QWidget* child, const QString& title,
                                          QWidget* actionWidget, std::optional<QMargins> padding) {
  const int d = kDefaultPadding;
  // Only a missing padding becomes 12 on each side; margins of zero that are passed on purpose
  // stay zero.
  return new DialogContainer(std::move(onClose), child, title, actionWidget, padding.value_or(QMargins(d, d, d, d)));
}

FormLabelRow* DialogWidgets::formLabel(const QString& label, QWidget* child, std::optional<QString> value) {
  // A missing value and an empty one become the same here, and the row shows "-" for both.
  return new FormLabelRow(label, child, value.value_or(QString()));
}

ActionBar* DialogWidgets::action2Button(std::function<void()> onCancel, std::function<void()> onConfirm,
                                        const QString& cancelText, const QString& confirmText) {
  return new ActionBar(std::move(onCancel), std::move(onConfirm), cancelText, confirmText);
}

DialogContainer* DialogWidgets::listConfirmation(const QString& title, QWidget* body, std::function<void()> onClose,
                                                std::function<void()> onConfirm, const QString& confirmText) {
  // onClose is copied here because the card's close button needs it too. Moving it already would
  // leave that button without a callback.
  ActionBar* actions = action2Button(onClose, std::move(onConfirm), QStringLiteral("Cancel"), confirmText);
  // These replace the names the ActionBar constructor gave, so a search for "cancelButton" finds
  // nothing in this dialog.
  actions->cancelButton()->setObjectName(QStringLiteral("dialogCancel"));
  actions->confirmButton()->setObjectName(QStringLiteral("dialogConfirm"));
  auto* scroll = new AppSingleChildScrollView(body);
  // A list of one or two entries shows no scroll bar; a long one still scrolls.
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // No padding from the card, since the scroll area already brings its own 16 and 4 pixels.
  DialogContainer* d = container(std::move(onClose), scroll, title, actions, QMargins(0, 0, 0, 0));
  d->closeButton()->setObjectName(QStringLiteral("dialogClose"));
  return d;
}

QWidget* DialogWidgets::bulletEntry(const QList<QWidget*>& lines) {
  auto* entry = new QWidget;
  auto* row = new QHBoxLayout(entry);
  row->setContentsMargins(0, 3, 0, 3);
  row->setSpacing(10);
  auto* bullet = new FillBox([] { return GlobalStyle::theme().primary; }, 3);
  bullet->setFixedSize(6, 6);
  // Centred against the whole entry: beside three lines the dot stands level with the second.
  row->addWidget(bullet, 0, Qt::AlignVCenter);
  auto* texts = new QWidget;
  auto* col = new QVBoxLayout(texts);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  // Each line gets the entry's inner widget as its parent and is deleted with it. The pointers
  // must not be null.
  for (QWidget* line : lines) col->addWidget(line);
  row->addWidget(texts, 1);
  return entry;
}

namespace {
// A fixed 80 by 80 card with the indicator in the middle. It has neither a button nor a timer, so
// the code that shows it must also take it away.
class LoadingCard : public QWidget {
 public:
  LoadingCard() {
    setObjectName(QStringLiteral("dialogLoading"));
    setFixedSize(80, 80);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new CircularProgressIndicator(36, 4), 0, Qt::AlignCenter);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    GlobalStyle::cardDecoration().paint(p, rect());
  }
};
}  // namespace

QWidget* DialogWidgets::loading() { return new LoadingCard; }

}  // namespace tiller
