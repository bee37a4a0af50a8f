#pragma once
// The "Historical GTC Order List" window: the good-till-cancelled orders of
// one linked account for a chosen status ("All", "Open", "Executed",
// "Withdrawn", "RMS Rejected"), narrowed on the client by command side,
// board and exact stock code, with the cancel of an Open row.
//
// The list lives in OrderService's one dataGTCOrderList, which the "GTC
// Order" window asks for too. The window remembers the account and status
// of its own request (AdvancedListController: requestedAccount,
// requestedStatus) and takes a reply only while that request is outstanding,
// for that account and with rows of that status only; it stops listening
// when it closes.

#include "screens/advanced/advanced_list/advanced_list_controller.h"

#include <QStringList>

namespace tiller {

class CtrlHistoricalGtc : public AdvancedListController<ArrayGTCOrderListModel> {
 public:
  inline static const QString kPage = QStringLiteral("Historical GTC Order List");
  inline static const QStringList commandTitles{QStringLiteral("Buy"), QStringLiteral("Sell")};
  enum Command { BuyRows = 0, SellRows = 1 };

  using AdvancedListController::AdvancedListController;

  void onInit() override;
  bool keyboardHandler(const QKeyEvent& event) override;

  // "Buy" (commands 0, 2, 4) or "Sell" (1, 3): narrows on the client.
  void changeCommand(int index);

  // What the view gives for the keys: Ctrl+C and Ctrl+S open or close the
  // command and status lists, Ctrl+backquote focuses the stock search (Ctrl+B
  // goes through boardSelectorKey).
  std::function<void()> toggleCommandList, toggleStatusList, focusSearch;

  Rx<int> commandIndex{BuyRows};
  // The rows shown ("Total : ").
  Rx<int> totalCount{0};

 protected:
  Rx<Model>* sourceRx() const override;
  void request(const QString& accountId, int status) override;
  // Sends package 137 and asks for the list again at once.
  bool cancel(const QString& accountId, const QString& gtcId) override;
  bool keepRow(const Row& row) const override;
  bool focusPinBox() const override { return true; }

 private:
  Subscription countSubscription_;
};

}  // namespace tiller
