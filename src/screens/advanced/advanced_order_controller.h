#pragma once
// What the "Break Order" and "Trailing Order" windows share: the embedded
// quote and the stock in view, the account, the Buy/Sell side, the lots with
// their Max buttons, the dates, the automatic order, the stock-balance
// dialog, the list panel, the cancel of a listed row, the PIN action, the
// focus and the keys. Each window adds its own fields and its request.
//
// Sending: the confirmation shows a snapshot of the order (account, stock,
// board, side and the window's own values) and Confirm sends exactly that
// snapshot, once the quote of its stock has arrived. The board follows the
// right-issue check, as the GTC window's does. These requests have no
// time-out and no waiting dialog: the order channel's snack bar answers them.
// The list is asked for again after each send and cancel, so that the panel
// shows what was just done.

#include "core/base/enums.h"
#include "core/base/rx.h"
#include "core/model/account_models.h"
#include "core/model/login_order.h"
#include "core/model/market_models.h"
#include "core/model/stock_model.h"
#include "ui/inputs/focus_node.h"
#include "ui/inputs/text_controller.h"
#include "ui/window/app_widget_controller.h"

#include <QDate>
#include <QStringList>

#include <functional>
#include <memory>

namespace tiller {

class AuthService;
class CtrlQuote;
class OrderService;

// What every advanced order's confirmation shows and sends.
struct PendingAdvancedOrder {
  TypeTransaction side = TypeTransaction::BUY;
  LinkAccount account;
  QString stockCode;
  QString board;
  qint64 lots = 0;
  bool autoOrder = false;
  qint64 autoStep = 0;  // shown only, never sent
  QDate effectiveDate;
  QDate dueDate;
};

class AdvancedOrderController : public AppWidgetController {
  Q_OBJECT
 public:
  inline static const QStringList tabTitles{QStringLiteral("Buy"), QStringLiteral("Sell")};
  // The due date runs to 30 days ahead; the effective date to the day before,
  // so that the due-date picker always has a day to offer.
  static constexpr int kLastDueDay = 30;
  static constexpr int kLastEffectiveDay = 29;
  enum Tab { BuyTab = 0, SellTab = 1 };

  // The in-window dialogs, built by the view (the controller has no widget code).
  struct DialogBuilders {
    std::function<WidgetDialog()> orderConfirmation;
    std::function<WidgetDialog(const QString& orderId)> cancelConfirmation;
    std::function<WidgetDialog()> orderList;
    std::function<WidgetDialog()> stockBalance;
    std::function<WidgetDialog()> effectiveDatePicker;
    std::function<WidgetDialog()> dueDatePicker;
    std::function<WidgetDialog(const StockModel&)> notationInfo;
  };

  explicit AdvancedOrderController(QString tag);
  ~AdvancedOrderController() override;

  // --- life cycle (page registry)
  void onInit() override;
  void onReady() override;
  void onActive() override;
  void onInActive() override;
  void onClose() override;
  void focusAction() override;
  bool keyboardHandler(const QKeyEvent& event) override;

  // --- what the view calls
  void onSwitchAccount(const LinkAccount& account);
  void onSwitchQuote(const QString& code);
  void onSwitchTab(int index);
  void onDoubleTapBid(qint64 price);
  void onDoubleTapOffer(qint64 price);
  void onQuoteUpdate(const QuoteModel& quote);
  void requestTradingLimit();
  void requestSingleStockBalance();
  void requestStockBalanceList();
  virtual void requestOrderList() = 0;
  // "Max Cash" / "Max Limit" of the Buy form, on the window's price.
  void getMaxCashLimit(MaxTypeEnum type);
  // "Max Stock Balance" of the Sell form: the shares held, in lots.
  void getMaxStockBalance();
  void setAutoOrder(bool on);
  void setEffectiveDate(QDate day);
  void setDueDate(QDate day);
  QDate firstEffectiveDate() const;
  QDate lastEffectiveDate() const;
  QDate firstDueDate() const;
  QDate lastDueDate() const;
  void showEffectiveDatePicker();
  void showDueDatePicker();
  // The BUY/SELL button: the confirmation of a snapshot of the form.
  void showOrderConfirmationDialog();
  // Whether Confirm may send: the quote of the stock to send has arrived.
  bool canConfirm() const;
  // The Confirm of the confirmation: sends the snapshot, then asks for the list.
  void confirmOrder();
  // The cancel button of an Open row, and the Confirm of its confirmation.
  void showCancelDialog(const QString& orderId);
  void cancelListedOrder(const QString& orderId);
  void showOrderListDialog();
  void showStockBalanceDialog();
  void onSelectStockBalance(const ArrayStockBalanceModel& row);
  void showNotationInfoDialog(const StockModel& stock);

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
  Rx<int> tabIndex{BuyTab};
  Rx<TypeTransaction> orderSide{TypeTransaction::BUY};
  Rx<qint64> orderLots{1};
  Rx<qint64> autoStep{10};
  Rx<QDate> effectiveDate;
  Rx<QDate> dueDate;
  Rx<bool> isAutoOrder{false};
  TextController searchInputCtrl;
  TextController lotInputCtrl{QStringLiteral("1")};
  TextController stepInputCtrl;
  FocusNode lotNode, stepNode, searchNode, pinNode;
  QString balanceDialogId;
  QString confirmDialogId;
  QString listDialogId;
  QString cancelDialogId;
  QString datePickerDialogId;
  QString notationDialogId;
  PendingAdvancedOrder pending;
  // Raised with the quote's new stock (the view shows it).
  Signal<> quoteChanged;
  // Today (tests move it).
  std::function<QDate()> today = [] { return QDate::currentDate(); };

  // --- what each window gives
  // The price field that a new stock's first quote and the order book fill,
  // and its focus (break: the price; trailing: the drop price).
  virtual TextController& priceText() = 0;
  virtual FocusNode& priceFocus() = 0;
  // The price the Max buttons and the estimate count with.
  virtual qint64 formPrice() const = 0;

 protected:
  // Takes the window's own values into its snapshot beside pending.
  virtual void takeSnapshot() = 0;
  // Sends the snapshot; the cancel of a listed row; both return whether they sent.
  virtual void sendSnapshot() = 0;
  virtual bool sendCancel(const QString& orderId) = 0;
  static qint64 fieldValue(const QString& text);
  static qint64 dateNumber(QDate d);

 private:
  void onPinValidated();
  void recordDataUsed();
  QString openDialog(const std::function<WidgetDialog()>& builder);
  void closeDialogId(QString& id);
  void setPriceText(qint64 value);

  std::shared_ptr<CtrlQuote> quote_;
  Subscription pinListener_;
};

}  // namespace tiller
