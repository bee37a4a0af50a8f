#include "market/data_proses_market_info.h"

#include "market/detail_packages.h"
#include "market/master_data_packages.h"
#include "market/quote_packages.h"
#include "market/ranking_packages.h"
#include "market/trade_chart_packages.h"
#include "market/template_packages.h"
#include "market/stock_group_packages.h"

#include <QDebug>

#include <array>

namespace tiller {

namespace {

struct Entry {
  int packageId;
  DataProsesMarketInfo::Decoder decoder;  // nullptr: known, dropped
};

// Replies and live updates of the market side. Ids listed without a decoder
// are known packages that this build does not read.
constexpr std::array kTable{
    Entry{3, &stockListPKG},            // stock list
    Entry{4, &indexListPKG},            // index list
    Entry{5, &brokerListPKG},           // broker list
    Entry{6, &memberofindexListPKG},    // members of an index
    Entry{7, &runningTradesPKG},        // running trade
    Entry{8, &indexquotePKG},           // index quote
    Entry{9, &quoteSubscribe},          // stock quote
    Entry{10, &orderBookPKG},           // order book
    Entry{11, &tradebookPKG},           // trade book
    Entry{12, &brokerSummaryPKG},       // broker summary
    Entry{13, nullptr},                 // carries nothing for the terminal
    Entry{14, &hashKeyMasterDataPKG},   // master-data hash keys
    Entry{15, &sectorListPKG},          // sector list
    Entry{16, &realtimeDailychartStock},  // daily chart point of a stock
    Entry{20, nullptr},                 // carries nothing for the terminal
    Entry{35, &StockGroupListPKG::onSuccess},        // watchlist group names
    Entry{36, &StockGroupListMemberPKG::onSuccess},  // watchlist group members
    Entry{37, &updateStockGroupListPKG},             // watchlist save (no body read)
    Entry{38, &dailyChartDataPKG},      // daily chart of a stock
    Entry{42, &dailyindexchartdataPKG}, // daily chart of an index
    Entry{46, &StockRankingPKG::onSuccess},  // stock ranking
    Entry{47, &parameterPKG},           // parameters
    Entry{51, &TemplateGroupNameListPKG::onSuccess},    // window-template names
    Entry{52, &TemplateGroupListMemberPKG::onSuccess},  // window-template windows
    Entry{55, &brokerRankingPKG},       // broker ranking
    Entry{145, &brokerlistfororderPKG}, // broker list with accounts
    Entry{65535, nullptr},              // heartbeat: read by the reader's heartbeat step
};

const Entry* find(int packageId) {
  for (const Entry& e : kTable)
    if (e.packageId == packageId) return &e;
  return nullptr;
}

}  // namespace

void DataProsesMarketInfo::handlePackageid(const QByteArray& package, int packageId) {
  const Entry* e = find(packageId);
  if (!e) {
    qInfo().noquote() << QStringLiteral("DATA DENGAN: ROUTING_KEY: , PACKAGE ID : %1 ").arg(packageId);
    return;
  }
  if (e->decoder) e->decoder(package);
}

DataProsesMarketInfo::Decoder DataProsesMarketInfo::decoderFor(int packageId) {
  const Entry* e = find(packageId);
  return e ? e->decoder : nullptr;
}

bool DataProsesMarketInfo::isKnown(int packageId) { return find(packageId) != nullptr; }

}  // namespace tiller
