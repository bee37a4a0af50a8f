/*
 * Builds the text sent to the chart page and judges what comes back from it, leaving the browser
 * work to the callers. Queries become addresses, scripts carry their values as JSON literals,
 * console lines are turned into reports, and navigations into decisions. The symbol tracker at the
 * end compares the codes asked for with the codes the page names, so that an echo of a request is
 * not taken for the user's pick.
 */
#include "screens/market/chart/trading_view_chart_helper.h"

#include "core/base/global_variables.h"
#include "core/service/app_service.h"

#include <QDesktopServices>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace tiller {

namespace {

// Encodes reserved characters too: "A&B" becomes "A%26B" and stays inside its own parameter.
QString encoded(const QString& value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); }

bool isWebScheme(const QUrl& url) {
  return url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
}

// The chart host is the server's host and chart port over plain http, as chartUrl builds it.
bool onChartHost(const QUrl& target, const QString& chartAddress) {
  // Parsed as a URL so that host and port compare apart; a missing port counts as 80 on both
  // sides, so "host" and "host:80" match.
  const QUrl chart(QStringLiteral("http://") + chartAddress + QLatin1Char('/'));
  return chart.isValid() && !chart.host().isEmpty() && target.scheme() == QLatin1String("http") &&
         target.host().compare(chart.host(), Qt::CaseInsensitive) == 0 && target.port(80) == chart.port(80) &&
         target.userInfo().isEmpty();
}

}  // namespace

QString TradingViewChartHelper::chartUrl(const QString& query) { return chartUrl(query, ServiceAddress::chart); }

QString TradingViewChartHelper::chartUrl(const QString& query, const QString& chartAddress) {
  return QStringLiteral("http://") + chartAddress + QLatin1Char('/') + query;
}

QString TradingViewChartHelper::embeddedQuery(const QString& code, bool isDark, TradingChartType type) {
  QString query = QStringLiteral("?mode=lite_with_header&code=") + encoded(code) + QStringLiteral("&theme=") +
                  themeName(isDark);
  switch (type) {
    case TradingChartType::STOCK_ONLY:
      query += QStringLiteral("&type=Stock");
      break;
    case TradingChartType::INDEX_ONLY:
      query += QStringLiteral("&type=Index");
      break;
  }
  return query;
}

QString TradingViewChartHelper::stockChartQuery(bool isDark) {
  return QStringLiteral("?code=") + QLatin1String(kStockChartCode) + QStringLiteral("&theme=") + themeName(isDark);
}

QString TradingViewChartHelper::jsonString(const QString& text) {
  // QJsonDocument takes an array or object at its top level, hence the one-element array whose
  // brackets are cut off. Quotes and backslashes come out escaped.
  const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
  // ["..."] -> "..."
  return QString::fromUtf8(array.mid(1, array.size() - 2));
}

QString TradingViewChartHelper::themeScript(bool isDark) {
  return QStringLiteral("\n    window.changeTheme(") + jsonString(themeName(isDark)) + QStringLiteral(");\n  ");
}

QString TradingViewChartHelper::symbolScript(const QString& code) {
  return QStringLiteral("\n    window.changeSymbol(") + jsonString(code) + QLatin1Char(',') +
         jsonString(QStringLiteral("D")) + QStringLiteral(");\n  ");
}

TradingViewChartHelper::ConsoleReport TradingViewChartHelper::readConsoleMessage(const QString& text,
                                                                                 const KnownCode& isKnownCode) {
  ConsoleReport report;
  if (text.contains(QLatin1String(kResolveSymbolMarker))) {
    // The symbol is the last word, maybe in double quotes.
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList words = text.split(blanks, Qt::SkipEmptyParts);
    if (!words.isEmpty()) {
      QString symbol = words.last();
      symbol.remove(QLatin1Char('"'));
      // A line ending in "BBCA" with its quotes gives BBCA. If nothing follows the marker, the
      // last word is "call", which only the known-code check can turn down; without that check no
      // symbol is reported.
      if (!symbol.isEmpty() && isKnownCode && isKnownCode(symbol)) report.symbol = symbol;
    }
  }
  report.ready = text.contains(QLatin1String(kOnReadyMarker));
  return report;
}

TradingViewChartHelper::NavigationDecision TradingViewChartHelper::shouldOverrideUrlLoading(
    const QUrl& target, bool isMainFrame, bool linkClicked, const QString& chartAddress) {
  if (onChartHost(target, chartAddress)) return {Navigation::Allow, {}};
  // Frames the page makes for itself.
  if (target.scheme() == QLatin1String("about") &&
      (target.path() == QLatin1String("blank") || target.path() == QLatin1String("srcdoc")))
    return {Navigation::Allow, {}};
  // From here on only a clicked web link of the main frame can pass; redirects, scripted moves and
  // subframes end here.
  if (!isMainFrame || !linkClicked || !isWebScheme(target) || target.host().isEmpty()) return {Navigation::Refuse, {}};
  // Drops the clicked link's path and query, so any page of that site leads to its home page.
  if (target.host().startsWith(QLatin1String(kChartServiceHost), Qt::CaseInsensitive))
    return {Navigation::OpenInBrowser, QUrl(QStringLiteral("https://") + QLatin1String(kChartServiceHost))};
  return {Navigation::OpenInBrowser, target};
}

bool TradingViewChartHelper::openWithDesktop(const QUrl& url) { return QDesktopServices::openUrl(url); }

bool TradingViewChartHelper::launchInBrowser(const QUrl& url) {
  // An empty hook counts as a failure, just like an opener that returns false.
  if (browserOpener && browserOpener(url)) return true;
  AppService::reportError(QStringLiteral("Could not launch ") + url.toString(),
                          QStringLiteral("TradingViewChartHelper.launchInBrowser"));
  return false;
}

// The members copy from first_, not from the parameter, which is already moved from; first_ must
// therefore stay declared before them. The first code starts out pending because the page will
// name it after loading.
ChartSymbolTracker::ChartSymbolTracker(QString first)
    : first_(std::move(first)), code_(first_), pending_{first_} {}

bool ChartSymbolTracker::request(const QString& code) {
  if (code == code_) return false;
  code_ = code;
  pending_ << code;
  return true;
}

// With A loaded and B then C requested, pending_ is [A, B, C]. The page naming B removes A and B
// and returns false, while code_ stays C; naming C empties the list. If it then names D, which
// nobody asked for, code_ becomes D and the answer is true.
bool ChartSymbolTracker::pageShows(const QString& code) {
  pageCode_ = code;
  const qsizetype at = pending_.indexOf(code);
  if (at >= 0) {
    // Following the window, maybe late: what was asked before it is done with.
    pending_.remove(0, at + 1);
    return false;
  }
  if (code == code_) return false;
  code_ = code;
  pending_.clear();
  return true;
}

std::optional<QString> ChartSymbolTracker::pageReady() {
  // The load itself brings first_, and a code the page has already named needs no second script.
  if (code_ == first_ || code_ == pageCode_) return std::nullopt;
  // Only the code about to be sent again is still awaited; older requests are forgotten.
  pending_ = QStringList{code_};
  return code_;
}

}  // namespace tiller
