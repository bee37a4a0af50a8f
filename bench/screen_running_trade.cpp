// The "Running Trade" window under the market's burst: 3,000 trades a second
// on the whole-market key "RT.*.*", each one a STOMP MESSAGE frame through
// the parser, the market reader, the decoder and the store's list of the
// newest 39, with the window (controller and view, 382 x 499, offscreen)
// following that list in its table. The frames come in batches every 10 ms,
// as from a socket. Each iteration runs the event loop for one second of
// wall time; busy_ms_per_s is the CPU time of the loop's thread in that
// second (receiving, decoding, the table's copies and its painting, and the
// loop's own wake-ups). The goal is under 50 ms of each second.
//
// trades_per_s:0 runs the same loop and feed timer without trades: what the
// hundred wake-ups a second cost by themselves on the machine. The
// difference is the window's work. BM_RunningTradeTableRepaint measures one
// repaint of the table (whole:0) and of the whole window (whole:1) with
// every row new, as in a burst.
//
//   QT_QPA_PLATFORM=offscreen build/bin/bench_screen_running_trade
#include "bench_support.h"
#include "widget_bench_main.h"
#include "market_frames.h"
#include "core/base/service_registry.h"
#include "core/service/stream_data_service.h"
#include "core/stomp/stomp_connection.h"
#include "core/stomp/stomp_parser.h"
#include "exchange/market_universe.h"
#include "market/read_header_market_info.h"
#include "screens/market/running_trade/ctrl_running_trade.h"
#include "screens/market/running_trade/running_trade_main_screen.h"
#include "screens/market/running_trade/running_trade_table.h"
#include "ui/tables/horizontal_table_widget.h"
#include "ui/theme/global_style.h"

#include <QApplication>
#include <QTableView>
#include <QTimer>

#include <benchmark/benchmark.h>

using namespace tiller;
using exchange::MarketUniverse;

namespace {

constexpr int kTickMs = 10;

// The window (controller and view, 382 x 499) on the offscreen screen over
// its own store, and the frames that feed it.
class WindowUnderFeed {
 public:
  explicit WindowUnderFeed(int frames)
      : wire_(bench::runningTradeStream(int(MarketUniverse::instance().stocks().size()), frames,
                                        exchange::PackageForm::Plain)) {
    registry().reset();
    store = &registry().emplace<HandleStreamDataController>();
    registerWindowController(std::make_shared<CtrlRunningTrade>(kTag));
    view = makeWindowView<RunningTradeMainScreen>(kTag);
    view->resize(382, 499);
    view->show();
    QApplication::processEvents();
    parser_.escapeHeaders = true;
  }
  ~WindowUnderFeed() {
    delete view;
    unregisterWindowController(kTag);
    registry().reset();
  }
  // The next n frames through the receive path.
  void push(int n) {
    for (int k = 0; k < n; ++k) {
      parser_.parseData(wire_[next_]);
      if (++next_ == wire_.size()) next_ = 0;
    }
  }
  HorizontalTableWidget* table() const { return view->tradeTable()->table(); }

  HandleStreamDataController* store = nullptr;
  RunningTradeMainScreen* view = nullptr;

 private:
  inline static const QString kTag = QStringLiteral("Running Trade.Primary.mdi");
  std::vector<QByteArray> wire_;
  StompParser parser_{[](const StompFrame& frame) {
    if (auto package = StompConnection::packageOf(frame)) readHeaderMarketInfo(*package);
  }};
  size_t next_ = 0;
};

void BM_RunningTradeWindowBurst(benchmark::State& state) {
  const int tradesPerTick = int(state.range(0)) * kTickMs / 1000;
  WindowUnderFeed w(6000);
  qint64 trades = 0, feedNs = 0;
  QTimer feed;
  feed.setTimerType(Qt::PreciseTimer);
  feed.setInterval(kTickMs);
  QObject::connect(&feed, &QTimer::timeout, [&] {
    const qint64 start = bench::loopThreadCpuNs();
    w.push(tradesPerTick);
    trades += tradesPerTick;
    feedNs += bench::loopThreadCpuNs() - start;
  });
  const int repaintsBefore = w.table()->repaints();
  const int copiesBefore = w.view->tradeTable()->copies();
  const double busy = bench::busyMsPerSecond(state, feed);
  const double seconds = double(state.iterations());
  state.counters["busy_ms_per_s"] = busy;
  // Of that, the receiving path up to the window's notice (the rest is mostly the copies of the list and painting).
  state.counters["feed_ms_per_s"] = double(feedNs) / 1e6 / seconds;
  state.counters["trades_per_s"] = double(trades) / seconds;
  state.counters["repaints_per_s"] = double(w.table()->repaints() - repaintsBefore) / seconds;
  state.counters["list_copies_per_s"] = double(w.view->tradeTable()->copies() - copiesBefore) / seconds;
  state.counters["rows"] = w.table()->itemCount();
  state.counters["stored"] = double(w.store->listRunningTrades.size());
}
// 3,000 trades a second, and for comparison none (the loop with its feed timer alone).
BENCHMARK(BM_RunningTradeWindowBurst)
    ->ArgName("trades_per_s")
    ->Arg(3000)
    ->Arg(0)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// One repaint with every row new, as in a burst: the two sides of the table
// (whole:0), or the whole window (whole:1).
void BM_RunningTradeTableRepaint(benchmark::State& state) {
  WindowUnderFeed w(600);
  const bool whole = state.range(0) != 0;
  for (auto _ : state) {
    w.push(HandleStreamDataController::maxRunningTrades);
    w.view->tradeTable()->trades();  // the copy the table takes before it repaints
    if (whole) {
      w.view->repaint();
    } else {
      w.table()->leftView()->viewport()->repaint();
      w.table()->rightView()->viewport()->repaint();
    }
  }
}
BENCHMARK(BM_RunningTradeTableRepaint)->ArgName("whole")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return tiller::bench::widgetBenchMain(argc, argv); }
