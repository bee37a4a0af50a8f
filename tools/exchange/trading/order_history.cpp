/*
 * Answers the order history and trade history requests for an account and a date range. Today's
 * rows come from the order desk, while earlier trading days are invented by a random generator
 * seeded with the account and the day. That past is laid out on an account's first request and
 * kept until the day changes, so repeated requests agree with each other. Both requests share one
 * handler, which reads the dates, authorizes, gathers the rows newest first and encodes them
 * behind a head with their count.
 */
#include "exchange/trading/order_history.h"

#include "core/wire/byte_to_object.h"
#include "exchange/exchange.h"
#include "exchange/market_universe.h"
#include "exchange/master_data.h"
#include "exchange/order_desk.h"
#include "exchange/trading/trading_common.h"

#include <QDate>
#include <QRandomGenerator>

#include <algorithm>

namespace tiller::exchange {

namespace {

using E = EncoderMessage;
using Trading::str;

constexpr quint16 kOrderHistory = 134;
constexpr quint16 kTradeHistory = 135;
const QStringList kLiquid{"BBCA", "BBRI", "BMRI", "TLKM", "ASII", "UNVR", "ICBP", "GOTO", "ANTM", "ADRO"};
const QStringList kRejections{
    "Not enough Trading Limit",
    "Price is outside the auto-rejection range",
    "Order rejected by the exchange: trading session closed",
};
const int kSources[] = {3, 4, 5};
// Trading hours: the first session and the second, with the break between.
const int kHours[] = {9, 10, 11, 13, 14, 15};

// Dates travel as yyyymmdd numbers: 15 March 2024 is 2024 * 10000 + 3 * 100 + 15 = 20240315. They
// compare in calendar order but can't be added to; day arithmetic has to go through QDate.
qint64 toInt(const QDate& d) { return d.year() * 10000 + d.month() * 100 + d.day(); }
QDate toDate(qint64 d) { return QDate(int(d / 10000), int(d / 100 % 100), int(d % 100)); }

// The first user holding the account counts as its owner; empty when nobody has it.
QString ownerLogin(const Accounts& accounts, const QString& accountId) {
  for (const UserRecord& u : accounts.users())
    if (u.hasAccount(accountId)) return u.loginId;
  return {};
}

// Both ends belong to the range, and a range whose start is after its end matches nothing.
bool inRange(qint64 day, qint64 from, qint64 to) { return from <= day && day <= to; }

}  // namespace

OrderHistory::OrderHistory(Exchange& exchange) : exchange_(exchange) {
  Trading::addOrderHandler(exchange_.handlers(), kOrderHistory, this, &OrderHistory::onHistory);
  Trading::addOrderHandler(exchange_.handlers(), kTradeHistory, this, &OrderHistory::onHistory);
}

bool OrderHistory::isHoliday(qint64 day) const {
  for (const auto& h : exchange_.masterData().tables.holidays)
    if (qint64(h.date) == day) return true;
  return false;
}

// Walks back from yesterday until kPastDays days are found, newest first. Today is left out
// because the desk supplies it; including it would list the day twice.
std::vector<qint64> OrderHistory::pastTradingDays() const {
  std::vector<qint64> days;
  QDate d = toDate(Trading::today());
  while (int(days.size()) < kPastDays) {
    d = d.addDays(-1);
    // QDate counts Monday as 1, so up to 5 means a weekday.
    if (d.dayOfWeek() <= 5 && !isHoliday(toInt(d))) days.push_back(toInt(d));
  }
  return days;
}

// The day is recorded before lay() runs because lay() seeds its generator with laidOn_. The
// returned reference holds until the first call on a later day, which clears the map.
const OrderHistory::Past& OrderHistory::past(const QString& accountId) const {
  if (laidOn_ != Trading::today()) {
    past_.clear();
    laidOn_ = Trading::today();
  }
  auto it = past_.find(accountId);
  if (it == past_.end()) it = past_.emplace(accountId, lay(accountId)).first;
  return it->second;
}

OrderHistory::Past OrderHistory::lay(const QString& accountId) const {
  Past out;
  const LinkedAccount* account = Trading::linkedAccount(exchange_.accounts(), accountId);
  // An unknown account gets an empty past, which is kept like the others.
  if (!account) return out;
  const MarketUniverse& u = MarketUniverse::instance();
  // The account's held stocks come first, then the liquid ones not already listed. The draw below
  // uses the stock it finds directly, so every code here must be one the universe knows.
  QStringList codes;
  for (const auto& [code, shares] : account->holdings) codes << code;
  for (const QString& code : kLiquid)
    if (u.stock(code) && !codes.contains(code)) codes << code;
  const QString login = ownerLogin(exchange_.accounts(), accountId);
  // The fixed hash seed 0 keeps the hash independent of Qt's per-process seed. All rows come from
  // this one sequence, so adding or removing a draw changes everything drawn after it.
  QRandomGenerator rng(quint32(qHash(accountId, 0)) ^ quint32(laidOn_));
  // Runs on across the days, so order ids differ even beyond their date part: the first order of
  // 20240315 could be 2403150001.
  int sequence = 0;
  for (qint64 day : pastTradingDays()) {
    const QString dayId = QString::number(day).mid(2);  // yymmdd
    std::vector<ArrayHistoricalOrderListModel> dayOrders;
    std::vector<ArrayHistoricalTradeListModel> dayTrades;
    const int count = 1 + int(rng.bounded(4));
    for (int n = 0; n < count; ++n) {
      const StockInfo* stock = u.stock(codes[int(rng.bounded(quint32(codes.size())))]);
      ArrayHistoricalOrderListModel o;
      o.orderId = dayId + QStringLiteral("%1").arg(++sequence, 4, 10, QLatin1Char('0'));
      o.idxId = QStringLiteral("8") + o.orderId;
      o.orderDate = day;
      // Seconds under 30 and minutes under 59 leave room for the later trade and amendment.
      o.orderTime = kHours[rng.bounded(6)] * 10000 + rng.bounded(59) * 100 + rng.bounded(30);
      o.sendTime = o.orderTime;
      o.exCode = QStringLiteral("IDX");
      o.board = QStringLiteral("RG");
      o.command = rng.bounded(100) < 60 ? OrderCommand::Buy : OrderCommand::Sell;
      o.stockCode = stock->code;
      // Between 95 and 105 percent of the previous close: a close of 1000 and a draw of 3 give
      // 980, then put on a valid price step.
      o.price = MarketUniverse::onFraction(stock->prevClose * (95 + rng.bounded(11)) / 100);
      o.orderVolume = o.remainingVolume = (1 + rng.bounded(50)) * MarketUniverse::kLotSize;
      o.inputUser = login;
      o.sourceId = kSources[rng.bounded(3)];
      o.sid = QStringLiteral("IDD") + accountId;
      o.unnamedText = QStringLiteral("-");
      const int outcome = int(rng.bounded(100));
      auto trade = [&](const ArrayHistoricalOrderListModel& of, qint64 volume, int secondsLater) {
        ArrayHistoricalTradeListModel t;
        t.orderId = of.orderId;
        t.tradeDate = day;
        t.tradeTime = of.sendTime + secondsLater;
        t.exCode = of.exCode;
        t.board = of.board;
        t.command = of.command;
        t.stockCode = of.stockCode;
        t.price = of.price;
        t.volume = volume;
        t.sourceId = of.sourceId;
        dayTrades.push_back(t);
      };
      auto matchWhole = [&](ArrayHistoricalOrderListModel& of) {
        // Half the orders above one lot trade in two parts, the first rounded down to whole lots:
        // 5 lots become 2 and 3. A single lot can't be split, as its half would round to 0.
        const qint64 first = of.orderVolume > MarketUniverse::kLotSize && rng.bounded(2)
                                 ? of.orderVolume / 2 / MarketUniverse::kLotSize * MarketUniverse::kLotSize
                                 : of.orderVolume;
        trade(of, first, 0);
        if (first < of.orderVolume) trade(of, of.orderVolume - first, 30);
        of.status = OrderStatus::Matched;
        of.tradedVolume = of.orderVolume;
        of.remainingVolume = 0;
        of.ctrParty = u.brokers().empty() ? QString() : u.brokers()[rng.bounded(quint32(u.brokers().size()))].code;
      };
      // Out of 100 draws, 60 match, 15 are withdrawn, 10 rejected and 15 amended.
      if (outcome < 60) {
        matchWhole(o);
      } else if (outcome < 75) {
        o.status = OrderStatus::Withdrawn;
        // About half of the larger orders traded partly before the withdrawal. Of 5 lots, 2 are
        // traded and 3 stay as the remaining volume.
        if (o.orderVolume > MarketUniverse::kLotSize && rng.bounded(2)) {
          o.tradedVolume = o.orderVolume / 2 / MarketUniverse::kLotSize * MarketUniverse::kLotSize;
          o.remainingVolume = o.orderVolume - o.tradedVolume;
          trade(o, o.tradedVolume, 0);
        }
      } else if (outcome < 85) {
        o.status = OrderStatus::Rejected;
        o.remainingVolume = 0;
        o.rejectMessage = kRejections[int(rng.bounded(quint32(kRejections.size())))];
      } else {
        // Amended to a price closer to the market, then matched.
        ArrayHistoricalOrderListModel amended = o;
        o.status = OrderStatus::Amended;
        amended.amendId = QStringLiteral("5") + o.orderId;
        amended.idxId = QStringLiteral("9") + o.orderId;
        // One minute later in hhmmss: 90512 becomes 90612. Time and price must be set before
        // matchWhole(), which copies both into the trades.
        amended.sendTime = o.orderTime + 100;
        const qint64 step = MarketUniverse::priceFraction(o.price);
        // A seller goes down one price step, never under 1, and a buyer goes up one.
        amended.price = OrderCommand::isSell(o.command) ? std::max<qint64>(1, o.price - step) : o.price + step;
        matchWhole(amended);
        dayOrders.push_back(amended);
      }
      dayOrders.push_back(o);
    }
    // Newest first within the day too.
    std::stable_sort(dayOrders.begin(), dayOrders.end(),
                     [](const auto& a, const auto& b) { return a.sendTime > b.sendTime; });
    std::stable_sort(dayTrades.begin(), dayTrades.end(),
                     [](const auto& a, const auto& b) { return a.tradeTime > b.tradeTime; });
    // Days arrive newest first, so appending each sorted day keeps the whole list in that order.
    out.orders.insert(out.orders.end(), dayOrders.begin(), dayOrders.end());
    out.trades.insert(out.trades.end(), dayTrades.begin(), dayTrades.end());
  }
  return out;
}

std::vector<ArrayHistoricalOrderListModel> OrderHistory::orders(const QString& accountId, qint64 fromDate,
                                                                qint64 toDate) const {
  std::vector<ArrayHistoricalOrderListModel> rows;
  const OrderDesk& desk = exchange_.orders();
  if (inRange(Trading::today(), fromDate, toDate)) {
    for (const ArrayOrderListModel& row : desk.orderList(accountId)) {
      ArrayHistoricalOrderListModel h;
      // Copies the desk's row into the base part; the fields that only history rows have are
      // filled separately.
      static_cast<ArrayOrderListModel&>(h) = row;
      h.unnamedText = QStringLiteral("-");
      if (row.status == OrderStatus::Rejected)
        if (const DeskOrder* d = desk.order(row.orderId)) h.rejectMessage = d->rejectReason;
      rows.push_back(h);
    }
  }
  for (const auto& o : past(accountId).orders)
    if (inRange(o.orderDate, fromDate, toDate)) rows.push_back(o);
  return rows;
}

std::vector<ArrayHistoricalTradeListModel> OrderHistory::trades(const QString& accountId, qint64 fromDate,
                                                                qint64 toDate) const {
  std::vector<ArrayHistoricalTradeListModel> rows;
  const OrderDesk& desk = exchange_.orders();
  if (inRange(Trading::today(), fromDate, toDate)) {
    for (const ArrayTradeListModel& t : desk.tradeList(accountId)) {
      ArrayHistoricalTradeListModel h;
      static_cast<ArrayTradeListModel&>(h) = t;
      // The desk's trade row has no source, so it is taken from the order that traded.
      if (const DeskOrder* d = desk.order(t.orderId)) h.sourceId = d->row.sourceId;
      rows.push_back(h);
    }
  }
  for (const auto& t : past(accountId).trades)
    if (inRange(t.tradeDate, fromDate, toDate)) rows.push_back(t);
  return rows;
}

void OrderHistory::onHistory(RequestContext& ctx, const Request& r) {
  const OrderRequestFields f = SessionHandlers::readPrefix(r.package);
  // The two dates follow the common prefix, start first, and must be read in that order.
  ByteToObject in(r.package, f.end);
  const qint64 fromDate = in.encrypt4();
  const qint64 toDate = in.encrypt4();
  SessionHandlers& sh = exchange_.sessionHandlers();
  if (!sh.authorize(ctx, r.packageId, f)) return;
  QByteArray body;
  if (r.packageId == kOrderHistory) {
    const auto rows = orders(f.accountId, fromDate, toDate);
    body = OrderDesk::listHead(f.accountId, qint64(rows.size()));
    for (const auto& o : rows) {
      body += OrderDesk::encodeOrderRow(o);
      // Only a rejected row is followed by its message, so a reader has to check the status to
      // find where the next row begins.
      if (o.status == OrderStatus::Rejected) body += str(o.rejectMessage);
    }
  } else {
    const auto rows = trades(f.accountId, fromDate, toDate);
    body = OrderDesk::listHead(f.accountId, qint64(rows.size()));
    for (const auto& t : rows) body += OrderDesk::encodeTradeRow(t, t.sourceId);
  }
  sh.reply(ctx, r.packageId, body);
}

}  // namespace tiller::exchange
