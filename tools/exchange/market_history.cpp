/*
 * Invents past trading days for every stock and answers chart and ranking requests from them
 * together with today's live figures. Nothing is stored: stockDays() rebuilds the days on each
 * call, walking back from the previous close with a generator seeded by stock code and date, so
 * charts and rankings draw on the same prints. Index charts are summed from the members' days, and
 * broker rankings from the prints' buyers and sellers. Today is never among the generated days; it
 * comes from MarketFeed and MarketDetail and is added separately.
 */
#include "exchange/market_history.h"

#include "core/wire/byte_to_object.h"
#include "core/wire/codec_errors.h"
#include "core/text/string_formatters.h"
#include "core/wire/encoder_message.h"
#include "exchange/exchange.h"
#include "exchange/market_detail.h"
#include "exchange/market_feed.h"
#include "exchange/market_universe.h"
#include "exchange/master_data.h"

#include <algorithm>
#include <map>

namespace tiller::exchange {

namespace {

using E = EncoderMessage;

constexpr int kDailyChart = 38;
constexpr int kDailyIndexChart = 42;
constexpr int kStockRanking = 46;
constexpr int kBrokerRanking = 55;
// Upper bound of a stock ranking, whatever number of rows a request asks for.
constexpr int kMaxRankingRows = 100;

// Dates in this form compare in calendar order as plain numbers, which daysIn() and todayIn() rely
// on.
qint64 yyyymmdd(const QDate& d) { return StringFormatters::formatDateyyyymmddtoInt(d.startOfDay()); }

// A small generator of its own per name and day: the same figures on every request.
class Draw {
 public:
  // The hash seed is fixed at 0 so that the figures do not depend on Qt's per-process seed. The
  // multiplication spreads neighbouring dates over all 64 bits.
  Draw(const QString& name, const QDate& date)
      : state_(qHash(name, 0) ^ (quint64(yyyymmdd(date)) * 0x9E3779B97F4A7C15ULL)) {}
  // The SplitMix64 step; the overflow of the unsigned sums and products is part of it. Results
  // depend on the order of calls, so a draw added in the middle of stockDays() changes every later
  // figure of that day.
  quint64 next() {
    quint64 z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // lo..hi, both included.
  qint64 between(qint64 lo, qint64 hi) { return lo + qint64(next() % quint64(hi - lo + 1)); }
  // A broker of the universe; some are busier than others.
  int broker() {
    // Taking the smaller of two draws favours the front of the list: of 10 brokers the first comes
    // up 19 times in 100, the last once.
    const qint64 n = qint64(MarketUniverse::instance().brokers().size());
    return int(std::min(between(0, n - 1), between(0, n - 1)));
  }

 private:
  quint64 state_;
};

// The step size is looked up again after each step, as it may change with the price.
qint64 stepsAway(qint64 price, qint64 steps) {
  for (qint64 i = 0; i < steps; ++i) price += MarketUniverse::priceFraction(price);
  return price;
}
// Stops at 1, so the result never reaches 0. The size is looked up at price - 1, as for the bids
// of the live feed.
qint64 stepsBelow(qint64 price, qint64 steps) {
  for (qint64 i = 0; i < steps && price > 1; ++i) price -= MarketUniverse::priceFraction(price - 1);
  return price;
}

ArrayDailyChartIndexDataModel todayPoint(qint64 open, qint64 high, qint64 low, qint64 close, qint64 frequency,
                                         qint64 volume, qint64 value) {
  return {yyyymmdd(QDate::currentDate()), open, high, low, close, frequency, volume, value};
}

// The number of points goes first. Volume and value take 64 bits, the other fields 32.
QByteArray encodePoints(const std::vector<ArrayDailyChartIndexDataModel>& points) {
  QByteArray b = E::set32(qint64(points.size()));
  for (const auto& p : points)
    b += E::set32(p.date) + E::set32(p.open) + E::set32(p.high) + E::set32(p.low) + E::set32(p.close) +
         E::set32(p.frequency) + E::set64(p.volume) + E::set64(p.value);
  return b;
}

// Gathers a broker's generated days and live day in one sum, buy and sell kept apart.
struct Totals {
  MarketDetail::BrokerDay day;
  void add(const MarketDetail::BrokerDay& d) {
    // Each pair ties a source side to its own target, so one loop body serves both sides without
    // mixing them.
    for (auto [from, to] : {std::pair{&d.buy, &day.buy}, std::pair{&d.sell, &day.sell}}) {
      to->frequency += from->frequency;
      to->volume += from->volume;
      to->value += from->value;
    }
  }
};

// Adds a past day's trades to the brokers' figures.
void addPrints(std::map<QString, Totals>& brokers, const std::vector<MarketHistory::Print>& prints) {
  const auto& universe = MarketUniverse::instance().brokers();
  // Every print counts twice, once for its buyer and once for its seller, so over all brokers buys
  // equal sells. Buyer and seller are positions in the universe's broker list; a broker seen for
  // the first time starts from zero.
  for (const auto& p : prints) {
    brokers[universe[size_t(p.buyer)].code].day.buy.add(p.trades, p.volume, p.price);
    brokers[universe[size_t(p.seller)].code].day.sell.add(p.trades, p.volume, p.price);
  }
}

bool regularBoardCounts(const QString& board) {
  // True for everything but TN and NG, so a request that names no board is answered with the
  // regular board's figures.
  return board == QLatin1String("RG") || (board != QLatin1String("TN") && board != QLatin1String("NG"));
}

}  // namespace

MarketHistory::MarketHistory(Exchange& exchange) : exchange_(exchange) {
  // Copied once, so the master data has to be loaded before this object is made. The dates must
  // have the form that yyyymmdd() gives, since isTradingDay() looks them up by it.
  for (const auto& h : exchange_.masterData().tables.holidays) holidays_.insert(h.date);
  registerHandlers();
}

bool MarketHistory::isTradingDay(const QDate& date) const {
  // Qt counts Monday as 1, so up to 5 is a weekday.
  return date.dayOfWeek() <= 5 && !holidays_.count(yyyymmdd(date));
}

// Newest first, starting from yesterday. A negative n gives an empty list, which the charts use
// when they ask for days - 1 with no days wanted.
std::vector<QDate> MarketHistory::pastTradingDays(int n) const {
  std::vector<QDate> days;
  n = std::clamp(n, 0, kMaxDays);
  for (QDate d = QDate::currentDate().addDays(-1); int(days.size()) < n; d = d.addDays(-1))
    if (isTradingDay(d)) days.push_back(d);
  return days;
}

// Each close is derived from that of the next newer day, so the list has to start at the last
// trading day and have no gaps. A day left out would shift the closes of all older ones.
std::vector<MarketHistory::Day> MarketHistory::stockDays(const StockInfo& stock,
                                                         const std::vector<QDate>& newestFirst) const {
  std::vector<Day> days;
  days.reserve(newestFirst.size());
  qint64 close = stock.prevClose;  // the last trading day closed at the previous close
  for (const QDate& date : newestFirst) {
    // Seeded per day, so a day's draws do not depend on how many days were asked for.
    Draw draw(stock.code, date);
    Day day;
    day.date = date;
    day.close = close;
    // Within 1.5% of the close: 2000 with a draw of -15 gives 1970 before rounding.
    day.open = MarketUniverse::onFraction(close * (1000 + draw.between(-15, 15)) / 1000);
    // high and low only bound the random prices, zero to three steps outside open and close. The
    // day's own extremes are taken from the prints.
    const qint64 high = stepsAway(std::max(day.open, close), draw.between(0, 3));
    const qint64 low = stepsBelow(std::min(day.open, close), draw.between(0, 3));
    // At least 6, so the print at the open and the one at the close are always two different ones.
    const int count = int(draw.between(6, 14));
    day.high = day.low = day.open;
    for (int i = 0; i < count; ++i) {
      Print p;
      // The first print sets the open and the last one the close; those between fall anywhere in
      // the band, rounded to a valid step.
      p.price = i == 0 ? day.open : i == count - 1 ? close : MarketUniverse::onFraction(draw.between(low, high));
      p.volume = draw.between(1, 400) * MarketUniverse::kLotSize;
      // The same rule as in MarketFeed::trade(), so past and live frequencies compare.
      p.trades = 1 + p.volume / 5000;
      p.buyer = draw.broker();
      // Draws until the seller differs from the buyer, which takes a universe of at least two
      // brokers.
      do p.seller = draw.broker();
      while (p.seller == p.buyer);
      day.high = std::max(day.high, p.price);
      day.low = std::min(day.low, p.price);
      day.frequency += p.trades;
      day.volume += p.volume;
      day.value += p.volume * p.price;
      day.prints.push_back(p);
    }
    // One more draw of this day then sets the close of the day before: 2000 with a draw of 25
    // gives 2000 * 1000 / 1025 = 1951 before rounding.
    days.push_back(std::move(day));
    // The day before closed within a few percent of this one.
    close = std::max<qint64>(1, MarketUniverse::onFraction(close * 1000 / (1000 + draw.between(-25, 25))));
  }
  return days;
}

// days includes today: 5 gives four past days and the live one. An unknown stock gives no points.
std::vector<ArrayDailyChartIndexDataModel> MarketHistory::stockChart(const QString& code, int days) const {
  const StockInfo* info = MarketUniverse::instance().stock(code);
  const auto q = exchange_.market().quote(code);
  if (!info || !q) return {};
  std::vector<ArrayDailyChartIndexDataModel> points;
  const auto past = stockDays(*info, pastTradingDays(days - 1));
  // The days come newest first, the chart runs from oldest to newest.
  for (auto d = past.rbegin(); d != past.rend(); ++d)
    points.push_back({yyyymmdd(d->date), d->open, d->high, d->low, d->close, d->frequency, d->volume, d->value});
  // With 0 days not even today is sent. Otherwise the live point closes the chart, whatever day of
  // the week it is.
  if (days > 0)
    points.push_back(
        todayPoint(q->openPrice, q->highPrice, q->lowPrice, q->lastPrice, q->frequency, q->volume, q->value));
  return points;
}

std::vector<ArrayDailyChartIndexDataModel> MarketHistory::indexChart(const QString& code, int days) const {
  const MarketUniverse& u = MarketUniverse::instance();
  const IndexInfo* info = u.index(code);
  const auto q = exchange_.market().indexQuote(code);
  if (!info || !q) return {};
  // sum[i] belongs to dates[i], newest first, and so do the entries of every member's days.
  const std::vector<QDate> dates = pastTradingDays(days - 1);
  // The level follows the members' prices as the live level does.
  std::vector<Day> sum(dates.size());
  qint64 prevSum = 0;
  for (const QString& member : info->members) {
    const StockInfo* s = u.stock(member);
    if (!s) continue;
    prevSum += s->prevClose;
    const auto memberDays = stockDays(*s, dates);
    // Highs are added as if all members peaked together, so the index high is an upper bound and
    // the low a lower one.
    for (size_t i = 0; i < dates.size(); ++i) {
      const Day& d = memberDays[i];
      sum[i].open += d.open;
      sum[i].high += d.high;
      sum[i].low += d.low;
      sum[i].close += d.close;
      sum[i].frequency += d.frequency;
      sum[i].volume += d.volume;
      sum[i].value += d.value;
    }
  }
  // Members at 9,800 against a previous 10,000 turn a level of 7,000,000 into 6,860,000. The
  // newest past day closes at exactly prevLevel, because its members close at prevClose.
  auto level = [&](qint64 prices) {
    return prevSum ? qRound64(double(info->prevLevel) * double(prices) / double(prevSum)) : info->prevLevel;
  };
  std::vector<ArrayDailyChartIndexDataModel> points;
  // Tests before it decrements, so the unsigned index runs down to 0 without wrapping.
  for (size_t i = dates.size(); i-- > 0;) {
    const Day& d = sum[i];
    points.push_back({yyyymmdd(dates[i]), level(d.open), level(d.high), level(d.low), level(d.close), d.frequency,
                      d.volume, d.value});
  }
  if (days > 0)
    points.push_back(
        todayPoint(q->openPrice, q->highPrice, q->lowPrice, q->lastPrice, q->frequency, q->volume, q->value));
  return points;
}

// ------------------------------------------------------------ rankings

std::vector<QDate> MarketHistory::daysIn(qint64 from, qint64 to) const {
  std::vector<QDate> days;
  if (from > to) return days;
  for (const QDate& d : pastTradingDays(kMaxDays)) {
    // The list runs backwards in time, so the first day before the period ends the search. Days
    // after the period stay in, and callers have to skip those later than to.
    if (yyyymmdd(d) < from) break;
    days.push_back(d);  // the walk back needs the days after the period too
  }
  return days;
}

// Asked separately because daysIn() never contains today.
bool MarketHistory::todayIn(qint64 from, qint64 to) {
  const qint64 today = yyyymmdd(QDate::currentDate());
  return from <= today && today <= to;
}

BrokerRankingModel MarketHistory::brokerRanking(qint64 from, qint64 to) const {
  std::map<QString, Totals> brokers;
  // Every stock's days are rebuilt for this, so the work grows with stocks times days.
  const std::vector<QDate> days = daysIn(from, to);
  if (!days.empty())
    for (const StockInfo& s : MarketUniverse::instance().stocks())
      for (const Day& d : stockDays(s, days))
        if (yyyymmdd(d.date) <= to) addPrints(brokers, d.prints);
  if (todayIn(from, to))
    for (const auto& [code, day] : exchange_.marketDetail().brokerActivity()) brokers[code].add(day);

  BrokerRankingModel m;
  m.fromDate = from;
  m.toDate = to;
  // The totals add both sides, so a trade between two brokers shows in the total of each.
  for (const auto& [code, t] : brokers) {
    const auto& b = t.day.buy;
    const auto& s = t.day.sell;
    m.listArrayBrokerRanking.push_back({code, b.frequency + s.frequency, b.volume + s.volume, b.value + s.value,
                                        b.frequency, b.volume, b.value, s.frequency, s.volume, s.value});
  }
  // The map hands the brokers over in code order, and the stable sort keeps that order among equal
  // values.
  std::stable_sort(m.listArrayBrokerRanking.begin(), m.listArrayBrokerRanking.end(),
                   [](const auto& a, const auto& b) { return a.totalValue > b.totalValue; });
  return m;
}

BrokerRankingByStockModel MarketHistory::brokerRankingByStock(const QString& code, const QString& board, qint64 from,
                                                              qint64 to) const {
  // What the reply repeats of its request.
  BrokerRankingByStockModel m;
  m.fromDate = from;
  m.toDate = to;
  // The same numbers as the board byte of the request; 255 stands for no known board.
  m.board = board == QLatin1String("RG") ? 0 : board == QLatin1String("TN") ? 1 : board == QLatin1String("NG") ? 2 : 255;
  m.stockCode = code;
  const StockInfo* stock = MarketUniverse::instance().stock(code);
  // Only the regular board trades in this market.
  if (!stock || !regularBoardCounts(board)) return m;
  std::map<QString, Totals> brokers;
  const std::vector<QDate> days = daysIn(from, to);
  for (const Day& d : stockDays(*stock, days))
    if (yyyymmdd(d.date) <= to) addPrints(brokers, d.prints);
  if (todayIn(from, to))
    for (const auto& [broker, day] : exchange_.marketDetail().brokerActivity(code, QStringLiteral("RG")))
      brokers[broker].add(day);
  // A side without volume is left out, so a broker that only bought appears among the buyers
  // alone.
  for (const auto& [broker, t] : brokers) {
    for (auto [side, list] : {std::pair{&t.day.buy, &m.listArrayBrokerRankingBuyer},
                              std::pair{&t.day.sell, &m.listArrayBrokerRankingSeller}})
      if (side->volume > 0) list->push_back({broker, side->averagePrice(), side->frequency, side->volume, side->value});
  }
  for (auto* list : {&m.listArrayBrokerRankingBuyer, &m.listArrayBrokerRankingSeller})
    std::stable_sort(list->begin(), list->end(), [](const auto& a, const auto& b) { return a.value > b.value; });
  return m;
}

std::vector<QuoteModel> MarketHistory::stockRanking(int rankingType, int count) const {
  std::vector<QuoteModel> quotes;
  // Other types give an empty list, which the handler still sends as a reply with zero rows.
  if (rankingType != 1 && rankingType != 6 && rankingType != 8) return quotes;
  for (const StockInfo& s : MarketUniverse::instance().stocks())
    if (auto q = exchange_.market().quote(s.code)) quotes.push_back(*q);
  auto before = [rankingType](const QuoteModel& a, const QuoteModel& b) {
    switch (rankingType) {
      case 1:  // the most trades
        if (a.frequency != b.frequency) return a.frequency > b.frequency;
        break;
      case 8:
        if (a.changePercent != b.changePercent) return a.changePercent > b.changePercent;
        break;
      // Only type 6 gets here: the lowest change first, the reverse of type 8.
      default:
        if (a.changePercent != b.changePercent) return a.changePercent < b.changePercent;
    }
    // Ties go to the larger value, then to the code. Codes differ between stocks, so the order is
    // the same on every call.
    if (a.value != b.value) return a.value > b.value;
    return a.stockCode < b.stockCode;
  };
  std::sort(quotes.begin(), quotes.end(), before);
  // A negative count gives no rows, and the list is only ever shortened.
  quotes.resize(std::min(quotes.size(), size_t(std::clamp(count, 0, kMaxRankingRows))));
  return quotes;
}

// ------------------------------------------------------------ requests

void MarketHistory::registerHandlers() {
  HandlerTable& table = exchange_.handlers();
  // A malformed request gets no answer.
  auto add = [&](int packageId, std::function<QByteArray(ByteToObject&)> answer) {
    table.add(Channel::Request, quint16(packageId), [this, packageId, answer](RequestContext& ctx, const Request& r) {
      QByteArray body;
      try {
        ByteToObject in(r.package, E::kHeaderSize);
        in.readString();  // the client tag
        body = answer(in);
      } catch (const RangeError&) {
        return;
      }
      // Only a null body means silence. An unknown code or type returns QByteArray() for that.
      if (!body.isNull()) ctx.reply(Channel::Request, exchange_.market().wrap(packageId, body));
    });
  };

  // Code, board (two characters), 0, the caller's number, the days wanted.
  add(kDailyChart, [this](ByteToObject& in) {
    const QString code = in.readString();
    const QString board = in.getAsciiString(2);
    in.skip(1 + 4);
    // Limited before it is narrowed to int. The extra day is today, which kMaxDays does not count.
    const int days = int(std::min<qint64>(in.encrypt4(), kMaxDays + 1));
    if (!exchange_.market().quote(code, board)) return QByteArray();
    // A known stock on TN or NG gets a reply with zero points, not silence.
    const auto points = board == QLatin1String("RG") ? stockChart(code, days) : decltype(stockChart(code, days)){};
    return E::encodeStringField(code) + E::encodeStringField(board) + E::encode1byte(0) + encodePoints(points);
  });
  add(kDailyIndexChart, [this](ByteToObject& in) {
    const QString code = in.readString();
    in.skip(1 + 4);
    const int days = int(std::min<qint64>(in.encrypt4(), kMaxDays + 1));
    if (!exchange_.market().indexQuote(code)) return QByteArray();
    return E::encodeStringField(code) + E::encode1byte(0) + encodePoints(indexChart(code, days));
  });

  // Type, sort code, from, to; for type 1 a board byte when one was given, then the stock.
  add(kBrokerRanking, [this](ByteToObject& in) {
    const int type = in.encrypt1();
    const int sort = in.encrypt1();
    const qint64 from = in.encrypt4();
    const qint64 to = in.encrypt4();
    // Repeats the request's own values at the head of the reply.
    const QByteArray head = E::encode1byte(type) + E::encode1byte(sort) + E::set32(from) + E::set32(to);
    if (type == 0) {
      const BrokerRankingModel m = brokerRanking(from, to);
      QByteArray b = head + E::set32(qint64(m.listArrayBrokerRanking.size()));
      for (const auto& r : m.listArrayBrokerRanking)
        b += E::encodeStringField(r.brokerCode) + E::set64(r.totalFrequency) + E::set64(r.totalVolume) +
             E::set64(r.totalValue) + E::set64(r.buyFrequency) + E::set64(r.buyVolume) + E::set64(r.buyValue) +
             E::set64(r.sellFrequency) + E::set64(r.sellVolume) + E::set64(r.sellValue);
      return b;
    }
    if (type != 1) return QByteArray();
    // With a board byte the text's length word comes one byte later.
    const QByteArray rest = in.package().mid(in.cursor());
    int boardNumber = 255;
    // A match means that a board byte comes first. With one, a four-letter code leaves 7 bytes and
    // the word at 1 is 4, equal to 7 - 3. Without one there are 6 bytes, and the word mixes the
    // length's low byte with the first letter: 0x0441 for "A", not 3. The byte is consumed only on
    // a match, so readString() starts at the length either way.
    if (rest.size() >= 3 && (uchar(rest[1]) << 8 | uchar(rest[2])) == rest.size() - 3) boardNumber = in.encrypt1();
    const QString code = in.readString();
    const QString board = boardNumber == 0 ? QStringLiteral("RG") : boardNumber == 1 ? QStringLiteral("TN")
                          : boardNumber == 2 ? QStringLiteral("NG")
                                             : QString();
    const BrokerRankingByStockModel m = brokerRankingByStock(code, board, from, to);
    QByteArray b = head + E::encode1byte(boardNumber) + E::encodeStringField(code);
    // Buyers first, then sellers, each list with its own count.
    for (const auto* list : {&m.listArrayBrokerRankingBuyer, &m.listArrayBrokerRankingSeller}) {
      b += E::set32(qint64(list->size()));
      for (const auto& r : *list)
        b += E::encodeStringField(r.brokerCode) + E::set32(r.averagePrice) + E::set64(r.frequency) +
             E::set64(r.volume) + E::set64(r.value);
    }
    return b;
  });

  // 0, the ranking type, the rows wanted.
  add(kStockRanking, [this](ByteToObject& in) {
    in.skip(1);
    const int type = in.encrypt1();
    // Limited before narrowing; the reply carries the number of rows really sent, which may be
    // smaller.
    const int count = int(std::min<qint64>(in.encrypt4(), kMaxRankingRows));
    const auto quotes = stockRanking(type, count);
    QByteArray b = E::encode1byte(0) + E::encode1byte(type) + E::set32(qint64(quotes.size()));
    // The order of fields differs from MarketFeed::encodeQuote(), and the average at the end is 0
    // without volume, where the quote falls back to the previous price.
    for (const QuoteModel& q : quotes)
      b += E::encodeStringField(q.stockCode) + E::set32(q.lastPrice) + E::set32(q.prevPrice) +
           E::set32(q.openPrice) + E::set32(q.highPrice) + E::set32(q.lowPrice) + E::set32(q.frequency) +
           E::set32(q.change) + E::set32(q.changePercent) + E::set64(q.volume) + E::set64(q.value) +
           E::set64(q.volume ? q.value / q.volume : 0);
    return b;
  });
}

}  // namespace tiller::exchange
