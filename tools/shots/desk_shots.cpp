/*
 * Pictures a desk with six windows open at once, and offers the wait for chart pages to load.
 * liveDesk first unlocks the account, makes sure orders exist and stores the last stock and board,
 * so that the windows find these in place when they open. The tag kept from each opening leads to
 * the view whose charts are waited for. The caller's save judges the picture, and its verdict
 * becomes the result.
 */
#include "shots/desk_shots.h"

#include "core/model/parameter_window.h"
#include "core/service/auth_service.h"
#include "core/store/local_storage.h"
#include "screens/market/chart/chart_view.h"
#include "shell/desk/mdi_controller_wrapper.h"
#include "shots/order_shots.h"

#include <QWidget>

#include <algorithm>

namespace tiller::shots {

using harness::Layout;
using harness::LiveTerminal;

// The charts are collected once, so one added later is not waited for. The outcome of the 8 second
// wait is not passed on: the caller pictures whatever is there.
void waitForCharts(QWidget* view) {
  if (!view) return;
  const auto charts = view->findChildren<ChartView*>();
  LiveTerminal::waitUntil(
      [&] { return std::all_of(charts.begin(), charts.end(), [](auto* c) { return c->isPageReady(); }); }, 8000);
}

bool liveDesk(LiveTerminal& t, const QString& name, const std::function<bool(const QImage&, const QString&)>& save,
              QString* error) {
  if (!unlock(t)) {
    *error = QStringLiteral("the desk's gated windows did not unlock");
    return false;
  }
  ensureOrders(t, t.auth().selectedAccount().accountId.value_or(QString()));
  // The speed order ladder on a stock with the user's own orders resting.
  LocalStorage::userPreferencesDB.lastStock = QStringLiteral("BBCA");
  LocalStorage::userPreferencesDB.lastBoard = QStringLiteral("RG");

  const auto cell = [](double col, double row, double cols) {
    return QRectF(col * ParameterWindow::kCellWidth, row * ParameterWindow::kCellHeight,
                  cols * ParameterWindow::kCellWidth, ParameterWindow::kCellHeight);
  };
  struct Window {
    const char* page;
    WindowArguments arguments;
    QRectF geometry;
  };
  // The six windows fill four columns by two rows without overlap: "Index" starts at column 2 and
  // is two cells wide, so it takes columns 2 and 3 of the upper row.
  const std::vector<Window> windows = {
      {"Quote", {{"stockCode", "BBCA"}}, cell(0, 0, 1)},
      {"Running Trade", {}, cell(1, 0, 1)},
      {"Index", {}, cell(2, 0, 2)},
      {"Order List", {}, cell(0, 1, 2)},
      {"Speed Order", {}, cell(2, 1, 1)},
      {"Stock Favorite", {}, cell(3, 1, 1)},
  };
  QStringList tags;
  for (const Window& w : windows) {
    const QString tag = t.openPage(QString::fromLatin1(w.page), w.arguments, Layout::Desk, w.geometry);
    if (tag.isEmpty()) {
      *error = QStringLiteral("%1 did not open on the desk").arg(QString::fromLatin1(w.page));
      t.desk().deleteAllWindows();
      return false;
    }
    tags << tag;
  }
  t.waitForLiveData(3000);
  for (const QString& tag : tags) waitForCharts(t.pageView(tag));
  LiveTerminal::spin(2500);  // a few moves of the market
  const bool ok = save(t.deskWindow().grab().toImage(), name);
  t.desk().deleteAllWindows();
  LiveTerminal::spin(50);
  return ok;
}

}  // namespace tiller::shots
