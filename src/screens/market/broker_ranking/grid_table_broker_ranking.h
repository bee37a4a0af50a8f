#pragma once
// The broker grids of the two broker-ranking windows:
//   GridTableBrokerRanking           every broker's totals over a period
//   BuyStockBrokerRankingGridTable   the buyers of one stock
//   SellStockBrokerRankingGridTable  its sellers
// Broker names and nationalities come from the broker master list in memory;
// a broker it lacks shows its code plain, without a name.

#include "core/model/market_models.h"
#include "ui/tables/grid_builder_lite.h"
#include "ui/theme/global_style.h"

namespace tiller {

class GridTableBrokerRanking : public GridBuilderLite<ArrayBrokerRanking> {
 public:
  static GridStyle gridStyle();
  // The broker's name ("" when the master list lacks it) and the colour of its code.
  static QString brokerName(const QString& code);
  static QColor brokerColor(const QString& code);

 protected:
  std::vector<RawGridData> createDataGrid() override;
};

// The buyers or the sellers of one stock; the side names the second column.
class StockBrokerRankingGridTable : public GridBuilderLite<ArrayBuyerBR> {
 public:
  explicit StockBrokerRankingGridTable(bool buyers) : buyers_(buyers) {}

 protected:
  std::vector<RawGridData> createDataGrid() override;

 private:
  bool buyers_;
};

class BuyStockBrokerRankingGridTable : public StockBrokerRankingGridTable {
 public:
  BuyStockBrokerRankingGridTable() : StockBrokerRankingGridTable(true) {}
};

class SellStockBrokerRankingGridTable : public StockBrokerRankingGridTable {
 public:
  SellStockBrokerRankingGridTable() : StockBrokerRankingGridTable(false) {}
};

}  // namespace tiller
