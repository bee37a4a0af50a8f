#pragma once
// Packages 9 (stock quote) and 8 (index quote): request builders and reply
// decoders. A reply carries one instrument; the server answers a request with
// one package per instrument and pushes a fresh one on the instrument's
// real-time key whenever its figures change.

#include "core/model/array_stock_code.h"
#include "core/model/market_models.h"

#include <QByteArray>
#include <vector>

namespace tiller {

inline constexpr int kPackageIndexQuote = 8;
inline constexpr int kPackageQuote = 9;

// Complete packages (plain header included). Throw FormatError for an item
// without code (or, for a stock, board), so nothing half-made is sent.
QByteArray createQuoteRequest(const QString& clientTag, bool subscribe, const std::vector<ArrayStockCode>& items);
QByteArray createIndexRequest(const QString& clientTag, bool subscribe, const std::vector<ArrayIndexCode>& items);

// The record a rebuilt package carries, read from offset 18. Throw
// RangeError when the body is shorter than its layout; extra bytes are ignored.
QuoteModel decodeQuote(const QByteArray& package);
IndexQuoteModel decodeIndexQuote(const QByteArray& package);

// Dispatcher entries: decode, then hand the record to the real-time store.
// A short body throws before the store is touched.
void quoteSubscribe(const QByteArray& package);
void indexquotePKG(const QByteArray& package);

}  // namespace tiller
