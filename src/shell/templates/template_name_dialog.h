#pragma once
// The name dialog of the window-layout service: a modal card on the dimmed
// barrier with the name field (its whole text selected when it opens and
// after each click into it), the "Set as default" box when asked for, and
// "Cancel" and "Confirm". Confirm closes the dialog only when the service
// accepts the name.

#include "core/base/rx.h"
#include "core/service/template_controller.h"
#include "ui/dialogs/barrier_dialog.h"

class QLineEdit;

namespace tiller {

class AppGenerateButton;
class AppCheckBox;

class TemplateNameDialog : public BarrierDialog {
  Q_OBJECT
 public:
  TemplateNameDialog(TemplateController& service, TemplateController::NameDialog request, QWidget* parent = nullptr);

  QLineEdit* nameField() const { return field_; }
  AppCheckBox* setDefaultBox() const { return box_; }
  AppGenerateButton* confirmButton() const { return confirm_; }
  AppGenerateButton* cancelButton() const { return cancel_; }
  void confirm();

  // Makes the service show this dialog (route name "Save Name") over the
  // given window (the active one when none is given).
  static void install(QWidget* over = nullptr);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TemplateController& service_;
  TemplateController::NameDialog request_;
  QLineEdit* field_;
  AppCheckBox* box_ = nullptr;
  AppGenerateButton* confirm_;
  AppGenerateButton* cancel_;
  Subscription nameSub_;
};

}  // namespace tiller
