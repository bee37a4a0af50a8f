#pragma once
// The "Order" window: new buy and sell orders, and the amendment and
// withdrawal of an open order, for one account and one stock at a time. The
// controller holds the form's state and sends the window's requests; the
// view (order_screen.h) only shows that state and calls back here.
//
// Sending: an order, amendment or withdrawal goes out only after the user
// has confirmed it, for exactly what the confirmation showed (account,
// stock, board, side, price, lots). The loading dialog then waits for the
// reply under one time-out (15 seconds) that a later send restarts and the
// reply stops. A request that the PIN guard refuses shows no loading dialog.
//
// Checks: the order button and Enter in the lots field pass the same checks
// (price above zero unless a market order, lots above zero, a time order in
// the future); the amendment checks run before its confirmation.

#include "core/base/enums.h"
#include "core/base/rx.h"
#include "core/base/state_utils.h"
#include "core/model/account_models.h"
#include "core/model/login_order.h"
#include "core/model/market_models.h"
#include "core/model/order_models.h"
#include "core/model/stock_model.h"
#include "order/order_packages.h"
#include "order/window_handlers.h"
#include "screens/orders/order_frame/order_frame_controller.h"
#include "ui/inputs/focus_node.h"
#include "ui/inputs/text_controller.h"

#include <QDateTime>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QTimer;

namespace tiller {

// What a confirmation showed and what is then sent.
struct PendingOrder {
  TypeTransaction transaction = TypeTransaction::BUY;
  LinkAccount account;
  QString stockCode;
  QString board;  // "RG", "TN", "NG"
  qint64 price = 0;
  qint64 lots = 0;
  int expiry = 0;
  OrderOptions options;
  // Amend and withdraw: the order they change.
  ArrayOrderListModel row;
};

class OrderController : public OrderFrameController, public OrderWindow {
  Q_OBJECT
 public:
  inline static const QString kPage = QStringLiteral("Order");
  inline static const QStringList tabTitles{"Buy", "Sell", "Amend", "Withdraw"};
  inline static const QString kNoResponse = QStringLiteral("Cant get response from server");
  enum Tab { BuyTab = 0, SellTab = 1, AmendTab = 2, WithdrawTab = 3 };
  enum OrderType { LimitOrder = 0, MarketOrder = 1 };

  // The in-window dialogs, built by the view (the controller has no widget
  // code). Without a builder a dialog is still opened, with no content.
  struct DialogBuilders {
    std::function<WidgetDialog()> orderConfirmation;
    std::function<WidgetDialog()> amendWithdrawConfirmation;
    std::function<WidgetDialog()> loading;
    std::function<WidgetDialog()> orderList;
    std::function<WidgetDialog()> tradeList;
    std::function<WidgetDialog()> stockBalance;
    std::function<WidgetDialog()> timePicker;
    std::function<WidgetDialog(const StockModel&)> notationInfo;
  };

  explicit OrderController(QString tag);
  ~OrderController() override;

  // --- life cycle (page registry)
  void onInit() override;
  void onArgumentUpdated() override;
  void onClose() override;
  void focusAction() override;
  bool keyboardHandler(const QKeyEvent& event) override;

  // --- replies (order channel)
  void onRequestOrderSuccess() override;
  void onRequestOrderFailed(const QString& message) override;
  void realtimeOrderReply(const ArrayOrderListModel& row, const QString& accountId) override;
  void onTradedNotice(const QString& accountId) override;

