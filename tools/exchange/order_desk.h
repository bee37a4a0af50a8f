#pragma once
// The exchange's order side: new, amend and withdraw (128 to 130), the day's
// order and trade lists (131, 132) and rejection reasons (133), with an order
// book per stock and board. Each status change of a user's order is pushed
// to every session of that user as a live notice: 34 (new order and its
// later states), 35 (amendment), 36 (each trade).
//
// Checks a broker makes before an order goes to the market answer with an
// error code: unknown stock 28, volume not a whole number of lots 25, the
// account's trading limit 9, shares not held 10, an order that would trade
// with the same account's own 27, "Prevent same order" 31, an order that is
// no longer open 11 to 15. An order at price 0 is a market order: it trades
// with what the book holds up to the edge of the day's range and its rest is
// withdrawn. Checks of the market itself (price step, the
// day's auto-rejection range) accept the request and reject the order: a
// notice of status 0 whose reason package 133 gives.
//
// Orders on the regular board meet the market's own liquidity, laid around
// the current quote at every order and every market move; their trades move
// the quote. A fill that leaves part of an order open is told by the traded
// notice alone (an Open notice over a listed order reads as an amendment).
//
// Later kinds (good-till-cancelled, break, trailing) place their orders
// through checkNew/accept when their condition fires:
//
//   NewOrder o{login, account, "BBCA", "RG", Side::Buy, 9000, 500};
//   if (quint16 e = desk.checkNew(o)) { refuse(e); return; }
//   const QString orderId = desk.accept(o);  // notices, matching, quote

#include "core/model/order_models.h"
#include "core/base/rx.h"
#include "exchange/handlers.h"
#include "exchange/order_book.h"
#include "exchange/session_handlers.h"
#include "exchange/stomp_server.h"  // RequestContext holds a Session

#include <QObject>
#include <QString>

#include <map>
#include <vector>

namespace tiller::exchange {

class Exchange;
struct LinkedAccount;

struct NewOrder {
  QString loginId;
  QString accountId;
  QString stockCode;
  QString board = QStringLiteral("RG");
  Side side = Side::Buy;
  qint64 price = 0;
  qint64 volume = 0;  // shares
  int expiry = 0;     // 0 day, 1 session, 2 fill and kill, 3 fill or kill
  int source = 0;
  bool preventSame = false;
};

struct DeskOrder {
  QString loginId;
  QString accountId;
  Side side = Side::Buy;
  ArrayOrderListModel row;                 // the current version
  std::vector<ArrayOrderListModel> older;  // amended versions, oldest first
  QString rejectReason;
};

class OrderDesk : public QObject {
 public:
  // Registers the handlers and follows the market's moves.
  explicit OrderDesk(Exchange& exchange);
  ~OrderDesk() override;

  // 0 when the order may go to the market, else the error code.
  quint16 checkNew(const NewOrder& order) const;
  // Places a checked order: its notices, its matching, its trades. Returns its id.
  QString accept(const NewOrder& order);
  // 0 or the error code; on 0 the amendment or withdrawal has been made.
  quint16 checkAmend(const QString& accountId, const QString& orderId, const QString& idxId, qint64 price,
                     qint64 volume) const;
  void amend(const QString& orderId, qint64 price, qint64 volume);
  quint16 checkWithdraw(const QString& accountId, const QString& orderId, const QString& idxId) const;
  void withdraw(const QString& orderId);

  // The day's lists of an account, newest first, as the replies carry them.
  std::vector<ArrayOrderListModel> orderList(const QString& accountId) const;
  std::vector<ArrayTradeListModel> tradeList(const QString& accountId) const;
  const DeskOrder* order(const QString& orderId) const;
  // Rupiah the account can still buy for, and shares it can still sell.
  qint64 availableCash(const QString& accountId) const;
  qint64 availableShares(const QString& accountId, const QString& stockCode) const;
  // The account's cash after today's trades and what moveCash moved, and its
  // shares by stock code.
  qint64 cash(const QString& accountId) const;
  std::map<QString, qint64> holdings(const QString& accountId) const;
  // Takes cash out of the account (negative delta) or gives it back: what
  // withdrawals and exercises block is no longer there to buy with.
  void moveCash(const QString& accountId, qint64 delta);
  OrderBook& book(const QString& stockCode, const QString& board);
  // Shares at the best bid and at the best offer of the regular board, the
  // market's own included (laid first, as at a market move).
  std::pair<qint64, qint64> bestVolumes(const QString& stockCode);

