/*
 * Keeps a map from real-time key to the stream and item that produced it, and turns changes of
 * that map into bind and unbind requests. bind records a key after the connection's count for it
 * has gone up, and the release paths send an unbind just for recorded entries. That pairing keeps
 * the shared count right when several windows use one key. Entries leave the map before their
 * unbind is sent.
 */
#include "market/live_holds.h"

#include "core/base/enums.h"
#include "core/stomp/stomp_connection.h"
#include "core/wire/encoder_message.h"
#include "market/market_info_message_handler.h"
#include "market/market_requests.h"

#include <set>

namespace tiller {

QString LiveHolds::keyOf(Stream stream, const ArrayStockCode& item) {
  switch (stream) {
    case Stream::Quote:
      return formatRoutingKeyQuote(item);
    case Stream::OrderBook:
      return EncoderMessage::formatRoutingKeyOrderBook(item);
    case Stream::TradeBook:
      return EncoderMessage::formatRoutingKeyTradeBook(item);
    case Stream::BrokerSummary:
      return EncoderMessage::formatRoutingKeyBrokerSummary(item);
    case Stream::RunningTrade:
      return formatRoutingKeyRunningTrade(item);
    case Stream::AllRunningTrades:
      // The item plays no part in this key, so a holder has one entry for the stream however many
      // items ask for it.
      return kRoutingKeyAllRunningTrades;
    case Stream::Index:
      return EncoderMessage::formatRoutingKeyIndex(item.code);
  }
  return {};
}

void LiveHolds::send(Stream stream, const ArrayStockCode& item, bool bind) {
  const BindType type = bind ? BindType::BIND : BindType::UNBIND;
  switch (stream) {
    case Stream::Quote:
      MarketInfoMessageHandler::subscribeorUnsubscribeQuoteRequest(type, {item});
      break;
    case Stream::OrderBook:
      MarketInfoMessageHandler::subscribeorUnsubscribeOrderBookRequest(type, item);
      break;
    case Stream::TradeBook:
      MarketInfoMessageHandler::subscribeorUnsubscribeTradeBookRequest(item, type);
      break;
    case Stream::BrokerSummary:
      MarketInfoMessageHandler::subscribeOrUnsubscribeBrokerSummaryRequest(item, type);
      break;
    case Stream::RunningTrade:
      MarketInfoMessageHandler::subscribeorUnsubscribeRunningTradeRequest(type, {item});
      break;
    case Stream::AllRunningTrades:
      MarketInfoMessageHandler::subscribeRunningtraderoutingkey(type);
      break;
    case Stream::Index:
      MarketInfoMessageHandler::subscribeorUnsubscribeIndexRequest(type, {ArrayIndexCode{item.code}});
      break;
  }
}

bool LiveHolds::bind(Stream stream, const ArrayStockCode& item) {
  const QString key = keyOf(stream, item);
  if (held_.count(key)) return true;
  StompConnection* connection = MarketInfoMessageHandler::connection();
  if (!connection) return false;
  // The handler reports nothing back, so the count before and after shows whether the bind got
  // through: from 2 to 3 it did, from 2 to 2 it did not.
  const int before = connection->realtimeCount(key);
  send(stream, item, true);
  if (connection->realtimeCount(key) <= before) return false;  // not counted: nothing to give back
  held_.emplace(key, Held{stream, item});
  return true;
}

void LiveHolds::release(Stream stream, const ArrayStockCode& item) {
  const auto it = held_.find(keyOf(stream, item));
  if (it == held_.end()) return;
  // Copied because the erase below destroys the entry that the iterator points to.
  const Held h = it->second;
  held_.erase(it);
  send(h.stream, h.item, false);
}

void LiveHolds::releaseAll() {
  auto doomed = std::move(held_);
  // A moved-from map has unspecified content, so it is emptied explicitly.
  held_.clear();
  for (const auto& [key, h] : doomed) send(h.stream, h.item, false);
}

// Example: a holder of A and B that is asked for B and C releases A, leaves B alone and requests
// C.
void LiveHolds::holdExactly(const std::vector<Item>& wanted) {
  std::set<QString> keep;
  for (const auto& [stream, item] : wanted) keep.insert(keyOf(stream, item));
  std::vector<Held> doomed;
  for (auto it = held_.begin(); it != held_.end();) {
    if (keep.count(it->first)) {
      ++it;
      continue;
    }
    doomed.push_back(it->second);
    it = held_.erase(it);
  }
  for (const Held& h : doomed) send(h.stream, h.item, false);
  // bind returns early for the keys that stayed, and for a key listed twice once its first entry
  // is held.
  for (const auto& [stream, item] : wanted) bind(stream, item);
}

QStringList LiveHolds::keys() const {
  QStringList out;
  for (const auto& [key, h] : held_) out << key;
  return out;
}

}  // namespace tiller
