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
//
// Checks: fewer than 1 lot or a price of 0 is refused before the
// confirmation; the effective date runs from today to 29 days ahead, so that
// the due date (at least a day later) stays within 30 days.

#include "core/base/enums.h"
#include "core/base/rx.h"
#include "core/model/account_models.h"
#include "core/model/advanced_order_models.h"
#include "core/model/login_order.h"
#include "core/model/market_models.h"
#include "core/model/stock_model.h"
#include "order/window_handlers.h"
#include "ui/inputs/focus_node.h"
#include "ui/inputs/text_controller.h"
#include "ui/window/app_widget_controller.h"

#include <QDate>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTimer;

namespace tiller {

class AuthService;
class CtrlQuote;
class OrderService;

// What the confirmation showed and what is then sent.
struct PendingGtcOrder {
  TypeTransaction side = TypeTransaction::BUY;
  LinkAccount account;
  QString stockCode;
  QString board;  // "RG" or "TN"
  qint64 price = 0;
  qint64 lots = 0;
  bool autoOrder = false;
  qint64 autoStep = 0;
  QDate effectiveDate;
  QDate dueDate;
};

class GtcOrderController : public AppWidgetController, public GtcOrderWindow {
  Q_OBJECT
 public:
  inline static const QString kPage = QStringLiteral("GTC Order");
  inline static const QStringList tabTitles{QStringLiteral("Buy"), QStringLiteral("Sell")};
  inline static const QString kNoResponse = QStringLiteral("Cant get response from server");
  // The last day the effective date may take, and the due date, counted from today.
  static constexpr int kLastEffectiveDay = 29;
  static constexpr int kLastDueDay = 30;
  enum Tab { BuyTab = 0, SellTab = 1 };
  enum ListFilter { BuyRows = 0, SellRows = 1 };

  // The in-window dialogs, built by the view (the controller has no widget
  // code). Without a builder a dialog is still opened, with no content.
  struct DialogBuilders {
    std::function<WidgetDialog()> orderConfirmation;
    std::function<WidgetDialog(const ArrayGTCOrderListModel&)> cancelConfirmation;
    std::function<WidgetDialog()> loading;
    std::function<WidgetDialog()> orderList;
    std::function<WidgetDialog()> stockBalance;
    std::function<WidgetDialog()> effectiveDatePicker;
    std::function<WidgetDialog()> dueDatePicker;
    std::function<WidgetDialog(const StockModel&)> notationInfo;
  };

  explicit GtcOrderController(QString tag);
  ~GtcOrderController() override;

  // --- life cycle (page registry)
  void onInit() override;
  void onReady() override;
  void onActive() override;
  void onInActive() override;
  void onClose() override;
  void focusAction() override;
  bool keyboardHandler(const QKeyEvent& event) override;

  // --- replies (order channel)
  void onRequestOrderSuccess() override;
  void onRequestOrderFailed() override;

  // --- what the view calls
  void onSwitchAccount(const LinkAccount& account);
  void onSwitchQuote(const QString& code);
  void onSwitchTab(int index);
  void onDoubleTapBid(qint64 price);
  void onDoubleTapOffer(qint64 price);
  void onQuoteUpdate(const QuoteModel& quote);
  void requestGTCOrderList();
  void requestTradingLimit();
  void requestSingleStockBalance();
  void requestStockBalanceList();
  // "Max Cash" / "Max Limit" of the Buy form.
  void getMaxCashLimit(MaxTypeEnum type);
  // "Max Stock Balance" of the Sell form: the shares held, in lots.
  void getMaxStockBalance();
  void setAutoOrder(bool on);
  // The dates, each kept within its range (see the header comment).
  void setEffectiveDate(QDate day);
  void setDueDate(QDate day);
  QDate firstEffectiveDate() const;
  QDate lastEffectiveDate() const;
  QDate firstDueDate() const;
  QDate lastDueDate() const;
  void showEffectiveDatePicker();
  void showDueDatePicker();
  // The submit button and Enter: the checks, then the confirmation.
  void submit();
  bool validateOrder();
  void showOrderConfirmationDialog();
  // Whether Confirm may send: the quote of the stock to send has arrived.
  bool canConfirm() const;
  // The Confirm of the order confirmation.
  void confirmOrder();
  // Sends the confirmed order with the waiting dialog and the time-out.
  void onGtcOrderAction();
  // The cancel button of an Open row, and the Confirm of its confirmation.
  void showCancelGTCOrderConfirmationDialog(const ArrayGTCOrderListModel& row);
  void onGtcCancelOrderAction(const QString& gtcId);
  void showOrderListDialog();
  void showStockBalanceDialog();
  void onSelectStockBalance(const ArrayStockBalanceModel& row);
  void showNotationInfoDialog(const StockModel& stock);
  void closeLoadingDialog();

