/*
 * Runs the accounts' trading: it checks order requests, keeps each order's row and past versions,
 * and passes orders to a book per stock and board. The fills a book returns go through match() to
 * applyFill(), which moves cash and shares, records the trade and notifies the user. On the
 * regular board the desk lays house orders around the quote before it matches, so users can trade
 * without a counterparty. The check methods change no order, while accept(), amend() and
 * withdraw() rely on their caller having run the matching check first.
 */
#include "exchange/order_desk.h"

#include "core/wire/byte_to_object.h"
#include "core/wire/codec_errors.h"
#include "core/wire/encoder_message.h"
#include "core/base/enums.h"
#include "core/model/login_order.h"
#include "exchange/exchange.h"
#include "exchange/market_feed.h"
#include "exchange/market_universe.h"
#include "exchange/trading/trading_common.h"

#include <algorithm>
#include <limits>

namespace tiller::exchange {

namespace {

using E = EncoderMessage;

// Packages 34 to 36 are pushed to the user unasked, while 128 to 133 are requests. The new-order
// notice also carries later status changes such as matched or withdrawn.
constexpr quint16 kNewOrderNotice = 34;
constexpr quint16 kAmendNotice = 35;
constexpr quint16 kTradedNotice = 36;
constexpr quint16 kNewOrder = 128;
constexpr quint16 kAmend = 129;
constexpr quint16 kWithdraw = 130;
constexpr quint16 kOrderList = 131;
constexpr quint16 kTradeList = 132;
constexpr quint16 kRejectionReason = 133;
constexpr int kHouseLevels = 10;
const QString kRegular = QStringLiteral("RG");
const QString kExCode = QStringLiteral("IDX");

QByteArray str(const QString& s) { return E::encodeStringField(s); }
QByteArray byte(qint64 v) { return E::encode1byte(v); }

constexpr qint64 kFeeScale = LinkAccount::kFeeScale;

using Trading::boardName;
using Trading::nowTime;
using Trading::today;

// Only open orders tie up cash or shares. Any other status releases the reservation by itself,
// since reservations are summed afresh from the orders on every call.
bool isLive(int status) { return status == OrderStatus::Open; }

}  // namespace

OrderDesk::OrderDesk(Exchange& exchange) : exchange_(exchange) {
  registerHandlers();
  marketMoves_ = exchange_.market().moved.listen([this](const QString& code) { onMarketMove(code); });
}

OrderDesk::~OrderDesk() = default;

// ------------------------------------------------------------ accounts

const LinkedAccount* OrderDesk::linked(const QString& accountId) const {
  return Trading::linkedAccount(exchange_.accounts(), accountId);
}

// Fills the state on first use from the linked account, even from const methods. From then on the
// desk's own figures count, and a later change of the account's limit or holdings is not picked
// up. An unknown account gets a state without holdings.
OrderDesk::AccountState& OrderDesk::state(const QString& accountId) const {
  auto it = accounts_.find(accountId);
  if (it == accounts_.end()) {
    AccountState s;
    if (const LinkedAccount* a = linked(accountId)) {
      s.cash = a->tradingLimit;
      s.holdings = a->holdings;
    }
    it = accounts_.emplace(accountId, std::move(s)).first;
  }
  return it->second;
}

// The product is formed in 128 bits, and a cost beyond the 64-bit range becomes the largest value,
// so a huge order fails the cash check instead of wrapping around to a small sum. If the fee were
// a thousandth, 100 shares at 101 would cost 10110.1 and reserve 10111.
qint64 OrderDesk::buyCost(const QString& accountId, qint64 price, qint64 volume) const {
  const LinkedAccount* a = linked(accountId);
  const __int128 gross = __int128(price) * volume;
  // The fee rounded up: the reservation never falls short of the bill.
  const __int128 cost = (gross * (kFeeScale + (a ? a->onlineFeeBuy : 0)) + kFeeScale - 1) / kFeeScale;
  return cost > __int128(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max() : qint64(cost);
}

// Counts the open buy orders at their limit price for the volume still untraded. The excepted
// order is one being amended: its old reservation must not compete with its new one.
qint64 OrderDesk::reservedCash(const QString& accountId, const QString& exceptOrderId) const {
  qint64 total = 0;
  for (const auto& [id, o] : orders_)
    if (o.accountId == accountId && o.side == Side::Buy && isLive(o.row.status) && id != exceptOrderId)
      total += buyCost(accountId, o.row.price, o.row.remainingVolume);
  return total;
}

qint64 OrderDesk::reservedShares(const QString& accountId, const QString& stockCode,
                                 const QString& exceptOrderId) const {
  qint64 total = 0;
  for (const auto& [id, o] : orders_)
    if (o.accountId == accountId && o.side == Side::Sell && o.row.stockCode == stockCode && isLive(o.row.status) &&
        id != exceptOrderId)
      total += o.row.remainingVolume;
  return total;
}

qint64 OrderDesk::availableCash(const QString& accountId) const {
  return state(accountId).cash - reservedCash(accountId);
}

// Shares leave the holdings only when a sale is filled, so those already on offer are subtracted
// here to keep them from being sold twice.
qint64 OrderDesk::availableShares(const QString& accountId, const QString& stockCode) const {
  const auto& h = state(accountId).holdings;
  auto it = h.find(stockCode);
  return (it == h.end() ? 0 : it->second) - reservedShares(accountId, stockCode);
}

qint64 OrderDesk::cash(const QString& accountId) const { return state(accountId).cash; }

std::map<QString, qint64> OrderDesk::holdings(const QString& accountId) const { return state(accountId).holdings; }

void OrderDesk::moveCash(const QString& accountId, qint64 delta) { state(accountId).cash += delta; }

// Not a mere query: it creates the book if needed and refreshes the house orders, and any user
// order these reach is traded and reported before the volumes are read.
std::pair<qint64, qint64> OrderDesk::bestVolumes(const QString& stockCode) {
  OrderBook& b = book(stockCode, kRegular);
  layHouseOrders(stockCode, kRegular, b);
  match(stockCode, kRegular, b.cross());
  auto atBest = [](const std::vector<BookEntry>& side) {
    qint64 total = 0;
    // An empty side never enters the loop, so front() is not called on it and its volume is 0.
    for (const BookEntry& e : side) {
      if (e.price != side.front().price) break;
      total += e.remaining;
    }
    return total;
  };
  return {atBest(b.bids()), atBest(b.offers())};
}

// ------------------------------------------------------------ checks

std::pair<qint64, qint64> OrderDesk::priceRange(qint64 prevClose) {
  // The band narrows as the price rises, and both limits are cut to whole numbers. A close of 200
  // gives 130 to 270, while 201 falls in the 25 percent band and gives 150 to 251.
  const qint64 band = prevClose <= 200 ? 35 : prevClose <= 5000 ? 25 : 20;
  return {std::max<qint64>(1, prevClose * (100 - band) / 100), prevClose * (100 + band) / 100};
}

// Creates the book on first use. The const checks look it up with find() instead and treat a
// missing book as one without orders.
OrderBook& OrderDesk::book(const QString& stockCode, const QString& board) { return books_[{stockCode, board}]; }

// Returns 0 when the order may go in, otherwise the code of the first check that fails, so the
// order of the checks decides what the user is told. Price step and daily range are left out on
// purpose: an order failing those is accepted and then recorded as rejected.
quint16 OrderDesk::checkNew(const NewOrder& o) const {
  if (!linked(o.accountId)) return ErrorCodes::RecordNotFound;
  if (!MarketUniverse::instance().stock(o.stockCode)) return ErrorCodes::InvalidStockCode;
  if (o.board.isEmpty() || o.expiry < 0 || o.expiry > 3) return ErrorCodes::ConditionNotMatch;
  if (o.volume <= 0 || o.volume % MarketUniverse::kLotSize != 0) return ErrorCodes::InvalidVolume;
  if (o.preventSame) {
    for (const auto& [id, d] : orders_) {
      // Compares with the order as first entered, so an amended order still blocks a repeat of its
      // original. The status is not looked at: withdrawn and rejected orders block a repeat as
      // well.
      const ArrayOrderListModel& first = d.older.empty() ? d.row : d.older.front();
      if (d.accountId == o.accountId && d.side == o.side && first.stockCode == o.stockCode &&
          first.board == o.board && first.price == o.price && first.orderVolume == o.volume)
        return ErrorCodes::SameOrder;
    }
  }
  // A market order is checked at the worst price it could reach, so a market buy needs cash for
  // the top of the range.
  const qint64 limit = limitPrice(o);
  auto it = books_.find({o.stockCode, o.board});
  if (it != books_.end() && it->second.meetsOwn(o.side, limit, o.accountId)) return ErrorCodes::CrossOrder;
  if (o.side == Side::Buy) {
    if (buyCost(o.accountId, limit, o.volume) > availableCash(o.accountId)) return ErrorCodes::NotEnoughLimit;
  } else if (o.volume > availableShares(o.accountId, o.stockCode)) {
    return ErrorCodes::NoShares;
  }
  return 0;
}

quint16 OrderDesk::notOpen(const DeskOrder& o) const {
  switch (o.row.status) {
    case OrderStatus::Open: return 0;
    case OrderStatus::Rejected: return ErrorCodes::RejectedOrder;
    case OrderStatus::Matched: return ErrorCodes::MatchedOrder;
    case OrderStatus::Withdrawing: return ErrorCodes::WithdrawingOrder;
    case OrderStatus::Withdrawn: return ErrorCodes::WithdrawnOrder;
    // Covers the amending states, in which the order cannot be changed either.
    default: return ErrorCodes::AmendingOrder;
  }
}

// The volume asked for becomes the new open volume and does not include what has already traded.
// Unlike a new order, a price off the step or out of range is refused here, leaving the resting
// order untouched.
quint16 OrderDesk::checkAmend(const QString& accountId, const QString& orderId, const QString& idxId, qint64 price,
                              qint64 volume) const {
  const DeskOrder* o = order(orderId);
  // Every amendment gives the order a new idxId, so a request based on an outdated row finds no
  // record.
  if (!o || o->accountId != accountId || o->row.idxId != idxId) return ErrorCodes::RecordNotFound;
  if (const quint16 e = notOpen(*o)) return e;
  if (volume <= 0 || volume % MarketUniverse::kLotSize != 0) return ErrorCodes::InvalidVolume;
  const auto quote = exchange_.market().quote(o->row.stockCode, o->row.board);
  // Without a quote the range is laid around the requested price itself, so only the lower limit
  // of 1 and the price step can still refuse it.
  const auto [low, high] = priceRange(quote ? quote->prevPrice : price);
  // The range is tested first: the lower limit is at least 1, so a price of 0 or less never
  // reaches the step lookup.
  if (price < low || price > high || price % MarketUniverse::priceFraction(price) != 0)
    return ErrorCodes::RejectedOrder;
  auto it = books_.find({o->row.stockCode, o->row.board});
  if (it != books_.end() && it->second.meetsOwn(o->side, price, accountId)) return ErrorCodes::CrossOrder;
  if (o->side == Side::Buy) {
    // With cash for 1000 and this order holding 600 of it, the amended order may cost up to 1000,
    // not just the free 400.
    if (buyCost(accountId, price, volume) > state(accountId).cash - reservedCash(accountId, orderId))
      return ErrorCodes::NotEnoughLimit;
  } else {
    const auto& h = state(accountId).holdings;
    const qint64 held = h.count(o->row.stockCode) ? h.at(o->row.stockCode) : 0;
    if (volume > held - reservedShares(accountId, o->row.stockCode, orderId)) return ErrorCodes::NoShares;
  }
  return 0;
}

quint16 OrderDesk::checkWithdraw(const QString& accountId, const QString& orderId, const QString& idxId) const {
  const DeskOrder* o = order(orderId);
  if (!o || o->accountId != accountId || o->row.idxId != idxId) return ErrorCodes::RecordNotFound;
  return notOpen(*o);
}

const DeskOrder* OrderDesk::order(const QString& orderId) const {
  auto it = orders_.find(orderId);
  return it == orders_.end() ? nullptr : &it->second;
}

// ------------------------------------------------------------ orders

ArrayOrderListModel OrderDesk::newRow(const NewOrder& o) const {
  ArrayOrderListModel row;
  row.status = OrderStatus::Open;
  row.orderDate = today();
  row.orderTime = row.sendTime = nowTime();
  row.exCode = kExCode;
  row.board = o.board;
  row.expiry = o.expiry;
  row.command = o.side == Side::Sell ? OrderCommand::Sell : OrderCommand::Buy;
  row.stockCode = o.stockCode;
  row.price = o.price;
  row.orderVolume = row.remainingVolume = o.volume;
  row.inputUser = o.loginId;
  row.sourceId = o.source;
  row.sid = QStringLiteral("IDD") + o.accountId;
  return row;
}

qint64 OrderDesk::limitPrice(const NewOrder& o) const {
  if (o.price != 0) return o.price;
  // A market order goes as far as the day's range lets it.
  const auto quote = exchange_.market().quote(o.stockCode, o.board);
  // With no quote the range becomes 1 to 0: a market buy then gets limit 0 and meets no offer,
  // while a market sell gets limit 1 and takes any bid from 1 up.
  const auto [low, high] = priceRange(quote ? quote->prevPrice : 0);
  return o.side == Side::Buy ? high : low;
}

// Sets the status and the reason text when it rejects. The step is tested before the range, so a
// price that breaks both rules is reported as off the step.
bool OrderDesk::rejectedByMarket(DeskOrder& d) {
  const qint64 price = d.row.price;
  if (price == 0) return false;  // a market order has no price of its own to check
  const auto quote = exchange_.market().quote(d.row.stockCode, d.row.board);
  const auto [low, high] = priceRange(quote ? quote->prevPrice : price);
  if (price < 1 || price % MarketUniverse::priceFraction(price) != 0)
    d.rejectReason = QStringLiteral("Price %1 is not on the price step of %2").arg(price).arg(
        MarketUniverse::priceFraction(std::max<qint64>(price, 1)));
  else if (price < low || price > high)
    d.rejectReason = QStringLiteral("Price %1 is outside the auto-rejection range %2 - %3").arg(price).arg(low).arg(high);
  else
    return false;
  d.row.status = OrderStatus::Rejected;
  return true;
}

QString OrderDesk::accept(const NewOrder& o) {
  DeskOrder d;
  d.loginId = o.loginId;
  d.accountId = o.accountId;
  d.side = o.side;
  d.row = newRow(o);
  d.row.orderId = QString::number(++nextOrder_);
  d.row.idxId = QString::number(++nextIdx_);
  const QString id = d.row.orderId;
  const bool rejected = rejectedByMarket(d);
  // Stored before anything is matched, because applyFill() finds the order by its id. A rejected
  // order is kept as well, for the order list and the rejection-reason request, but never reaches
  // the book.
  orders_[id] = d;
  placed_.push_back(id);
  // Sent before matching, so the user learns of the order before its first trade.
  notify(orders_[id], kNewOrderNotice);
  if (rejected) return id;

  OrderBook& b = book(o.stockCode, o.board);
  layHouseOrders(o.stockCode, o.board, b);
  // A market order takes what the book offers within the day's range and never rests.
  const qint64 limit = limitPrice(o);
  // Market, fill-and-kill and fill-or-kill orders never rest in the book.
  const bool killRest = o.price == 0 || o.expiry == OrderExpiry::FillAndKill || o.expiry == OrderExpiry::FillOrKill;
  std::vector<Fill> fills;
  // A fill-or-kill order is submitted only if the whole volume is within reach. For 500 shares
  // with 400 available nothing trades, and the order is withdrawn below.
  if (o.expiry != OrderExpiry::FillOrKill || b.available(o.side, limit) >= o.volume)
    fills = b.submit(o.side, BookEntry{id, o.accountId, limit, o.volume, 0}, !killRest);
  match(o.stockCode, o.board, std::move(fills));
  DeskOrder& placed = orders_[id];
  // Still open means not fully traded, since a complete fill has already set the status to
  // Matched. Trades made so far stand, and only the rest is withdrawn.
  if (killRest && placed.row.status == OrderStatus::Open) {
    placed.row.status = OrderStatus::Withdrawn;
    notify(placed, kNewOrderNotice);
  }
  bookChanged.emit(o.stockCode, o.board);
  return id;
}

// Replaces the open order with a new version under the same order id. The id must exist, or at()
// throws.
void OrderDesk::amend(const QString& orderId, qint64 price, qint64 volume) {
  DeskOrder& d = orders_.at(orderId);
  OrderBook& b = book(d.row.stockCode, d.row.board);
  // The old entry leaves the book first, or both versions could trade. The new one joins behind
  // the orders already at its price.
  b.remove(orderId);
  d.row.status = OrderStatus::Amending;
  notify(d, kAmendNotice);
  // Copied before the old row is marked Amended, so the new version inherits the original order
  // time, account details and source. The old row goes to the history with its traded volume, and
  // the new one starts again from 0.
  ArrayOrderListModel next = d.row;
  d.row.status = OrderStatus::Amended;
  d.older.push_back(d.row);
  next.status = OrderStatus::Open;
  next.amendId = QString::number(++nextAmend_);
  next.idxId = QString::number(++nextIdx_);
  next.sendTime = nowTime();
  next.price = price;
  next.orderVolume = next.remainingVolume = volume;
  next.tradedVolume = 0;
  d.row = next;
  notify(d, kAmendNotice);
  layHouseOrders(d.row.stockCode, d.row.board, b);
  match(d.row.stockCode, d.row.board, b.submit(d.side, BookEntry{orderId, d.accountId, price, volume, 0}));
  bookChanged.emit(d.row.stockCode, d.row.board);
}

// Takes the order out of the book before sending any notice, so it cannot trade any more. The user
// sees both steps, withdrawing and then withdrawn, and the untraded volume stays in the row.
void OrderDesk::withdraw(const QString& orderId) {
  DeskOrder& d = orders_.at(orderId);
  book(d.row.stockCode, d.row.board).remove(orderId);
  d.row.status = OrderStatus::Withdrawing;
  notify(d, kNewOrderNotice);
  d.row.status = OrderStatus::Withdrawn;
  notify(d, kNewOrderNotice);
  bookChanged.emit(d.row.stockCode, d.row.board);
}

// Computes up to ten levels a side from the quote without touching the book. Equal quotes give
// equal levels, so repeated calls do not make the depth flicker.
OrderDesk::HouseLevels OrderDesk::houseLevels(const QString& stockCode, const QString& board) const {
  HouseLevels levels;
  if (board != kRegular) return levels;  // only the regular board has a market of its own here
  const auto q = exchange_.market().quote(stockCode, board);
  if (!q) return levels;
  // Believable depth that changes when the stock trades, the same while it does not.
  const quint64 seed = qHash(stockCode) ^ (quint64(q->volume) * 0x9E3779B97F4A7C15ULL) ^ quint64(q->frequency);
  auto lots = [&](int level) {
    quint64 x = seed + quint64(level) * 0x9E3779B97F4A7C15ULL;  // one mix per level
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    // The remainder lies between 0 and 479, so a level holds from 20 to 499 lots.
    return qint64(20 + (x ^ (x >> 31)) % 480) * MarketUniverse::kLotSize;
  };
  qint64 p = q->bidPrice;
  for (int i = 0; i < kHouseLevels && p >= 1; ++i) {
    levels.bids.emplace_back(p, lots(i));
    // Asks for the step just below the price, which matters at the edge of a band. If 200 opened a
    // band with step 2 above one with step 1, the next bid would be 199, while the next offer
    // above 200 would be 202.
    p -= MarketUniverse::priceFraction(p - 1);
  }
  // A side without a best price (the buyers gone at the lower limit) stays empty.
  p = q->offerPrice;
  for (int i = 0; i < kHouseLevels && p >= 1; ++i) {
    // Level numbers 10 to 19 give the offers volumes of their own rather than a mirror of the
    // bids.
    levels.offers.emplace_back(p, lots(i + kHouseLevels));
    p += MarketUniverse::priceFraction(p);
  }
  return levels;
}

void OrderDesk::layHouseOrders(const QString& stockCode, const QString& board, OrderBook& b) {
  const HouseLevels levels = houseLevels(stockCode, board);
  // With no levels on either side the book is left alone. If just one side is empty, setHouse()
  // still runs and clears the old house orders there.
  if (levels.bids.empty() && levels.offers.empty()) return;
  b.setHouse(levels.bids, levels.offers);
}

void OrderDesk::onMarketMove(const QString& stockCode) {
  auto it = books_.find({stockCode, kRegular});
  // Books without user orders are skipped, as nothing in them can trade for a user. Their house
  // orders are laid afresh when the book is next used.
  if (it == books_.end() || !it->second.hasUserOrders()) return;
  layHouseOrders(stockCode, kRegular, it->second);
  match(stockCode, kRegular, it->second.cross());
  bookChanged.emit(stockCode, kRegular);
}

// Must get every list of fills a book returns: the book has already reduced its entries, and only
// this brings the orders, cash and holdings in line. An empty id is the house side, which has no
// order to update.
void OrderDesk::match(const QString& stockCode, const QString& board, std::vector<Fill> fills) {
  for (const Fill& f : fills) {
    if (!f.buyOrderId.isEmpty()) applyFill(f.buyOrderId, f);
    if (!f.sellOrderId.isEmpty()) applyFill(f.sellOrderId, f);
    // The market feed hears of trades on the regular board alone, and the two flags say which
    // sides were users' orders.
    if (board == kRegular)
      exchange_.market().recordTrade(stockCode, f.price, f.volume, !f.buyOrderId.isEmpty(), !f.sellOrderId.isEmpty());
  }
}

void OrderDesk::applyFill(const QString& orderId, const Fill& f) {
  auto it = orders_.find(orderId);
  if (it == orders_.end()) return;
  DeskOrder& d = it->second;
  d.row.tradedVolume += f.volume;
  d.row.remainingVolume -= f.volume;
  AccountState& s = state(d.accountId);
  const LinkedAccount* a = linked(d.accountId);
  const qint64 value = f.price * f.volume;
  if (d.side == Side::Buy) {
    // Charged at the price of the trade, which may be better than the order's limit. The fee is
    // rounded down here but up in buyCost(), so the reservation covers the bill.
    s.cash -= value + value * (a ? a->onlineFeeBuy : 0) / kFeeScale;
    s.holdings[d.row.stockCode] += f.volume;
  } else {
    s.cash += value - value * (a ? a->onlineFeeSell : 0) / kFeeScale;
    s.holdings[d.row.stockCode] -= f.volume;
  }
  ArrayTradeListModel t;
  t.orderId = orderId;
  t.tradeDate = today();
  t.tradeTime = nowTime();
  t.exCode = d.row.exCode;
  t.board = d.row.board;
  t.expiry = d.row.expiry;
  t.command = d.row.command;
  t.stockCode = d.row.stockCode;
  t.price = f.price;
  t.volume = f.volume;
  trades_[d.accountId].push_back(t);
  // Sent before the status changes, so even the notice of the last fill shows the order as still
  // open. The matched notice follows it.
  sendToUser(d.loginId, SessionHandlers::orderReply(kTradedNotice,
                                                    encodeTradedNotice(d, t, QString::number(++nextTrade_))));
  traded.emit(d.accountId, t);
  if (d.row.remainingVolume == 0) {
    d.row.status = OrderStatus::Matched;
    notify(d, kNewOrderNotice);
  } else {
    // A partial fill sends no order notice: the trade notice has told the user, and only listeners
    // inside the exchange are informed.
    orderChanged.emit(orderId);
  }
}

void OrderDesk::notify(const DeskOrder& d, int packageId) {
  sendToUser(d.loginId, SessionHandlers::orderReply(quint16(packageId), encodeOrderNotice(d.row, d.accountId)));
  orderChanged.emit(d.row.orderId);
}

// Reaches every session acting for this login, ignoring case, so a user connected twice is told
// twice. With no such session the package is dropped.
void OrderDesk::sendToUser(const QString& loginId, const QByteArray& package) {
  StompServer& server = exchange_.stomp();
  for (Session* s : server.sessions())
    if (exchange_.sessionHandlers().actingLogin(s).compare(loginId, Qt::CaseInsensitive) == 0)
      RequestContext(&server, s).reply(Channel::Order, package);
}

// Newest order first, each followed by its older versions from latest to earliest. If order 1 was
// amended twice and order 2 came later, the rows are 2, then 1 as it stands, then its second and
// first versions.
std::vector<ArrayOrderListModel> OrderDesk::orderList(const QString& accountId) const {
  std::vector<ArrayOrderListModel> rows;
  for (auto it = placed_.rbegin(); it != placed_.rend(); ++it) {
    const DeskOrder& d = orders_.at(*it);
    if (d.accountId != accountId) continue;
    rows.push_back(d.row);
    rows.insert(rows.end(), d.older.rbegin(), d.older.rend());
  }
  return rows;
}

std::vector<ArrayTradeListModel> OrderDesk::tradeList(const QString& accountId) const {
  auto it = trades_.find(accountId);
  if (it == trades_.end()) return {};
  return {it->second.rbegin(), it->second.rend()};
}

// ------------------------------------------------------------ handlers

void OrderDesk::registerHandlers() {
  HandlerTable& t = exchange_.handlers();
  auto add = [&](quint16 id, void (OrderDesk::*fn)(RequestContext&, const Request&)) {
    t.add(Channel::Order, id, deskHandler(this, fn));
  };
  add(kNewOrder, &OrderDesk::onNewOrder);
  add(kAmend, &OrderDesk::onAmend);
  add(kWithdraw, &OrderDesk::onWithdraw);
  add(kOrderList, &OrderDesk::onOrderList);
  add(kTradeList, &OrderDesk::onTradeList);
  add(kRejectionReason, &OrderDesk::onRejectionReason);
}

// The fields have to be read in wire order, including those the desk has no use for, since each
// read moves the position for the next.
void OrderDesk::onNewOrder(RequestContext& ctx, const Request& r) {
  SessionHandlers& sh = exchange_.sessionHandlers();
  const OrderRequestFields f = SessionHandlers::readPrefix(r.package);
  ByteToObject in(r.package, f.end);
  const int board = in.encrypt1();
  const int side = in.encrypt1();
  NewOrder o;
  o.stockCode = in.readString();
  o.price = in.encrypt4();
  o.volume = in.encrypt8();
  in.encrypt1();  // randomised split
  in.encrypt4();  // number of splits: the broker's side, not the market's
  in.encrypt1();
  in.encrypt4();
  in.encrypt1();
  in.encrypt4();
  o.preventSame = in.encrypt1() == 1;
  o.expiry = in.encrypt1();
  in.encrypt4();  // time order
  in.encrypt2();
  in.encrypt1();
  if (!sh.authorize(ctx, r.packageId, f)) return;
  o.loginId = sh.actingLogin(ctx.session());
  o.accountId = f.accountId;
  o.board = boardName(board);
  o.side = side == 1 ? Side::Sell : Side::Buy;
  o.source = f.source;
  // Side 0 is a buy and 1 a sell. A higher value was set to Buy above, so it has to be caught here
  // before the checks run.
  quint16 error = side > 1 ? ErrorCodes::ConditionNotMatch : checkNew(o);
  if (error) {
    SessionHandlers::replyError(ctx, r.packageId, error);
    return;
  }
  // The reply goes out before accept(), so the terminal gets the answer to its request ahead of
  // the notices that matching sets off.
  sh.reply(ctx, r.packageId, {});
  accept(o);
}

void OrderDesk::onAmend(RequestContext& ctx, const Request& r) {
  SessionHandlers& sh = exchange_.sessionHandlers();
  const OrderRequestFields f = SessionHandlers::readPrefix(r.package);
  ByteToObject in(r.package, f.end);
  // Skipped, but they must be read to reach the order id.
  in.encrypt1();  // board and side: the order's own hold
  in.encrypt1();
  const QString orderId = in.readString();
  const QString idxId = in.readString();
  in.readString();
  const qint64 price = in.encrypt4();
  const qint64 volume = in.encrypt8();
  if (!sh.authorize(ctx, r.packageId, f)) return;
  if (const quint16 error = checkAmend(f.accountId, orderId, idxId, price, volume)) {
    SessionHandlers::replyError(ctx, r.packageId, error);
    return;
  }
  sh.reply(ctx, r.packageId, {});
  amend(orderId, price, volume);
}

void OrderDesk::onWithdraw(RequestContext& ctx, const Request& r) {
  SessionHandlers& sh = exchange_.sessionHandlers();
  const OrderRequestFields f = SessionHandlers::readPrefix(r.package);
  ByteToObject in(r.package, f.end);
  in.encrypt1();
  in.encrypt1();
  const QString orderId = in.readString();
  const QString idxId = in.readString();
  in.readString();
  in.encrypt4();
  if (!sh.authorize(ctx, r.packageId, f)) return;
  // The request's other fields are ignored; account, order id and idxId must all fit the stored
  // order.
  if (const quint16 error = checkWithdraw(f.accountId, orderId, idxId)) {
    SessionHandlers::replyError(ctx, r.packageId, error);
    return;
  }
  sh.reply(ctx, r.packageId, {});
  withdraw(orderId);
}

void OrderDesk::onOrderList(RequestContext& ctx, const Request& r) {
  SessionHandlers& sh = exchange_.sessionHandlers();
  const OrderRequestFields f = SessionHandlers::readPrefix(r.package);
  if (!sh.authorize(ctx, r.packageId, f)) return;
  const auto rows = orderList(f.accountId);
  QByteArray body = listHead(f.accountId, qint64(rows.size()));
  for (const auto& row : rows) body += encodeOrderRow(row);
  sh.reply(ctx, r.packageId, body);
}

void OrderDesk::onTradeList(RequestContext& ctx, const Request& r) {
  SessionHandlers& sh = exchange_.sessionHandlers();
  const OrderRequestFields f = SessionHandlers::readPrefix(r.package);
  if (!sh.authorize(ctx, r.packageId, f)) return;
  const auto rows = tradeList(f.accountId);
  QByteArray body = listHead(f.accountId, qint64(rows.size()));
  for (const auto& row : rows) body += encodeTradeRow(row);
  sh.reply(ctx, r.packageId, body);
}

void OrderDesk::onRejectionReason(RequestContext& ctx, const Request& r) {
  SessionHandlers& sh = exchange_.sessionHandlers();
  const OrderRequestFields f = SessionHandlers::readPrefix(r.package);
  ByteToObject in(r.package, f.end);
  const QString orderId = in.readString();
  if (!sh.authorize(ctx, r.packageId, f)) return;
  const DeskOrder* d = order(orderId);
  // Another account's order gives the same answer as a missing one, and so does an order that was
  // not rejected.
  if (!d || d->accountId != f.accountId || d->row.status != OrderStatus::Rejected) {
    SessionHandlers::replyError(ctx, r.packageId, ErrorCodes::RecordNotFound);
    return;
  }
  sh.reply(ctx, r.packageId, Trading::head(f.accountId) + str(d->row.stockCode) + str(d->rejectReason));
}

// ------------------------------------------------------------ wire

QByteArray OrderDesk::listHead(const QString& accountId, qint64 count) {
  return Trading::head(accountId) + E::set32(count);
}

// The order of the fields is the wire format, so it can only change together with the terminal's
// reader.
QByteArray OrderDesk::encodeOrderRow(const ArrayOrderListModel& o) {
  return byte(o.status) + str(o.orderId) + str(o.amendId) + str(o.idxId) + E::set32(o.orderDate) +
         E::set32(o.orderTime) + E::set32(o.sendTime) + str(o.exCode) + str(o.board) + byte(o.expiry) +
         byte(o.command) + str(o.stockCode) + E::set32(o.price) + E::set64(o.orderVolume) +
         E::set64(o.remainingVolume) + E::set64(o.tradedVolume) + str(o.inputUser) + str(o.ctrParty) +
         byte(o.sourceId) + str(o.sid) + str(QStringLiteral("-"));
}

// Close to the list row but not interchangeable with it: the account id and a first copy of the
// input user follow the expiry, and two zero bytes are added.
QByteArray OrderDesk::encodeOrderNotice(const ArrayOrderListModel& o, const QString& accountId) {
  return byte(o.status) + str(o.orderId) + str(o.amendId) + str(o.idxId) + E::set32(o.orderDate) +
         E::set32(o.orderTime) + E::set32(o.sendTime) + str(o.exCode) + str(o.board) + byte(o.expiry) +
         str(accountId) + str(o.inputUser) + byte(0) + byte(o.command) + str(o.stockCode) + E::set32(o.price) +
         E::set64(o.orderVolume) + E::set64(o.remainingVolume) + E::set64(o.tradedVolume) + str(o.inputUser) +
         str(o.ctrParty) + byte(o.sourceId) + byte(0) + str(o.sid) + str(QStringLiteral("-"));
}

QByteArray OrderDesk::encodeTradeRow(const ArrayTradeListModel& t, int sourceId) {
  return str(t.orderId) + str(QString()) + str(QString()) + E::set32(t.tradeDate) + E::set32(t.tradeTime) +
         str(t.exCode) + str(t.board) + byte(t.expiry) + byte(t.command) + str(t.stockCode) + E::set32(t.price) +
         E::set64(t.volume) + str(QString()) + byte(sourceId);
}

// Carries the order's current idxId, which after an amendment differs from the one it was entered
// with, and a trade number counted across all accounts.
QByteArray OrderDesk::encodeTradedNotice(const DeskOrder& d, const ArrayTradeListModel& t, const QString& tradeId) {
  return str(t.orderId) + str(d.row.idxId) + str(tradeId) + E::set32(t.tradeDate) + E::set32(t.tradeTime) +
         str(t.exCode) + str(t.board) + byte(t.expiry) + str(d.accountId) + str(d.row.inputUser) + byte(t.command) +
         byte(d.row.status) + str(t.stockCode) + E::set32(t.price) + E::set64(t.volume) + str(d.row.sid) +
         byte(d.row.sourceId);
}

}  // namespace tiller::exchange
