#include "core/service/stream_data_service.h"

#include "core/base/service_registry.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>

namespace tiller {

namespace {

// Exact comparison of UTF-16 code units, inline: the scans run for every
// live package.
inline bool sameText(const QString& a, const QString& b) {
  const qsizetype n = a.size();
  if (n != b.size()) return false;
  const QChar* pa = a.constData();
  const QChar* pb = b.constData();
  if (n == 0 || pa == pb) return true;
  // Codes mostly differ in their first letter: settle those without a call.
  return pa[0] == pb[0] && std::memcmp(pa + 1, pb + 1, size_t(n - 1) * sizeof(QChar)) == 0;
}
constexpr auto sameStock = [](const auto& a, const auto& b) {
  return sameText(a.stockCode, b.stockCode) && sameText(a.board, b.board);
};
constexpr auto sameIndex = [](const auto& a, const auto& b) { return sameText(a.indexCode, b.indexCode); };

template <class T>
std::vector<T> only(T&& r) {
  std::vector<T> v;
  v.push_back(std::move(r));
  return v;
}

// Puts r in the place of the first record of its key, or appends it. With a
// cap, a full list loses its oldest position before an append, never before
// a replacement, so a live stock never drops out because it changed.
template <class T, class Same>
void replaceOrAppend(RxList<T>& list, T&& r, Same same, size_t cap = 0) {
  list.update([&](std::vector<T>& items) {
    for (T& stored : items)
      if (same(stored, r)) {
        stored = std::move(r);
        return;
      }
    if (cap && items.size() >= cap) items.erase(items.begin(), items.begin() + std::ptrdiff_t(items.size() - cap + 1));
    items.push_back(std::move(r));
  });
}

// One point per date, ascending. A stored point loses to a newer one of its
// date; within one reply the first point of a date wins.
template <class Point>
void mergePoints(std::vector<Point>& stored, std::vector<Point>&& incoming) {
  std::map<qint64, Point> fresh;
  for (Point& p : incoming) fresh.try_emplace(p.date, std::move(p));
  std::map<qint64, Point> byDate;
  for (Point& p : stored) byDate[p.date] = std::move(p);
  for (auto& [date, p] : fresh) byDate.insert_or_assign(date, std::move(p));
  stored.clear();
  stored.reserve(byDate.size());
  for (auto& [date, p] : byDate) stored.push_back(std::move(p));
}

template <class T, class Same>
void chartMerge(RxList<T>& list, T&& r, Same same, size_t cap) {
  list.update([&](std::vector<T>& items) {
    auto it = std::find_if(items.begin(), items.end(), [&](const T& s) { return same(s, r); });
    if (it == items.end()) {
      if (items.size() >= cap) items.erase(items.begin(), items.begin() + std::ptrdiff_t(items.size() - cap + 1));
      T fresh = std::move(r);
      mergePoints(fresh.points, std::exchange(fresh.points, {}));
      items.push_back(std::move(fresh));
      return;
    }
    T merged = std::move(*it);
    items.erase(it);
    mergePoints(merged.points, std::move(r.points));
    items.push_back(std::move(merged));
  });
}

}  // namespace

void HandleStreamDataController::handleStreamDataQuote(QuoteModel record) {
  replaceOrAppend(listQuote, std::move(record), sameStock, maxData);
}

void HandleStreamDataController::handleStreamDataOrderbook(OrderBookModel record) {
  replaceOrAppend(listOrderBook, std::move(record), sameStock, maxData);
}

void HandleStreamDataController::handleStreamDataTradeBook(TradeBookModel record) {
  replaceOrAppend(listTradeBook, std::move(record), sameStock, maxData);
}

void HandleStreamDataController::handleStreamDataBrokerSummary(BrokerSummaryModel record) {
  replaceOrAppend(listBrokerSummary, std::move(record), sameStock);
}

void HandleStreamDataController::handleStreamDataIndex(IndexQuoteModel record) {
  replaceOrAppend(listIndexQuote, std::move(record), sameIndex);
}

void HandleStreamDataController::handleStreamDataRunningTrades(RunningTradesModel record) {
  listRunningTrades.update([&](std::vector<RunningTradesModel>& items) {
    items.insert(items.begin(), std::move(record));
    if (items.size() > size_t(maxRunningTrades)) items.resize(maxRunningTrades);
  });
}

void HandleStreamDataController::handleStreamDataDailyChart(DailyChartDataModel record) {
  chartMerge(listDailyChart, std::move(record), sameStock, maxData);
}

void HandleStreamDataController::handleStreamDataDailyIndexChart(DailyChartIndexDataModel record) {
  chartMerge(listDailyIndexChart, std::move(record), sameIndex,
             maxData);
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
