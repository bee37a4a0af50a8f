/*
 * Shows the terms texts and takes the user's agreement, in a sign-in dialog and in a card with its
 * own confirm button, and adds a card for the PIN that follows. The paragraphs, the agreement row
 * and the PIN caption are separate pieces that other dialogs can use as well. The sign-in dialog
 * keeps its answer in GlobalVariables::globalTNC2Aggre: the box writes the flag, and a listener
 * updates the box and closes the dialog. TermsAndCondition keeps tick and mark in its own members
 * and calls its callback only when ticked.
 */
#include "ui/dialogs/terms_dialogs.h"

#include "core/base/global_variables.h"
#include "core/service/auth_service.h"
#include "ui/controls/app_buttons.h"
#include "ui/dialogs/barrier_dialog.h"
#include "ui/dialogs/dialog_widgets.h"
#include "ui/dialogs/terms_texts.h"
#include "ui/inputs/focus_node.h"
#include "ui/inputs/pin_input.h"
#include "ui/theme/global_style.h"
#include "ui/theme/icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace tiller {

namespace {

// One line of bold text that shrinks, down to 12 pixels, to stay on its line.
class FitTitle : public QWidget {
 public:
  FitTitle(QString text, double size) : text_(std::move(text)), size_(size) {
    // There is no size hint, so this minimum decides the height: a size of 22 gives 33 pixels.
    setMinimumHeight(int(size * 1.5));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // Starts from the full size at each paint, so the text grows back when the widget gets wider.
    // Steps of 0.5 take it from 22 to 12 in at most 20 rounds; at 12 it stops, even if the text is
    // still too wide.
    double px = size_;
    QFont f = TextStyle{std::nullopt, px, 700}.font();
    while (px > 12 && QFontMetricsF(f).horizontalAdvance(text_) > width()) {
      px -= 0.5;
      f = TextStyle{std::nullopt, px, 700}.font();
    }
    p.setFont(f);
    p.setPen(GlobalStyle::themeColors().textPrimary);
    p.drawText(rect(), Qt::AlignCenter, text_);
  }

 private:
  QString text_;
  double size_;
};

// The round badge with the lock, over its caption, both at 60 %.
class PinCaption : public QWidget {
 public:
  explicit PinCaption(QString caption) : caption_(std::move(caption)) {
    setObjectName(QStringLiteral("pinCaption"));
    // Badge 40, gap 6 and caption 18, 64 in all. paintEvent uses the same numbers, with the
    // caption starting at 46, so change both together.
    setFixedHeight(40 + 6 + 18);
    setMinimumWidth(200);
  }
  const QString& caption() const { return caption_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(0.6);
    const Theme& t = GlobalStyle::theme();
    // Centred across the width: at 200 pixels the badge starts at 80. The icon is inset by 10 on
    // each side, which leaves it 20 by 20.
    const QRectF badge((width() - 40) / 2.0, 0, 40, 40);
    p.setPen(Qt::NoPen);
    p.setBrush(withOpacity(t.primary, 10));
    p.drawEllipse(badge);
    Icons::paint(p, badge.adjusted(10, 10, -10, -10), IconKind::Lock, t.primary);
    p.setFont(TextStyle{std::nullopt, 12, 600}.font());
    p.setPen(GlobalStyle::themeColors().textPrimary);
    p.drawText(QRectF(0, 46, width(), 18), Qt::AlignCenter, caption_);
  }

 private:
  QString caption_;
};

QLabel* justified(const QString& text, double size) {
  auto* label = new QLabel;
  label->setTextFormat(Qt::RichText);
  label->setWordWrap(true);
  // The justified setting needs rich text, so the text is escaped first; otherwise a "<" or "&" in
  // the terms would be read as markup.
  label->setText(QStringLiteral("<div align=\"justify\">") + text.toHtmlEscaped() + QStringLiteral("</div>"));
  label->setFont(TextStyle{std::nullopt, size, 400}.font());
  label->setTextInteractionFlags(Qt::NoTextInteraction);
  return label;
}

}  // namespace

QWidget* termsParagraphs(const QStringList& paragraphs, int spacing, double textSize) {
  auto* column = new QWidget;
  column->setObjectName(QStringLiteral("termsText"));
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(spacing);
  // Each paragraph is a label of its own, so the layout's spacing makes the gap between them. An
  // empty list gives an empty column.
  for (const QString& paragraph : paragraphs) layout->addWidget(justified(paragraph, textSize));
  return column;
}

