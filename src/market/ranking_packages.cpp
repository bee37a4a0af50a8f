/*
 * Decodes broker rankings and stock rankings and passes them on by two routes. Broker rankings go
 * to the real-time store through toStore, in the form chosen by the type byte; stock rankings go
 * to StockRankingDataService. The install function adds the opposite direction, registering the
 * sender for stock ranking requests and the failure handler.
 */
#include "market/ranking_packages.h"

#include "core/base/service_registry.h"
#include "core/bridge/stock_ranking_requests.h"
#include "core/service/error_code_handler.h"
#include "core/service/stock_ranking_data_service.h"
#include "core/wire/encoder_message.h"
#include "market/package_reading.h"
#include "market/market_info_message_handler.h"

namespace tiller {

namespace {

// 24 + 8 + 24 = 56 bytes of figures after the code in a stock ranking row.
constexpr qsizetype kStockRankingFigures = 6 * 4 + 2 * 4 + 3 * 8;

// Frequency takes eight bytes here, but four in the quote packages.
ArrayBuyerBR readBrokerOfStock(ByteToObject& r) {
  ArrayBuyerBR b;
  b.brokerCode = r.readString();
  b.averagePrice = r.encrypt4();
  b.frequency = r.encrypt8();
  b.volume = r.encrypt8();
  b.value = r.encrypt8();
  return b;
}

// Three groups of total, buy and sell, each as frequency, volume and value. These nine reads are
// the 9 * 8 in the row size given to readRows, so change them together.
ArrayBrokerRanking readBrokerTotals(ByteToObject& r) {
  ArrayBrokerRanking b;
  b.brokerCode = r.readString();
  b.totalFrequency = r.encrypt8();
  b.totalVolume = r.encrypt8();
  b.totalValue = r.encrypt8();
  b.buyFrequency = r.encrypt8();
  b.buyVolume = r.encrypt8();
  b.buyValue = r.encrypt8();
  b.sellFrequency = r.encrypt8();
  b.sellVolume = r.encrypt8();
  b.sellValue = r.encrypt8();
  return b;
}

class MarketStockRankingRequests : public StockRankingRequests {
 public:
  void stockRankingRequest(int rankingType) override { MarketInfoMessageHandler::stockRankingRequest(rankingType); }
};

}  // namespace

BrokerRankingReply decodeBrokerRanking(const QByteArray& package) {
  ByteToObject r(package, EncoderMessage::kHeaderSize);
  const int type = r.encrypt1();
  r.skip(1);
  // The period is kept so that a window can tell the reply to its latest request.
  const qint64 from = r.encrypt4();
  const qint64 to = r.encrypt4();
  if (type == 0) {
    BrokerRankingModel m;
    m.fromDate = from;
    m.toDate = to;
    m.listArrayBrokerRanking = readRows(r, 2 + 9 * 8, readBrokerTotals);
    return m;
  }
  if (type == 1) {
    BrokerRankingByStockModel m;
    m.fromDate = from;
    m.toDate = to;
    // The mask keeps the board number between 0 and 255.
    m.board = r.encrypt1() & 0xFF;
    m.stockCode = r.readString();
    // Buyers and sellers have the same row layout, so only their order tells them apart. The
    // smallest row is 2 + 4 + 24 = 30 bytes, the 2 being the length of an empty code: with 300
    // bytes left, a count of 1000 reserves space for 10 rows.
    m.listArrayBrokerRankingBuyer = readRows(r, 2 + 4 + 3 * 8, readBrokerOfStock);
    m.listArrayBrokerRankingSeller = readRows(r, 2 + 4 + 3 * 8, readBrokerOfStock);
    return m;
  }
  return std::monostate();
}

void brokerRankingPKG(const QByteArray& package) {
  // The reply is local, so its lists can be moved to the store instead of copied. An unknown type
  // holds monostate and matches neither branch.
  BrokerRankingReply reply = decodeBrokerRanking(package);
  if (auto* all = std::get_if<BrokerRankingModel>(&reply))
    toStore(std::move(*all), &HandleStreamDataController::handleStreamDataBrokerRankingAll);
  else if (auto* byStock = std::get_if<BrokerRankingByStockModel>(&reply))
    toStore(std::move(*byStock), &HandleStreamDataController::handleStreamDataBrokerRankingByStock);
}

StockRankingModel StockRankingPKG::_decode(const QByteArray& package) {
  ByteToObject r(package, EncoderMessage::kHeaderSize);
  StockRankingModel m;
  r.skip(1);
  m.rankingType = r.encrypt1();
  m.rows = readRows(r, 2 + kStockRankingFigures, [](ByteToObject& r) {
    ArrayStockRankingModel row{r.readString()};
    // Only the code is kept, but the figures must be stepped over so that the next row starts at
    // its own code.
    r.skip(kStockRankingFigures);
    return row;
  });
  return m;
}

void StockRankingPKG::onSuccess(const QByteArray& package) {
  // The service is looked up before decoding, so without one a short body raises no RangeError,
  // unlike in brokerRankingPKG.
  auto* service = StockRankingDataService::find();
  if (!service) return;
  service->onRequestSuccess(_decode(package));
}

void StockRankingPKG::onFailed() { (void)StockRankingDataService::find(); }

void installStockRanking() {
  registry().put<StockRankingRequests>(std::make_shared<MarketStockRankingRequests>());
  ErrorPopup::setFailureHandler(kPackageStockRanking, [](int, const QString&) { StockRankingPKG::onFailed(); });
}

}  // namespace tiller
