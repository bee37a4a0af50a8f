#pragma once
// The one shared store of live market data. The market decoders hand every
// record to a handler here; each handler merges it into an observable list
// and notifies that list's listeners once, with the final state. Windows
// listen to the lists and pick out their own records by key. The lists are
// capped so that a long run does not grow them without bound, and live as
// long as the store (across logout and reconnection).
//
// Registered once, permanently, in the service registry; the decoders look it
// up by type for every package.

#include "core/model/market_models.h"
#include "core/base/rx.h"

#include <QStringView>

#include <algorithm>
#include <map>
#include <vector>

namespace tiller {

// A stock on a board, the key of most live records, looked at in place.
struct StockKeyView {
  QStringView code;
  QStringView board;
  bool operator==(const StockKeyView&) const = default;
};

// Cheap hashes of the short keys of live records (FNV-1a over the UTF-16 units).
inline quint32 keyHash(QStringView s, quint32 h = 2166136261u) {
  for (QChar c : s) h = (h ^ c.unicode()) * 16777619u;
  return h;
}
inline quint32 keyHash(StockKeyView k) { return keyHash(k.board, keyHash(k.code) * 31u + 7u); }

// Where each stored key lies in a list, so a push finds its record without
// scanning. An open-addressed table of (hash, position); the keys themselves
// stay in the list's records, so the index copies no text. Positions count
// from the first record ever stored, so dropping the oldest record moves no
// entry. Checked against the list at every use: a list changed from outside
// (cleared, set) is indexed again. View is how a key is looked at
// (StockKeyView or QStringView).
template <class View>
class StoreIndex {
 public:
  // The position of a key in the list, -1 when it holds none; viewOf gives
  // the key of a record.
  template <class List, class ViewOf>
  qsizetype find(const List& list, View key, ViewOf viewOf) {
    if (qsizetype(list.size()) != count_) rebuild(list, viewOf);
    bool stale = false;
    const qsizetype i = lookUp(list, key, viewOf, &stale);
    if (!stale) return i;
    // An entry led to another record: the list moved under the index.
    rebuild(list, viewOf);
    return lookUp(list, key, viewOf, &stale);
  }
  // Bookkeeping of the changes the owner makes: a record appended, the first dropped.
  void appended(View key) { insert(keyHash(key), dropped_ + count_++); }
  void droppedFirst(View key) {
    const quint32 h = keyHash(key);
    for (size_t i = h & mask(); slots_[i].pos >= 0; i = (i + 1) & mask())
      if (slots_[i].pos == dropped_) {
        erase(i);
        break;
      }
    ++dropped_;
    --count_;
  }

 private:
  struct Slot {
    quint32 hash = 0;
    qint64 pos = -1;  // -1: empty
  };
  size_t mask() const { return slots_.size() - 1; }

  template <class List, class ViewOf>
  qsizetype lookUp(const List& list, View key, ViewOf viewOf, bool* stale) const {
    if (slots_.empty()) return -1;
    const quint32 h = keyHash(key);
    for (size_t i = h & mask(); slots_[i].pos >= 0; i = (i + 1) & mask()) {
      if (slots_[i].hash != h) continue;
      const qint64 at = slots_[i].pos - dropped_;
      if (at >= 0 && at < qint64(list.size()) && View(viewOf(list[size_t(at)])) == key) return qsizetype(at);
      *stale = true;
    }
    return -1;
  }
  void insert(quint32 h, qint64 pos) {
    if (size_t(count_) * 2 >= slots_.size()) grow();
    size_t i = h & mask();
    while (slots_[i].pos >= 0) i = (i + 1) & mask();
    slots_[i] = {h, pos};
  }
  // Linear probing's deletion: later entries of the run move back into the gap.
  void erase(size_t gap) {
    slots_[gap].pos = -1;
    for (size_t j = (gap + 1) & mask(); slots_[j].pos >= 0; j = (j + 1) & mask()) {
      const size_t home = slots_[j].hash & mask();
      // Moves back when its home is not in (gap, j] cyclically.
      const bool between = gap <= j ? (gap < home && home <= j) : (gap < home || home <= j);
      if (between) continue;
      slots_[gap] = slots_[j];
      slots_[j].pos = -1;
      gap = j;
    }
  }
  void grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(std::max<size_t>(16, old.size() * 2), Slot{});
    for (const Slot& s : old)
      if (s.pos >= 0) {
        size_t i = s.hash & mask();
        while (slots_[i].pos >= 0) i = (i + 1) & mask();
        slots_[i] = s;
      }
  }
  template <class List, class ViewOf>
  void rebuild(const List& list, ViewOf viewOf) {
    slots_.assign(slots_.size(), Slot{});
    dropped_ = 0;
    count_ = 0;
    // The first record of a key is the one a push replaces: it is met first.
    for (size_t i = 0; i < list.size(); ++i) {
      const View key = viewOf(list[i]);
      bool stale = false;
      if (lookUp(list, key, viewOf, &stale) < 0) insert(keyHash(key), qint64(i));
      ++count_;
    }
    count_ = qsizetype(list.size());
  }

