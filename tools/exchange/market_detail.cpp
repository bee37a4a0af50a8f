/*
 * Keeps the day's trades per stock and board, and serves order books, trade books, broker
 * summaries and running trades from them and from the order desk. A trade print is first added to
 * the day's totals and then pushed to the keys somebody watches; order books are not stored but
 * read from the desk whenever they are needed. Requests and pushes share the same body encoders,
 * so a client can decode both alike. The market feed and the order desk must exist before the
 * constructor runs, since it subscribes to both.
 */
#include "exchange/market_detail.h"

#include "core/wire/byte_to_object.h"
#include "core/wire/codec_errors.h"
#include "core/text/string_formatters.h"
#include "core/wire/encoder_message.h"
#include "exchange/exchange.h"
#include "exchange/market_universe.h"
#include "exchange/order_desk.h"

#include <QDateTime>

#include <algorithm>

namespace tiller::exchange {

namespace {

using E = EncoderMessage;

constexpr int kRunningTrade = 7;
constexpr int kOrderBook = 10;
constexpr int kTradeBook = 11;
constexpr int kBrokerSummary = 12;
// Compared and pushed as a literal key, not expanded as a pattern; onTrade() sends each trade to
// it besides the stock's own key.
const QString kAllRunningTrades = QStringLiteral("RT.*.*");

// How many orders a level of the market's own liquidity stands for.
qint64 houseOrders(qint64 shares) {
  // Derived from the volume alone, so a request and a push of the same level show the same count.
  // 240 lots give 1 + 240 % 17 + 240 / 60 = 1 + 2 + 4 = 7; less than a lot still gives 1.
  const qint64 lots = shares / MarketUniverse::kLotSize;
  return 1 + lots % 17 + lots / 60;
}

// Buyers or sellers, the biggest value first.
std::vector<std::pair<QString, MarketDetail::Side>> ranked(const std::map<QString, MarketDetail::BrokerDay>& brokers,
                                                           bool buyers) {
  std::vector<std::pair<QString, MarketDetail::Side>> rows;
  for (const auto& [code, day] : brokers) {
    const MarketDetail::Side& side = buyers ? day.buy : day.sell;
    // A broker that only sold has no volume on the buy side and is left out of the buyers, and the
    // other way round.
    if (side.volume > 0) rows.emplace_back(code, side);
  }
  // Stable, so brokers with equal value stay in the map's code order and repeated requests list
  // them alike.
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.second.value > b.second.value; });
  return rows;
}

bool isForeign(const QString& brokerCode) {
  for (const BrokerInfo& b : MarketUniverse::instance().brokers())
    if (b.code == brokerCode) return b.type == QLatin1String("Foreign");
  return false;
}

}  // namespace

// Both market() and orders() dereference their pointers here, so the exchange has to create those
// two first. The handlers and listeners capture this.
MarketDetail::MarketDetail(Exchange& exchange, quint32 seed) : exchange_(exchange), rng_(seed) {
  registerHandlers();
  trades_ = exchange_.market().traded.listen([this](const TradePrint& p) { onTrade(p); });
  // After the order desk has laid its books anew for the move.
  moves_ = exchange_.market().moved.listen([this](const QString& code) { pushBook(code, QStringLiteral("RG")); });
  // A market move republishes only the RG book, while a change at the desk names the board it
  // concerns.
  books_ = exchange_.orders().bookChanged.listen(
      [this](const QString& code, const QString& board) { pushBook(code, board); });
}

// The prefix brings its own dot: "OB.", "BBCA" and "RG" give "OB.BBCA.RG".
QString MarketDetail::key(const char* prefix, const QString& code, const QString& board) {
  return QLatin1String(prefix) + code + QLatin1Char('.') + board;
}

// ------------------------------------------------------------ records

