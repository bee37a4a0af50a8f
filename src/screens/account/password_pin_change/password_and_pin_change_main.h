#pragma once
// The view of the "Password/PIN Change" window (no PIN gate): the title of
// the form shown with its hint, the "Change PIN" / "Change Password" segments,
// then the form: three hidden fields checked as the user types and the
// change button, or, for a forgotten PIN, the password and e-mail fields
// and "Submit" behind a back button.

#include "core/base/enums.h"
#include "screens/account/password_pin_change/ctrl_password_n_pin_change.h"
#include "ui/window/app_widget_view.h"

#include <functional>
#include <vector>

namespace tiller {

class AppGenerateButton;
class AppTextFormField;
class ReusableSegmentedControl;

class PasswordAndPinChangeMain : public AppWidgetViewOf<CtrlPasswordNPinChange> {
  Q_OBJECT
 public:
  explicit PasswordAndPinChangeMain(QString tag, QWidget* parent = nullptr);
  ~PasswordAndPinChangeMain() override;

  // No controls in the title bar: it names the window.
  bool showTitle() const override { return true; }
  double titleWidth() const override { return 120; }

  // The fields of the form shown, top to bottom.
  const std::vector<AppTextFormField*>& fields() const { return fields_; }
  AppGenerateButton* submitButton() const { return submit_; }
  // The "Forget PIN?" text button (PIN tab only) and the back button (forgot form only).
  QWidget* forgotButton() const { return forgot_; }
  AppGenerateButton* backButton() const { return back_; }
  ReusableSegmentedControl* segments() const { return segments_; }

 protected:
  QWidget* body() override;

 private:
  // The header, the hint, the segments and the form of the tab shown.
  QWidget* page();
  QWidget* bodyForm();
  QWidget* forgotPin();
  AppTextFormField* field(TextController* text, FocusNode* focus, const QString& hint, bool hidden,
                          TextFormFieldType type, CtrlPasswordNPinChange::Check check,
                          std::function<void()> onSubmitted);
  QWidget* submit(const QString& text, std::function<void()> onTap);

  QWidget* host_ = nullptr;
  QWidget* page_ = nullptr;
  std::vector<AppTextFormField*> fields_;
  AppGenerateButton* submit_ = nullptr;
  QWidget* forgot_ = nullptr;
  AppGenerateButton* back_ = nullptr;
  ReusableSegmentedControl* segments_ = nullptr;
  SubscriptionBag subs_, pageSubs_;
};

}  // namespace tiller
