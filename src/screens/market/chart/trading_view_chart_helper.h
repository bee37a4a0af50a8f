#pragma once
// What the terminal says to the server's chart page and how it reads the
// page's answers, without a browser: the address and query, the two page
// scripts, the console markers and the navigation policy. The chart views
// (TradingViewChartWidget, the Stock Chart window) act on what this decides.
//
// Safety: values that go into the query are percent-encoded and values that
// go into a script are JSON string literals, so the page's code or a stock
// code never changes what the address or the script does; a symbol the page
// reports counts only when the caller's master list knows it; the page stays
// on the chart host.

#include "core/base/enums.h"
#include "core/base/hook.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

namespace tiller {

class TradingViewChartHelper {
 public:
  // The outside charting service: a link to its site opens its home page in
  // the system browser.
  static constexpr const char* kChartServiceHost = "www.tradingview.com";
  // The symbol the Stock Chart window starts on.
  static constexpr const char* kStockChartCode = "BBRI";
  static constexpr const char* kResolveSymbolMarker = "[resolveSymbol]: Method call";
  static constexpr const char* kOnReadyMarker = "[onReady]: Method call";

  // "http://" + the chart base address (host:port, from the connection) + "/" + query.
  static QString chartUrl(const QString& query);
  static QString chartUrl(const QString& query, const QString& chartAddress);

  static QString themeName(bool isDark) { return isDark ? QStringLiteral("dark") : QStringLiteral("light"); }
  // The embedded chart's query: "?mode=lite_with_header&code=" code "&theme=" theme,
  // then "&type=Stock" or "&type=Index".
  static QString embeddedQuery(const QString& code, bool isDark, TradingChartType type);
  // The Stock Chart window's query: "?code=BBRI&theme=" theme.
  static QString stockChartQuery(bool isDark);

  // The scripts the views run in the page.
  static QString themeScript(bool isDark);
  static QString symbolScript(const QString& code);
  // text as a JSON (and so JavaScript) string literal, quotes included.
  static QString jsonString(const QString& text);

  // What one console line of the page reports.
  struct ConsoleReport {
    // A symbol the page resolved, when the master list knows it.
    std::optional<QString> symbol;
    bool ready = false;
    bool operator==(const ConsoleReport&) const = default;
  };
  using KnownCode = std::function<bool(const QString& code)>;
  static ConsoleReport readConsoleMessage(const QString& text, const KnownCode& isKnownCode);

  enum class Navigation {
    Allow,
    Refuse,
    // Refused here; `external` opens in the system browser.
    OpenInBrowser,
  };
  struct NavigationDecision {
    Navigation action = Navigation::Refuse;
    QUrl external;
    bool operator==(const NavigationDecision&) const = default;
  };
  // The policy for every navigation of a chart view: the chart host and blank
  // frames stay; a clicked http(s) link of the main frame leaves for the
  // system browser (the charting service's site on its home page); anything
  // else is refused.
  static NavigationDecision shouldOverrideUrlLoading(const QUrl& target, bool isMainFrame, bool linkClicked,
                                                     const QString& chartAddress);

  // Opens the address in the system browser. When that cannot be done the
  // error "Could not launch <address>" is reported (not shown) and false returned.
  static bool launchInBrowser(const QUrl& url);
  // The desktop's handler for an address.
  static bool openWithDesktop(const QUrl& url);
  // What launchInBrowser calls; tests replace it.
  inline static Hook<bool(const QUrl&)> browserOpener{"TradingViewChartHelper::browserOpener", openWithDesktop};
};

// Tells the symbols the user picks on the page from the page following the
// window: the page names every symbol it shows, the window's own included,
// and may name one the window has already moved on from.
class ChartSymbolTracker {
 public:
  // The page is loaded with `first`.
  explicit ChartSymbolTracker(QString first);

  // The symbol the window and the page agree on last.
  const QString& code() const { return code_; }
  // The window wants code shown; true when the page must be told.
  bool request(const QString& code);
  // The page names what it shows; true when it is the user's own choice,
  // which code() then is.
  bool pageShows(const QString& code);
  // The page is ready: the symbol it must be told again, when the window
  // asked for one before the page could take it.
  std::optional<QString> pageReady();

 private:
  QString first_;
  QString code_;
  QString pageCode_;
  // Asked for and not yet named by the page, oldest first.
  QStringList pending_;
};

}  // namespace tiller