OrderBookModel MarketDetail::orderBook(const QString& code, const QString& board) const {
  OrderBookModel m;
  m.stockCode = code;
  m.board = board;
  // Merges neighbouring entries of one price, so the input must be sorted by price. Entries of 300
  // and 200 shares at 9000 and 100 at 8975 become two levels, 500 and 100. Once kBookLevels is
  // reached new prices are dropped, but entries at the last level's price are still added to it.
  auto level = [](std::vector<Bid>& side, qint64 price, qint64 shares, qint64 orders) {
    if (!side.empty() && side.back().price == price) {
      side.back().volume += shares;
      side.back().orderCount += orders;
    } else if (side.size() < size_t(kBookLevels)) {
      side.push_back(Bid{price, shares, orders});
    }
  };
  const OrderDesk& desk = exchange_.orders();
  const OrderBook* book = desk.findBook(code, board);
  // A user's entry counts as one order, while a house entry stands for many and gets its count
  // from houseOrders() on what remains of it.
  if (book && book->hasUserOrders()) {
    // The book users trade against: its entries are best first.
    for (const BookEntry& e : book->bids()) level(m.bids, e.price, e.remaining, e.isHouse() ? houseOrders(e.remaining) : 1);
    for (const BookEntry& e : book->offers())
      level(m.offers, e.price, e.remaining, e.isHouse() ? houseOrders(e.remaining) : 1);
  } else {
    // Without users' orders the desk lays exactly these levels when one comes.
    const OrderDesk::HouseLevels house = desk.houseLevels(code, board);
    for (const auto& [price, shares] : house.bids) level(m.bids, price, shares, houseOrders(shares));
    for (const auto& [price, shares] : house.offers) level(m.offers, price, shares, houseOrders(shares));
  }
  return m;
}

TradeBookModel MarketDetail::tradeBook(const QString& code, const QString& board) const {
  TradeBookModel m;
  m.stockCode = code;
  m.board = board;
  auto it = days_.find({code, board});
  // A pair without trades yet gives a book with its names filled in and no rows.
  if (it == days_.end()) return m;
  for (auto level = it->second.byPrice.rbegin(); level != it->second.byPrice.rend(); ++level)
    m.rows.push_back(level->second);  // highest price first
  return m;
}

BrokerSummaryModel MarketDetail::brokerSummary(const QString& code, const QString& board) const {
  BrokerSummaryModel m;
  m.stockCode = code;
  m.board = board;
  // An unknown pair has no quote, and prevPrice then keeps the model's default.
  if (const auto q = exchange_.market().quote(code, board)) m.prevPrice = q->prevPrice;
  const auto brokers = brokerActivity(code, board);
  for (const auto& [broker, side] : ranked(brokers, true)) m.buyers.push_back({broker, side.averagePrice(), side.volume});
  for (const auto& [broker, side] : ranked(brokers, false))
    m.sellers.push_back({broker, side.averagePrice(), side.volume});
  return m;
}

// Returns a copy, so the caller's map does not change when the next trade arrives; a pair without
// trades gives an empty map.
std::map<QString, MarketDetail::BrokerDay> MarketDetail::brokerActivity(const QString& code,
                                                                        const QString& board) const {
  auto it = days_.find({code, board});
  return it == days_.end() ? std::map<QString, BrokerDay>{} : it->second.byBroker;
}

// Sums over every stock and board: a broker that bought 300 shares of one stock and 200 of another
// shows 500 bought.
std::map<QString, MarketDetail::BrokerDay> MarketDetail::brokerActivity() const {
  std::map<QString, BrokerDay> all;
  for (const auto& [key, day] : days_)
    for (const auto& [broker, d] : day.byBroker) {
      BrokerDay& sum = all[broker];
      // Pairing source and target pointers lets one loop body add up both the buy and the sell
      // side.
      for (auto [from, to] : {std::pair{&d.buy, &sum.buy}, std::pair{&d.sell, &sum.sell}}) {
        to->frequency += from->frequency;
        to->volume += from->volume;
        to->value += from->value;
      }
    }
  return all;
}

// ------------------------------------------------------------ live

