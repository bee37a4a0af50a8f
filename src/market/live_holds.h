#pragma once
// The real-time keys that one window holds. A window binds what it shows
// through here and releases exactly what it holds: a key it never got (bound
// while the connection was down, or refused) is not released, since that
// would take another window's hold away, and a key is never bound twice by
// the same window.
//
// A key counts as held when the connection counted the bind. Requests and
// keys go through MarketInfoMessageHandler as usual: a bind publishes the
// request and subscribes the key, a release only unsubscribes.

#include "core/model/array_stock_code.h"

#include <QString>
#include <QStringList>

#include <map>
#include <utility>
#include <vector>

namespace tiller {

class LiveHolds {
 public:
  // RunningTrade is the trades of one stock ("RT.<code>.<board>");
  // AllRunningTrades the whole market's ("RT.*.*"), whatever the item;
  // Index the quote of the index named by the item's code ("ID.<code>").
  enum class Stream { Quote, OrderBook, TradeBook, BrokerSummary, RunningTrade, AllRunningTrades, Index };

  using Item = std::pair<Stream, ArrayStockCode>;

  LiveHolds() = default;
  LiveHolds(const LiveHolds&) = delete;
  LiveHolds& operator=(const LiveHolds&) = delete;
  // Whatever is still held goes with the holder.
  ~LiveHolds() { releaseAll(); }

  // Requests the stream of item and holds its key, unless it is held
  // already. True when the key is held afterwards.
  bool bind(Stream stream, const ArrayStockCode& item);
  // Releases the key of item when this holder holds it.
  void release(Stream stream, const ArrayStockCode& item);
  void releaseAll();
  // Holds the keys of wanted and nothing else: releases every other key it
  // holds, then binds what it lacks, in order. Keys held on both sides are
  // neither released nor requested again.
  void holdExactly(const std::vector<Item>& wanted);

  bool holds(Stream stream, const ArrayStockCode& item) const { return held_.count(keyOf(stream, item)) > 0; }
  bool empty() const { return held_.empty(); }
  // The keys held, sorted.
  QStringList keys() const;

  static QString keyOf(Stream stream, const ArrayStockCode& item);

 private:
  struct Held {
    Stream stream;
    ArrayStockCode item;
  };
  static void send(Stream stream, const ArrayStockCode& item, bool bind);
  std::map<QString, Held> held_;
};

}  // namespace tiller
