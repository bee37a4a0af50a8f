// The speed-order ladder under a live book: a "Speed Order" window on the
// desk (offscreen, signed in against the in-process exchange, unlocked) with
// own orders on both sides, while its stock's ten-level book changes 200
// times a second (every level's volume, and the prices shift a step now and
// then). Each iteration runs the event loop for one second and reports
// busy_ms_per_s, the CPU time of the loop's thread in that second: the
// ladder's rebuilds and its painting (the exchange on the same thread is
// kept still). Goal: under 20 ms of each second.
//
// /changes:0 runs the same timer without touching the book: what merely
// waking the loop 200 times a second costs here (the terminal's sockets are
// polled at every wake). The ladder's own share is the difference.
//
//   build/bin/bench_app_speed_ladder
#include "bench_support.h"
#include "terminal_bench_main.h"
#include "core/service/auth_service.h"
#include "exchange/accounts.h"
#include "exchange/exchange.h"
#include "harness/live_terminal.h"
#include "screens/market/quote/ctrl_quote.h"
#include "screens/orders/order_screens.h"
#include "screens/orders/speed_order/speed_order_controller.h"
#include "screens/orders/speed_order/speed_order_screen.h"
#include "screens/orders/speed_order/speed_order_table.h"
#include "ui/tables/horizontal_table_widget.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTimer>

#include <random>

using namespace tiller;
using harness::LiveTerminal;

namespace {

constexpr int kChangesPerSecond = 200;
constexpr int kTickMs = 1000 / kChangesPerSecond;

void BM_LadderUnderLiveBook(benchmark::State& state) {
  const bool change = state.range(0) != 0;
  LiveTerminal t;
  QString error;
  if (!t.start(&error)) {
    state.SkipWithError(error.toStdString().c_str());
    return;
  }
  provideOrderScreens();
  AuthService& auth = t.auth();
  auth.validatePin(0, t.exchange().accounts().find(auth.loginId())->pin);
  if (!LiveTerminal::waitUntil([&] { return auth.isPinValid(); }, 5000)) {
    state.SkipWithError("PIN not taken");
    return;
  }
  const QString tag = t.openPage(SpeedOrderController::kPage, {}, harness::Layout::Desk, QRectF(0, 0, 382, 2 * 499));
  auto* c = dynamic_cast<SpeedOrderController*>(findWindowController(tag));
  auto* view = c ? qobject_cast<SpeedOrderScreen*>(t.pageView(tag)) : nullptr;
  if (!view || !LiveTerminal::waitUntil([&] {
        return c->isQuoteCurrent() && view->ladder() && view->ladder()->levelPrice(9, SpeedOrderTable::BidPrice) > 0;
      }, 5000)) {
    state.SkipWithError("the ladder did not fill");
    return;
  }
  SpeedOrderTable* ladder = view->ladder();
  // Own orders on three levels of each side.
  for (int row : {2, 5, 8}) {
    c->onBuySellAction(TypeTransaction::BUY, ladder->levelPrice(row, SpeedOrderTable::BidPrice));
    c->onBuySellAction(TypeTransaction::SELL, ladder->levelPrice(row, SpeedOrderTable::OfferPrice));
  }
  LiveTerminal::waitUntil([&] { return ladder->totals().buyFirst >= 15 && ladder->totals().sellFirst >= 15; }, 5000);
  LiveTerminal::spin(300);

  CtrlQuote* quote = c->quoteController();
  const OrderBookModel start = quote->orderBook();
  std::mt19937 rng(7);
  qint64 changes = 0;
  QTimer feed;
  feed.setTimerType(Qt::PreciseTimer);
  feed.setInterval(kTickMs);
  QObject::connect(&feed, &QTimer::timeout, [&] {
    if (!change) return;
    OrderBookModel b = quote->orderBook();
    for (auto* side : {&b.bids, &b.offers})
      for (Bid& level : *side) level.volume = std::max<qint64>(100, level.volume + qint64(rng() % 2001) - 1000);
    // Now and then the book moves a level: prices under the own orders change.
    if (++changes % 50 == 0) b = changes % 100 == 0 ? start : OrderBookModel{b.stockCode, b.board,
                                                                             {b.bids.begin() + 1, b.bids.end()},
                                                                             {b.offers.begin() + 1, b.offers.end()}};
    quote->orderBook = b;
  });

  const int repaintsBefore = ladder->table()->repaints();
  const double busy = bench::busyMsPerSecond(state, feed);
  const double seconds = double(state.iterations());
  state.counters["busy_ms_per_s"] = busy;
  state.counters["goal_ms_per_s"] = 20;
  state.counters["book_changes_per_s"] = double(changes) / seconds;
  state.counters["repaints_per_s"] = double(ladder->table()->repaints() - repaintsBefore) / seconds;
  t.closePage(tag);
}
BENCHMARK(BM_LadderUnderLiveBook)->ArgName("changes")->Arg(0)->Arg(1)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return tiller::bench::terminalBenchMain(argc, argv); }
