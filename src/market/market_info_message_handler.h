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

#include "core/model/array_stock_code.h"
#include "core/model/window_templates.h"
#include "core/base/enums.h"

#include <QString>
#include <QStringList>

#include <utility>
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

  // One-shot requests: each publishes one package; the reply comes later
  // through the reader, and whoever waits for it runs its own time-out.
  static void stockListRequest();
  static void indexListRequest();
  static void brokerlistRequest();
  static void memberofindexlistRequest(const QString& indexCode);
  static void hashkeyRequest();
  static void sectorListRequest();
  static void parameterRequest(ParameterRequest type);
  static void stockGroupListRequest(const QString& loginId);
  static void stockGroupListMemberRequest(const QStringList& groupNames, const QString& loginId);
  // False when the package could not be built (a text too long for its
  // field): nothing was sent.
  static bool stockGroupListMemberUpdateRequest(const QString& defaultGroupName, const QString& loginId,
                                                const std::vector<std::pair<QString, QStringList>>& groups);
  static void templateGroupListRequest(const QString& loginId);
  static void templateGroupListMemberRequest(const QStringList& templateNames, const QString& loginId);
  static void templateGroupListMemberUpdateRequest(const WindowTemplates& templates,
                                                   const QString& defaultTemplateName, const QString& loginId);
  static void subscribeorUnsubscribedailychartDatasRequest(const QString& board, qint64 number,
                                                           const QString& stockCode);
  static void subscribeorUnsubscribedailyindexchartDatasRequest(const QString& indexCode, qint64 number);
  static void requestbrokerRankings(const QString& fromDate, int rankingType, int sortCode, const QString& toDate,
                                    const QString& board = {}, const QString& stockCode = {});
  static void stockRankingRequest(int rankingType);
};

// Hands every market frame of the connection to the market reader.
void installMarketReader(StompConnection& connection);

}  // namespace tiller
