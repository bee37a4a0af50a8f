/*
 * Merges decoded market records into shared observable lists and finds single records again by
 * key. A quote, order book, trade book or broker summary first names its stock in pushed_, then
 * replaces the record of its key or is appended, at the position its StoreIndex gives. Index
 * quotes go the same way without the naming, charts merge their points by date, running trades
 * enter at the front and broker rankings are overwritten. Appends and drops are reported to the
 * index together with the list change, because its positions count from the first record stored.
 */
#include "core/service/stream_data_service.h"

#include "core/base/service_registry.h"

#include <algorithm>
#include <map>
#include <utility>

namespace tiller {

namespace {

// The views borrow the record's own strings, so they hold only while the record keeps them.
constexpr auto stockViewOf = [](const auto& r) { return StockKeyView{r.stockCode, r.board}; };
constexpr auto indexViewOf = [](const auto& r) { return QStringView(r.indexCode); };

template <class T>
std::vector<T> only(T&& r) {
  // Filled with push_back because an initializer list would copy the record instead of moving it.
  std::vector<T> v;
  v.push_back(std::move(r));
  return v;
}

// Puts r in the place of the stored record of its key, or appends it. With
// a cap, a full list loses its oldest position before an append, never
// before a replacement, so a live stock never drops out because it changed.
template <class T>
void replaceOrAppend(RxRing<T>& list, StoreIndex<StockKeyView>& index, T&& r, size_t cap) {
  // Found before the update starts; a replacement keeps key and position, so the index needs no
  // word of it.
  const qsizetype at = index.find(list.value(), stockViewOf(r), stockViewOf);
  list.update([&](typename RxRing<T>::Editor& items) {
    if (at >= 0) {
      items[size_t(at)] = std::move(r);
      return;
    }
    // With 100 records and a cap of 100, one is dropped and the append brings the list back to
    // 100.
    while (items.size() >= cap) {
      // The index finds the entry by its key, so it is told while the front record still exists.
      index.droppedFirst(stockViewOf(list.front()));
      items.popFront();
    }
    // The key is read out of r, so this must come before r is moved into the list.
    index.appended(stockViewOf(r));
    items.pushBack(std::move(r));
  });
}

// The same without a cap, for the lists that only grow.
template <class T, class View, class ViewOf>
void replaceOrAppend(RxList<T>& list, StoreIndex<View>& index, T&& r, ViewOf viewOf) {
  const qsizetype at = index.find(list.value(), View(viewOf(r)), viewOf);
  list.update([&](std::vector<T>& items) {
    if (at >= 0) {
      items[size_t(at)] = std::move(r);
      return;
    }
    index.appended(View(viewOf(r)));
    items.push_back(std::move(r));
  });
}

// Returns a pointer into the list itself, not a copy. The index is taken non-const because a
// lookup may rebuild it.
template <class List>
auto* recordIn(const List& list, StoreIndex<StockKeyView>& index, const QString& code, const QString& board) {
  const qsizetype at = index.find(list.value(), StockKeyView{code, board}, stockViewOf);
  return at < 0 ? nullptr : &list.value()[size_t(at)];
}

// Charts are matched by a plain scan: chartMerge moves records to the end, which StoreIndex's
// bookkeeping of appends and front drops cannot follow.
constexpr auto sameStock = [](const auto& a, const auto& b) { return a.stockCode == b.stockCode && a.board == b.board; };
constexpr auto sameIndex = [](const auto& a, const auto& b) { return a.indexCode == b.indexCode; };

// One point per date, ascending. A stored point loses to a newer one of its
// date; within one reply the first point of a date wins.
template <class Point>
void mergePoints(std::vector<Point>& stored, std::vector<Point>&& incoming) {
  // Stored dates 1 and 2 with incoming 2, 2 and 3 give 1, 2 and 3, where 2 is the first incoming
  // one. try_emplace skips the repeat, insert_or_assign then overrides the stored point, and the
  // map's order does the sorting.
  std::map<qint64, Point> fresh;
  for (Point& p : incoming) fresh.try_emplace(p.date, std::move(p));
  std::map<qint64, Point> byDate;
  for (Point& p : stored) byDate[p.date] = std::move(p);
  for (auto& [date, p] : fresh) byDate.insert_or_assign(date, std::move(p));
  stored.clear();
  stored.reserve(byDate.size());
  for (auto& [date, p] : byDate) stored.push_back(std::move(p));
}

// Since a merged record goes to the end, the front holds the chart that has gone longest without a
// reply, and that one is evicted first.
template <class T, class Same>
void chartMerge(RxList<T>& list, T&& r, Same same, size_t cap) {
  list.update([&](std::vector<T>& items) {
    auto it = std::find_if(items.begin(), items.end(), [&](const T& s) { return same(s, r); });
    if (it == items.end()) {
      // Makes room for one: at size 100 and cap 100 it erases 100 - 100 + 1 = 1 record.
      if (items.size() >= cap) items.erase(items.begin(), items.begin() + std::ptrdiff_t(items.size() - cap + 1));
      T fresh = std::move(r);
      // The points are taken out first, so they all count as incoming and the first of a repeated
      // date wins here too.
      mergePoints(fresh.points, std::exchange(fresh.points, {}));
      items.push_back(std::move(fresh));
      return;
    }
    // Only the points of r are used; the other fields stay those of the stored record.
    T merged = std::move(*it);
    items.erase(it);
    mergePoints(merged.points, std::move(r.points));
    items.push_back(std::move(merged));
  });
}

}  // namespace

// While alive, names a pushed record's stock to its list's listeners, so
// that the window of every other stock passes the push by; a push made
// while they are told names its own, and the one before is named again after.
struct HandleStreamDataController::Pushing {
  // Must be built before the record is moved into the list, as it copies the stock code and board
  // from it.
  template <class T>
  Pushing(HandleStreamDataController& store, const void* list, const T& record)
      : store_(store), before_(std::exchange(store.pushed_, PushedKey{list, record.stockCode, record.board})) {}
  ~Pushing() { store_.pushed_ = std::move(before_); }
  Pushing(const Pushing&) = delete;
  Pushing& operator=(const Pushing&) = delete;

