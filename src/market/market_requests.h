#pragma once
// Builders of the market request packages and the real-time keys. Every
// body begins with the client tag as a text field; the header is plain
// (flags 0, total length 18 + body). Market requests are never enciphered.

#include "core/model/array_stock_code.h"

#include <QByteArray>
#include <QString>

namespace tiller {

inline constexpr int kPackageRunningTrade = 7;
inline constexpr int kPackageOrderBook = 10;
inline constexpr int kPackageTradeBook = 11;
inline constexpr int kPackageBrokerSummary = 12;
inline constexpr int kPackageHeartbeat = 65535;

// Throws FormatError for a stock item without code or board.
void requireStockItem(const ArrayStockCode& item);

// Packages 10, 11 and 12: client tag, subscribe byte, code, board (no length).
QByteArray createOrderBookRequest(const QString& clientTag, bool subscribe, const ArrayStockCode& item);
QByteArray createTradebookMessage(const QString& clientTag, const ArrayStockCode& item, bool subscribe);
QByteArray createBrokerSummaryMessage(const QString& clientTag, const ArrayStockCode& item, bool subscribe);
// Package 65535: the client tag alone.
QByteArray createHeartbeatRequest(const QString& clientTag);

// Real-time keys: "QT." / "RT." + code + "." + board; the order-book,
// trade-book, broker-summary and index keys come from EncoderMessage.
QString formatRoutingKeyQuote(const ArrayStockCode& item);
QString formatRoutingKeyRunningTrade(const ArrayStockCode& item);
inline const QString kRoutingKeyAllRunningTrades = QStringLiteral("RT.*.*");

}  // namespace tiller
