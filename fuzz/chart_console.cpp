// What the chart page writes and where it asks to go: a console line only
// ever reports a symbol of the master list, and a navigation stays on the
// chart host unless it leaves for the system browser over http(s).
#include "screens/market/chart/trading_view_chart_helper.h"

#include <QSet>

#include <cstdint>
#include <cstdlib>

using namespace tiller;
using Helper = TradingViewChartHelper;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  static const QSet<QString> master = {QStringLiteral("ASII"), QStringLiteral("BBCA"), QStringLiteral("LQ45")};
  const auto report = Helper::readConsoleMessage(text, [](const QString& c) { return master.contains(c); });
  if (report.symbol && !master.contains(*report.symbol)) std::abort();

  const QString chart = QStringLiteral("127.0.0.1:3000");
  for (bool mainFrame : {true, false}) {
    const QUrl url(text);
    const auto d = Helper::shouldOverrideUrlLoading(url, mainFrame, true, chart);
    if (d.action == Helper::Navigation::Allow && url.scheme() != QLatin1String("about") &&
        (url.host() != QLatin1String("127.0.0.1") || url.port(80) != 3000))
      std::abort();
    if (d.action == Helper::Navigation::OpenInBrowser &&
        (!mainFrame || (d.external.scheme() != QLatin1String("http") && d.external.scheme() != QLatin1String("https"))))
      std::abort();
  }
  Helper::symbolScript(text);
  Helper::embeddedQuery(text, true, TradingChartType::STOCK_ONLY);
  return 0;
}
