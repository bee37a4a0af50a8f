/*
 * Hosts the chart page in a WebEngine view and connects it to the ChartView interface. Navigations
 * go through the helper's policy, and a link that wants its own window gets a short-lived page
 * that only makes that decision. Console lines are queued, read by the helper and sent on as
 * symbol and ready signals. The page's settings and refused requests are fixed in its constructor,
 * before anything is loaded.
 */
#include "screens/market/chart/web/chart_web_view.h"

#include "core/base/global_variables.h"
#include "ui/theme/theme.h"

#include <QPainterPath>
#include <QQuickWindow>
#include <QRegion>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <QWebEngineFileSystemAccessRequest>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineRegisterProtocolHandlerRequest>
#include <QWebEngineSettings>

namespace tiller {

namespace {

using Helper = TradingViewChartHelper;

// Carries out a navigation decision; the browser starts on a later turn.
bool follow(const Helper::NavigationDecision& decision, QObject* context) {
  if (decision.action == Helper::Navigation::OpenInBrowser) {
    const QUrl url = decision.external;
    // The URL is copied into the call because the decision is gone by then. If context is
    // destroyed first, Qt drops the call and no browser starts.
    QMetaObject::invokeMethod(context, [url] { Helper::launchInBrowser(url); }, Qt::QueuedConnection);
  }
  // This is the answer WebEngine gets: a link handed to the system browser is still refused inside
  // the view.
  return decision.action == Helper::Navigation::Allow;
}

// The page of a window the chart wanted to open: it shows nothing, decides
// the first navigation as a clicked link of a main frame would be, and goes.
class WindowCatcher : public QWebEnginePage {
 public:
  // Uses the opener's profile and makes the opener its parent, so a catcher that never sees a
  // navigation is deleted along with the chart page.
  WindowCatcher(QWebEngineProfile* profile, ChartWebPage* opener)
      : QWebEnginePage(profile, opener), chartAddress_(opener->chartAddress()) {}

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
    // deleteLater acts only on a later turn, so another navigation can still arrive; the flag
    // keeps one link from opening the browser twice.
    if (done_) return false;
    done_ = true;
    auto decision = Helper::shouldOverrideUrlLoading(url, true, type == NavigationTypeLinkClicked, chartAddress_);
    // A second window of the chart itself is not shown.
    if (decision.action == Helper::Navigation::Allow) decision.action = Helper::Navigation::Refuse;
    // The launch is queued on the opener page, as this catcher is about to be deleted.
    follow(decision, parent());
    deleteLater();
    return false;
  }

 private:
  QString chartAddress_;
  bool done_ = false;
};

}  // namespace

ChartWebPage::ChartWebPage(QString chartAddress, QObject* parent)
    : QWebEnginePage(parent), chartAddress_(std::move(chartAddress)) {
  denyEverything();
}

void ChartWebPage::denyEverything() {
  QWebEngineSettings* s = settings();
  // Scripts have to stay on: theme and symbol changes run as scripts, and the page's reports come
  // from its console.
  s->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
  // Stops windows that scripts open without a user's action; a clicked link still arrives in
  // createWindow.
  s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
  s->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
  s->setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
  s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
  s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
  s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
  s->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, false);
  s->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, false);
  s->setAttribute(QWebEngineSettings::AllowRunningInsecureContent, false);
  s->setAttribute(QWebEngineSettings::AllowGeolocationOnInsecureOrigins, false);
  s->setAttribute(QWebEngineSettings::AllowWindowActivationFromJavaScript, false);
  s->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
  s->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);

  // Denies whatever origin and feature asks, so a new kind of feature needs no line of its own
  // here.
  connect(this, &QWebEnginePage::featurePermissionRequested, this, [this](const QUrl& origin, Feature feature) {
    setFeaturePermission(origin, feature, PermissionDeniedByUser);
  });
  connect(this, &QWebEnginePage::fullScreenRequested, this,
          [](QWebEngineFullScreenRequest request) { request.reject(); });
  connect(this, &QWebEnginePage::registerProtocolHandlerRequested, this,
          [](QWebEngineRegisterProtocolHandlerRequest request) { request.reject(); });
  connect(this, &QWebEnginePage::fileSystemAccessRequested, this,
          [](QWebEngineFileSystemAccessRequest request) { request.reject(); });
}

