#pragma once
// The "Speed Order" window: one-click trading on a ten-level ladder for one
// stock and one linked account. Every opening is a window of its own. The
// controller keeps the account's speed-order book of the stock bound on the
// order channel, the trading limit and the stock balance current, and turns
// the ladder's double-clicks and drops into orders, amends and withdrawals.
//
// Orders, amends and withdrawals go to the stock and board on screen: after
// a switch of stock or board nothing is sent until the new quote has come,
// so a click on a ladder already showing the new book never reaches the old
// one. A one-click order is a Day order without confirmation; below one lot
// or at a price of 0 it is refused.
//
// The book is bound while the window is active and a PIN is validated, and
// again on every activation (a reconnection leaves the server without the
// binding). Windows on the same account, stock and board share one binding:
// the first sends BIND, the last to let go sends UNBIND.

#include "core/base/enums.h"
#include "core/base/rx.h"
#include "core/model/account_models.h"
#include "core/model/login_order.h"
#include "core/model/market_models.h"
#include "order/balances/speed_order_packages.h"
#include "ui/inputs/focus_node.h"
#include "ui/inputs/text_controller.h"
#include "ui/window/app_widget_controller.h"

#include <memory>
#include <optional>
#include <vector>

namespace tiller {

class AuthService;
class CtrlQuote;
class OrderService;

class SpeedOrderController : public AppWidgetController {
  Q_OBJECT
 public:
  inline static const QString kPage = QStringLiteral("Speed Order");
  static constexpr int kStartLots = 5;

  explicit SpeedOrderController(QString tag);
  ~SpeedOrderController() override;

  // --- life cycle (page registry)
  void onInit() override;
  void onReady() override;
  void onActive() override;
  void onInActive() override;
  void onClose() override;
  void focusAction() override;
  bool keyboardHandler(const QKeyEvent& event) override;

  // --- what the view calls
  // The picker chose a stock; an empty board takes the board of the
  // right-issue check ("-R" codes TN, others RG).
  void onSwitchQuote(const QString& code, const QString& boardText = {});
  // The account selector has made its choice the selected account of the sign-in.
  void onSwitchAccount();
  void onBuySellAction(TypeTransaction side, qint64 price);
  void sendAmendAction(const std::vector<PriceMove>& entries, TypeTransaction side);
  void sendWithdrawAction(TypeTransaction side, const std::vector<qint64>& bidOrderArray = {},
                          const std::vector<qint64>& offerOrderArray = {});
  // The automatic-order box: ticking puts the last value back, unticking empties it.
  void setAutoOrder(bool on);
  // Digits typed into the automatic-order field.
  void onAutoOrderTyped(const QString& text);

  // --- the embedded quote
  QString quoteTag() const;
  CtrlQuote* quoteController() const { return quote_.get(); }
  QString selectedStockCode() const;
  QString accountId() const;
  // The quote of the stock and board on screen has arrived: orders may go.
  bool isQuoteCurrent() const;
  // The price the ladder colours against: the current quote's previous price, else 0.
  qint64 referencePrice() const;
  void onQuoteUpdate(const QuoteModel& quote);

  // --- state the view follows
  AuthService* authService = nullptr;
  OrderService* orderService = nullptr;
  Rx<bool> isSearchOpen{false};
  QuoteModel lastQuote;
  Rx<QString> boardType{QStringLiteral("OnlyBoard")};
  Rx<BoardEnum> board{BoardEnum::RG};
  Rx<bool> isAutoOrder{false};
  FocusNode autoOrderFocus;
  Rx<qint64> autoOrderValue{0};
  qint64 volume = 0;
  Rx<SpeedOrderBookModel> speedOrderBook;
  TextController searchController;
  TextController autoOrderText{QStringLiteral("0")};
  TextController volumeText;
  FocusNode volumeFocus, searchFocus, pinFocus;
  Rx<LinkAccount> account;
  // The stock or board on screen changed (the picker and panels follow).
  Signal<> quoteChanged;

  bool isSpeedBookBound() const { return bound_.has_value(); }
  // How many windows hold the binding of that book now (tests).
  static int bookHolders(const QString& accountId, BoardEnum board, const QString& stockCode);

 private:
  struct BookKey {
    QString accountId;
    BoardEnum board = BoardEnum::RG;
    QString stockCode;
    bool operator==(const BookKey&) const = default;
  };
  void requestSpeedOrderList(BindType bindType);
  void requestTradingLimit();
  void requestSingleStockBalance();
  void changeSpeedOrderData();
  void onPinValidated();
  void focusVolume();
  static std::vector<std::pair<BookKey, int>>& holders();

  std::shared_ptr<CtrlQuote> quote_;
  std::shared_ptr<Rx<std::optional<SpeedOrderBookModel>>> speedBookSource_;
  bool active_ = false;
  // The book this window holds bound, exactly as it was bound.
  std::optional<BookKey> bound_;
  Subscription pinSubscription_;
  Subscription speedBookSubscription_;
  Subscription boardSubscription_;
};

}  // namespace tiller
