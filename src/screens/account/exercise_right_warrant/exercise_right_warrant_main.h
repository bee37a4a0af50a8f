#pragma once
// The view of the "Exercise Right/Warrant" window: behind the PIN gate, the
// title bar with the account selector, the tabs "Exercise Right/Warrant"
// and "Exercise List" with the refresh icon, then the cash of three days
// and the list of the tab, with the apply and cancel dialogs.

#include "core/base/rx.h"
#include "screens/account/exercise_right_warrant/ctrl_exercise_right_warrant.h"
#include "ui/window/app_widget_view.h"

namespace tiller {

class HorizontalTableWidget;
class LoadStateWidget;
class PinGate;
class ReusableSegmentedControl;

class ExerciseRightWarrantMain : public AppWidgetViewOf<CtrlExerciseRightWarrant> {
  Q_OBJECT
 public:
  bool showTitle() const override { return true; }
  double titleWidth() const override { return 100; }
  static constexpr int kSelectorWidth = 224;

  explicit ExerciseRightWarrantMain(QString tag, QWidget* parent = nullptr);
  ~ExerciseRightWarrantMain() override;

  PinGate* gate() const { return gate_; }
  ReusableSegmentedControl* segments() const { return segments_; }
  LoadStateWidget* loadState() const { return loadState_; }
  HorizontalTableWidget* table() const { return table_; }
  // The text of the label of that object name in the tab shown.
  QString shown(const QString& name) const;

  QWidget* applyExerciseRightWarrantDialog(const QString& dialogId);
  QWidget* cancelExerciseRightWarrantDialog(const QString& dialogId);

 protected:
  QWidget* viewBuilder() override;
  QWidget* appBar() override;
  QWidget* body() override;

 private:
  void showTab(int tab);
  void installDialogs();

  PinGate* gate_ = nullptr;
  ReusableSegmentedControl* segments_ = nullptr;
  QWidget* tabHost_ = nullptr;
  QWidget* tabContent_ = nullptr;
  LoadStateWidget* loadState_ = nullptr;
  HorizontalTableWidget* table_ = nullptr;
  SubscriptionBag subs_;
  SubscriptionBag tabSubs_;
};

}  // namespace tiller
