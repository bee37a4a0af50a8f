/*
 * Keeps one regular-board quote per stock and one quote per index, and turns them into replies and
 * real-time pushes. Last prices change in trade() alone, which rewrites the quote and emits
 * traded; its callers, step() and recordTrade(), then recompute the indices and push what changed.
 * An index quote is derived from its members' quotes, so the stocks have to be up to date before
 * recomputeIndices() runs. Outgoing bodies are laid out by the encode functions and wrapped in the
 * form that packageForm holds at that moment.
 */
#include "exchange/market_feed.h"

#include "core/wire/byte_to_object.h"
#include "core/wire/codec_errors.h"
#include "core/wire/encoder_message.h"
#include "core/wire/package_envelope.h"
#include "exchange/exchange.h"
#include "exchange/market_universe.h"

#include <QTimer>

#include <snappy.h>

#include <algorithm>
#include <string>

namespace tiller::exchange {

namespace {

using E = EncoderMessage;

// Package ids: each keys a request handler below and labels the packages sent in answer.
constexpr int kIndexQuote = 8;
constexpr int kQuote = 9;
constexpr int kHeartbeat = 65535;

// Stock ABCD on RG gives "QT.ABCD.RG"; isWatched() puts the topic prefix in front.
QString quoteKey(const QString& code, const QString& board) { return QStringLiteral("QT.%1.%2").arg(code, board); }

// A request's stocks: client tag, subscribe byte, count, then code (text)
// and board (two characters, no length) for each.
std::vector<std::pair<QString, QString>> readStockItems(const QByteArray& package) {
  // The tag and the subscribe byte are read just to move the cursor on to the count.
  ByteToObject r(package, E::kHeaderSize);
  r.readString();
  r.encrypt1();
  const qint64 count = r.encrypt4();
  std::vector<std::pair<QString, QString>> items;
  for (qint64 i = 0; i < count; ++i) {
    // The code is read in a statement of its own because the order in which call arguments are
    // evaluated is not fixed; with both reads inside emplace_back the board could be taken first.
    QString code = r.readString();
    items.emplace_back(std::move(code), r.getAsciiString(2));
  }
  return items;
}

// Same layout as the stock list, except that an index has no board after its code.
QStringList readIndexItems(const QByteArray& package) {
  ByteToObject r(package, E::kHeaderSize);
  r.readString();
  r.encrypt1();
  const qint64 count = r.encrypt4();
  QStringList codes;
  for (qint64 i = 0; i < count; ++i) codes.append(r.readString());
  return codes;
}

}  // namespace

MarketFeed::MarketFeed(Exchange& exchange, quint32 seed) : exchange_(exchange), rng_(seed) {
  const MarketUniverse& u = MarketUniverse::instance();
  for (const StockInfo& info : u.stocks()) {
    Stock s;
    s.q.stockCode = info.code;
    s.q.board = QStringLiteral("RG");
    s.q.prevPrice = s.q.lastPrice = s.q.openPrice = s.q.highPrice = s.q.lowPrice = info.prevClose;
    // The step below a price is looked up at price - 1, so that a price on the edge of two step
    // sizes goes down by the lower one. The bid never falls under 1.
    s.q.bidPrice = std::max<qint64>(1, info.prevClose - MarketUniverse::priceFraction(info.prevClose - 1));
    s.q.offerPrice = info.prevClose + MarketUniverse::priceFraction(info.prevClose);
    // Taken before the push, when the size is still the position the stock will get. Stocks are
    // added nowhere else, so positions and references into stocks_ stay valid.
    stockIndex_[info.code] = stocks_.size();
    stocks_.push_back(std::move(s));
  }
  // The order must stay that of u.indices(), because recomputeIndices() pairs the two lists by
  // position.
  for (const IndexInfo& info : u.indices()) {
    IndexQuoteModel q;
    q.indexCode = info.code;
    indices_.push_back(q);
  }
  // Needs the stocks and stockIndex_ filled. A level that differs from the blank quote already
  // asks exchange_.stomp() for subscribers, so that must be usable while the feed is being
  // constructed.
  recomputeIndices();
  registerHandlers();
}

MarketFeed::~MarketFeed() = default;

// The handlers capture this, so the feed has to live as long as the table may call them.
void MarketFeed::registerHandlers() {
  HandlerTable& table = exchange_.handlers();
  table.add(Channel::Request, kQuote, [this](RequestContext& ctx, const Request& request) {
    std::vector<std::pair<QString, QString>> items;
    try {
      // The whole list is read before the first reply, so a request that breaks off midway gets no
      // partial answer.
      items = readStockItems(request.package);
    } catch (const RangeError&) {
      return;  // a malformed request gets no answer
    }
    // One package per stock found; unknown codes and boards are passed over without a reply.
    for (const auto& [code, board] : items)
      if (auto q = quote(code, board)) ctx.reply(Channel::Request, wrap(kQuote, encodeQuote(*q)));
  });
  table.add(Channel::Request, kIndexQuote, [this](RequestContext& ctx, const Request& request) {
    QStringList codes;
    try {
      codes = readIndexItems(request.package);
    } catch (const RangeError&) {
      return;
    }
    for (const QString& code : codes)
      if (auto q = indexQuote(code)) ctx.reply(Channel::Request, wrap(kIndexQuote, encodeIndexQuote(*q)));
  });
  // The status is read when the reply is made, so a change of heartbeatStatus shows from the next
  // heartbeat on.
  table.add(Channel::Request, kHeartbeat, [this](RequestContext& ctx, const Request&) {
    ctx.reply(Channel::Request, wrap(kHeartbeat, {}, heartbeatStatus));
  });
}

std::optional<QuoteModel> MarketFeed::quote(const QString& code, const QString& board) const {
  auto it = stockIndex_.find(code);
  if (it == stockIndex_.end()) return std::nullopt;
  const QuoteModel& rg = stocks_[it->second].q;
  if (board == QLatin1String("RG")) return rg;
  if (board != QLatin1String("TN") && board != QLatin1String("NG")) return std::nullopt;
  // The cash and negotiated boards of the test market see no trades.
  QuoteModel q;
  q.stockCode = code;
  q.board = board;
  q.prevPrice = rg.prevPrice;
  return q;
}

std::optional<IndexQuoteModel> MarketFeed::indexQuote(const QString& code) const {
  for (const IndexQuoteModel& q : indices_)
    if (q.indexCode == code) return q;
  return std::nullopt;
}

// Leaves the indices and the quote's push to the caller. Listeners of traded therefore see the new
// quote but index levels from before this trade.
void MarketFeed::trade(Stock& s, qint64 price, qint64 volume, bool userBuys, bool userSells) {
  QuoteModel& q = s.q;
  // One print stands for several trades when it is large: 4,900 shares count as 1, 12,000 shares
  // as 3.
  const qint64 trades = 1 + volume / 5000;
  q.lastPrice = price;
  q.highPrice = std::max(q.highPrice, price);
  q.lowPrice = std::min(q.lowPrice, price);
  q.change = price - q.prevPrice;
  // Hundredths of a percent, cut towards zero: from 1000 to 1025 is 25 * 10000 / 1000 = 250, or
  // 2.50%.
  q.changePercent = q.prevPrice ? q.change * 10000 / q.prevPrice : 0;
  q.frequency += trades;
  q.volume += volume;
  q.value += volume * price;
  // Both sides are set anew around the price, which also brings back a bid that clearBids() took
  // away.
  q.bidPrice = std::max<qint64>(1, price - MarketUniverse::priceFraction(price - 1));
  q.offerPrice = price + MarketUniverse::priceFraction(price);
  traded.emit(TradePrint{q.stockCode, q.board, price, volume, trades, userBuys, userSells});
}

// The new price is booked as a trade of one lot, so it adds to volume and frequency and emits
// traded too. recordTrade() does not emit moved, hence the signal here.
void MarketFeed::setLastPrice(const QString& code, qint64 price) {
  recordTrade(code, MarketUniverse::onFraction(price), MarketUniverse::kLotSize);
  if (stockIndex_.count(code)) moved.emit(code);
}

// Unknown codes and prices or volumes below 1 are dropped silently. The price is taken as given;
// only setLastPrice() rounds it to a valid step first.
void MarketFeed::recordTrade(const QString& code, qint64 price, qint64 volume, bool userBuys, bool userSells) {
  auto it = stockIndex_.find(code);
  if (it == stockIndex_.end() || price < 1 || volume < 1) return;
  Stock& s = stocks_[it->second];
  trade(s, price, volume, userBuys, userSells);
  recomputeIndices();
  pushIfWatched(quoteKey(s.q.stockCode, s.q.board), wrap(kQuote, encodeQuote(s.q)));
}

// The last price stays, so the indices need no recomputing.
void MarketFeed::clearBids(const QString& code) {
  auto it = stockIndex_.find(code);
  if (it == stockIndex_.end()) return;
  QuoteModel& q = stocks_[it->second].q;
  q.bidPrice = 0;
  pushIfWatched(quoteKey(q.stockCode, q.board), wrap(kQuote, encodeQuote(q)));
  moved.emit(code);
}

// Quotes are pushed first, then indices, and moved comes last, when both are complete. traded is
// emitted earlier, inside the loop.
void MarketFeed::step() {
  ++steps_;
  // 45 stocks give 4 moves, 7 give 1. Stocks are drawn with repetition, so one may trade twice in
  // a step.
  const size_t moves = std::max<size_t>(1, stocks_.size() / 10);
  std::vector<size_t> changed;
  for (size_t n = 0; n < moves; ++n) {
    const size_t i = rng_.bounded(quint32(stocks_.size()));
    Stock& s = stocks_[i];
    const qint64 last = s.q.lastPrice, prev = s.q.prevPrice;
    // Drift back towards the previous close, so a long run stays believable.
    const int bias = last > prev ? 45 : last < prev ? 55 : 50;
    // The draw is 0 to 99, so a bias of 45 means 45 chances in 100 of going up.
    const bool up = int(rng_.bounded(100)) < bias;
    const int ticks = 1 + int(rng_.bounded(2));
    // The step size is looked up again for each tick, since the first tick may carry the price
    // into another size.
    qint64 price = last;
    for (int t = 0; t < ticks; ++t)
      price = up ? price + MarketUniverse::priceFraction(price) : price - MarketUniverse::priceFraction(price - 1);
    // Within the day's limits: a fifth of the previous close either way.
    const qint64 floor = prev < 50 ? 1 : 50;
    // Before rounding, a previous close of 1000 allows 800 to 1200. For 60 the lower limit would
    // be 48, but the floor of 50 applies.
    price = std::clamp(price, std::max(floor, MarketUniverse::onFraction(prev * 8 / 10)),
                       MarketUniverse::onFraction(prev * 12 / 10));
    const qint64 lots = 1 + rng_.bounded(500);
    trade(s, price, lots * MarketUniverse::kLotSize);
    changed.push_back(i);
  }
  // unique() removes only neighbours, so sorting comes first. Each stock is then pushed and
  // announced once, with its final quote.
  std::sort(changed.begin(), changed.end());
  changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
  for (size_t i : changed) {
    const QuoteModel& q = stocks_[i].q;
    pushIfWatched(quoteKey(q.stockCode, q.board), wrap(kQuote, encodeQuote(q)));
  }
  recomputeIndices();
  for (size_t i : changed) {
    const QString code = stocks_[i].q.stockCode;  // listeners may trade and push
    moved.emit(code);
  }
}

void MarketFeed::recomputeIndices() {
  const MarketUniverse& u = MarketUniverse::instance();
  for (size_t k = 0; k < indices_.size(); ++k) {
    const IndexInfo& info = u.indices()[k];
    // Worked on as a copy, so that the comparison at the end can tell whether anything changed and
    // a push is due.
    IndexQuoteModel q = indices_[k];
    qint64 sumLast = 0, sumPrev = 0, up = 0, down = 0, freq = 0, volume = 0, value = 0;
    for (const QString& code : info.members) {
      // at() throws for a member that is not among the stocks.
      const QuoteModel& s = stocks_[stockIndex_.at(code)].q;
      sumLast += s.lastPrice;
      sumPrev += s.prevPrice;
      up += s.lastPrice > s.prevPrice;
      down += s.lastPrice < s.prevPrice;
      freq += s.frequency;
      volume += s.volume;
      value += s.value;
    }
    // Prices are summed without weights. Sums of 10,200 now and 10,000 before give 1.02, which
    // takes a previous level of 7,000,000 to 7,140,000.
    const double ratio = sumPrev ? double(sumLast) / double(sumPrev) : 1.0;
    const qint64 level = qRound64(double(info.prevLevel) * ratio);
    q.prevPrice = info.prevLevel;
    q.lastPrice = level;
    // An open of 0 marks an index without a level yet. Without this start the low would stay at 0.
    if (q.openPrice == 0) q.openPrice = q.highPrice = q.lowPrice = level;
    q.highPrice = std::max(q.highPrice, level);
    q.lowPrice = std::min(q.lowPrice, level);
    q.change = level - info.prevLevel;
    // Thousandths of a percent, ten times finer than for stocks: 140,000 on 7,000,000 gives 2000,
    // or 2%.
    q.changePercent = info.prevLevel ? q.change * 100000 / info.prevLevel : 0;
    q.frequency = freq;
    q.volume = volume;
    q.value = value;
    q.up = up;
    q.down = down;
    q.marketValue = qRound64(double(info.baseMarketValue) * ratio);
    if (q == indices_[k]) continue;
    indices_[k] = q;
    pushIfWatched(QStringLiteral("ID.") + q.indexCode, wrap(kIndexQuote, encodeIndexQuote(q)));
  }
}

bool MarketFeed::isWatched(const QString& key) const {
  return exchange_.stomp().subscriberCount(QStringLiteral("/topic/REALTIME/") + key) > 0;
}

// The package is already built when it arrives here; a caller that wants to spare that work asks
// isWatched() first.
void MarketFeed::pushIfWatched(const QString& key, const QByteArray& package) {
  if (isWatched(key)) exchange_.pushRealtime(key, package);
}

void MarketFeed::startTicking(std::chrono::milliseconds interval) {
  // Created and connected once, so starting again changes the interval and does not double the
  // steps.
  if (!timer_) {
    timer_ = new QTimer(this);
    connect(timer_, &QTimer::timeout, this, [this] { step(); });
  }
  timer_->start(interval);
}

void MarketFeed::stopTicking() {
  if (timer_) timer_->stop();
}

bool MarketFeed::ticking() const { return timer_ && timer_->isActive(); }

QByteArray MarketFeed::wrapAs(PackageForm form, int packageId, const QByteArray& body, quint16 status) {
  // Runs only for the two compressed forms; the others take the body as it is.
  auto snappyBlock = [&] {
    std::string out;
    snappy::Compress(body.constData(), size_t(body.size()), &out);
    return QByteArray(out.data(), qsizetype(out.size()));
  };
  switch (form) {
    case PackageForm::Plain: return PackageEnvelope::buildPlain(packageId, body, status);
    case PackageForm::Encrypted: return PackageEnvelope::buildEncrypted(packageId, body, status);
    case PackageForm::Compressed:
      return PackageEnvelope::buildCompressed(packageId, snappyBlock(), PackageChannel::Market, status);
    case PackageForm::EncryptedCompressed:
      return PackageEnvelope::buildEncryptedCompressed(packageId, snappyBlock(), status);
  }
  return {};
}

QByteArray MarketFeed::encodeQuote(const QuoteModel& q) {
  // The fields that the terminal steps over carry figures too, so that a
  // decoder that reads the wrong field sees a wrong number.
  const qint64 average = q.volume ? q.value / q.volume : q.prevPrice;
  QByteArray b;
  b.reserve(128 + q.stockCode.size());
  b += E::encodeStringField(q.stockCode) + E::encodeStringField(q.board);
  b += E::set32(average);            // 3
  b += E::set32(q.prevPrice);        // 4
  b += E::set32(q.highPrice);        // 5
  b += E::set32(q.lowPrice);         // 6
  b += E::set32(q.lastPrice);        // 7
  b += E::set32(q.change);           // 8
  b += E::set32(q.changePercent);    // 9
  b += E::set32(q.openPrice);        // 10
  b += E::set32(q.highPrice);        // 11
  b += E::set32(q.lowPrice);         // 12
  b += E::set32(0);                  // 13
  b += E::set32(q.frequency);        // 14
  b += E::set64(q.volume);           // 15
  b += E::set64(q.value);            // 16
  // Derived from the volume by fixed fractions, not counted from trades.
  b += E::set64(q.volume / 3);       // 17
  b += E::set64(q.volume / 4);       // 18
  b += E::set32(q.bidPrice);         // 19
  b += E::set64(q.volume ? 5000 : 0);  // 20
  b += E::set32(q.offerPrice);       // 21
  b += E::set64(q.volume ? 7000 : 0);  // 22
  b += E::set32(q.iep);              // 23
  b += E::set64(q.iev);              // 24
  return b;
}

// Fields without a figure are still written as zeros of their full width, because a shorter body
// would shift every later field, such as the market value at 18.
QByteArray MarketFeed::encodeIndexQuote(const IndexQuoteModel& q) {
  QByteArray b = E::encodeStringField(q.indexCode);
  b += E::set32(0);              // 2
  b += E::set32(q.lastPrice);    // 3
  b += E::set32(q.prevPrice);    // 4
  b += E::set32(q.openPrice);    // 5
  b += E::set32(q.highPrice);    // 6
  b += E::set32(q.lowPrice);     // 7
  b += E::set32(q.change);       // 8
  b += E::set32(q.changePercent);  // 9
  b += E::set32(q.frequency);    // 10
  b += E::set64(q.volume);       // 11
  b += E::set64(q.value);        // 12
  b += E::set32(q.up);           // 13
  b += E::set32(q.down);         // 14
  b += E::set32(0);              // 15
  b += E::set32(0);              // 16
  b += E::set64(0);              // 17
  b += E::set64(q.marketValue);  // 18
  b += E::set32(0) + E::set32(0);  // 19, 20
  b += E::set64(0) + E::set64(0) + E::set64(0) + E::set64(0);  // 21 to 24
  return b;
}

}  // namespace tiller::exchange