  // After every change of an order (each notice, each fill): its order id.
  Signal<QString> orderChanged;
  // After each fill has been booked: the account and its trade.
  Signal<QString, ArrayTradeListModel> traded;

  const OrderBook* findBook(const QString& stockCode, const QString& board) const {
    auto it = books_.find({stockCode, board});
    return it == books_.end() ? nullptr : &it->second;
  }
  // The market's own liquidity (price, shares) laid around the current quote
  // at every order and every market move: ten levels a side on the regular
  // board, none on the others. The same for the same market state.
  struct HouseLevels {
    std::vector<std::pair<qint64, qint64>> bids, offers;  // best first
  };
  HouseLevels houseLevels(const QString& stockCode, const QString& board) const;
  // After an order placed, amended or withdrawn, and after a market move
  // re-laid a book with users' orders in it.
  Signal<QString, QString> bookChanged;

  // The day's auto-rejection range around a previous close.
  static std::pair<qint64, qint64> priceRange(qint64 prevClose);

  // Wire layouts, every field laid out.
  static QByteArray encodeOrderRow(const ArrayOrderListModel& row);
  static QByteArray encodeOrderNotice(const ArrayOrderListModel& row, const QString& accountId);
  static QByteArray encodeTradeRow(const ArrayTradeListModel& row, int sourceId = 0);
  static QByteArray encodeTradedNotice(const DeskOrder& order, const ArrayTradeListModel& trade,
                                       const QString& tradeId);
  // Three head texts (the third the account id), the count, the rows.
  static QByteArray listHead(const QString& accountId, qint64 count);

 private:
  struct AccountState {
    qint64 cash = 0;
    std::map<QString, qint64> holdings;
  };

  void registerHandlers();
  void onNewOrder(RequestContext& ctx, const Request& r);
  void onAmend(RequestContext& ctx, const Request& r);
  void onWithdraw(RequestContext& ctx, const Request& r);
  void onOrderList(RequestContext& ctx, const Request& r);
  void onTradeList(RequestContext& ctx, const Request& r);
  void onRejectionReason(RequestContext& ctx, const Request& r);
  void onMarketMove(const QString& stockCode);

  // The price an order trades up (buy) or down (sell) to: its own, or for a
  // market order (price 0) the edge of the day's auto-rejection range.
  qint64 limitPrice(const NewOrder& order) const;
  // Rejects the order with the reason when the market would not take its price.
  bool rejectedByMarket(DeskOrder& order);
  void match(const QString& stockCode, const QString& board, std::vector<Fill> fills);
  void applyFill(const QString& orderId, const Fill& fill);
  void layHouseOrders(const QString& stockCode, const QString& board, OrderBook& book);
  void notify(const DeskOrder& order, int packageId);
  void sendToUser(const QString& loginId, const QByteArray& package);
  quint16 notOpen(const DeskOrder& order) const;
  ArrayOrderListModel newRow(const NewOrder& order) const;

  const LinkedAccount* linked(const QString& accountId) const;
  // Starts from the account's limit and holdings on first use.
  AccountState& state(const QString& accountId) const;
  qint64 reservedCash(const QString& accountId, const QString& exceptOrderId = {}) const;
  qint64 reservedShares(const QString& accountId, const QString& stockCode, const QString& exceptOrderId = {}) const;
  qint64 buyCost(const QString& accountId, qint64 price, qint64 volume) const;

  Exchange& exchange_;
  std::map<std::pair<QString, QString>, OrderBook> books_;  // (stock, board)
  std::map<QString, DeskOrder> orders_;
  std::vector<QString> placed_;  // order ids, oldest first
  std::map<QString, std::vector<ArrayTradeListModel>> trades_;  // account -> trades, oldest first
  mutable std::map<QString, AccountState> accounts_;
  quint64 nextOrder_ = 1000000;
  quint64 nextIdx_ = 7000000;
  quint64 nextAmend_ = 500000;
  quint64 nextTrade_ = 9000000;
  Subscription marketMoves_;
};

}  // namespace tiller::exchange
