// Quote windows under a live feed: 1, 5 or 10 "Quote" windows side by side
// on the desk (offscreen, signed in against the in-process exchange, whose
// own market is kept still, in the dark theme with its style sheet), each on
// a stock of its own, on the Order Book tab. Every window's stock gets 100
// packages a second through the receive path (STOMP MESSAGE frames through
// the parser, the market reader, the decoder and the store): every 10 ms a
// quote or an order book, in turn. A quote moves its day figures (frequency,
// volume, value) and now and then its last price; a book moves the volumes
// of two levels, and every tenth book the prices shift a step.
//
// Each iteration runs the event loop for two seconds: one with the same feed
// timer and no packages, then one with the packages. idle_ms_per_s is the
// CPU time of the loop's thread in the quiet seconds (the median: what
// waking the terminal 100 times a second costs by itself on the machine),
// busy_ms_per_s in the fed ones. Taken in turn, both see the machine as it
// is at the time: a virtual machine's own cost drifts from minute to minute.
// wakeups_per_s and idle_wakeups_per_s count how often the loop slept and
// woke: on a virtual machine each wake-up costs the system's own time;
// loop_turns_per_s and idle_loop_turns_per_s how often it went round, asleep
// or not; system_ms_per_s and idle_system_ms_per_s the system's share of the
// loop's time; page_faults_per_s the loop's page faults, which cost it too.
// window_paints_per_s counts the paints of the desk's window that holds them,
// paint_ms_per_s the CPU time they take (both per fed second): most of a
// window's share is its painting. figures_copied_share: the share of figures
// drawn from glyphs blended once (figure_painter).
// ms_per_s_per_window = (busy - idle) / windows: a window's share, its
// packages' receiving included. Goal: under 5 ms of each second per window,
// the same at 1, 5 and 10 windows (linear in the number of windows).
//
//   build/bin/bench_app_quote_windows
#include "bench_support.h"
#include "terminal_bench_main.h"
#include "market_frames.h"
#include "core/stomp/stomp_connection.h"
#include "core/stomp/stomp_parser.h"
#include "exchange/market_detail.h"
#include "exchange/market_feed.h"
#include "harness/live_terminal.h"
#include "market/read_header_market_info.h"
#include "screens/market/market_pages.h"
#include "screens/market/quote/book_table_view.h"
#include "screens/market/quote/ctrl_quote.h"
#include "screens/market/quote/quote_main.h"
#include "shell/navigation/navigation_helper.h"
#include "ui/tables/horizontal_table_widget.h"
#include "ui/theme/figure_painter.h"
#include "ui/theme/global_style.h"

#include <benchmark/benchmark.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QTimer>

#include <algorithm>
#include <random>
#include <vector>

using namespace tiller;
using bench::MarketDetail;
using bench::MarketFeed;
using bench::MarketUniverse;
using harness::LiveTerminal;

namespace {

// Counts the events of one type that an object receives and the CPU time of
// the loop's thread they take: a window's paints (one update request each,
// whatever it repaints), or the exchange's market steps (timer events).
class EventTimer : public QObject {
 public:
  explicit EventTimer(QEvent::Type type) : type_(type) {}
  int count = 0;
  qint64 cpuNs = 0;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != type_) return false;
    ++count;
    // Delivered here, once more without this filter, to time it.
    o->removeEventFilter(this);
    const qint64 before = bench::loopThreadCpuNs();
    QCoreApplication::sendEvent(o, e);
    cpuNs += bench::loopThreadCpuNs() - before;
    o->installEventFilter(this);
    return true;
  }

 private:
  QEvent::Type type_;
};

constexpr int kTickMs = 10;  // one package per window per tick: 100 a second
constexpr int kRounds = 300;  // quotes and books per stock before the stream starts again

