#pragma once
// The browser view that every chart shows the server's chart page in, and
// its page (the chart module, loaded with the first chart). The page grants no permission (every feature, full screen,
// protocol handlers, file system access are refused), keeps its frames on
// the chart host and sends clicked outside links to the system browser
// (TradingViewChartHelper::shouldOverrideUrlLoading), opens no windows of its
// own, and turns the console lines it writes into reports. WebEngine calls
// in from deep inside itself: everything it reports is handled on a later
// turn of the event loop.

#include "screens/market/chart/chart_view.h"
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

// The chart view of the browser engine: a rounded browser view filling it.
class ChartWebView : public ChartView {
  Q_OBJECT
 public:
  // A view on the connection's chart address, nothing loaded yet.
  explicit ChartWebView(QWidget* parent = nullptr);
  ChartWebView(QString chartAddress, QWidget* parent);

  ChartWebPage* chartPage() const { return page_; }
  QWebEngineView* browser() const { return view_; }
  QWebEnginePage* page() const { return page_; }
  QUrl url() const { return view_->url(); }

  void openQuery(const QString& query) override;
  void runScript(const QString& script) override;
  void setPageBackground(bool isDark) override;
  bool isPageReady() const override { return ready_; }

  // Makes ChartView::create make these (programs that link this view in).
  static void install();

 private:
  void onConsoleLine(const QString& text);

  QWebEngineView* view_;
  ChartWebPage* page_;
  bool ready_ = false;
};

}  // namespace tiller
