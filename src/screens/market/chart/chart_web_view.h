#pragma once
// The browser view that every chart shows the server's chart page in, and
// its page. The page grants no permission (every feature, full screen,
// protocol handlers, file system access are refused), keeps its frames on
// the chart host and sends clicked outside links to the system browser
// (TradingViewChartHelper::shouldOverrideUrlLoading), opens no windows of its
// own, and turns the console lines it writes into reports. WebEngine calls
// in from deep inside itself: everything it reports is handled on a later
// turn of the event loop.

#include "screens/market/chart/trading_view_chart_helper.h"

#include <QWebEnginePage>
#include <QWebEngineView>

namespace tiller {

class ChartWebPage : public QWebEnginePage {
  Q_OBJECT
 public:
  // chartAddress: host:port of the chart page (the connection's chart address).
  ChartWebPage(QString chartAddress, QObject* parent = nullptr);

  const QString& chartAddress() const { return chartAddress_; }

 Q_SIGNALS:
  // A console line of the page, from its main frame or any other.
  void consoleLine(const QString& text);

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int lineNumber,
                                const QString& sourceID) override;
  // A link that opens a window: a page that only decides its first navigation.
  QWebEnginePage* createWindow(WebWindowType type) override;

 private:
  void denyEverything();

  QString chartAddress_;
};

class ChartWebView : public QWebEngineView {
  Q_OBJECT
 public:
  static constexpr int kCornerRadius = 4;

  // A view on the connection's chart address, nothing loaded yet.
  explicit ChartWebView(QWidget* parent = nullptr);
  ChartWebView(QString chartAddress, QWidget* parent);

  ChartWebPage* chartPage() const { return page_; }
  // Loads chartUrl(query) on the chart host.
  void openQuery(const QString& query);
  // Runs a script in the page; its result and its errors are not acted on.
  void runScript(const QString& script);
  // The colour behind the page while it loads, for the theme.
  void setPageBackground(bool isDark);
  // Whether the page has said it is ready since it was last loaded.
  bool isPageReady() const { return ready_; }

  // Decides which symbols the page may report; none without it.
  TradingViewChartHelper::KnownCode isKnownCode;

 Q_SIGNALS:
  // The page resolved a symbol that the master list knows.
  void symbolResolved(const QString& code);
  // The page said it is ready.
  void pageReady();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void onConsoleLine(const QString& text);

  ChartWebPage* page_;
  bool ready_ = false;
};

}  // namespace tiller
