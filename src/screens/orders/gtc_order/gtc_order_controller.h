#pragma once
// The "GTC Order" window: good-till-cancelled buys and sells that the broker
// keeps across days, from an effective date to a due date, and their cancel.
// The controller holds the form's state and sends the window's requests; the
// view (gtc_order_screen.h) only shows that state and calls back here.
//
// Sending: the order goes out only after its confirmation, for exactly what
// the confirmation showed (account, stock, the board of the right-issue
// check, side, price, lots, dates). The waiting dialog then waits under one
// time-out that a later send restarts and the reply stops; a request that the
// PIN guard refuses shows no waiting dialog. A reply the window did not wait
// for (a cancel sent from the historical GTC list) refreshes its list only.
// A time-out asks for the list, and again once the connection is back until
// it comes (askListOwed): an order placed despite it shows before a second send.
//
// Checks: fewer than 1 lot or a price of 0 is refused before the
// confirmation; the effective date runs from today to 29 days ahead, so that
// the due date (at least a day later) stays within 30 days.

#include "core/base/enums.h"
#include "core/base/rx.h"
#include "core/model/advanced_order_models.h"
#include "order/window_handlers.h"
#include "screens/orders/order_frame/kept_order_controller.h"

#include <QDate>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTimer;

namespace tiller {

// What the confirmation showed and what is then sent.
struct PendingGtcOrder : PendingKeptOrder {
  qint64 price = 0;
};

class GtcOrderController : public KeptOrderController, public GtcOrderWindow {
  Q_OBJECT
 public:
  inline static const QString kPage = QStringLiteral("GTC Order");
  inline static const QString kNoResponse = QStringLiteral("Cant get response from server");
  enum ListFilter { BuyRows = 0, SellRows = 1 };

  // The in-window dialogs, built by the view (the controller has no widget
  // code). Without a builder a dialog is still opened, with no content.
  struct DialogBuilders : KeptDialogs {
    std::function<WidgetDialog(const ArrayGTCOrderListModel&)> cancelConfirmation;
    std::function<WidgetDialog()> loading;
  };

  explicit GtcOrderController(QString tag);
  ~GtcOrderController() override;

  // --- life cycle (page registry)
  void onInit() override;
  void onReady() override;
  void onClose() override;
  bool keyboardHandler(const QKeyEvent& event) override;

  // --- replies (order channel)
  void onRequestOrderSuccess() override;
  void onRequestOrderFailed() override;

  // --- what the view calls
  void onSwitchAccount(const LinkAccount& account) override;
  void onSwitchQuote(const QString& code) override;
  void requestGTCOrderList();
  void requestOrderList() override { requestGTCOrderList(); }
  void requestSingleStockBalance();
  void setAutoOrder(bool on) override;
  // The submit button and Enter: the checks, then the confirmation.
  void submit();
  bool validateOrder();
  void showOrderConfirmationDialog();
  // The Confirm of the order confirmation.
  void confirmOrder();
  // Sends the confirmed order with the waiting dialog and the time-out.
  void onGtcOrderAction();
  // The cancel button of an Open row, and the Confirm of its confirmation.
  void showCancelGTCOrderConfirmationDialog(const ArrayGTCOrderListModel& row);
  void onGtcCancelOrderAction(const QString& gtcId);
  void closeLoadingDialog();

  // The rows the lists show: buy-type (0) or sell-type (1) commands of the
  // window's account, in the server's order.
  std::vector<ArrayGTCOrderListModel> filterGTCDataList(const std::optional<std::vector<ArrayGTCOrderListModel>>& rows) const;
  // The filtered rows of the last list reply for this window's account.
  std::vector<ArrayGTCOrderListModel> listedRows() const;
  // The order the form describes now.
  PendingGtcOrder currentOrder() const;
  bool isRequestWaiting() const;

  TextController& priceText() override { return priceInputCtrl; }
  FocusNode& priceFocus() override { return priceNode; }
  qint64 formPrice() const override { return orderPrice(); }

  // --- state the view follows
  DialogBuilders dialogBuilders;

  Rx<int> listFilter{BuyRows};
  Rx<BoardEnum> orderBoard{BoardEnum::RG};
  Rx<qint64> orderPrice{0};
  TextController priceInputCtrl{QStringLiteral("0")};
  FocusNode priceNode;
  QString loadingDialogId;
  PendingGtcOrder pendingOrder;

 protected:
  KeptDialogs& keptDialogs() override { return dialogBuilders; }
  const PendingKeptOrder& pendingKept() const override { return pendingOrder; }

 private:
  void onPinValidated();
  void showLoadingOrder();
  void focusPrice();
  void focusQuantity();
  void onRequestTimeout();

  std::unique_ptr<QTimer> requestTimer_;
  SubscriptionBag subs_;
};

}  // namespace tiller