// The packages of one stock: a quote and a book in turn.
std::vector<std::pair<QString, QByteArray>> stockStream(const exchange::StockInfo& info, std::mt19937& rng) {
  const qint64 step = MarketUniverse::priceFraction(info.prevClose);
  QuoteModel q;
  q.stockCode = info.code;
  q.board = QStringLiteral("RG");
  q.prevPrice = info.prevClose;
  q.lastPrice = q.openPrice = q.highPrice = q.lowPrice = info.prevClose;
  q.frequency = 1000;
  q.volume = 100LL * 50000;
  q.value = q.volume * q.lastPrice;
  OrderBookModel b;
  b.stockCode = info.code;
  b.board = QStringLiteral("RG");
  for (int i = 0; i < 10; ++i) {
    b.bids.push_back(Bid{info.prevClose - (i + 1) * step, 100 * (100 + qint64(rng() % 20000)), 1 + qint64(rng() % 80)});
    b.offers.push_back(Bid{info.prevClose + i * step, 100 * (100 + qint64(rng() % 20000)), 1 + qint64(rng() % 80)});
  }
  std::vector<std::pair<QString, QByteArray>> out;
  for (int r = 0; r < kRounds; ++r) {
    const qint64 lots = 1 + rng() % 50;
    q.frequency += 1 + rng() % 3;
    q.volume += 100 * lots;
    q.value += 100 * lots * q.lastPrice;
    if (r % 10 == 0) {
      q.lastPrice = MarketUniverse::onFraction(info.prevClose + (qint64(rng() % 7) - 3) * step);
      q.highPrice = std::max(q.highPrice, q.lastPrice);
      q.lowPrice = std::min(q.lowPrice, q.lastPrice);
    }
    q.change = q.lastPrice - q.prevPrice;
    q.changePercent = q.change * 10000 / q.prevPrice;
    q.bidPrice = b.bids.front().price;
    q.offerPrice = b.offers.front().price;
    out.emplace_back(QStringLiteral("QT.%1.RG").arg(info.code), MarketFeed::wrapAs(bench::PackageForm::Plain, 9,
                                                                                  MarketFeed::encodeQuote(q)));
    for (int k = 0; k < 2; ++k) {
      auto& side = rng() % 2 ? b.bids : b.offers;
      Bid& level = side[rng() % side.size()];
      level.volume = std::max<qint64>(100, level.volume + 100 * (qint64(rng() % 201) - 100));
      level.orderCount = std::max<qint64>(1, level.orderCount + qint64(rng() % 3) - 1);
    }
    if (r % 10 == 5) {
      const qint64 shift = rng() % 2 ? step : -step;
      for (auto* side : {&b.bids, &b.offers})
        for (Bid& level : *side) level.price += shift;
    }
    out.emplace_back(QStringLiteral("OB.%1.RG").arg(info.code),
                     MarketFeed::wrapAs(bench::PackageForm::Plain, 10, MarketDetail::encodeOrderBook(b)));
  }
  return out;
}

// What the loop's thread used while the feed ran for ms, per second of wall time.
struct LoopSpan {
  double cpuMs = 0, systemMs = 0, wakeups = 0, faults = 0, turns = 0;  // per second
  double cpuNs = 0;  // in all
};

LoopSpan runLoop(QTimer& feed, int ms) {
  QEventLoop loop;
  long turns = 0;
  const QMetaObject::Connection counting = QObject::connect(QAbstractEventDispatcher::instance(),
      &QAbstractEventDispatcher::awake, [&] { ++turns; });
  const qint64 cpu = bench::loopThreadCpuNs(), system = bench::loopThreadSystemNs();
  const long woken = bench::loopThreadWakeups(), faults = bench::loopThreadPageFaults();
  QElapsedTimer wall;
  wall.start();
  feed.start();
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
  feed.stop();
  QObject::disconnect(counting);
  const double seconds = double(wall.nsecsElapsed()) / 1e9;
  LoopSpan s;
  s.cpuNs = double(bench::loopThreadCpuNs() - cpu);
  s.cpuMs = s.cpuNs / seconds / 1e6;
  s.systemMs = double(bench::loopThreadSystemNs() - system) / seconds / 1e6;
  s.wakeups = double(bench::loopThreadWakeups() - woken) / seconds;
  s.faults = double(bench::loopThreadPageFaults() - faults) / seconds;
  s.turns = double(turns) / seconds;
  return s;
}

