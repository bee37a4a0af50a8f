#pragma once
// What the windows of orders the broker keeps until they are due (GTC Order,
// Break Order, Trailing Order) share beyond the order frame: the Buy/Sell
// side, the lots with their Max buttons, the effective and due dates, the
// automatic order, the stock-balance and list dialogs, the quote's price
// taps, and the confirmation's snapshot that Confirm waits to send until the
// quote of its stock has arrived. Each window adds its price field, its own
// values and its requests.
//
// Dates: the effective date runs from today to 29 days ahead, so that the
// due date (at least a day later) stays within 30 days.

#include "core/base/enums.h"
#include "core/base/rx.h"
#include "core/model/account_models.h"
#include "core/model/stock_model.h"
#include "screens/orders/order_frame/order_frame_controller.h"
#include "ui/inputs/focus_node.h"
#include "ui/inputs/text_controller.h"

#include <QDate>
#include <QStringList>

#include <functional>

namespace tiller {

// What every such order's confirmation shows and sends.
struct PendingKeptOrder {
  TypeTransaction side = TypeTransaction::BUY;
  LinkAccount account;
  QString stockCode;
  QString board;  // "RG" or "TN"
  qint64 lots = 0;
  bool autoOrder = false;
  qint64 autoStep = 0;
  QDate effectiveDate;
  QDate dueDate;
};

class KeptOrderController : public OrderFrameController {
  Q_OBJECT
 public:
  inline static const QStringList tabTitles{QStringLiteral("Buy"), QStringLiteral("Sell")};
  // The last day the effective date may take, and the due date, counted from today.
  static constexpr int kLastEffectiveDay = 29;
  static constexpr int kLastDueDay = 30;
  enum Tab { BuyTab = 0, SellTab = 1 };

  // The dialogs every such window opens, built by the view (the controller
  // has no widget code). Without a builder a dialog is still opened, with no content.
  struct KeptDialogs {
    std::function<WidgetDialog()> orderConfirmation;
    std::function<WidgetDialog()> orderList;
    std::function<WidgetDialog()> stockBalance;
    std::function<WidgetDialog()> effectiveDatePicker;
    std::function<WidgetDialog()> dueDatePicker;
    std::function<WidgetDialog(const StockModel&)> notationInfo;
  };

  ~KeptOrderController() override;

  void focusAction() override;
  // Back after a drop (or a layout switch): a list still owed is asked again.
  void onActive() override;

  // --- what the view calls
  virtual void onSwitchAccount(const LinkAccount& account) = 0;
  // The stock picked in the title bar or a balance row; its board follows the right-issue check.
  virtual void onSwitchQuote(const QString& code) = 0;
  void onSwitchTab(int index);
  void onDoubleTapBid(qint64 price);
  void onDoubleTapOffer(qint64 price);
  void onQuoteUpdate(const QuoteModel& quote);
  void requestTradingLimit();
  void requestStockBalanceList();
  // The window's list (its panel and its dialog).
  virtual void requestOrderList() = 0;
  // "Max Cash" / "Max Limit" of the Buy form, on the window's price.
  void getMaxCashLimit(MaxTypeEnum type);
  // "Max Stock Balance" of the Sell form: the shares held, in lots.
  void getMaxStockBalance();
  // The tick of "Automatic Order" (each window keeps its step its own way).
  virtual void setAutoOrder(bool on) = 0;
  // The dates, each kept within its range (see the header comment).
  void setEffectiveDate(QDate day);
  void setDueDate(QDate day);
  QDate firstEffectiveDate() const;
  QDate lastEffectiveDate() const;
  QDate firstDueDate() const;
  QDate lastDueDate() const;
  void showEffectiveDatePicker();
  void showDueDatePicker();
  // Whether Confirm may send: the quote of the stock to send has arrived.
  bool canConfirm() const;
  void showOrderListDialog();
  void showStockBalanceDialog();
  void onSelectStockBalance(const ArrayStockBalanceModel& row);
  void showNotationInfoDialog(const StockModel& stock);

  QString selectedStockCode() const { return stockCode(); }
  // A list is owed after a send whose answer may be lost (askListOwed).
  bool isListOwed() const { return listOwed_; }

  // --- state the view follows
  Rx<QString> boardButtonType{QStringLiteral("OnlyBoard")};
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
  QString listDialogId;
  QString cancelDialogId;
  QString datePickerDialogId;
  // Today (tests move it).
  std::function<QDate()> today = [] { return QDate::currentDate(); };

  // --- what each window gives
  // The price field that a new stock's first quote and the order book fill,
  // and its focus.
  virtual TextController& priceText() = 0;
  virtual FocusNode& priceFocus() = 0;
  // The price the Max buttons and the estimate count with.
  virtual qint64 formPrice() const = 0;

 protected:
  explicit KeptOrderController(QString tag);

  virtual KeptDialogs& keptDialogs() = 0;
  // The snapshot the open confirmation shows.
  virtual const PendingKeptOrder& pendingKept() const = 0;
  // The form's order as the confirmation shows it (the raw step: each window
  // decides what it keeps of it).
  void fillPending(PendingKeptOrder& o) const;
  // Makes the embedded quote with the order book's price taps.
  void openKeptQuote();
  // The right-issue check of code: the board buttons, and the board it trades on.
  void checkBoard(const QString& code, const std::function<void(const QString& board)>& then);
  void setPriceText(qint64 value);
  // A day as the server writes it: yyyymmdd, 0 when not valid.
  static qint64 dateNumber(QDate d);

  // The order window's checks before a confirmation: a price, and a number
  // of lots, must exceed zero. A refusal shows its message.
  static bool checkPrice(qint64 price);
  static bool checkLots(qint64 lots);

  // After a send whose answer may never come (its time-out, or a connection
  // that drops with it): the list is asked now and owed until a list of the
  // window's account arrives; while owed, the window asks again whenever it
  // is activated, as when the connection is back. So an order the server
  // placed all the same shows before the user sends it a second time.
  void askListOwed();
  // Follows the window's list in the order service: a reply for the
  // window's account settles what is owed. Each window calls it at start.
  template <class Model>
  void settleListOn(Rx<Model>& list) {
    listReplies_ = list.listen([this](const Model& m) {
      if (m.accountId == accountId()) listOwed_ = false;
    });
  }
  void stopSettling() { listReplies_.cancel(); }

 private:
  bool listOwed_ = false;
  Subscription listReplies_;
};

}  // namespace tiller