  std::vector<Slot> slots_;
  qint64 dropped_ = 0;
  qsizetype count_ = 0;
};

class HandleStreamDataController {
 public:
  // Stock-keyed lists: at most maxData records. Index quotes and broker
  // summaries grow only with the distinct instruments that windows ask for.
  // A new listener is called at once with the list as it stands, so a window
  // that opens late shows the latest records without waiting for a change.
  // The capped lists drop their oldest record and the running trades their
  // last without moving the others (RxRing).
  RxRing<QuoteModel> listQuote{callAtOnce};
  RxRing<OrderBookModel> listOrderBook{callAtOnce};
  RxList<IndexQuoteModel> listIndexQuote{callAtOnce};
  RxList<DailyChartDataModel> listDailyChart{callAtOnce};
  RxList<DailyChartIndexDataModel> listDailyIndexChart{callAtOnce};
  RxRing<TradeBookModel> listTradeBook{callAtOnce};
  RxList<BrokerSummaryModel> listBrokerSummary{callAtOnce};
  RxRing<RunningTradesModel> listRunningTrades{callAtOnce};  // newest first
  RxList<BrokerRankingModel> listBrokerRanking{callAtOnce};  // the last reply only
  RxList<BrokerRankingByStockModel> listBrokerRankingByStock{callAtOnce};
  static constexpr int maxRunningTrades = 39;
  static constexpr int maxData = 100;

  // Capped replace-or-append by stock code and board: a record of a stored
  // key takes its place; a new key is appended, and only then, when the
  // list is full, the oldest position is evicted first.
  void handleStreamDataQuote(QuoteModel record);
  void handleStreamDataOrderbook(OrderBookModel record);
  void handleStreamDataTradeBook(TradeBookModel record);
  // Replace-or-append without a cap.
  void handleStreamDataBrokerSummary(BrokerSummaryModel record);  // stock code and board
  void handleStreamDataIndex(IndexQuoteModel record);             // index code
  // Inserted at the front; the list keeps the newest maxRunningTrades.
  void handleStreamDataRunningTrades(RunningTradesModel record);
  // Chart merge: a new key is stored with its points sorted by date (evicting
  // the oldest position when full); a stored key takes the new points, a
  // newer point replacing the stored point of its date, stays sorted by
  // date and moves to the end of the list. A date repeated within one reply
  // keeps its first point.
  void handleStreamDataDailyChart(DailyChartDataModel record);
  void handleStreamDataDailyIndexChart(DailyChartIndexDataModel record);
  // Replace all: the list holds exactly the last record.
  void handleStreamDataBrokerRankingAll(BrokerRankingModel record);
  void handleStreamDataBrokerRankingByStock(BrokerRankingByStockModel record);

  // The stored record of a stock on a board, found through the index (valid
  // until the list changes); nullptr when none is stored.
  const QuoteModel* quoteOf(const QString& code, const QString& board);
  const OrderBookModel* orderBookOf(const QString& code, const QString& board);
  const TradeBookModel* tradeBookOf(const QString& code, const QString& board);
  const BrokerSummaryModel* brokerSummaryOf(const QString& code, const QString& board);

  // The daily index histories the open windows show, counted by index code:
  // a window moving from one index to another passes both (empty for none).
  // A history no window shows any more is dropped, and so is a reply that
  // comes after its last window let go of it; histories no window asked for
  // are kept as they come.
  void useDailyIndexChart(const QString& from, const QString& to);
  void removeUnusedDailyIndexChart();

  // While one of the four lists above tells its listeners of a push of one
  // record, whether that record is of another stock than code on board: a
  // window of that stock then has nothing new to read. False at any other
  // time (a list changed otherwise, a listener told at once): the listener
  // looks its record up.
  template <class List>
  bool pushedAnother(const List& list, const QString& code, const QString& board) const {
    return pushed_.list == &list && !(pushed_.code == code && pushed_.board == board);
  }

  // The registered store, or nullptr (headless tests without one).
  static HandleStreamDataController* find();

 private:
  // The list being told of a push and the pushed record's stock.
  struct PushedKey {
    const void* list = nullptr;
    QString code, board;
  };

  struct Pushing;

  PushedKey pushed_;
  StoreIndex<StockKeyView> quoteIndex_, orderBookIndex_, tradeBookIndex_, brokerSummaryIndex_;
  StoreIndex<QStringView> indexQuoteIndex_;
  std::map<QString, int> dailyIndexChartUsers_;  // a code let go of stays, at 0
};

}  // namespace tiller