QString MarketDetail::drawBroker(const QString& other) {
  // Needs at least one broker in the universe, since an index is drawn from the list without a
  // check for an empty one.
  const auto& brokers = MarketUniverse::instance().brokers();
  const quint32 n = quint32(brokers.size());
  for (;;) {
    // The lower of two draws: some brokers are busier than others.
    const quint32 i = std::min(rng_.bounded(n), rng_.bounded(n));
    // Draws again while the excluded broker comes up. The n < 2 test ends the loop when the only
    // broker is the excluded one.
    if (brokers[i].code != other || n < 2) return brokers[i].code;
  }
}

void MarketDetail::onTrade(const TradePrint& p) {
  // A user's side belongs to kOwnBroker. When only the seller is a user, the drawn buyer must
  // differ from it, and a drawn seller must differ from the buyer; a trade between two users has
  // kOwnBroker on both sides.
  const QString buyer = p.userBuys ? kOwnBroker : drawBroker(p.userSells ? kOwnBroker : QString());
  const QString seller = p.userSells ? kOwnBroker : drawBroker(buyer);
  // The first trade of a pair creates its day, and the first at a price creates the level. All
  // totals are updated before the pushes below, so the pushed books include this trade.
  StockDay& day = days_[{p.code, p.board}];
  ArrayTradeBook& level = day.byPrice[p.price];
  level.price = p.price;
  level.frequency += p.trades;
  level.volume += p.volume;
  level.value += p.volume * p.price;
  day.byBroker[buyer].buy.add(p.trades, p.volume, p.price);
  day.byBroker[seller].sell.add(p.trades, p.volume, p.price);
  // Advances for trades nobody watches too, so a client may see gaps between the numbers it
  // receives.
  ++sequence_;

  MarketFeed& feed = exchange_.market();
  const QString own = key("RT.", p.code, p.board);
  if (feed.isWatched(own) || feed.isWatched(kAllRunningTrades)) {
    // Dereferenced without a test: the feed must have a quote for each pair it reports a trade on.
    const QuoteModel q = *feed.quote(p.code, p.board);
    RunningTradesModel t;
    t.stockCode = p.code;
    t.time = StringFormatters::formatdatetimetoInt(QDateTime::currentDateTime());
    t.lastPrice = p.price;
    t.change = p.price - q.prevPrice;
    // Hundredths of a percent: from 8000 to 8100 the change is 100, and 100 * 10000 / 8000 = 125,
    // meaning 1.25%. The division cuts toward zero, and a previous price of 0 gives 0 instead of
    // dividing by it.
    t.changePercent = q.prevPrice ? t.change * 10000 / q.prevPrice : 0;
    t.volume = p.volume;
    // Built once, so both keys carry identical bytes with the same sequence number.
    const QByteArray package = feed.wrap(kRunningTrade, encodeRunningTrade(t, qint64(sequence_), isForeign(buyer)));
    for (const QString& k : {own, kAllRunningTrades})
      if (feed.isWatched(k)) exchange_.pushRealtime(k, package);
  }
  const QString tb = key("TB.", p.code, p.board);
  if (feed.isWatched(tb)) exchange_.pushRealtime(tb, feed.wrap(kTradeBook, tradeBookBody(p.code, p.board)));
  const QString bs = key("BS.", p.code, p.board);
  if (feed.isWatched(bs)) exchange_.pushRealtime(bs, feed.wrap(kBrokerSummary, encodeBrokerSummary(p.code, p.board)));
}

void MarketDetail::pushBook(const QString& code, const QString& board) {
  MarketFeed& feed = exchange_.market();
  const QString ob = key("OB.", code, board);
  // The body is built only for a watched key, which keeps moves of unwatched stocks cheap.
  if (feed.isWatched(ob)) exchange_.pushRealtime(ob, feed.wrap(kOrderBook, orderBookBody(code, board)));
}

