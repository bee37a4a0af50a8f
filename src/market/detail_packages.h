#pragma once
// Packages 10 (order book), 11 (trade book) and 12 (broker summary): the
// detail of one stock on one board. Each reply or live push carries the whole
// record, which replaces the stored one of its stock and board. The request
// builders are in market_requests.h.

#include "core/model/market_models.h"

#include <QByteArray>

namespace tiller {

// The record a rebuilt package carries, read from offset 18. Throw
// RangeError when the body is shorter than its layout (a count promising
// more rows than follow included); extra bytes are ignored.
OrderBookModel decodeOrderBook(const QByteArray& package);
TradeBookModel decodeTradeBook(const QByteArray& package);
BrokerSummaryModel decodeBrokerSummary(const QByteArray& package);

// Dispatcher entries: decode, then hand the record to the real-time store.
void orderBookPKG(const QByteArray& package);
void tradebookPKG(const QByteArray& package);
void brokerSummaryPKG(const QByteArray& package);

}  // namespace tiller