 private:
  HandleStreamDataController& store_;
  PushedKey before_;
};

void HandleStreamDataController::handleStreamDataQuote(QuoteModel record) {
  // Stays alive until the function returns, so pushedAnother can answer while update tells the
  // listeners.
  const Pushing named(*this, &listQuote, record);
  replaceOrAppend(listQuote, quoteIndex_, std::move(record), maxData);
}

void HandleStreamDataController::handleStreamDataOrderbook(OrderBookModel record) {
  const Pushing named(*this, &listOrderBook, record);
  replaceOrAppend(listOrderBook, orderBookIndex_, std::move(record), maxData);
}

void HandleStreamDataController::handleStreamDataTradeBook(TradeBookModel record) {
  const Pushing named(*this, &listTradeBook, record);
  replaceOrAppend(listTradeBook, tradeBookIndex_, std::move(record), maxData);
}

void HandleStreamDataController::handleStreamDataBrokerSummary(BrokerSummaryModel record) {
  const Pushing named(*this, &listBrokerSummary, record);
  replaceOrAppend(listBrokerSummary, brokerSummaryIndex_, std::move(record), stockViewOf);
}

void HandleStreamDataController::handleStreamDataIndex(IndexQuoteModel record) {
  replaceOrAppend(listIndexQuote, indexQuoteIndex_, std::move(record), indexViewOf);
}

// No key is compared, so equal trades each keep a row; with 39 stored, the new one makes 40 and
// the last is popped within the same update.
void HandleStreamDataController::handleStreamDataRunningTrades(RunningTradesModel record) {
  listRunningTrades.update([&](RxRing<RunningTradesModel>::Editor& items) {
    items.pushFront(std::move(record));
    while (items.size() > size_t(maxRunningTrades)) items.popBack();
  });
}

const QuoteModel* HandleStreamDataController::quoteOf(const QString& code, const QString& board) {
  return recordIn(listQuote, quoteIndex_, code, board);
}

const OrderBookModel* HandleStreamDataController::orderBookOf(const QString& code, const QString& board) {
  return recordIn(listOrderBook, orderBookIndex_, code, board);
}

const TradeBookModel* HandleStreamDataController::tradeBookOf(const QString& code, const QString& board) {
  return recordIn(listTradeBook, tradeBookIndex_, code, board);
}

const BrokerSummaryModel* HandleStreamDataController::brokerSummaryOf(const QString& code, const QString& board) {
  return recordIn(listBrokerSummary, brokerSummaryIndex_, code, board);
}

void HandleStreamDataController::handleStreamDataDailyChart(DailyChartDataModel record) {
  chartMerge(listDailyChart, std::move(record), sameStock, maxData);
}

void HandleStreamDataController::handleStreamDataDailyIndexChart(DailyChartIndexDataModel record) {
  // A late reply: every window that asked for it is gone or has moved on.
  if (auto it = dailyIndexChartUsers_.find(record.indexCode); it != dailyIndexChartUsers_.end() && it->second == 0)
    return;
  chartMerge(listDailyIndexChart, std::move(record), sameIndex, maxData);
}

// Two windows on A count 2. One moves to B: B is 1, A is 1 and its history stays. When the other
// leaves, A reaches 0 and its history is dropped. The entry remains at 0, which is how a late
// reply is told from one for a code never counted.
void HandleStreamDataController::useDailyIndexChart(const QString& from, const QString& to) {
  if (from == to) return;
  if (!to.isEmpty()) ++dailyIndexChartUsers_[to];
  if (from.isEmpty()) return;
  auto it = dailyIndexChartUsers_.find(from);
  if (it == dailyIndexChartUsers_.end() || it->second <= 0) return;
  if (--it->second == 0) removeUnusedDailyIndexChart();
}

void HandleStreamDataController::removeUnusedDailyIndexChart() {
  const auto unused = [this](const DailyChartIndexDataModel& r) {
    auto it = dailyIndexChartUsers_.find(r.indexCode);
    return it != dailyIndexChartUsers_.end() && it->second == 0;
  };
  // Leaves before update when nothing would go, so listeners are not called for an unchanged list.
  if (std::none_of(listDailyIndexChart.begin(), listDailyIndexChart.end(), unused)) return;
  listDailyIndexChart.update([&](std::vector<DailyChartIndexDataModel>& items) { std::erase_if(items, unused); });
}

void HandleStreamDataController::handleStreamDataBrokerRankingAll(BrokerRankingModel record) {
  listBrokerRanking.assign(only(std::move(record)));
}

void HandleStreamDataController::handleStreamDataBrokerRankingByStock(BrokerRankingByStockModel record) {
  listBrokerRankingByStock.assign(only(std::move(record)));
}

HandleStreamDataController* HandleStreamDataController::find() {
  return registry().find<HandleStreamDataController>();
}

}  // namespace tiller