bool ChartWebPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
  return follow(Helper::shouldOverrideUrlLoading(url, isMainFrame, type == NavigationTypeLinkClicked, chartAddress_),
                this);
}

void ChartWebPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& message, int,
                                            const QString&) {
  // Holds its own copy of the message, and having the page as context drops lines still queued
  // when the page is destroyed.
  QMetaObject::invokeMethod(this, [this, message] { Q_EMIT consoleLine(message); }, Qt::QueuedConnection);
}

QWebEnginePage* ChartWebPage::createWindow(WebWindowType) { return new WindowCatcher(profile(), this); }

namespace {

// The browser with the rounded corners of the chart boxes.
class RoundedBrowser : public QWebEngineView {
 public:
  using QWebEngineView::QWebEngineView;

 protected:
  // A mask keeps its shape when the widget changes size, so it is cut anew from each new size; an
  // old one would clip a view that has grown.
  void resizeEvent(QResizeEvent* event) override {
    QWebEngineView::resizeEvent(event);
    QPainterPath path;
    path.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(event->size())), ChartView::kCornerRadius,
                        ChartView::kCornerRadius);
    setMask(QRegion(path.toFillPolygon().toPolygon()));
  }
};

// The browser view, drawn as the machine can: without hardware OpenGL the
// engine and its view draw in software, so the window around the chart keeps
// painting as plain widgets do instead of composing through software GL.
QWebEngineView* makeBrowser(QWidget* parent) {
  // The graphics API holds for the whole process and must be set before the first Qt Quick scene
  // starts, so the static runs the choice once, ahead of the first browser.
  static const bool chosen = [] {
    if (ChartView::drawsInSoftware()) QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    return true;
  }();
  Q_UNUSED(chosen);
  return new RoundedBrowser(parent);
}

}  // namespace

ChartWebView::ChartWebView(QWidget* parent) : ChartWebView(ServiceAddress::chart, parent) {}

// view_ has to be initialised before page_, which takes it as parent; setPage does not take
// ownership, so that parent is what deletes the page.
ChartWebView::ChartWebView(QString chartAddress, QWidget* parent)
    : ChartView(parent), view_(makeBrowser(this)), page_(new ChartWebPage(std::move(chartAddress), view_)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view_);
  // Focus given to this wrapper goes on to the browser, so the keyboard reaches the page.
  setFocusProxy(view_);
  view_->setPage(page_);
  view_->setContextMenuPolicy(Qt::NoContextMenu);
  connect(page_, &ChartWebPage::consoleLine, this, &ChartWebView::onConsoleLine);
  // Also covers loads that do not come from openQuery, such as the page reloading itself: it must
  // say again that it is ready.
  connect(page_, &QWebEnginePage::loadStarted, this, [this] { ready_ = false; });
}

void ChartWebView::install() {
  // The chart address is read when a view is made, not when install runs, so each view gets the
  // address in force at that moment.
  ChartView::factory = [](QWidget* parent) -> ChartView* { return new ChartWebView(parent); };
}

void ChartWebView::openQuery(const QString& query) {
  // Cleared here already, so isPageReady does not answer for the previous page until loadStarted
  // arrives.
  ready_ = false;
  view_->load(QUrl(Helper::chartUrl(query, page_->chartAddress())));
}

void ChartWebView::setPageBackground(bool isDark) {
  const ThemeColors colors = isDark ? ThemeColors::dark() : ThemeColors::light();
  page_->setBackgroundColor(isDark ? colors.surface : colors.background);
}

void ChartWebView::runScript(const QString& script) { page_->runJavaScript(script); }

void ChartWebView::onConsoleLine(const QString& text) {
  const auto report = Helper::readConsoleMessage(text, isKnownCode);
  // The symbol goes out before ready: if one line carries both, a listener's tracker knows what
  // the page shows before it decides whether to send a code again.
  if (report.symbol) Q_EMIT symbolResolved(*report.symbol);
  if (report.ready) {
    // Set before the signal, so a slot that asks isPageReady gets true.
    ready_ = true;
    Q_EMIT pageReady();
  }
}

}  // namespace tiller

// What the terminal looks up in the chart module.
extern "C" Q_DECL_EXPORT tiller::ChartView* tillerCreateChartView(QWidget* parent) {
  // C linkage keeps the name unmangled, so it can be looked up as written. The parent owns the
  // view; with a null parent the caller has to delete it.
  return new tiller::ChartWebView(parent);
}