QWidget* pinCaption(const QString& caption) { return new PinCaption(caption); }

// ------------------------------------------------------------- TermsAgreementRow

TermsAgreementRow::TermsAgreementRow(const QString& line, std::function<void(bool)> onChanged, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("termsAgreement"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(10);
  // The row starts unticked; an owner with a stored answer sets it through setTicked.
  box_ = BasicButton::checkBox(std::move(onChanged), false);
  box_->setObjectName(QStringLiteral("termsCheckBox"));
  box_->setFixedSize(20, 20);
  // The function reads marked_ whenever the colour is asked for, so setMarked has no need to set a
  // new outline.
  box_->setOutline(
      [this] {
        const ThemeColors c = GlobalStyle::themeColors();
        return marked_ ? c.fall : c.information;
      },
      4);
  // Keeps the box beside the first line when the text wraps.
  row->addWidget(box_, 0, Qt::AlignTop);
  line_ = new QLabel(line);
  line_->setObjectName(QStringLiteral("termsAgreementLine"));
  line_->setWordWrap(true);
  line_->setFont(TextStyle{std::nullopt, 12.5, 500}.font());
  row->addWidget(line_, 1);
}

void TermsAgreementRow::setTicked(bool ticked) {
  // A state the box already shows is left alone, so a listener may call this on each change of its
  // flag.
  if (box_->isChecked() != ticked) box_->setChecked(ticked);
}

bool TermsAgreementRow::isTicked() const { return box_->isChecked(); }

void TermsAgreementRow::setMarked(bool marked) {
  marked_ = marked;
  // The box cannot know that marked_ has changed, so without this the old outline colour would
  // stay until the next repaint.
  box_->update();
}

// -------------------------------------------------------------- TncOnloginDialog

TncOnloginDialog::TncOnloginDialog(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("tncOnLogin"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(20, 12, 12, 16);
  column->setSpacing(10);

  auto* header = new QHBoxLayout;
  header->setSpacing(8);
  // Balances the close button on the right, so the title stays near the middle.
  header->addSpacing(32);
  header->addWidget(new FitTitle(kTitle, 22), 1);
  close_ = AppButtons::closeButton([this] { closeDialog(); });
  header->addWidget(close_, 0, Qt::AlignTop);
  column->addLayout(header);

  // The stretch gives the text the height that header and footer leave over, and longer terms
  // scroll.
  column->addWidget(new AppSingleChildScrollView(termsParagraphs(TermsTexts::generalTerms(), 10, 13),
                                                 QMargins(0, 4, 12, 4)),
                    1);

  auto* footer = new QHBoxLayout;
  footer->setSpacing(8);
  // Starts from the stored answer and writes each change back to it; closing the dialog follows
  // from the flag, not from this callback.
  box_ = BasicButton::checkBox([](bool agreed) { GlobalVariables::globalTNC2Aggre.set(agreed); },
                               GlobalVariables::globalTNC2Aggre());
  box_->setObjectName(QStringLiteral("tncCheckBox"));
  box_->setFixedSize(20, 20);
  footer->addWidget(box_);
  auto* label = new QLabel(TermsTexts::kLoginAgreement);
  label->setFont(TextStyle{std::nullopt, 12.5, 500}.font());
  footer->addWidget(label, 1);
  column->addLayout(footer);

  // Follows the flag; agreeing closes the dialog at once.
  agreedSub_ = GlobalVariables::globalTNC2Aggre.listen([this](bool agreed) {
    if (box_->isChecked() != agreed) box_->setChecked(agreed);
    if (agreed) closeDialog();
  });
}

void TncOnloginDialog::closeDialog() {
  // The panel sits inside a dialog and reaches it through window(); in any other window nothing
  // happens. It rejects after an agreement too, so the dialog's result does not tell the answer:
  // read the flag for that.
  if (auto* dialog = qobject_cast<QDialog*>(window())) dialog->reject();
}

void TncOnloginDialog::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(withOpacity(GlobalStyle::themeColors().panel, 70));
  p.drawRoundedRect(QRectF(rect()), 8, 8);
}

namespace {
class LoginTermsDialog : public BarrierDialog {
 public:
  explicit LoginTermsDialog(QWidget* over) : BarrierDialog(over) {
    setObjectName(QStringLiteral("tncOnLoginDialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* panel = new TncOnloginDialog;
    // Three quarters of the window: 512 to 700 pixels wide, never wider than the window.
    const QSize area = over ? over->window()->size() : QSize(1280, 720);
    // A window of 1280 by 720 gives 960, cut to 700, by 540. A width of 800 gives 600, and 600
    // gives 450, raised to 512. At 400 the outer limit brings the 512 back down to 400.
    panel->setFixedSize(std::min(std::clamp(int(area.width() * 0.75), 512, 700), area.width()),
                        int(area.height() * 0.75));
    setBox(panel);
  }
};
}  // namespace

BarrierDialog* TncOnloginDialog::show(QWidget* over) {
  // The dialog deletes itself when closed, so the returned pointer is good only until then; a
  // caller who keeps it should use a QPointer.
  auto* dialog = new LoginTermsDialog(over);
  dialog->show();
  return dialog;
}

// ------------------------------------------------------------- TermsAndCondition

TermsAndCondition::TermsAndCondition(std::function<void()> onConfirm, QWidget* parent)
    : QWidget(parent), onConfirm_(std::move(onConfirm)) {
  setObjectName(QStringLiteral("termsAndCondition"));
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 12, 0, 12);
  column->setSpacing(12);
  auto* title = new QLabel(kTitle);
  title->setObjectName(QStringLiteral("termsTitle"));
  title->setAlignment(Qt::AlignCenter);
  title->setFont(TextStyle{std::nullopt, 15, 700}.font());
  column->addWidget(title);
  column->addWidget(termsParagraphs(TermsTexts::automaticOrderingTerms(), 8));
  // Ticking takes the mark away at once, without waiting for another press of Confirm. The
  // callback uses row_, which is assigned only after the row is built, so it must not run during
  // that construction.
  row_ = new TermsAgreementRow(TermsTexts::kAgreementLine, [this](bool ticked) {
    ticked_ = ticked;
    if (ticked) marked_ = false;
    row_->setMarked(marked_);
  });
  column->addWidget(row_);
  auto* label = AppButtons::label(QStringLiteral("Confirm"), QColor(Qt::white));
  confirm_ = AppButtons::solidPrimaryButton(label, [this] { confirm(); }, true, 36);
  confirm_->setObjectName(QStringLiteral("confirmButton"));
  column->addWidget(confirm_);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(new AppSingleChildScrollView(content));
}

void TermsAndCondition::confirm() {
  // Without the tick the press only marks the row, and onConfirm_ is not called. An empty callback
  // is allowed.
  if (ticked_) {
    if (onConfirm_) onConfirm_();
    return;
  }
  marked_ = true;
  row_->setMarked(true);
}

void TermsAndCondition::showApprovalPin() {
  // Waits for the event loop, so the handler that called this has returned before listeners react
  // to the flags. The lambda captures nothing and so does not need the card to exist any longer.
  // The terms flag is cleared before the PIN flag is set.
  QTimer::singleShot(0, [] {
    GlobalVariables::isShowDialogTNC.set(false);
    GlobalVariables::isDialogTNCPINOpen.set(true);
  });
}

void TermsAndCondition::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  GlobalStyle::cardDecoration().paint(p, rect());
}

// ------------------------------------------------------------------ TncPinWidget

TncPinWidget::TncPinWidget(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("tncPinCard"));
  // Of the 150 pixels in height, the margins take 28, the caption 64 and the gap 10, which leaves
  // 48 for the PIN boxes. A taller caption needs a taller card.
  setFixedSize(280, 150);
  // A child of the card, so it is deleted along with it.
  focus_ = new FocusNode(this);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(12, 14, 12, 14);
  column->setSpacing(10);
  column->addWidget(pinCaption(kCaption));
  // The wait for the reply belongs to the sign-in service: it outlives this card.
  pin_ = new InputPinAccount(
      focus_,
      [] {
        // Looks the service up at the moment of the call instead of storing it, so the card holds
        // no pointer that could go stale. Without a service nothing is sent.
        if (auto* auth = AuthService::find()) auth->beginPinRequest();
      },
      1);
  column->addWidget(pin_, 0, Qt::AlignHCenter);
}

TncPinWidget::~TncPinWidget() = default;

void TncPinWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  GlobalStyle::cardDecoration().paint(p, rect());
}

}  // namespace tiller
