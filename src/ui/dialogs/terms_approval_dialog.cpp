/*
 * Runs an approval in two steps, the terms first and the PIN second, each in its own dialog.
 * confirm() closes the first dialog and opens the second, whose finished signal ends the flow;
 * done() ends it when nothing was confirmed. Both ways meet in finish(), which emits flowEnded
 * once. The TermsApprovalDialog object must live on after leaving the screen, because it handles
 * the closing of the PIN dialog. The agreed and warning flags are shared with the caller: the row
 * writes them, and listeners carry changes back to the row.
 */
#include "ui/dialogs/terms_approval_dialog.h"

#include "core/base/global_variables.h"
#include "core/service/auth_service.h"
#include "ui/controls/app_buttons.h"
#include "ui/dialogs/dialog_widgets.h"
#include "ui/dialogs/terms_dialogs.h"
#include "ui/dialogs/terms_texts.h"
#include "ui/inputs/focus_node.h"
#include "ui/inputs/pin_input.h"
#include "ui/theme/global_style.h"

#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace tiller {

namespace {

// The box of both dialogs: the header colour, raised by a shadow.
class HeaderBox : public QWidget {
 public:
  // The outline function is called at each paint, so its colour follows the theme. Without one the
  // box has no border.
  explicit HeaderBox(std::function<QColor()> outline = {}) : outline_(std::move(outline)) {
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(16);
    shadow->setOffset(0, 4);
    shadow->setColor(QColor(0, 0, 0, 110));
    setGraphicsEffect(shadow);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Border border = outline_ ? Border{outline_(), 1, false} : GlobalStyle::borderNone();
    BoxDecoration{GlobalStyle::themeColors().header, border, 6}.paint(p, QRectF(rect()));
  }

 private:
  std::function<QColor()> outline_;
};

int halfWidth(QWidget* context) {
  const QWidget* over = context ? context->window() : nullptr;
  // Half the window, but at least 360: a window of 1280 gives 640, one of 600 gives 360. Without a
  // context a width of 1280 is assumed.
  return std::max(360, (over ? over->width() : 1280) / 2);
}

}  // namespace

// ---------------------------------------------------------------- TermsPinDialog

TermsPinDialog::TermsPinDialog(QWidget* context, FocusNode* pinFocus, AuthService* authService)
    : BarrierDialog(context) {
  setObjectName(QStringLiteral("termsPinDialog"));
  // Closing deletes the dialog. TermsApprovalDialog holds it in a QPointer, which then turns null.
  setAttribute(Qt::WA_DeleteOnClose);
  auto* box = new HeaderBox([] { return withOpacity(GlobalStyle::themeColors().textPrimary, 60); });
  box->setObjectName(QStringLiteral("termsPinBox"));
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(20, 10, 20, 10);
  column->setSpacing(8);
  auto* caption = new QLabel(kCaption);
  caption->setFont(TextStyle{std::nullopt, 13, 700}.font());
  caption->setAlignment(Qt::AlignCenter);
  column->addWidget(caption);
  // The callback compares the stored pointer with the current service before using it, so a
  // service that has been replaced is not called.
  pin_ = new InputPinAccount(
      pinFocus,
      [authService] {
        // Only while it is still the sign-in service of the run.
        if (authService && AuthService::find() == authService) authService->beginPinRequest();
      },
      1);
  column->addWidget(pin_, 0, Qt::AlignHCenter);
  box->setFixedHeight(82);
  setBox(box);
  // A successful approval takes the terms dialog off the screen.
  onScreenSub_ = GlobalVariables::isMainDialogTNCOnScreen.listen([this](bool onScreen) {
    // The terms dialog clears the same flag once this dialog has finished. It is hidden by then,
    // so the check keeps it from being rejected a second time.
    if (!onScreen && isVisible()) reject();
  });
}

// ----------------------------------------------------------- TermsApprovalDialog

