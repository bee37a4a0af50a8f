/*
 * Turns market operations into packages to publish and real-time keys to subscribe or unsubscribe.
 * The public methods gather the client tag, a builder and the keys where they apply, and hand them
 * to run, directly or through stockDetail and oneShot. run builds, checks the keys and then acts
 * on the connection, in that order, so bad input stops an operation before it has any effect. No
 * state is kept here: the connection and the client tag are fetched anew for each operation, and
 * the counting of keys is left to the connection.
 */
#include "market/market_info_message_handler.h"

#include "core/wire/codec_errors.h"
#include "core/wire/encoder_message.h"
#include "core/base/global_variables.h"
#include "core/base/service_registry.h"
#include "core/stomp/stomp_connection.h"
#include "core/store/wlog.h"
#include "market/market_requests.h"
#include "market/one_shot_requests.h"
#include "market/quote_packages.h"
#include "market/template_packages.h"
#include "market/read_header_market_info.h"

#include <functional>

namespace tiller {

namespace {

// Builds first (a FormatError stops everything), checks every key (a code
// with a character that would change the destination stops everything), then
// publishes and/or moves the keys by bind kind. False when it stopped.
bool run(BindType bindType, const std::function<QByteArray(bool subscribe)>& build, const QStringList& keys) {
  // Stays empty when there is no builder; the steps below test build, not the package, to decide
  // whether to publish.
  QByteArray package;
  // UNBIND builds its package too, with subscribe false, although it is not published. The build
  // is what rejects a bad item, so an item refused on BIND is refused on UNBIND as well.
  if (build) {
    try {
      package = build(bindType != BindType::UNBIND);
    } catch (const FormatError& e) {
      // Just FormatError ends here as a log line and a false result; another exception type from a
      // builder passes on to the caller.
      WLog::warn(QStringLiteral("Market request not sent: ") + QString::fromUtf8(e.what()));
      return false;
    }
  }
  // The whole list is checked before the first key is used, so a bad third code cannot leave the
  // first two bound.
  for (const QString& key : keys)
    if (!StompConnection::isSafeDestinationPart(key)) {
      WLog::warn(QStringLiteral("Market request not sent: a code holds a character that is not allowed"));
      return false;
    }
  StompConnection* c = MarketInfoMessageHandler::connection();
  switch (bindType) {
    case BindType::BIND:
      // True means that the input passed the checks, not that anything was sent: without a
      // connection the operation is dropped and still counts as passed.
      if (!c) return true;
      // Running trades come without a builder, so for them BIND goes straight to the keys.
      if (build) c->publisherRequest(package);
      for (const QString& key : keys) c->subRealTime(key);
      break;
    case BindType::UNBIND:
      if (!c) return true;
      for (const QString& key : keys) c->unsubscribeFromRealTime(key);
      break;
    case BindType::REQUESTONLY:
      // Keys passed along with this kind are checked above but otherwise ignored.
      if (c && build) c->publisherRequest(package);
      break;
  }
  return true;
}

// Common path of the order book, trade book and broker summary, which differ in builder and key
// format alone. The key is formatted before run has validated the item, but a failed build returns
// before the key is looked at.
void stockDetail(BindType bindType, const ArrayStockCode& item,
                 QByteArray (*builder)(const QString&, const ArrayStockCode&, bool),
                 QString (*key)(const ArrayStockCode&)) {
  const QString tag = MarketInfoMessageHandler::clientTag();
  run(
      bindType, [&](bool subscribe) { return builder(tag, item, subscribe); }, {key(item)});
}

// Publishes the package that build makes with the current client tag.
template <class Build>
bool oneShot(Build build) {
  // The lambda holds the tag and the builder by reference, which is valid because run calls it
  // before returning. Storing it for later would leave both dangling.
  const QString tag = GlobalVariables::clientTag();
  return run(
      BindType::REQUESTONLY, [&](bool) { return build(tag); }, {});
}

}  // namespace

// Looked up on each call, so callers get whatever connection is registered at that moment and must
// test for nullptr.
StompConnection* MarketInfoMessageHandler::connection() { return registry().find<StompConnection>(); }

QString MarketInfoMessageHandler::clientTag() { return GlobalVariables::clientTag(); }

void MarketInfoMessageHandler::subscribeorUnsubscribeQuoteRequest(BindType bindType,
                                                                  const std::vector<ArrayStockCode>& items) {
  const QString tag = clientTag();
  QStringList keys;
  // A stock listed twice yields its key twice, and both go to the connection. An UNBIND has to
  // pass the same list to balance the BIND.
  for (const ArrayStockCode& item : items) keys.append(formatRoutingKeyQuote(item));
  run(
      bindType, [&](bool subscribe) { return createQuoteRequest(tag, subscribe, items); }, keys);
}

void MarketInfoMessageHandler::subscribeorUnsubscribeIndexRequest(BindType bindType,
                                                                  const std::vector<ArrayIndexCode>& items) {
  const QString tag = clientTag();
  QStringList keys;
  // Items with an empty code are still handed to the builder but get no key, so keys can be
  // shorter than items.
  for (const ArrayIndexCode& item : items)
    if (!item.indexCode.isEmpty()) keys.append(EncoderMessage::formatRoutingKeyIndex(item.indexCode));
  run(
      bindType, [&](bool subscribe) { return createIndexRequest(tag, subscribe, items); }, keys);
}

void MarketInfoMessageHandler::singleSubscribeorUnsubscribeIndexRequest(const QString& indexCode, BindType bindType) {
  const QString tag = clientTag();
  run(
      bindType, [&](bool subscribe) { return createIndexRequest(tag, subscribe, {ArrayIndexCode{indexCode}}); },
      {EncoderMessage::formatRoutingKeyIndex(indexCode)});
}

void MarketInfoMessageHandler::subscribeorUnsubscribeOrderBookRequest(BindType bindType, const ArrayStockCode& item) {
  // This builder takes the subscribe flag before the item, the reverse of the two below, so a
  // lambda adapts it to the signature that stockDetail expects.
  stockDetail(
      bindType, item,
      [](const QString& tag, const ArrayStockCode& i, bool subscribe) { return createOrderBookRequest(tag, subscribe, i); },
      &EncoderMessage::formatRoutingKeyOrderBook);
}

void MarketInfoMessageHandler::subscribeorUnsubscribeTradeBookRequest(const ArrayStockCode& item, BindType bindType) {
  stockDetail(bindType, item, &createTradebookMessage, &EncoderMessage::formatRoutingKeyTradeBook);
}

void MarketInfoMessageHandler::subscribeOrUnsubscribeBrokerSummaryRequest(const ArrayStockCode& item,
                                                                          BindType bindType) {
  stockDetail(bindType, item, &createBrokerSummaryMessage, &EncoderMessage::formatRoutingKeyBrokerSummary);
}

void MarketInfoMessageHandler::subscribeorUnsubscribeRunningTradeRequest(BindType bindType,
                                                                         const std::vector<ArrayStockCode>& items) {
  QStringList keys;
  for (const ArrayStockCode& item : items) keys.append(formatRoutingKeyRunningTrade(item));
  // A null builder means no package and no item check. BIND and UNBIND move the keys, and
  // REQUESTONLY has no effect.
  run(bindType, nullptr, keys);
}

void MarketInfoMessageHandler::subscribeRunningtraderoutingkey(BindType bindType) {
  run(bindType, nullptr, {kRoutingKeyAllRunningTrades});
}

// The result of oneShot is dropped here and in the other one-shot methods that return void, so a
// failed build shows in the log alone.
void MarketInfoMessageHandler::heartbeatRequest() { oneShot(&createHeartbeatRequest); }

void MarketInfoMessageHandler::stockListRequest() { oneShot(&createStocklistRequest); }
void MarketInfoMessageHandler::indexListRequest() { oneShot(&createIndexListRequest); }
void MarketInfoMessageHandler::brokerlistRequest() { oneShot(&createbrokerListRequest); }
void MarketInfoMessageHandler::hashkeyRequest() { oneShot(&createHashKeyMessage); }
void MarketInfoMessageHandler::sectorListRequest() { oneShot(&createSectorlistRequest); }

void MarketInfoMessageHandler::memberofindexlistRequest(const QString& indexCode) {
  oneShot([&](const QString& tag) { return creatememberofIndexListRequest(tag, indexCode); });
}

void MarketInfoMessageHandler::parameterRequest(ParameterRequest type) {
  oneShot([&](const QString& tag) { return createParameterRequest(tag, type); });
}

void MarketInfoMessageHandler::stockGroupListRequest(const QString& loginId) {
  oneShot([&](const QString& tag) { return createStockGroupListNameRequest(tag, loginId); });
}

void MarketInfoMessageHandler::stockGroupListMemberRequest(const QStringList& groupNames, const QString& loginId) {
  oneShot([&](const QString& tag) { return createRequestStockGroupListMember(tag, groupNames, loginId); });
}

// True says that the package could be built, which includes the case of no connection. A caller
// that waits for the reply therefore still needs its time-out.
bool MarketInfoMessageHandler::stockGroupListMemberUpdateRequest(
    const QString& defaultGroupName, const QString& loginId,
    const std::vector<std::pair<QString, QStringList>>& groups) {
  return oneShot([&](const QString& tag) {
    return createRequestUpdateStockGroupListMember(tag, defaultGroupName, loginId, groups);
  });
}

void MarketInfoMessageHandler::templateGroupListRequest(const QString& loginId) {
  oneShot([&](const QString& tag) { return createTemplateGroupListMessage(tag, loginId); });
}

void MarketInfoMessageHandler::templateGroupListMemberRequest(const QStringList& templateNames,
                                                              const QString& loginId) {
  oneShot([&](const QString& tag) { return createTemplateGroupListMembersMessage(tag, templateNames, loginId); });
}

void MarketInfoMessageHandler::templateGroupListMemberUpdateRequest(const WindowTemplates& templates,
                                                                    const QString& defaultTemplateName,
                                                                    const QString& loginId) {
  oneShot([&](const QString& tag) {
    return createTemplateGroupListMemberUpdateMessage(tag, templates, defaultTemplateName, loginId);
  });
}

// Publishes one package and moves no key, although the name speaks of subscribing. The same holds
// for the index variant below.
void MarketInfoMessageHandler::subscribeorUnsubscribedailychartDatasRequest(const QString& board, qint64 number,
                                                                            const QString& stockCode) {
  oneShot([&](const QString& tag) { return createDailyChartDataRequest(board, tag, number, stockCode); });
}

void MarketInfoMessageHandler::subscribeorUnsubscribedailyindexchartDatasRequest(const QString& indexCode,
                                                                                 qint64 number) {
  oneShot([&](const QString& tag) { return createDailyIndexChartDataRequest(tag, indexCode, number); });
}

void MarketInfoMessageHandler::requestbrokerRankings(const QString& fromDate, int rankingType, int sortCode,
                                                     const QString& toDate, const QString& board,
                                                     const QString& stockCode) {
  // The builder takes these values in another order than this method does. Five of them are text,
  // so a mix-up among those would still compile.
  oneShot([&](const QString& tag) {
    return createBrokerRankingMessage(tag, fromDate, board, rankingType, sortCode, stockCode, toDate);
  });
}

void MarketInfoMessageHandler::stockRankingRequest(int rankingType) {
  oneShot([&](const QString& tag) { return createStockRankingtRequest(tag, rankingType); });
}

// The reader is passed as the address of a function, so there is no reader object whose lifetime
// would have to match the connection's.
void installMarketReader(StompConnection& connection) { connection.setMarketReader(&readHeaderMarketInfo); }

}  // namespace tiller