void MarketDetail::registerHandlers() {
  // Client tag, subscribe byte, code, board (two characters, no length).
  auto add = [this](int packageId, QByteArray (MarketDetail::*body)(const QString&, const QString&) const) {
    exchange_.handlers().add(Channel::Request, quint16(packageId),
                             [this, packageId, body](RequestContext& ctx, const Request& r) {
                               QString code, board;
                               try {
                                 ByteToObject in(r.package, E::kHeaderSize);
                                 // The tag and the byte after it are read only to move the
                                 // position on to the code. The tag's value is not needed, because
                                 // the reply goes to the tag of the session in ctx.
                                 in.readString();
                                 in.encrypt1();
                                 code = in.readString();
                                 board = in.getAsciiString(2);
                               } catch (const RangeError&) {
                                 return;  // a malformed request gets no answer
                               }
                               if (!exchange_.market().quote(code, board)) return;  // nor one for no stock
                               // The reply carries the request's own package id, the same one the
                               // pushes of this body use.
                               ctx.reply(Channel::Request, exchange_.market().wrap(packageId, (this->*body)(code, board)));
                             });
  };
  // Running trades have no request here; kRunningTrade is only pushed, from onTrade().
  add(kOrderBook, &MarketDetail::orderBookBody);
  add(kTradeBook, &MarketDetail::tradeBookBody);
  add(kBrokerSummary, &MarketDetail::encodeBrokerSummary);
}

// ------------------------------------------------------------ wire

QByteArray MarketDetail::encodeOrderBook(const OrderBookModel& book) {
  QByteArray b = E::encodeStringField(book.stockCode) + E::encodeStringField(book.board);
  // Bids go first, each side led by its level count, so an empty side is still written as a count
  // of 0 and the reader can find the offers.
  for (const auto* side : {&book.bids, &book.offers}) {
    b += E::set32(qint64(side->size()));
    for (const Bid& level : *side) b += E::set32(level.price) + E::set64(level.volume) + E::set32(level.orderCount);
  }
  return b;
}

QByteArray MarketDetail::encodeTradeBook(const TradeBookModel& book) {
  // The trade count over all rows goes ahead of the row count: rows with 3 and 5 trades write 8,
  // then 2.
  qint64 trades = 0;
  for (const ArrayTradeBook& row : book.rows) trades += row.frequency;
  QByteArray b = E::encodeStringField(book.stockCode) + E::encodeStringField(book.board) + E::set32(trades) +
                 E::set32(qint64(book.rows.size()));
  for (const ArrayTradeBook& row : book.rows)
    b += E::set32(row.price) + E::set32(row.frequency) + E::set64(row.volume) + E::set64(row.value);
  return b;
}

// Works from the broker totals instead of brokerSummary(), because the wire rows also carry the
// frequency, which that method does not put in its rows.
QByteArray MarketDetail::encodeBrokerSummary(const QString& code, const QString& board) const {
  const auto q = exchange_.market().quote(code, board);
  const auto brokers = brokerActivity(code, board);
  QByteArray b = E::encodeStringField(code) + E::encodeStringField(board) + E::set32(q ? q->prevPrice : 0);
  // Buyers come before sellers, each list with its own count; the two can differ in length, since
  // a broker may have traded on one side only.
  for (bool buyers : {true, false}) {
    const auto rows = ranked(brokers, buyers);
    b += E::set32(qint64(rows.size()));
    for (const auto& [broker, side] : rows)
      b += E::encodeString(broker.left(2)) + E::set32(side.averagePrice()) + E::set32(side.frequency) +
           E::set64(side.volume);
  }
  return b;
}

// Of the two closing bytes the first is a fixed 0 and the second is 1 when the buying broker's
// type is Foreign; the seller's type is not sent.
QByteArray MarketDetail::encodeRunningTrade(const RunningTradesModel& t, qint64 sequence, bool foreignBuyer) {
  return E::encodeStringField(t.stockCode) + E::set32(t.time) + E::set64(sequence) + E::set32(t.lastPrice) +
         E::set32(t.change) + E::set32(t.changePercent) + E::set32(t.volume) + E::encode1byte(0) +
         E::encode1byte(foreignBuyer ? 1 : 0);
}

}  // namespace tiller::exchange
