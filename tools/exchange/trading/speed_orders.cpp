/*
 * Shows an account its own open orders price by price and turns actions on whole levels into calls
 * for single orders. No level is stored: each book is summed afresh from the order desk's list,
 * and the only state kept between requests is the list of bound sessions. A request is read to its
 * end, then authorized, then checked, and only then is the desk told to change anything. Order
 * changes that the desk signals, whoever caused them, run through the bindings and send a new book
 * to each session that still qualifies.
 */
#include "exchange/trading/speed_orders.h"

#include "core/wire/byte_to_object.h"
#include "exchange/exchange.h"
#include "exchange/market_universe.h"
#include "exchange/order_desk.h"
#include "exchange/trading/trading_common.h"

#include <algorithm>
#include <functional>
#include <map>

namespace tiller::exchange {

namespace {

using E = EncoderMessage;
using Trading::byte;
using Trading::str;

constexpr quint16 kSpeedOrderBook = 32;
constexpr quint16 kSpeedOrderUpdate = 65;
constexpr quint16 kAmendSpeedOrder = 146;
constexpr quint16 kWithdrawSpeedOrder = 147;
// The side byte of a withdrawal. It chooses the orders only when no price is named, but a request
// with any other value is refused even when it names prices.
constexpr int kWithdrawBuys = 1;
constexpr int kWithdrawSells = 2;

// A count, then that many u32 prices (or price pairs), read to the end.
std::vector<qint64> readPrices(ByteToObject& in, int perItem) {
  const qint64 n = in.encrypt4();
  std::vector<qint64> out;
  // Two pairs make 2 * 2 = 4 reads. A count larger than the package holds ends the loop with the
  // reader's RangeError, so the request gets no answer.
  for (qint64 i = 0; i < n * perItem; ++i) out.push_back(in.encrypt4());
  return out;
}

}  // namespace

// The handlers and the order callback all hold a bare this, so the object must stay at its address
// for as long as the exchange may call them.
SpeedOrders::SpeedOrders(Exchange& exchange) : exchange_(exchange) {
  HandlerTable& t = exchange_.handlers();
  Trading::addOrderHandler(t, kSpeedOrderBook, this, &SpeedOrders::onBook);
  Trading::addOrderHandler(t, kAmendSpeedOrder, this, &SpeedOrders::onAmend);
  Trading::addOrderHandler(t, kWithdrawSpeedOrder, this, &SpeedOrders::onWithdraw);
  changes_ = exchange_.orders().orderChanged.listen([this](const QString& id) { onOrderChanged(id); });
}

std::vector<ArraySpeedOrderBook> SpeedOrders::levels(const QString& accountId, const QString& stockCode,
                                                     const QString& board) const {
  // The map is sorted by falling price, so walking it gives the order promised without a sort. Two
  // buys at 9,250, one with 300 of 500 shares still open and one with 200 of 200, add up to a
  // level with bidQty1 500 and bidQty2 700.
  std::map<qint64, ArraySpeedOrderBook, std::greater<>> byPrice;
  for (const ArrayOrderListModel& row : exchange_.orders().orderList(accountId)) {
    if (!row.isOpen() || row.stockCode != stockCode || row.board != board) continue;
    ArraySpeedOrderBook& level = byPrice[row.price];
    level.price = row.price;
    if (OrderCommand::isSell(row.command)) {
      level.offerQty1 += row.remainingVolume;
      level.offerQty2 += row.orderVolume;
    } else {
      level.bidQty1 += row.remainingVolume;
      level.bidQty2 += row.orderVolume;
    }
  }
  std::vector<ArraySpeedOrderBook> out;
  for (const auto& [price, level] : byPrice) out.push_back(level);
  return out;
}

// The order of the fields is the wire layout: the ids, three 64-bit balances, a 32-bit row count,
// then the rows. The answer to a book request and the live update share it, so a change here
// alters both.
QByteArray SpeedOrders::bookFields(const QString& accountId, int boardCode, const QString& stockCode) const {
  const OrderDesk& desk = exchange_.orders();
  const auto rows = levels(accountId, stockCode, Trading::boardName(boardCode));
  QByteArray b = str(accountId) + byte(boardCode) + str(stockCode) + E::set64(desk.cash(accountId)) +
                 E::set64(desk.availableCash(accountId)) + E::set64(desk.availableShares(accountId, stockCode)) +
                 E::set32(qint64(rows.size()));
  for (const ArraySpeedOrderBook& l : rows)
    b += E::set32(l.price) + E::set64(l.bidQty1) + E::set64(l.bidQty2) + E::set64(l.offerQty1) +
         E::set64(l.offerQty2);
  return b;
}

// A QPointer turns null when its session is deleted, but the binding stays in the list until a
// later book request clears it, so the size of the list could be too high.
int SpeedOrders::bindingCount() const {
  return int(std::count_if(bindings_.begin(), bindings_.end(), [](const Binding& b) { return !b.session.isNull(); }));
}

// Gives copies of the ids and quantities, so a caller can amend or withdraw while walking the
// result. The price must match exactly, and all orders of the level come back, not just the first.
std::vector<SpeedOrders::LevelOrder> SpeedOrders::openAt(const QString& accountId, const QString& stockCode,
                                                          const QString& board, bool sell, qint64 price) const {
  std::vector<LevelOrder> out;
  for (const ArrayOrderListModel& row : exchange_.orders().orderList(accountId))
    if (row.isOpen() && row.stockCode == stockCode && row.board == board && row.price == price &&
        OrderCommand::isSell(row.command) == sell)
      out.push_back(LevelOrder{row.orderId, row.idxId, row.remainingVolume});
  return out;
}

void SpeedOrders::onBook(RequestContext& ctx, const Request& r) {
  const OrderRequestFields f = SessionHandlers::readPrefix(r.package);
  // Reading goes on where the common prefix ended, and the fields must be taken in wire order.
  ByteToObject in(r.package, f.end);
  const int boardCode = in.encrypt1();
  const QString stockCode = in.readString();
  const bool subscribe = in.encrypt1() != 0;
  SessionHandlers& sh = exchange_.sessionHandlers();
  if (!sh.authorize(ctx, r.packageId, f)) return;
  // ALL has no name in boardName, so it is refused along with unknown codes: a book covers one
  // board.
  if (!MarketUniverse::instance().stock(stockCode) || Trading::boardName(boardCode).isEmpty()) {
    SessionHandlers::replyError(ctx, r.packageId, ErrorCodes::InvalidStockCode);
    return;
  }
  // Matches what has to go: bindings of sessions that no longer exist, and this session's own
  // binding to the same book. Since it is removed before it is added again, a repeated subscribe
  // does not double the updates, and an unsubscribe is the removal alone.
  const auto same = [&](const Binding& b) {
    return b.session.isNull() ||
           (b.session == ctx.session() && b.accountId == f.accountId && b.stockCode == stockCode &&
            b.boardCode == boardCode);
  };
  bindings_.erase(std::remove_if(bindings_.begin(), bindings_.end(), same), bindings_.end());
  if (subscribe)
    bindings_.push_back(Binding{ctx.session(), sh.actingLogin(ctx.session()), f.accountId, stockCode, boardCode});
  // Two texts, then the book from its account id on, then the final flag.
  sh.reply(ctx, r.packageId,
           str(QStringLiteral("OK")) + str(QString()) + bookFields(f.accountId, boardCode, stockCode) +
               byte(subscribe ? 1 : 0));
}

// A binding holds a board code and an order row a board name, so the code is translated before the
// two are compared. An id the desk does not know is ignored.
void SpeedOrders::onOrderChanged(const QString& orderId) {
  const DeskOrder* d = exchange_.orders().order(orderId);
  if (!d) return;
  StompServer& server = exchange_.stomp();
  for (const Binding& b : bindings_) {
    if (b.session.isNull() || b.accountId != d->accountId || b.stockCode != d->row.stockCode ||
        Trading::boardName(b.boardCode) != d->row.board)
      continue;
    // A session that has signed out or been displaced hears no more.
    if (exchange_.sessionHandlers().actingLogin(b.session).compare(b.loginId, Qt::CaseInsensitive) != 0) continue;
    // There is no request to answer here, so a context is made for the bound session just to send
    // on the order channel.
    RequestContext(&server, b.session)
        .reply(Channel::Order,
               SessionHandlers::orderReply(kSpeedOrderUpdate, bookFields(b.accountId, b.boardCode, b.stockCode)));
  }
}

// Works in two passes: every move is checked before the first order is changed, so one refusal
// leaves all the orders as they were.
void SpeedOrders::onAmend(RequestContext& ctx, const Request& r) {
  const OrderRequestFields f = SessionHandlers::readPrefix(r.package);
  ByteToObject in(r.package, f.end);
  const QString board = Trading::boardName(in.encrypt1());
  const QString stockCode = in.readString();
  // The pairs lie flat, old price before new: 9,250, 9,300, 9,225, 9,275 moves the orders at 9,250
  // to 9,300 and those at 9,225 to 9,275.
  const std::vector<qint64> bidMoves = readPrices(in, 2);
  const std::vector<qint64> offerMoves = readPrices(in, 2);
  SessionHandlers& sh = exchange_.sessionHandlers();
  if (!sh.authorize(ctx, r.packageId, f)) return;
  OrderDesk& desk = exchange_.orders();
  struct Move {
    LevelOrder order;
    qint64 price;
  };
  // All orders are gathered before any is amended. With moves from 9,250 to 9,300 and from 9,300
  // to 9,350, looking up the second level after the first move would carry the same orders on to
  // 9,350.
  std::vector<Move> moves;
  for (bool sell : {false, true}) {
    const std::vector<qint64>& pairs = sell ? offerMoves : bidMoves;
    for (size_t i = 0; i + 1 < pairs.size(); i += 2)
      for (const LevelOrder& o : openAt(f.accountId, stockCode, board, sell, pairs[i]))
        moves.push_back(Move{o, pairs[i + 1]});
  }
  // The first code that is not 0 stops further checks and is the one sent.
  quint16 error = moves.empty() ? ErrorCodes::RecordNotFound : 0;
  for (const Move& m : moves)
    if (!error) error = desk.checkAmend(f.accountId, m.order.orderId, m.order.idxId, m.price, m.order.remaining);
  if (error) {
    SessionHandlers::replyError(ctx, r.packageId, error);
    return;
  }
  // The acknowledgement goes out before the amends, so the client has it ahead of any book update
  // they set off.
  sh.reply(ctx, r.packageId, {});
  for (const Move& m : moves) {
    // Each move is checked again: an earlier one may have taken the cash or traded.
    const DeskOrder* d = desk.order(m.order.orderId);
    if (d && !desk.checkAmend(f.accountId, d->row.orderId, d->row.idxId, m.price, d->row.remainingVolume))
      desk.amend(d->row.orderId, m.price, d->row.remainingVolume);
  }
}

void SpeedOrders::onWithdraw(RequestContext& ctx, const Request& r) {
  const OrderRequestFields f = SessionHandlers::readPrefix(r.package);
  ByteToObject in(r.package, f.end);
  const QString board = Trading::boardName(in.encrypt1());
  const QString stockCode = in.readString();
  const int side = in.encrypt1();
  const std::vector<qint64> bidPrices = readPrices(in, 1);
  const std::vector<qint64> offerPrices = readPrices(in, 1);
  SessionHandlers& sh = exchange_.sessionHandlers();
  if (!sh.authorize(ctx, r.packageId, f)) return;
  if (side != kWithdrawBuys && side != kWithdrawSells) {
    SessionHandlers::replyError(ctx, r.packageId, ErrorCodes::ConditionNotMatch);
    return;
  }
  std::vector<LevelOrder> orders;
  // Named prices take their side from the list they stand in, not from the side byte.
  for (bool sell : {false, true})
    for (qint64 price : sell ? offerPrices : bidPrices)
      for (const LevelOrder& o : openAt(f.accountId, stockCode, board, sell, price)) orders.push_back(o);
  // No price given: the whole side of the stock goes.
  if (bidPrices.empty() && offerPrices.empty())
    for (const ArraySpeedOrderBook& l : levels(f.accountId, stockCode, board))
      for (const LevelOrder& o : openAt(f.accountId, stockCode, board, side == kWithdrawSells, l.price))
        orders.push_back(o);
  OrderDesk& desk = exchange_.orders();
  quint16 error = orders.empty() ? ErrorCodes::RecordNotFound : 0;
  // As with amends, one refusal here means that nothing is withdrawn.
  for (const LevelOrder& o : orders)
    if (!error) error = desk.checkWithdraw(f.accountId, o.orderId, o.idxId);
  if (error) {
    SessionHandlers::replyError(ctx, r.packageId, error);
    return;
  }
  sh.reply(ctx, r.packageId, {});
  for (const LevelOrder& o : orders) desk.withdraw(o.orderId);
}

}  // namespace tiller::exchange
