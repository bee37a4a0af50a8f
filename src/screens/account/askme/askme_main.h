#pragma once
// The view of the "AskMe" window: behind the PIN gate, the title bar with
// the account selector, then the form: "Subject" (one line), "Note" (most
// of the height, with its counter) and the "Clear" and "Submit" buttons.

#include "screens/account/askme/askme_controller.h"
#include "ui/window/app_widget_view.h"

namespace tiller {

class AppGenerateButton;
class AppTextArea;
class AppTextFormField;
class PinGate;

class AskMeMain : public AppWidgetViewOf<AskMeController> {
  Q_OBJECT
 public:
  bool showTitle() const override { return true; }
  double titleWidth() const override { return 100; }
  static constexpr int kSelectorWidth = 224;

  explicit AskMeMain(QString tag, QWidget* parent = nullptr);
  ~AskMeMain() override;

  PinGate* gate() const { return gate_; }
  AppTextFormField* subjectField() const { return subject_; }
  AppTextArea* noteField() const { return note_; }
  AppGenerateButton* clearButton() const { return clear_; }
  AppGenerateButton* submitButton() const { return submit_; }

 protected:
  QWidget* viewBuilder() override;
  QWidget* appBar() override;
  QWidget* body() override;

 private:
  PinGate* gate_ = nullptr;
  AppTextFormField* subject_ = nullptr;
  AppTextArea* note_ = nullptr;
  AppGenerateButton* clear_ = nullptr;
  AppGenerateButton* submit_ = nullptr;
  SubscriptionBag subs_;
};

}  // namespace tiller
