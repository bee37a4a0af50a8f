/*
 * Parses the '|'-separated text tables once, on first use, into the vectors that every lookup
 * reads. Stocks load before indices, because an index's members are picked by scanning the stocks
 * already loaded. A malformed line or an unknown index member throws during that first use.
 * Nothing changes the vectors afterwards, so pointers from the lookups stay valid.
 */
#include "exchange/market_universe.h"

#include "exchange/market_universe_data.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace tiller::exchange {

namespace {

std::vector<QStringList> records(const char* table, int fields) {
  std::vector<QStringList> out;
  for (const QString& line : QString::fromUtf8(table).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    // Empty fields are kept here, unlike empty lines, so a blank column still counts towards the
    // expected number.
    QStringList f = line.split(QLatin1Char('|'));
    if (f.size() != fields) throw std::logic_error("Market table line with a wrong field count: " + line.toStdString());
    out.push_back(std::move(f));
  }
  return out;
}

}  // namespace

const MarketUniverse& MarketUniverse::instance() {
  static const MarketUniverse u;
  return u;
}

MarketUniverse::MarketUniverse() {
  for (const QStringList& f : records(data::kSectors, 2)) sectors_.push_back({f[0], f[1]});
  for (const QStringList& f : records(data::kStocks, 5))
    stocks_.push_back({f[0], f[1], f[2], f[3], onFraction(f[4].toLongLong())});
  for (const QStringList& f : records(data::kBrokers, 3)) brokers_.push_back({f[0], f[1], f[2]});
  for (const QStringList& f : records(data::kIndices, 5)) {
    // Levels become thousandths, 7185.412 to 7185412; rounding absorbs the floating-point error of
    // the product.
    IndexInfo index{f[0], f[1], qRound64(f[2].toDouble() * 1000), f[3].toLongLong() * 1'000'000'000'000LL, {}};
    const QString members = f[4];
    for (const StockInfo& s : stocks_)
      if (members == QLatin1String("*") || s.listingBoard == members ||
          members == QLatin1String("sector:") + s.sectorId)
        index.members.append(s.code);
    // A misspelt board or sector matches no stock, so it also lands here and is read as a code.
    if (index.members.isEmpty()) {
      // An explicit list: keep the universe's order, so every table agrees.
      const QStringList wanted = members.split(QLatin1Char(' '), Qt::SkipEmptyParts);
      for (const StockInfo& s : stocks_)
        if (wanted.contains(s.code)) index.members.append(s.code);
      // A code listed twice fails too: it counts twice in wanted but is appended once.
      if (index.members.size() != wanted.size())
        throw std::logic_error("Index member not in the stock table: " + index.code.toStdString());
    }
    indices_.push_back(std::move(index));
  }
}

const StockInfo* MarketUniverse::stock(const QString& code) const {
  for (const StockInfo& s : stocks_)
    if (s.code == code) return &s;
  return nullptr;
}

const IndexInfo* MarketUniverse::index(const QString& code) const {
  for (const IndexInfo& i : indices_)
    if (i.code == code) return &i;
  return nullptr;
}

const std::vector<std::pair<qint64, qint64>>& MarketUniverse::priceFractions() {
  static const std::vector<std::pair<qint64, qint64>> table{{0, 1}, {200, 2}, {500, 5}, {2000, 10}, {5000, 25}};
  return table;
}

qint64 MarketUniverse::priceFraction(qint64 price) {
  qint64 step = 1;
  // The last level reached wins, so the table must stay ascending: 1020 passes 0, 200 and 500 and
  // gets 5.
  for (const auto& [from, fraction] : priceFractions())
    if (price >= from) step = fraction;
  return step;
}

qint64 MarketUniverse::onFraction(qint64 price) {
  if (price < 1) return 1;
  const qint64 step = priceFraction(price);
  const qint64 down = price - price % step;
  // Halves round up: with step 25, 5012 gives 5000 and 5013 gives 5025.
  const qint64 snapped = price % step * 2 >= step ? down + step : down;
  // Rounding up can cross into the next level, whose step is coarser.
  return snapped % priceFraction(snapped) == 0 ? snapped : down;
}

}  // namespace tiller::exchange
