/*
 * Holds good-till-cancelled, break and trailing orders and turns them into ordinary desk orders
 * through place(). A request is checked, acknowledged, stored and then tried at once, so it can
 * reach the desk within the same call. After that two signals drive the orders: a market move
 * tries those of its stock again, and a change of a desk order brings traded volume back to the
 * GTC row it came from. Expiry is noticed on these tries, not by a clock. The three kinds share
 * one id counter and placed_, the ids in order of arrival, from which the lists are built.
 */
#include "exchange/trading/advanced_orders.h"

#include "core/service/error_code_handler.h"
#include "core/text/string_formatters.h"
#include "core/wire/byte_to_object.h"
#include "exchange/accounts.h"
#include "exchange/exchange.h"
#include "exchange/market_feed.h"
#include "exchange/market_universe.h"
#include "exchange/order_desk.h"
#include "exchange/trading/trading_common.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <type_traits>

namespace tiller::exchange {

namespace {

using E = EncoderMessage;
using Trading::byte;
using Trading::nowTime;
using Trading::str;
using Trading::today;

constexpr quint16 kGtcOrder = 136;
constexpr quint16 kGtcCancel = 137;
constexpr quint16 kGtcList = 138;
constexpr quint16 kBreakOrder = 140;
constexpr quint16 kTrailingOrder = 141;
constexpr quint16 kBreakCancel = 142;
constexpr quint16 kTrailingCancel = 143;
constexpr quint16 kBreakList = 144;
constexpr quint16 kTrailingList = 145;
// Splits the day for sessionId: a time of 93000 falls in session 1, 120000 and later in session 2.
constexpr qint64 kAfternoonSession = 120000;
constexpr int kMaxTrailingSteps = 100;
// The exchange code a GTC row carries.
const QString kExchangeCode = QStringLiteral("IDX");

qint64 stepUp(qint64 price) { return price + MarketUniverse::priceFraction(price); }
// The fraction is taken at price - 1 so that a price on the edge of a band steps by the lower
// band. Were the fraction 2 from 200 up and 1 below, 200 would go to 199, not 198. The result does
// not fall under 1.
qint64 stepDown(qint64 price) { return std::max<qint64>(1, price - MarketUniverse::priceFraction(price - 1)); }
// Goes one step at a time because the fraction can change on the way. Zero steps give the price
// back unchanged.
qint64 stepsFrom(qint64 price, qint64 steps, bool up) {
  for (qint64 i = 0; i < steps; ++i) price = up ? stepUp(price) : stepDown(price);
  return price;
}

QString lots(qint64 shares) {
  return StringFormatters::formattaCurrun(shares / MarketUniverse::kLotSize) + QStringLiteral(" lot");
}
QString rupiah(qint64 price) { return StringFormatters::formattaCurrun(price); }
QString sideName(Side s) { return s == Side::Sell ? QStringLiteral("Sell") : QStringLiteral("Buy"); }
int command(Side s) { return s == Side::Sell ? OrderCommand::Sell : OrderCommand::Buy; }

// The frame that break and trailing rows share from the status on.
template <class Row>
QByteArray conditionalTail(const Row& o, int source, const QString& placedOrderId) {
  // Both row types need members of these names, and a change to the field order here changes both
  // list replies.
  return byte(o.status) + E::set32(o.orderDate) + E::set32(o.orderTime) + E::set32(o.sendDate) +
         E::set32(o.sendTime) + E::set32(o.startDate) + E::set32(o.dueDate) + byte(OrderExpiry::DayOrder) +
         byte(source) + str(o.inputUser) + str(o.withdrawBy) + str(o.description) + str(placedOrderId) +
         str(o.resultNote);
}

// Walks the ids from the last to the first and copies each row that keep returns. The ids of all
// three kinds are mixed in one list, so keep must return null for an id of another kind as well as
// for a row that is not wanted.
template <class Row, class Keep>
std::vector<Row> newestFirst(const std::vector<QString>& ids, Keep keep) {
  std::vector<Row> rows;
  for (auto it = ids.rbegin(); it != ids.rend(); ++it)
    if (const Row* row = keep(*it)) rows.push_back(*row);
  return rows;
}

}  // namespace

AdvancedOrders::AdvancedOrders(Exchange& exchange) : exchange_(exchange) {
  HandlerTable& t = exchange_.handlers();
  Trading::addOrderHandler(t, kGtcOrder, this, &AdvancedOrders::onGtcOrder);
  Trading::addOrderHandler(t, kGtcCancel, this, &AdvancedOrders::onGtcCancel);
  Trading::addOrderHandler(t, kGtcList, this, &AdvancedOrders::onGtcList);
  Trading::addOrderHandler(t, kBreakOrder, this, &AdvancedOrders::onBreakOrder);
  Trading::addOrderHandler(t, kTrailingOrder, this, &AdvancedOrders::onTrailingOrder);
  Trading::addOrderHandler(t, kBreakCancel, this, &AdvancedOrders::onBreakCancel);
  Trading::addOrderHandler(t, kTrailingCancel, this, &AdvancedOrders::onTrailingCancel);
  Trading::addOrderHandler(t, kBreakList, this, &AdvancedOrders::onBreakList);
  Trading::addOrderHandler(t, kTrailingList, this, &AdvancedOrders::onTrailingList);
  marketMoves_ = exchange_.market().moved.listen([this](const QString& code) { onMarketMove(code); });
  orderChanges_ = exchange_.orders().orderChanged.listen([this](const QString& id) { onOrderChanged(id); });
  // Seeding stores the orders without placing them; an open one waits for the next move of its
  // stock.
  seedGtc();
}

// ------------------------------------------------------------ shared steps

bool AdvancedOrders::dueToday(qint64 effectiveDate, qint64 dueDate) {
  // Dates are year, month and day packed into one number, so plain comparison orders them. Both
  // end days count.
  const qint64 day = today();
  return effectiveDate <= day && day <= dueDate;
}

// The login comes from the session, not from the request's own field. A side of 1 is a sell and
// anything else a buy, which holds because admit() has refused sides above 1 before this is
// called.
AdvancedOrders::Owner AdvancedOrders::owner(RequestContext& ctx, const OrderRequestFields& f, int side) const {
  return Owner{exchange_.sessionHandlers().actingLogin(ctx.session()), f.accountId, side == 1 ? Side::Sell : Side::Buy,
               f.source};
}

// The gate shared by the three order requests: authorisation, then side and board, then stock and
// volume, then dates. The first error found is the one sent, and later checks are skipped. On true
// nothing has been sent yet, and the caller still has to check its own prices and conditions and
// acknowledge.
bool AdvancedOrders::admit(RequestContext& ctx, const Request& r, const OrderRequestFields& f,
                           const QString& stockCode, qint64 volume, int side, const QString& board,
                           qint64 effectiveDate, qint64 dueDate) {
  if (!exchange_.sessionHandlers().authorize(ctx, r.packageId, f)) return false;
  quint16 error = side > 1 || board.isEmpty() ? ErrorCodes::ConditionNotMatch : 0;
  if (!error) error = Trading::checkStockAndVolume(stockCode, volume);
  if (!error) error = Trading::checkDateRange(effectiveDate, dueDate);
  if (error) SessionHandlers::replyError(ctx, r.packageId, error);
  return !error;
}

// Gives the new desk order's id, or an empty string if the desk refuses it. The reason is written
// to note on refusal alone, and note must not be null.
QString AdvancedOrders::place(const Owner& o, const QString& stockCode, const QString& board, qint64 price,
                              qint64 volume, QString* note) {
  NewOrder order;
  order.loginId = o.loginId;
  order.accountId = o.accountId;
  order.stockCode = stockCode;
  order.board = board;
  order.side = o.side;
  order.price = price;
  order.volume = volume;
  order.source = o.source;
  OrderDesk& desk = exchange_.orders();
  if (const quint16 error = desk.checkNew(order)) {
    *note = errorCodeMessage(error);
    return {};
  }
  const QString id = desk.accept(order);
  onOrderChanged(id);  // its first notices went out before the id was known here
  return id;
}

// The price an order watches, with 0 for no quote or an unknown type; both evaluate() methods wait
// on a price of 0. The average is traded value over traded volume, 1,040,000 / 2,000 = 520, and
// falls back to the last price while nothing has traded.
qint64 AdvancedOrders::watched(const QString& stockCode, const QString& board, int type) const {
  const auto q = exchange_.market().quote(stockCode, board);
  if (!q) return 0;
  switch (type) {
    case ConditionPrice::BestBid: return q->bidPrice;
    case ConditionPrice::BestOffer: return q->offerPrice;
    case ConditionPrice::Last: return q->lastPrice;
    case ConditionPrice::Average: return q->volume > 0 ? q->value / q->volume : q->lastPrice;
    case ConditionPrice::High: return q->highPrice;
    case ConditionPrice::Lowest: return q->lowPrice;
    default: return 0;
  }
}

// Entries are changed in place and not erased: finished orders stay in the maps so that the lists
// can still show them, and the loops' iterators stay valid.
void AdvancedOrders::onMarketMove(const QString& stockCode) {
  for (auto& [id, g] : gtc_)
    if (g.row.stockCode == stockCode) placeGtc(g);
  for (auto& [id, b] : breaks_)
    if (b.row.stockCode == stockCode) expireOrEvaluate(b);
  for (auto& [id, t] : trailing_)
    if (t.row.stockCode == stockCode) expireOrEvaluate(t);
}

// ------------------------------------------------------------ good-till-cancelled

void AdvancedOrders::placeGtc(Gtc& g) {
  ArrayGTCOrderListModel& row = g.row;
  // A GTC order goes to the desk at most once a day while it is open. One effective on the 6th and
  // due on the 10th is left alone on the 3rd, placed on the first try from the 6th on, and closed
  // by the first try after the 10th.
  if (row.status != AdvancedOrderStatus::Open || g.placedDay == today()) return;
  if (today() > row.dueDate) {
    row.status = AdvancedOrderStatus::Unsubscribe;
    return;
  }
  if (!dueToday(row.effectiveDate, row.dueDate)) return;
  // Marked before place(): if a market move were signalled while the desk takes the order, this
  // method would run again for it, and the mark makes that second run return.
  g.placedDay = today();
  QString note;
  // Sends what is still open, not the whole order: with 1,000 ordered and 400 traded on earlier
  // days, 600 go out.
  const QString id = place(g.owner, row.stockCode, row.board, row.price, row.remainingVolume, &note);
  if (id.isEmpty()) {
    row.status = AdvancedOrderStatus::Unsubscribe;
    return;
  }
  g.deskOrderId = id;
  row.gtcFlag = 1;
  // Changes signalled while the desk accepted the order found no GTC order with this id. Now that
  // the link is set, the row is brought up to date.
  onOrderChanged(id);
}

void AdvancedOrders::onOrderChanged(const QString& orderId) {
  const DeskOrder* d = exchange_.orders().order(orderId);
  if (!d) return;
  for (auto& [id, g] : gtc_) {
    if (g.deskOrderId != orderId) continue;
    ArrayGTCOrderListModel& row = g.row;
    // Computed afresh from the earlier days' total, so repeated notices do no harm. With 1,000
    // ordered, 400 traded earlier and 300 today, the row shows 700 traded and 300 remaining.
    row.tradedVolume = g.tradedEarlier + d->row.tradedVolume;
    row.remainingVolume = std::max<qint64>(0, row.orderVolume - row.tradedVolume);
    const int status = d->row.status;
    if (status == OrderStatus::Open || status == OrderStatus::Amending || status == OrderStatus::Withdrawing) return;
    // Out of today's book: what it traded stays with it.
    g.tradedEarlier = row.tradedVolume;
    // Cuts the link so that a further notice for this desk order no longer matches. tradedEarlier
    // now includes today's trades, and a second pass would add them twice.
    g.deskOrderId.clear();
    row.gtcFlag = 0;
    if (row.status != AdvancedOrderStatus::Open) return;
    // Other endings, such as an order withdrawn from the book with volume left, keep the GTC order
    // open. placedDay holds it back for the rest of today, and the remainder can go out on another
    // day.
    if (status == OrderStatus::Matched && row.remainingVolume == 0)
      row.status = AdvancedOrderStatus::Done;
    else if (status == OrderStatus::Rejected)
      row.status = AdvancedOrderStatus::Unsubscribe;
    return;
  }
}

void AdvancedOrders::seedGtc() {
  const QDate now = QDate::currentDate();
  auto day = [&](const QJsonObject& o, const char* key) {
    // The record gives days relative to today, so the seeded orders keep their place in time on
    // each run. A missing key counts as 0, which is today.
    const QDate d = now.addDays(o.value(QLatin1String(key)).toInt());
    return qint64(d.year()) * 10000 + d.month() * 100 + d.day();
  };
  for (const UserRecord& u : exchange_.accounts().users()) {
    for (const LinkedAccount& a : u.accounts) {
      for (const QJsonValue& v : a.record.value(QStringLiteral("gtcOrders")).toArray()) {
        const QJsonObject o = v.toObject();
        const QString id = QStringLiteral("G%1").arg(++nextId_);
        Gtc g;
        const bool sell = o.value(QStringLiteral("side")).toString() == QLatin1String("sell");
        g.owner = Owner{u.loginId, a.accountId, sell ? Side::Sell : Side::Buy, o.value(QStringLiteral("source")).toInt(5)};
        ArrayGTCOrderListModel& row = g.row;
        row.gtcId = id;
        row.subsDate = day(o, "subsDay");
        row.subsTime = o.value(QStringLiteral("time")).toInteger();
        row.effectiveDate = day(o, "effectiveDay");
        row.dueDate = day(o, "dueDay");
        row.sessionId = row.subsTime < kAfternoonSession ? 1 : 2;
        row.unnamedText = kExchangeCode;
        row.board = o.value(QStringLiteral("board")).toString(QStringLiteral("RG"));
        row.expiry = OrderExpiry::DayOrder;
        row.command = command(g.owner.side);
        row.stockCode = o.value(QStringLiteral("stockCode")).toString();
        row.price = o.value(QStringLiteral("price")).toInteger();
        row.orderVolume = o.value(QStringLiteral("lots")).toInteger() * MarketUniverse::kLotSize;
        row.tradedVolume = o.value(QStringLiteral("tradedLots")).toInteger() * MarketUniverse::kLotSize;
        row.remainingVolume = std::max<qint64>(0, row.orderVolume - row.tradedVolume);
        row.autoPriceStep = o.value(QStringLiteral("autoStep")).toInteger();
        row.status = o.value(QStringLiteral("status")).toInt(AdvancedOrderStatus::Open);
        row.sourceId = g.owner.source;
        row.inputUser = u.loginId;
        row.complianceId = QStringLiteral("CMP-") + id.mid(1);
        if (row.status == AdvancedOrderStatus::Withdrawn) {
          row.cancelInputUser = u.loginId;
          row.cancelSourceId = g.owner.source;
        }
        // The seeded volume counts as earlier trading. Without this the first notice from the desk
        // would overwrite it with today's volume alone.
        g.tradedEarlier = row.tradedVolume;
        placed_.push_back(id);
        gtc_[id] = g;
      }
    }
  }
}

void AdvancedOrders::onGtcOrder(RequestContext& ctx, const Request& r) {
  const OrderRequestFields f = SessionHandlers::readPrefix(r.package);
  ByteToObject in(r.package, f.end);
  const QString board = Trading::boardName(in.encrypt1());
  const int side = in.encrypt1();
  const QString stockCode = in.readString();
  const qint64 price = in.encrypt4();
  const qint64 volume = in.encrypt8();
  const bool autoOrder = in.encrypt1() == 1;
  const qint64 priceStep = in.encrypt4();
  const qint64 effectiveDate = in.encrypt4();
  const qint64 dueDate = in.encrypt4();
  if (!admit(ctx, r, f, stockCode, volume, side, board, effectiveDate, dueDate)) return;
  if (const quint16 error = Trading::checkPrice(price)) {
    SessionHandlers::replyError(ctx, r.packageId, error);
    return;
  }
  // Acknowledged before the order is tried, so this reply is issued ahead of anything the desk
  // sends out for it.
  exchange_.sessionHandlers().reply(ctx, r.packageId, {});
  const QString id = QStringLiteral("G%1").arg(++nextId_);
  Gtc g;
  g.owner = owner(ctx, f, side);
  ArrayGTCOrderListModel& row = g.row;
  row.gtcId = id;
  row.subsDate = today();
  row.subsTime = nowTime();
  row.effectiveDate = effectiveDate;
  row.dueDate = dueDate;
  row.sessionId = row.subsTime < kAfternoonSession ? 1 : 2;
  row.unnamedText = kExchangeCode;
  row.board = board;
  row.expiry = OrderExpiry::DayOrder;
  row.command = command(g.owner.side);
  row.stockCode = stockCode;
  row.price = price;
  row.orderVolume = row.remainingVolume = volume;
  // The step is kept only when the request switches the automatic order on.
  row.autoPriceStep = autoOrder ? priceStep : 0;
  row.status = AdvancedOrderStatus::Open;
  row.sourceId = f.source;
  row.inputUser = g.owner.loginId;
  row.complianceId = QStringLiteral("CMP-") + id.mid(1);
  placed_.push_back(id);
  // placeGtc() gets the entry in the map, not the local copy; the desk order id and status it sets
  // would otherwise be lost.
  placeGtc(gtc_[id] = g);
}

void AdvancedOrders::onGtcCancel(RequestContext& ctx, const Request& r) {
  const OrderRequestFields f = SessionHandlers::readPrefix(r.package);
  ByteToObject in(r.package, f.end);
  const QString gtcId = in.readString();
  SessionHandlers& sh = exchange_.sessionHandlers();
  if (!sh.authorize(ctx, r.packageId, f)) return;
  auto it = gtc_.find(gtcId);
  // Another account's order is answered just like an unknown id. The check of the status below
  // runs only without an error, since the iterator may be at the end.
  quint16 error = it == gtc_.end() || it->second.owner.accountId != f.accountId ? ErrorCodes::RecordNotFound : 0;
  if (!error) error = Trading::notCancellable(it->second.row.status);
  if (error) {
    SessionHandlers::replyError(ctx, r.packageId, error);
    return;
  }
  sh.reply(ctx, r.packageId, {});
  Gtc& g = it->second;
  // Set before the desk order is withdrawn: onOrderChanged() leaves a status that is no longer
  // Open alone, so the GTC order ends as Withdrawn.
  g.row.status = AdvancedOrderStatus::Withdrawn;
  g.row.cancelInputUser = sh.actingLogin(ctx.session());
  g.row.cancelSourceId = f.source;
  // Today's order leaves the book with it.
  OrderDesk& desk = exchange_.orders();
  const DeskOrder* d = desk.order(g.deskOrderId);
  // The desk order is withdrawn only if it exists, is still open and the desk's own check returns
  // no error. Otherwise just the GTC row changes.
  if (d && d->row.isOpen() && !desk.checkWithdraw(d->accountId, d->row.orderId, d->row.idxId))
    desk.withdraw(d->row.orderId);
}

std::vector<ArrayGTCOrderListModel> AdvancedOrders::gtcList(const QString& accountId, int filter) const {
  return newestFirst<ArrayGTCOrderListModel>(placed_, [&](const QString& id) -> const ArrayGTCOrderListModel* {
    auto it = gtc_.find(id);
    if (it == gtc_.end() || it->second.owner.accountId != accountId) return nullptr;
    return Trading::listed(it->second.row.status, filter) ? &it->second.row : nullptr;
  });
}

void AdvancedOrders::onGtcList(RequestContext& ctx, const Request& r) {
  const OrderRequestFields f = SessionHandlers::readPrefix(r.package, false);
  ByteToObject in(r.package, f.end);
  const int filter = in.encrypt1();
  SessionHandlers& sh = exchange_.sessionHandlers();
  if (!sh.authorize(ctx, r.packageId, f)) return;
  const auto rows = gtcList(f.accountId, filter);
  QByteArray body = OrderDesk::listHead(f.accountId, qint64(rows.size()));
  for (const auto& row : rows) body += encodeGtcRow(row);
  sh.reply(ctx, r.packageId, body);
}

QByteArray AdvancedOrders::encodeGtcRow(const ArrayGTCOrderListModel& g) {
  // Order and widths are the row's wire layout: dates, times and prices take 32 bits, volumes 64.
  return str(g.gtcId) + E::set32(g.subsDate) + E::set32(g.subsTime) + E::set32(g.effectiveDate) +
         E::set32(g.dueDate) + byte(g.sessionId) + byte(g.gtcFlag) + str(g.unnamedText) + str(g.board) +
         byte(g.expiry) + byte(g.command) + str(g.stockCode) + E::set32(g.price) + E::set64(g.orderVolume) +
         E::set64(g.remainingVolume) + E::set64(g.tradedVolume) + E::set32(g.autoPriceStep) + byte(g.status) +
         byte(g.sourceId) + byte(g.cancelSourceId) + str(g.inputUser) + str(g.cancelInputUser) +
         str(g.complianceId);
}

// ------------------------------------------------------------ break and trailing

template <class Kind>
void AdvancedOrders::fire(Kind& k, qint64 price) {
  // Sends the whole volume at the given price. Either outcome moves the status away from Open, so
  // expireOrEvaluate() does not fire the order again. The send date and time are set for a refused
  // order too, with the desk's reason as the note.
  QString note;
  const QString id = place(k.owner, k.row.stockCode, k.row.board, price, k.row.volume, &note);
  k.row.sendDate = today();
  k.row.sendTime = nowTime();
  if (id.isEmpty()) {
    k.row.status = AdvancedOrderStatus::Unsubscribe;
    k.row.resultNote = note;
    return;
  }
  k.deskOrderId = id;
  // A break order goes out at the price already in its row, while a trailing one gets its price
  // only now. With if constexpr the line is left out for Break, whose row need not have this
  // member.
  if constexpr (std::is_same_v<Kind, Trailing>) k.row.executedPrice = price;
  k.row.status = AdvancedOrderStatus::Done;
  k.row.resultNote = QStringLiteral("Sent as order %1 at %2").arg(id, rupiah(price));
}

template <class Kind>
void AdvancedOrders::expireOrEvaluate(Kind& k) {
  if (k.row.status != AdvancedOrderStatus::Open) return;
  // The due day itself still counts; the order expires on the first try after it.
  if (today() > k.row.dueDate) {
    k.row.status = AdvancedOrderStatus::Unsubscribe;
    k.row.resultNote = QStringLiteral("Expired");
    return;
  }
  evaluate(k);
}

void AdvancedOrders::evaluate(Break& b) {
  const ArrayBreakOrderList& row = b.row;
  if (!dueToday(row.startDate, row.dueDate)) return;
  const qint64 price = watched(row.stockCode, row.board, row.priceType);
  if (price <= 0) return;
  // Below and above are strict: with a target of 1,000 and PriceBelow, 995 holds and 1,000 does
  // not. The last branch tests for equality, a criterion onBreakOrder() does not accept.
  const bool priceHolds = row.priceCriteria == BreakCondition::PriceBelow   ? price < row.targetPrice
                          : row.priceCriteria == BreakCondition::PriceAbove ? price > row.targetPrice
                                                                            : price == row.targetPrice;
  if (!priceHolds) return;
  if (row.volumeType != BreakCondition::VolumeNone) {
    // Traded volume comes from the quote of the order's board. The best bid and offer volumes are
    // read for the RG board alone; elsewhere the figure stays 0.
    qint64 volume = 0;
    if (row.volumeType == BreakCondition::TradedVolume) {
      const auto q = exchange_.market().quote(row.stockCode, row.board);
      volume = q ? q->volume : 0;
    } else if (row.board == QLatin1String("RG")) {
      const auto [bid, offer] = exchange_.orders().bestVolumes(row.stockCode);
      volume = row.volumeType == BreakCondition::BestBidVolume ? bid : offer;
    }
    // Unlike the price tests, both volume tests include the target itself.
    const bool volumeHolds =
        row.volumeCriteria == BreakCondition::VolumeAtLeast ? volume >= row.targetVolume : volume <= row.targetVolume;
    if (!volumeHolds) return;
  }
  fire(b, row.price);
}

void AdvancedOrders::evaluate(Trailing& t) {
  ArrayTrailingOrderListModel& row = t.row;
  if (!dueToday(row.startDate, row.dueDate)) return;
  const auto q = exchange_.market().quote(row.stockCode, row.board);
  const bool sell = t.owner.side == Side::Sell;
  const qint64 price = watched(row.stockCode, row.board, row.trailingType);
  if (!q || price <= 0) return;
  if (sell) {
    // A trailing stop: follows the high, sells when the price falls its step under it.
    if (price > row.trailingPrice) row.trailingPrice = price;
    // Worked out from the high after it was raised above. With a fraction of 5 and 3 steps, a high
    // of 1,000 puts the stop at 985, and a price of 985 or less sets it off.
    row.stopPrice = stepsFrom(row.trailingPrice, row.trailingStep, false);
    // Without a bid there is nothing to price the sale from, so the order stays open for a later
    // move. With one, it is sent execPrice steps above the bid.
    if (price <= row.stopPrice && q->bidPrice > 0) fire(t, stepsFrom(q->bidPrice, row.execPrice, true));
    return;
  }
  // A buy with a drop price lies idle until the price comes down to it; with a drop price of 0 it
  // starts at once. Once following is set it stays set, even if the price climbs back over the
  // drop price.
  if (!t.following) {
    if (row.dropPrice > 0 && price > row.dropPrice) return;
    t.following = true;
    row.trailingPrice = price;
  }
  row.trailingPrice = std::min(row.trailingPrice, price);
  // The mirror of the sell: the low only moves down and the stop lies above it. With a fraction of
  // 5 and 2 steps, a low of 900 gives a stop of 910, and a price of 910 or more sends the buy.
  row.stopPrice = stepsFrom(row.trailingPrice, row.trailingStep, true);
  if (price >= row.stopPrice && q->offerPrice > 0) fire(t, stepsFrom(q->offerPrice, row.execPrice, true));
}

// Shared by break and trailing orders, with the map choosing the kind. An order that is still
// waiting has placed nothing on the desk, so unlike onGtcCancel() there is no desk order to
// withdraw.
template <class Kind>
void AdvancedOrders::cancel(RequestContext& ctx, const Request& r, std::map<QString, Kind>& kinds) {
  const OrderRequestFields f = SessionHandlers::readPrefix(r.package);
  ByteToObject in(r.package, f.end);
  const QString orderId = in.readString();
  SessionHandlers& sh = exchange_.sessionHandlers();
  if (!sh.authorize(ctx, r.packageId, f)) return;
  auto it = kinds.find(orderId);
  quint16 error = it == kinds.end() || it->second.owner.accountId != f.accountId ? ErrorCodes::RecordNotFound : 0;
  if (!error) error = Trading::notCancellable(it->second.row.status);
  if (error) {
    SessionHandlers::replyError(ctx, r.packageId, error);
    return;
  }
  sh.reply(ctx, r.packageId, {});
  it->second.row.status = AdvancedOrderStatus::Withdrawn;
  it->second.row.withdrawBy = sh.actingLogin(ctx.session());
}

void AdvancedOrders::onBreakCancel(RequestContext& ctx, const Request& r) { cancel(ctx, r, breaks_); }
void AdvancedOrders::onTrailingCancel(RequestContext& ctx, const Request& r) { cancel(ctx, r, trailing_); }

void AdvancedOrders::onBreakOrder(RequestContext& ctx, const Request& r) {
  const OrderRequestFields f = SessionHandlers::readPrefix(r.package);
  ByteToObject in(r.package, f.end);
  const QString board = Trading::boardName(in.encrypt1());
  const int side = in.encrypt1();
  // The request is read into a local order that enters the map after the checks, so a refused one
  // leaves no trace there.
  Break b;
  ArrayBreakOrderList& row = b.row;
  row.price = in.encrypt4();
  row.volume = in.encrypt8();
  row.priceType = in.encrypt1();
  row.priceCriteria = in.encrypt1();
  row.targetPrice = in.encrypt4();
  row.volumeType = in.encrypt1();
  row.volumeCriteria = in.encrypt1();
  row.targetVolume = in.encrypt8();
  row.autoPriceStep = in.encrypt4() == 1 ? 1 : 0;
  row.startDate = in.encrypt4();
  row.dueDate = in.encrypt4();
  row.stockCode = in.readString();
  if (!admit(ctx, r, f, row.stockCode, row.volume, side, board, row.startDate, row.dueDate)) return;
  // The range tests rely on the order of the constants. High and Lowest, which a trailing order
  // may follow, are not accepted here.
  const bool conditionKnown = row.priceType >= ConditionPrice::BestBid && row.priceType <= ConditionPrice::Average &&
                              (row.priceCriteria == BreakCondition::PriceBelow ||
                               row.priceCriteria == BreakCondition::PriceAbove) &&
                              row.volumeType >= BreakCondition::VolumeNone &&
                              row.volumeType <= BreakCondition::BestOfferVolume &&
                              (row.volumeCriteria == BreakCondition::VolumeAtMost ||
                               row.volumeCriteria == BreakCondition::VolumeAtLeast) &&
                              row.targetPrice > 0 && row.targetVolume >= 0;
  // An unknown condition is reported ahead of a bad price.
  quint16 error = conditionKnown ? Trading::checkPrice(row.price) : ErrorCodes::ConditionNotMatch;
  if (error) {
    SessionHandlers::replyError(ctx, r.packageId, error);
    return;
  }
  exchange_.sessionHandlers().reply(ctx, r.packageId, {});
  b.owner = owner(ctx, f, side);
  const QString id = QStringLiteral("B%1").arg(++nextId_);
  row.orderId = id;
  row.command = command(b.owner.side);
  row.board = board;
  row.status = AdvancedOrderStatus::Open;
  row.orderDate = today();
  row.orderTime = nowTime();
  row.inputUser = b.owner.loginId;
  row.description = QStringLiteral("%1 %2 %3 at %4 when %5 %6 %7")
                        .arg(sideName(b.owner.side), lots(row.volume), row.stockCode, rupiah(row.price),
                             ConditionPrice::name(row.priceType),
                             row.priceCriteria == BreakCondition::PriceBelow ? QStringLiteral("<") : QStringLiteral(">"), rupiah(row.targetPrice));
  if (row.volumeType != BreakCondition::VolumeNone)
    row.description += QStringLiteral(" and %1 %2 %3")
                           .arg(BreakCondition::volumeTypeName(row.volumeType),
                                row.volumeCriteria == BreakCondition::VolumeAtLeast ? QStringLiteral(">=") : QStringLiteral("<="),
                                lots(row.targetVolume));
  placed_.push_back(id);
  // Evaluates the stored entry, not the local copy. A condition that already holds sends the order
  // to the desk within this call.
  expireOrEvaluate(breaks_[id] = b);
}

void AdvancedOrders::onTrailingOrder(RequestContext& ctx, const Request& r) {
  const OrderRequestFields f = SessionHandlers::readPrefix(r.package);
  ByteToObject in(r.package, f.end);
  const QString board = Trading::boardName(in.encrypt1());
  const int side = in.encrypt1();
  Trailing t;
  ArrayTrailingOrderListModel& row = t.row;
  // Not a price but a number of steps from the bid or offer at which the order is sent, from 0 to
  // MaxOffset.
  row.execPrice = in.encrypt1();
  row.volume = in.encrypt8();
  row.dropPrice = in.encrypt4();
  row.trailingStep = in.encrypt4();
  const int priceType = in.encrypt1();
  row.autoPriceStep = in.encrypt4() == 1 ? 1 : 0;
  row.startDate = in.encrypt4();
  row.dueDate = in.encrypt4();
  row.stockCode = in.readString();
  if (!admit(ctx, r, f, row.stockCode, row.volume, side, board, row.startDate, row.dueDate)) return;
  // At least one step is needed: with 0 the stop would equal the high, and a sell would go off on
  // its first evaluation. The upper bound limits the loop in stepsFrom(), which runs on each
  // evaluation.
  const bool known = row.execPrice >= 0 && row.execPrice <= TrailingStart::MaxOffset &&
                     priceType >= ConditionPrice::BestBid && priceType <= ConditionPrice::Lowest &&
                     row.trailingStep >= 1 && row.trailingStep <= kMaxTrailingSteps;
  if (!known) {
    SessionHandlers::replyError(ctx, r.packageId, ErrorCodes::ConditionNotMatch);
    return;
  }
  exchange_.sessionHandlers().reply(ctx, r.packageId, {});
  t.owner = owner(ctx, f, side);
  const bool sell = t.owner.side == Side::Sell;
  const QString id = QStringLiteral("T%1").arg(++nextId_);
  row.orderId = id;
  row.command = command(t.owner.side);
  row.board = board;
  // What it follows: the chosen price for a sell, the last price for a buy.
  row.trailingType = sell ? priceType : ConditionPrice::Last;
  row.status = AdvancedOrderStatus::Open;
  row.orderDate = today();
  row.orderTime = nowTime();
  row.inputUser = t.owner.loginId;
  // The first arg call fills %1 to %6 together. Each later call fills the lowest place left, so
  // the step count must come before the high or low word.
  row.description = QStringLiteral("%1 %2 %3 at %4 when %5 %6 %7 steps from its %8")
                        .arg(sideName(t.owner.side), lots(row.volume), row.stockCode,
                             TrailingStart::name(row.execPrice, !sell), ConditionPrice::name(row.trailingType),
                             sell ? QStringLiteral("falls") : QStringLiteral("rises"))
                        .arg(row.trailingStep)
                        .arg(sell ? QStringLiteral("high") : QStringLiteral("low"));
  if (!sell && row.dropPrice > 0) row.description += QStringLiteral(", from ") + rupiah(row.dropPrice) + QStringLiteral(" down");
  placed_.push_back(id);
  expireOrEvaluate(trailing_[id] = t);
}

std::vector<ArrayBreakOrderList> AdvancedOrders::breakList(const QString& accountId, int filter) const {
  return newestFirst<ArrayBreakOrderList>(placed_, [&](const QString& id) -> const ArrayBreakOrderList* {
    auto it = breaks_.find(id);
    if (it == breaks_.end() || it->second.owner.accountId != accountId) return nullptr;
    return Trading::listed(it->second.row.status, filter) ? &it->second.row : nullptr;
  });
}

std::vector<ArrayTrailingOrderListModel> AdvancedOrders::trailingList(const QString& accountId, int filter) const {
  return newestFirst<ArrayTrailingOrderListModel>(placed_, [&](const QString& id) -> const ArrayTrailingOrderListModel* {
    auto it = trailing_.find(id);
    if (it == trailing_.end() || it->second.owner.accountId != accountId) return nullptr;
    return Trading::listed(it->second.row.status, filter) ? &it->second.row : nullptr;
  });
}

void AdvancedOrders::onBreakList(RequestContext& ctx, const Request& r) {
  const OrderRequestFields f = SessionHandlers::readPrefix(r.package);
  ByteToObject in(r.package, f.end);
  const int filter = in.encrypt1();
  SessionHandlers& sh = exchange_.sessionHandlers();
  if (!sh.authorize(ctx, r.packageId, f)) return;
  const auto rows = breakList(f.accountId, filter);
  QByteArray body = OrderDesk::listHead(f.accountId, qint64(rows.size()));
  for (const auto& row : rows) {
    // The lookup finds its entry because the row was copied from this map and its orderId is the
    // key. The source and desk order id are not part of the row, so they are taken from here.
    const Break& b = breaks_.at(row.orderId);
    body += encodeBreakRow(row, b.owner.source, b.deskOrderId);
  }
  sh.reply(ctx, r.packageId, body);
}

void AdvancedOrders::onTrailingList(RequestContext& ctx, const Request& r) {
  const OrderRequestFields f = SessionHandlers::readPrefix(r.package);
  ByteToObject in(r.package, f.end);
  const int filter = in.encrypt1();
  SessionHandlers& sh = exchange_.sessionHandlers();
  if (!sh.authorize(ctx, r.packageId, f)) return;
  const auto rows = trailingList(f.accountId, filter);
  QByteArray body = OrderDesk::listHead(f.accountId, qint64(rows.size()));
  for (const auto& row : rows) {
    const Trailing& t = trailing_.at(row.orderId);
    body += encodeTrailingRow(row, t.owner.source, t.deskOrderId);
  }
  sh.reply(ctx, r.packageId, body);
}

QByteArray AdvancedOrders::encodeBreakRow(const ArrayBreakOrderList& b, int source,
                                          const QString& deskOrderId) {
  return str(b.orderId) + byte(b.command) + str(b.board) + str(b.stockCode) + E::set32(b.price) +
         E::set64(b.volume) + E::set32(b.autoPriceStep) + byte(b.priceType) + byte(b.priceCriteria) +
         E::set32(b.targetPrice) + byte(b.volumeType) + byte(b.volumeCriteria) + E::set64(b.targetVolume) +
         conditionalTail(b, source, deskOrderId);
}

QByteArray AdvancedOrders::encodeTrailingRow(const ArrayTrailingOrderListModel& t, int source,
                                             const QString& deskOrderId) {
  // stopPrice and trailingPrice are the values from the last evaluation, and executedPrice is set
  // when the order fires.
  return str(t.orderId) + byte(t.command) + str(t.board) + str(t.stockCode) + byte(t.execPrice) +
         E::set64(t.volume) + E::set32(t.autoPriceStep) + E::set32(t.dropPrice) + byte(t.trailingType) +
         E::set32(t.trailingStep) + E::set32(t.stopPrice) + E::set32(t.trailingPrice) + E::set32(t.executedPrice) +
         conditionalTail(t, source, deskOrderId);
}

}  // namespace tiller::exchange