TermsApprovalDialog::TermsApprovalDialog(QWidget* context, Rx<bool>& agreed, Rx<bool>& warning,
                                         FocusNode* checkBoxFocus, FocusNode* pinFocus, AuthService* authService)
    : BarrierDialog(context),
      agreed_(agreed),
      warning_(warning),
      checkBoxFocus_(checkBoxFocus),
      pinFocus_(pinFocus),
      auth_(authService),
      context_(context) {
  setObjectName(QStringLiteral("termsApprovalDialog"));
  // Left only by its buttons or Escape.
  setBarrierDismissible(false);
  const int width = halfWidth(context);

  auto* box = new HeaderBox;
  box->setObjectName(QStringLiteral("termsApprovalBox"));
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 20, 0, 0);
  column->setSpacing(14);
  auto* title = new QLabel(kTitle);
  title->setObjectName(QStringLiteral("termsTitle"));
  title->setFont(TextStyle{std::nullopt, 18, 700}.font());
  title->setContentsMargins(24, 0, 24, 0);
  column->addWidget(title);

  auto* content = new QWidget;
  auto* contentColumn = new QVBoxLayout(content);
  contentColumn->setContentsMargins(0, 0, 0, 0);
  contentColumn->setSpacing(14);
  contentColumn->addWidget(termsParagraphs(TermsTexts::automaticOrderingTerms(), 8));
  // Ticking also clears the warning; unticking leaves the warning as it is.
  row_ = new TermsAgreementRow(TermsTexts::kAgreementLine, [this](bool value) {
    agreed_.set(value);
    if (value) warning_.set(false);
  });
  // For a width of 640 the line gets 598. With the 20 pixel box and the gap of 10 that makes 628,
  // which leaves 12 to spare.
  row_->line()->setFixedWidth(width - 42);
  row_->setTicked(agreed_());
  row_->setMarked(warning_());
  if (checkBoxFocus_) checkBoxFocus_->attach(row_->checkBox());
  contentColumn->addWidget(row_);
  auto* scroll = new AppSingleChildScrollView(content, QMargins(24, 0, 24, 4));
  scroll->setFixedWidth(width + 48);
  const int screenHeight = context ? context->window()->height() : 720;
  // As tall as the terms need, within what the screen leaves.
  const int needed = contentColumn->hasHeightForWidth() ? contentColumn->totalHeightForWidth(width)
                                                        : content->sizeHint().height();
  // The terms wrap, so their height is asked for at the width they will get, after all rows are
  // in. The limit is the window height less 220, held between 200 and 460: a height of 720 gives
  // 460, 600 gives 380, and 400 gives 200.
  scroll->setFixedHeight(std::min(needed + 8, std::clamp(screenHeight - 220, 200, 460)));
  column->addWidget(scroll, 1);

  actions_ = DialogWidgets::action2Button([this] { cancel(); }, [this] { confirm(); });
  column->addWidget(actions_);
  setBox(box);

  subs_ += agreed_.listen([this](bool value) { row_->setTicked(value); });
  subs_ += warning_.listen([this](bool value) { row_->setMarked(value); });
}

TermsApprovalDialog::~TermsApprovalDialog() {
  // Detaches the node only while it still points to this check box; it may have been attached
  // elsewhere since. The box still exists here, as child widgets are deleted later, by the base
  // destructor.
  if (checkBoxFocus_ && checkBoxFocus_->widget() == row_->checkBox()) checkBoxFocus_->attach(nullptr);
}

void TermsApprovalDialog::cancel() { reject(); }

void TermsApprovalDialog::confirm() {
  // Without the agreement the dialog stays open: the row is marked and the focus moves to the
  // check box.
  if (!agreed_()) {
    warning_.set(true);
    if (checkBoxFocus_)
      checkBoxFocus_->requestFocus();
    else
      row_->checkBox()->setFocus();
    return;
  }
  // Must be set before accept(), which runs done(). With the flag still false, done() would end
  // the flow before the PIN dialog opens.
  confirmed_ = true;
  if (checkBoxFocus_) checkBoxFocus_->unfocus();
  accept();
  if (pinFocus_) pinFocus_->requestFocus();
  GlobalVariables::isDialogTNCPINOpen.set(true);
  pinDialog_ = new TermsPinDialog(context_, pinFocus_, auth_);
  // With this as the context, the handler is dropped if the terms dialog is destroyed first. Both
  // flags are cleared before finish(), so receivers of flowEnded already see them false.
  connect(pinDialog_, &QDialog::finished, this, [this] {
    GlobalVariables::isDialogTNCPINOpen.set(false);
    GlobalVariables::isMainDialogTNCOnScreen.set(false);
    finish();
  });
  pinDialog_->show();
}

void TermsApprovalDialog::done(int result) {
  // The base class closes the dialog first, so it is gone before flowEnded goes out.
  BarrierDialog::done(result);
  // Left without a confirmed agreement: the flow ends here.
  if (!confirmed_) {
    GlobalVariables::isMainDialogTNCOnScreen.set(false);
    finish();
  }
}

void TermsApprovalDialog::closeAll() {
  // Rejecting the PIN dialog ends the flow through its finished handler; the terms dialog does so
  // through done().
  if (pinDialog_) pinDialog_->reject();
  if (isVisible()) reject();
}

void TermsApprovalDialog::finish() {
  if (finished_) return;
  // Set before the signal, so a receiver that calls closeAll() cannot cause a second flowEnded.
  finished_ = true;
  Q_EMIT flowEnded();
}

TermsApprovalDialog* DialogWidgets::buildTermsAndConditionsDialog(QWidget* context, Rx<bool>& agreed,
                                                                   Rx<bool>& warning, FocusNode* checkBoxFocus,
                                                                   FocusNode* pinFocus, AuthService* authService) {
  return new TermsApprovalDialog(context, agreed, warning, checkBoxFocus, pinFocus, authService);
}

}  // namespace tiller
