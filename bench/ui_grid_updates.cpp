// A live grid under load: 1,000 rows sorted by a column, shown (offscreen),
// receiving 5,000 cell updates a second from a feed timer. Each iteration
// runs the event loop for one second and reports how much of it the loop was
// busy (the updates, the model and the painting) rather than waiting:
// busy_ms_per_s, the CPU time of the loop's thread. The goal is under 50 ms
// of each second, for both ways a screen feeds a live grid (PerItem and
// BatchedPerTick). A grid feeds for hours: the first second, which fills the
// font and text caches, is run before the measure and not counted.
//
// Modes, by how the screen hands the changes to the grid:
//   PerItem          updateItem for each changed item (a quote push at a time)
//   BatchedPerTick   updateItems once per 10 ms tick with the items that changed
//   PerChangeFull    updateData with the whole list for every single change
//   WholeListPerTick updateData once per 10 ms tick with the whole list
//
//   QT_QPA_PLATFORM=offscreen build/bin/bench_ui_grid_updates
#include "bench_support.h"
#include "widget_bench_main.h"
#include "core/text/string_formatters.h"
#include "ui/tables/grid_table_widget.h"
#include "ui/tables/table_cells.h"
#include "ui/theme/global_style.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <random>


using namespace tiller;

namespace {

constexpr int kRows = 1000;
constexpr int kUpdatesPerSecond = 5000;
constexpr int kTickMs = 10;
constexpr int kUpdatesPerTick = kUpdatesPerSecond * kTickMs / 1000;

struct Row {
  QString code;
  qint64 last = 0, prev = 0, volume = 0, value = 0, bid = 0, offer = 0;
};

class FeedGrid : public GridBuilderLite<Row> {
 protected:
  std::vector<RawGridData> createDataGrid() override {
    auto num = [](const char* field, const char* title, double w) { return GridColumn::number(field, title, w); };
    GridColumn code = GridColumn::text("code", "Code", 70);
    code.renderer = [this](const GridCellContext& c) { return TableCells::code(items()[size_t(c.dataIndex)].code); };
    GridColumn last = num("last", "Last", 80);
    last.renderer = [this](const GridCellContext& c) {
      const Row& r = items()[size_t(c.dataIndex)];
      return TableCells::price(r.last, r.prev);
    };
    GridColumn chg = num("chg", "Chg", 70);
    chg.renderer = [this](const GridCellContext& c) {
      const Row& r = items()[size_t(c.dataIndex)];
      return TableCells::change(r.last - r.prev);
    };
    GridColumn pct = num("pct", "%", 70);
    pct.renderer = [this](const GridCellContext& c) {
      const Row& r = items()[size_t(c.dataIndex)];
      return TableCells::changePercent(r.prev ? (r.last - r.prev) * 10000 / r.prev : 0);
    };
    auto item = [this](int i) -> const Row& { return items()[size_t(i)]; };
    return {
        {code, [item](int i) { return QVariant(item(i).code); }},
        {last, [item](int i) { return QVariant(item(i).last); }},
        {chg, [item](int i) { return QVariant(item(i).last - item(i).prev); }},
        {pct, [item](int i) { return QVariant(item(i).prev ? (item(i).last - item(i).prev) * 10000 / item(i).prev : 0); }},
        {num("vol", "Volume", 90), [item](int i) { return QVariant(item(i).volume); }},
        {num("val", "Value", 100), [item](int i) { return QVariant(item(i).value); }},
        {num("bid", "Bid", 70), [item](int i) { return QVariant(item(i).bid); }},
        {num("offer", "Offer", 70), [item](int i) { return QVariant(item(i).offer); }},
    };
  }
};

std::vector<Row> startingRows() {
  std::vector<Row> rows;
  std::mt19937 rng(7);
  for (int i = 0; i < kRows; ++i) {
    Row r;
    r.code = QStringLiteral("S%1").arg(i, 4, 10, QLatin1Char('0'));
    r.prev = 100 + qint64(rng() % 20000);
    r.last = r.prev;
    r.volume = qint64(rng() % 5000000);
    r.value = r.volume * r.last;
    r.bid = r.last - 5;
    r.offer = r.last + 5;
    rows.push_back(r);
  }
  return rows;
}

enum Mode { PerItem, BatchedPerTick, PerChangeFull, WholeListPerTick };

void BM_SortedGridLiveFeed(benchmark::State& state) {
  const Mode mode = Mode(state.range(0));
  FeedGrid grid;
  const std::vector<Row> rows = startingRows();
  grid.setData(rows);
  GridTableWidget widget(grid, [&](GridState&) { grid.replaceData(rows); });
  widget.resize(900, 700);
  widget.show();
  widget.state().sortDescending(widget.state().columnOf("last"));
  QApplication::processEvents();

  std::mt19937 rng(11);
  std::vector<Row> current = rows;
  qint64 updates = 0;
  QTimer feed;
  feed.setTimerType(Qt::PreciseTimer);
  feed.setInterval(kTickMs);
  qint64 feedNs = 0;
  QObject::connect(&feed, &QTimer::timeout, [&] {
    const qint64 start = bench::loopThreadCpuNs();
    std::vector<std::pair<int, Row>> changed;
    for (int k = 0; k < kUpdatesPerTick; ++k) {
      const int i = int(rng() % kRows);
      Row& r = current[size_t(i)];
      r.last = std::max<qint64>(50, r.last + qint64(rng() % 11) - 5);
      ++updates;
      if (mode == PerItem) grid.updateItem(i, r);
      if (mode == PerChangeFull) grid.updateData(current);
      if (mode == BatchedPerTick) changed.emplace_back(i, r);
    }
    if (mode == BatchedPerTick) grid.updateItems(std::move(changed));
    if (mode == WholeListPerTick) grid.updateData(current);
    feedNs += bench::loopThreadCpuNs() - start;
  });

  {
    QEventLoop warmUp;
    feed.start();
    QTimer::singleShot(1000, &warmUp, &QEventLoop::quit);
    warmUp.exec();
    feed.stop();
    updates = 0;
    feedNs = 0;
  }
  const int repaintsBefore = widget.repaints();
  const double busy = bench::busyMsPerSecond(state, feed);
  const double seconds = double(state.iterations());
  state.counters["busy_ms_per_s"] = busy;
  state.counters["goal_ms_per_s"] = 50;
  // Of that, the part spent handing the changes to the grid (the rest is mostly painting).
  state.counters["feed_ms_per_s"] = double(feedNs) / 1e6 / seconds;
  state.counters["cell_updates_per_s"] = double(updates) / seconds;
  state.counters["repaints_per_s"] = double(widget.repaints() - repaintsBefore) / seconds;
  // The sort held: the grid still presents its rows in the sorted column's direction.
  state.counters["sorted"] = widget.state().sortOf(widget.state().columnOf("last")) == GridSort::Descending;
}
BENCHMARK(BM_SortedGridLiveFeed)
    ->ArgName("mode")
    ->Arg(PerItem)
    ->Arg(BatchedPerTick)
    ->Arg(PerChangeFull)
    ->Arg(WholeListPerTick)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return tiller::bench::widgetBenchMain(argc, argv); }
