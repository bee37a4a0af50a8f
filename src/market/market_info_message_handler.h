#pragma once
// The one way the terminal asks the market side of the server for anything.
// Each operation reads the client tag, builds its package (so a bad item
// stops it before anything is sent), then acts by bind kind:
//   BIND         publish the package, then subscribe each real-time key
//   UNBIND       unsubscribe each key; nothing is sent, the server is not told
//   REQUESTONLY  publish the package; no key is touched
// Keys are counted by the connection: one server subscription serves every
// window that binds the same instrument. Codes that go into keys are checked
// (no CR, LF, NUL, ':' or '/'); an operation with a bad one does nothing.
// Nothing is returned or reported to the caller.

#include "core/array_stock_code.h"
#include "core/enums.h"

#include <QString>

#include <vector>

namespace tiller {

class StompConnection;

class MarketInfoMessageHandler {
 public:
  // The registered connection, or nullptr (then a publish is dropped).
  static StompConnection* connection();
  static QString clientTag();

  // Package 9 with every stock; "QT." key of each, in list order.
  static void subscribeorUnsubscribeQuoteRequest(BindType bindType, const std::vector<ArrayStockCode>& items);
  // Package 8 with every index; "ID." key of each non-empty code.
  static void subscribeorUnsubscribeIndexRequest(BindType bindType, const std::vector<ArrayIndexCode>& items);
  // Package 8 with one index; its "ID." key even when the code is empty.
  static void singleSubscribeorUnsubscribeIndexRequest(const QString& indexCode, BindType bindType);
  // Packages 10, 11 and 12 with their "OB.", "TB." and "BS." keys.
  static void subscribeorUnsubscribeOrderBookRequest(BindType bindType, const ArrayStockCode& item);
  static void subscribeorUnsubscribeTradeBookRequest(const ArrayStockCode& item, BindType bindType);
  static void subscribeOrUnsubscribeBrokerSummaryRequest(const ArrayStockCode& item, BindType bindType);
  // Running trades exist only as live updates: keys only, no package.
  static void subscribeorUnsubscribeRunningTradeRequest(BindType bindType, const std::vector<ArrayStockCode>& items);
  static void subscribeRunningtraderoutingkey(BindType bindType);  // "RT.*.*"

  // Package 65535; the reply's status bits set the panic mode.
  static void heartbeatRequest();
};

// Hands every market frame of the connection to the market reader.
void installMarketReader(StompConnection& connection);

}  // namespace tiller