double mean(const std::vector<double>& v) {
  double sum = 0;
  for (double x : v) sum += x;
  return v.empty() ? 0 : sum / double(v.size());
}

// Opens window i of a benchmark on a stock of its own, from the middle of
// the list (well inside the store's cap), in its place on the desk: ten fit
// side by side, none covered. Empty when it does not open and fill.
QString openQuoteWindow(LiveTerminal& t, int i) {
  const auto& info = bench::stockAt(20 + i);
  const QRectF at(390.0 * (i % 5), 505.0 * (i / 5), 382, 499);
  const QString tag = t.openPage(CtrlQuote::kPage, {{"stockCode", info.code}}, harness::Layout::Desk, at);
  auto* c = dynamic_cast<CtrlQuote*>(findWindowController(tag));
  if (!c || !LiveTerminal::waitUntil([&] { return c->quote().lastPrice > 0; }, 5000)) return {};
  return tag;
}

// The window counts of both benchmarks, each for nine seconds.
void windowCounts(benchmark::internal::Benchmark* b, std::initializer_list<int> counts) {
  b->ArgName("windows");
  for (int n : counts) b->Arg(n);
  b->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);
}

void BM_QuoteWindowsUnderFeed(benchmark::State& state) {
  const int windows = int(state.range(0));
  harness::LiveTerminalOptions options;
  options.deskSize = QSize(2000, 1100);  // ten windows side by side, none covered
  LiveTerminal t(options);
  QString error;
  if (!t.start(&error)) {
    state.SkipWithError(error.toStdString().c_str());
    return;
  }
  bench::setUpKey();
  // The theme, its style sheet and the application style, as the terminal runs them.
  AppTheme::install(true);
  std::mt19937 rng(11);
  std::vector<std::vector<QByteArray>> streams;
  std::vector<QString> tags;
  std::vector<BookTableView*> books;
  for (int i = 0; i < windows; ++i) {
    streams.push_back(bench::messageFrames(stockStream(bench::stockAt(20 + i), rng)));
    const QString tag = openQuoteWindow(t, i);
    auto* view = dynamic_cast<QuoteMain*>(t.pageView(tag));
    if (!view) {
      state.SkipWithError("a quote window did not open or fill");
      return;
    }
    tags.push_back(tag);
    books.push_back(view->quoteBody()->table(CtrlQuote::OrderBookTab));
  }
  LiveTerminal::spin(300);

  StompParser parser([](const StompFrame& frame) {
    if (auto package = StompConnection::packageOf(frame)) readHeaderMarketInfo(*package);
  });
  parser.escapeHeaders = true;
  bool pushing = false;
  size_t next = 0;
  qint64 packages = 0;
  QTimer feed;
  feed.setTimerType(Qt::PreciseTimer);
  feed.setInterval(kTickMs);
  QObject::connect(&feed, &QTimer::timeout, [&] {
    if (!pushing) return;
    for (const auto& s : streams) parser.parseData(s[next % s.size()]);
    ++next;
    packages += windows;
  });

  // Three seconds of the feed first: the fonts and texts the windows use are
  // made by then, and most glyph copies of their figures (figure_painter),
  // which fill in as each sub-pixel place first shows in each colour.
  pushing = true;
  runLoop(feed, 3000);
  int repaintsBefore = 0;
  for (BookTableView* b : books) repaintsBefore += b->table()->repaints();
  EventTimer windowPaints(QEvent::UpdateRequest);  // the desk's top-level window, which holds every quote window
  QWidget* topLevel = t.pageWindow(tags.front())->window();
  topLevel->installEventFilter(&windowPaints);
  std::vector<double> idles, idleWakeups, idleSystems, turns, idleTurns, busies, wakeups, systems, faults;
  packages = 0;
  const figure_painter::Stats figuresBefore = figure_painter::stats();
  for (auto _ : state) {
    pushing = false;
    runLoop(feed, 200);  // the last beat of the fed second is paid there, not here
    const LoopSpan quiet = runLoop(feed, 1000);
    idles.push_back(quiet.cpuMs);
    idleWakeups.push_back(quiet.wakeups);
    idleSystems.push_back(quiet.systemMs);
    idleTurns.push_back(quiet.turns);
    pushing = true;
    const LoopSpan fed = runLoop(feed, 1000);
    state.SetIterationTime(fed.cpuNs / 1e9);
    busies.push_back(fed.cpuMs);
    wakeups.push_back(fed.wakeups);
    systems.push_back(fed.systemMs);
    turns.push_back(fed.turns);
    faults.push_back(fed.faults);
  }
  topLevel->removeEventFilter(&windowPaints);
  const double seconds = double(state.iterations());
  const double busy = bench::median(busies), idle = bench::median(idles);
  int repaints = -repaintsBefore;
  for (BookTableView* b : books) repaints += b->table()->repaints();
  const figure_painter::Stats figures = figure_painter::stats();
  const double runs = double(figures.copied + figures.drawn - figuresBefore.copied - figuresBefore.drawn);
  state.counters["figures_copied_share"] = runs > 0 ? double(figures.copied - figuresBefore.copied) / runs : 0;
  state.counters["windows"] = windows;
  state.counters["busy_ms_per_s"] = busy;
  state.counters["idle_ms_per_s"] = idle;
  state.counters["wakeups_per_s"] = mean(wakeups);
  state.counters["system_ms_per_s"] = mean(systems);
  state.counters["idle_system_ms_per_s"] = mean(idleSystems);
  state.counters["loop_turns_per_s"] = mean(turns);
  state.counters["idle_loop_turns_per_s"] = mean(idleTurns);
  state.counters["window_paints_per_s"] = double(windowPaints.count) / seconds;
  state.counters["paint_ms_per_s"] = double(windowPaints.cpuNs) / 1e6 / seconds;
  state.counters["page_faults_per_s"] = mean(faults);
  state.counters["idle_wakeups_per_s"] = bench::median(idleWakeups);
  state.counters["ms_per_s_per_window"] = (busy - idle) / windows;
  state.counters["goal_ms_per_s_per_window"] = 5;
  state.counters["packages_per_s_per_window"] = double(packages) / seconds / windows;
  state.counters["book_repaints_per_s_per_window"] = double(repaints) / seconds / windows;
  for (const QString& tag : tags) t.closePage(tag);
  AppTheme::uninstall();
}
BENCHMARK(BM_QuoteWindowsUnderFeed)->Apply([](auto* b) { windowCounts(b, {1, 5, 10}); });

