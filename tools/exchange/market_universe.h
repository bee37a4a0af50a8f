#pragma once
// The test exchange's market: real Indonesian ticker codes with names,
// sectors, listing boards and believable previous closes, the indices
// COMPOSITE, LQ45, JII, IDX30 and MBX with their members, the sectors and the
// member brokers, and the exchange's price fractions. Kept as data so that
// every server-side table (quotes, master data, rankings) reads the same.

#include <QString>
#include <QStringList>

#include <vector>

namespace tiller::exchange {

struct SectorInfo {
  QString id;        // IDX industrial classification letter, "A" .. "K"
  QString name;      // "Energy", "Financials", ...
};

struct StockInfo {
  QString code;
  QString name;
  QString sectorId;  // SectorInfo::id
  QString listingBoard;  // "Main", "Development", "Acceleration"
  qint64 prevClose = 0;  // rupiah, on the price fraction of its level
};

struct IndexInfo {
  QString code;
  QString name;
  qint64 prevLevel = 0;         // thousandths of a point
  qint64 baseMarketValue = 0;   // rupiah at the previous close
  QStringList members;          // stock codes, in the universe's order
};

struct BrokerInfo {
  QString code;  // two letters
  QString name;
  QString type;  // "Local" or "Foreign"
};

class MarketUniverse {
 public:
  static const MarketUniverse& instance();

  const std::vector<StockInfo>& stocks() const { return stocks_; }
  const std::vector<IndexInfo>& indices() const { return indices_; }
  const std::vector<SectorInfo>& sectors() const { return sectors_; }
  const std::vector<BrokerInfo>& brokers() const { return brokers_; }
  const StockInfo* stock(const QString& code) const;
  const IndexInfo* index(const QString& code) const;

  static constexpr int kLotSize = 100;
  // The price step that applies at a price: 1 below 200, 2 below 500, 5
  // below 2,000, 10 below 5,000, then 25.
  static qint64 priceFraction(qint64 price);
  // The nearest price on the fraction of its level (at least 1).
  static qint64 onFraction(qint64 price);
  // The fraction table as (lowest price of the level, step), ascending.
  static const std::vector<std::pair<qint64, qint64>>& priceFractions();

 private:
  MarketUniverse();
  std::vector<StockInfo> stocks_;
  std::vector<IndexInfo> indices_;
  std::vector<SectorInfo> sectors_;
  std::vector<BrokerInfo> brokers_;
};

}  // namespace tiller::exchange