  // --- what the view calls
  void onSwitchAccount(const LinkAccount& account);
  void onSwitchQuote(const QString& code, const QString& board);
  void onSwitchTab(int index);
  // The type switcher: empties the loaded order, then shows the tab.
  void onTypeSwitcher(int index);
  void chooseOrderType(int index);
  void chooseExpiry(int index);
  // "Max Cash" and "Max Limit" (Buy page).
  void getMaxCashLimit(MaxTypeEnum type);
  // "Max Stock Balance" (Sell page): the shares of the stock balance, in lots.
  void getMaxStockBalance();
  // The order button, and Enter in the lots field: the checks, then the
  // confirmation. Amend and withdraw go to their confirmation.
  void submit();
  // The checks of a new order; shows the failure and is false when one fails.
  bool validateNewOrder();
  void showOrderConfirmationDialog();
  // The Confirm of either confirmation dialog.
  void confirmOrder();
  // Sends the confirmed order with the loading dialog and the time-out.
  void onOrderAction();
  void onTapAmend(const ArrayOrderListModel& row);
  void onTapWithdraw(const ArrayOrderListModel& row);
  void requestRejectNote(const QString& orderId);
  void requestOrderList();
  void requestTradeList();
  void requestStockBalanceList();
  // The list buttons: the request, then the dialog.
  void showOrderListDialog();
  void showTradeListDialog();
  void showStockBalanceDialog();
  // The notation mark of the title-bar picker: the stock's notation dialog.
  void showNotationInfoDialog(const StockModel& stock);
  // A stock-balance row chosen in its dialog.
  void onSelectStockBalance(const ArrayStockBalanceModel& row);
  // The options.
  void setAutoOrder(bool on);
  void setPriceStep(bool on);
  void setTimeOrder(bool on);
  void showTimePicker();
  // "OK" of the time picker: false (and the failure) when the time has passed.
  bool acceptPickedTime();
  void clearAmendWithdraw();

  // Lots of an order row: remaining plus traded shares, each in whole lots.
  static qint64 getLotFromOrderList(const ArrayOrderListModel& row, int lotSize);
  qint64 lotsOf(const ArrayOrderListModel& row) const;
  static TypeTransaction transactionOf(int tab);
  // The side a row is sent and estimated with: SELL for sell commands.
  static TypeTransaction sideOfRow(const ArrayOrderListModel& row);
  // The order the form describes now (what a confirmation shows).
  PendingOrder currentOrder() const;

  // The embedded quote's update callback.
  void onQuoteUpdate(const QuoteModel& quote);

  // --- state the view follows
  DialogBuilders dialogBuilders;

  Rx<QString> boardType{QStringLiteral("OnlyRG")};
  Rx<int> listTabIndex{0};
  BoardEnum balanceBoard = BoardEnum::RG;
  QString orderListDialogId;
  QString tableDialogId;
  QString loadingDialogId;
  QString timePickerDialogId;
  Rx<StateUtils> requestState;
  TextController searchTextCtrl;
  TextController priceTextCtrl{QStringLiteral("0")};
  TextController quantityController{QStringLiteral("1")};
  TextController automaticbuyorsellController{QStringLiteral("0")};
  TextController pricestepTextediting{QStringLiteral("0")};
  TextController nsplitTextediting{QStringLiteral("0")};
  TextController splitdelayTextediting{QStringLiteral("0")};
  FocusNode automaticbuyNode, pricestepNode, quantityFocusNode, priceFocusNode, searchFocusNode, pinFocusNode;
  Rx<bool> isShowMore{false};
  Rx<qint64> price{0};
  Rx<qint64> quantity{1};
  Rx<int> expiryIndex{0};
  Rx<int> orderTypeIndex{0};
  Rx<bool> isAutoOrder{false};
  Rx<bool> isPreventSameOrder{true};
  Rx<bool> isPriceStep{false};
  Rx<bool> isTimeOrder{false};
  Rx<QDateTime> orderTime;
  QDateTime pickedTime;
  Rx<TypeTransaction> transaction{TypeTransaction::BUY};
  Rx<bool> isRandomSplit{false};
  Rx<bool> isRandomDelay{false};
  Rx<ArrayOrderListModel> amendOrder;
  QString amendAccountId;
  // What the open confirmation shows.
  PendingOrder pendingOrder;
  // The clock the time checks read (tests move it).
  std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };

  bool isRequestWaiting() const;

 private:
  void applyArguments();
  void onSwitchTabAction(int index);
  void requestTradingLimit();
  void requestSingleStockBalance();
  // An order or trade notice of the account shown: its limit, cash and shares
  // (and after a trade its trade list) are asked again once the burst of
  // notices is over.
  void refreshAccountFiguresSoon(const QString& noticeAccount);
  void onPinValidated();
  void focusPrice();
  void focusQuantity();
  bool timeOrderPassed() const;
  void sendPending();
  void onRequestTimeout();
  void setPriceText(qint64 value);

  std::unique_ptr<QTimer> requestTimer_;
  std::unique_ptr<QTimer> figuresTimer_;
  // A trade of the account shown came since the figures were last asked.
  bool tradesChanged_ = false;
  // While the opening arguments apply: the loads after the PIN follow them.
  bool initialising_ = false;
  SubscriptionBag subs_;
};

}  // namespace tiller