// The same windows on the exchange's own market, ticking every 10 ms as in
// the measurement that set the goal: each tick moves a tenth of the stocks,
// so a window's stock brings it about 10 quotes and 10 books a second through
// the real connection, its prices moving a step or two a trade. The exchange
// runs on the same thread. Its market steps (the trades, the indices, its
// pushes) are timed and left out, and the 0-window run, taken first, is
// subtracted for the rest of its own cost: ms_per_s_per_window =
// ((busy - steps) - (busy - steps at 0 windows)) / windows, the packages'
// receiving included. busy_ms_per_s and market_step_ms_per_s are medians of
// the seconds. packages_per_s_per_window counts what changed a window's
// quote, book or trade list; window_paints_per_s and paint_ms_per_s the
// paints of the desk's window, as above. Goal: under 5 ms of each second per
// window, the same at 1, 5 and 10 windows.
double marketZeroRest = -1;

void BM_QuoteWindowsOnTheMarket(benchmark::State& state) {
  const int windows = int(state.range(0));
  harness::LiveTerminalOptions options;
  options.deskSize = QSize(2000, 1100);
  options.marketTick = std::chrono::milliseconds(kTickMs);
  LiveTerminal t(options);
  QString error;
  if (!t.start(&error)) {
    state.SkipWithError(error.toStdString().c_str());
    return;
  }
  AppTheme::install(true);
  std::vector<QString> tags;
  std::vector<Subscription> counting;
  qint64 packages = 0;
  for (int i = 0; i < windows; ++i) {
    const QString tag = openQuoteWindow(t, i);
    auto* c = dynamic_cast<CtrlQuote*>(findWindowController(tag));
    if (!c) {
      state.SkipWithError("a quote window did not open or fill");
      return;
    }
    tags.push_back(tag);
    counting.push_back(c->quote.listen([&](const QuoteModel&) { ++packages; }));
    counting.push_back(c->orderBook.listen([&](const OrderBookModel&) { ++packages; }));
    counting.push_back(c->tradeBook.listen([&](const TradeBookModel&) { ++packages; }));
  }
  LiveTerminal::spin(3000);  // the windows' fonts, texts and glyph copies made
  auto* stepTimer = t.exchange().market().findChild<QTimer*>();
  if (!stepTimer) {
    state.SkipWithError("the exchange's market does not tick");
    return;
  }
  EventTimer steps(QEvent::Timer);
  stepTimer->installEventFilter(&steps);
  QTimer none;  // runLoop's feed, which never fires: the exchange's market brings the packages
  none.setInterval(std::chrono::hours(1));
  EventTimer windowPaints(QEvent::UpdateRequest);
  QWidget* topLevel = windows > 0 ? t.pageWindow(tags.front())->window() : nullptr;
  if (topLevel) topLevel->installEventFilter(&windowPaints);
  std::vector<double> busies, stepsMs, rests;
  packages = 0;
  for (auto _ : state) {
    const qint64 stepsBefore = steps.cpuNs;
    const LoopSpan fed = runLoop(none, 1000);
    state.SetIterationTime(fed.cpuNs / 1e9);
    const double stepMs = double(steps.cpuNs - stepsBefore) / 1e6;
    busies.push_back(fed.cpuMs);
    stepsMs.push_back(stepMs);
    rests.push_back(fed.cpuMs - stepMs);
  }
  stepTimer->removeEventFilter(&steps);
  if (topLevel) topLevel->removeEventFilter(&windowPaints);
  const double rest = bench::median(rests);
  const double seconds = double(state.iterations());
  if (windows == 0) marketZeroRest = rest;
  state.counters["windows"] = windows;
  state.counters["busy_ms_per_s"] = bench::median(busies);
  state.counters["market_step_ms_per_s"] = bench::median(stepsMs);
  state.counters["window_paints_per_s"] = double(windowPaints.count) / seconds;
  state.counters["paint_ms_per_s"] = double(windowPaints.cpuNs) / 1e6 / seconds;
  if (windows > 0 && marketZeroRest >= 0) state.counters["ms_per_s_per_window"] = (rest - marketZeroRest) / windows;
  state.counters["goal_ms_per_s_per_window"] = 5;
  if (windows > 0) state.counters["packages_per_s_per_window"] = double(packages) / seconds / windows;
  counting.clear();
  for (const QString& tag : tags) t.closePage(tag);
  AppTheme::uninstall();
}
BENCHMARK(BM_QuoteWindowsOnTheMarket)->Apply([](auto* b) { windowCounts(b, {0, 1, 5, 10}); });

}  // namespace

int main(int argc, char** argv) { return tiller::bench::terminalBenchMain(argc, argv, tiller::provideMarketPages); }
