#pragma once
// The view of the "Account Info" window: behind the PIN gate, the title bar
// with the account selector and the refresh icon, then the load state over
// three folding cards ("Account Info", "Profile", "Bank Info") of label and
// value rows.

#include "screens/account/account_info/ctrl_account_info.h"
#include "ui/theme/icons.h"
#include "ui/window/app_widget_view.h"

#include <QString>

#include <functional>
#include <vector>

namespace tiller {

class ExpansionCard;
class LoadStateWidget;
class PinGate;

// One row of a card: its label, how tall it may grow, and its value now.
struct AccountInfoRow {
  QString label;
  int lines = 1;  // lines the value may wrap to before it is cut
  std::function<QString(const AccountInfoModel&)> value;
};
struct AccountInfoCard {
  QString title;
  IconKind icon;
  Rx<bool> CtrlAccountInfo::*expanded;
  std::vector<AccountInfoRow> rows;
};

class AccountInfoMain : public AppWidgetViewOf<CtrlAccountInfo> {
  Q_OBJECT
 public:
  bool showTitle() const override { return true; }
  double titleWidth() const override { return 100; }
  // The window bodies' width for two columns of cards.
  static constexpr int kTwoColumnsFrom = 756;

  explicit AccountInfoMain(QString tag, QWidget* parent = nullptr);
  ~AccountInfoMain() override;

  // The three cards, their rows in order, and how each value is written.
  static const std::vector<AccountInfoCard>& cards();

  PinGate* gate() const { return gate_; }
  LoadStateWidget* loadState() const { return loadState_; }
  std::vector<ExpansionCard*> cardWidgets() const { return cardWidgets_; }
  // The value shown in the row of that label (the first, for "Opening" dates shown twice).
  QString valueShown(const QString& label) const;

 protected:
  QWidget* viewBuilder() override;
  QWidget* appBar() override;
  QWidget* body() override;

 private:
  PinGate* gate_ = nullptr;
  LoadStateWidget* loadState_ = nullptr;
  std::vector<ExpansionCard*> cardWidgets_;
  SubscriptionBag subs_;
};

}  // namespace tiller