  // The rows the lists show: buy-type (0) or sell-type (1) commands of the
  // window's account, in the server's order.
  std::vector<ArrayGTCOrderListModel> filterGTCDataList(const std::optional<std::vector<ArrayGTCOrderListModel>>& rows) const;
  // The filtered rows of the last list reply for this window's account.
  std::vector<ArrayGTCOrderListModel> listedRows() const;
  // The order the form describes now.
  PendingGtcOrder currentOrder() const;
  bool isRequestWaiting() const;

  // --- the embedded quote, under quoteTag(), following the form's stock
  QString quoteTag() const;
  QString accountId() const;
  QString selectedStockCode() const;
  QString board() const;
  const QuoteModel& currentQuote() const;
  CtrlQuote* quoteController() const { return quote_.get(); }

  // --- state the view follows
  AuthService* authService = nullptr;
  OrderService* orderService = nullptr;
  DialogBuilders dialogBuilders;

  Rx<QString> boardButtonType{QStringLiteral("OnlyBoard")};
  Rx<LinkAccount> selectedAccount;
  QuoteModel lastQuote;
  Rx<bool> isSearchOpen{false};
  Rx<bool> isListExpanded{false};
  Rx<int> listFilter{BuyRows};
  Rx<int> tabIndex{BuyTab};
  Rx<BoardEnum> orderBoard{BoardEnum::RG};
  Rx<TypeTransaction> orderSide{TypeTransaction::BUY};
  Rx<qint64> orderPrice{0};
  Rx<qint64> orderLots{1};
  Rx<qint64> autoStep{10};
  TextController searchInputCtrl;
  TextController lotInputCtrl{QStringLiteral("1")};
  TextController priceInputCtrl{QStringLiteral("0")};
  TextController stepInputCtrl;
  Rx<QDate> effectiveDate;
  Rx<QDate> dueDate;
  Rx<bool> isAutoOrder{false};
  FocusNode stepNode, lotNode, priceNode, searchNode, pinNode;
  QString loadingDialogId;
  QString balanceDialogId;
  QString confirmDialogId;
  QString listDialogId;
  QString cancelDialogId;
  QString datePickerDialogId;
  QString notationDialogId;
  PendingGtcOrder pendingOrder;
  // Raised with the quote's new stock (the view shows it).
  Signal<> quoteChanged;
  // Today (tests move it).
  std::function<QDate()> today = [] { return QDate::currentDate(); };

 private:
  void onPinValidated();
  void recordDataUsed();
  QString openDialog(const std::function<WidgetDialog()>& builder);
  void closeDialogId(QString& id);
  void showLoadingOrder();
  void focusPrice();
  void focusQuantity();
  void onRequestTimeout();
  void setPriceText(qint64 value);

  std::shared_ptr<CtrlQuote> quote_;
  std::unique_ptr<QTimer> requestTimer_;
  Subscription pinListener_;
  SubscriptionBag subs_;
};

}  // namespace tiller
