/*
 * Embeds the chart page and keeps its symbol and theme in step with the terminal. The first show
 * event builds the browser and loads the query; until then a new code only replaces the tracker.
 * Afterwards codes go out as scripts and come back as page symbols, both through the same tracker,
 * which decides whether a script or the callback is needed.
 */
#include "screens/market/chart/trading_view_chart_widget.h"

#include "core/store/local_storage.h"
#include "screens/market/chart/chart_view.h"
#include "screens/market/chart/trading_view_chart_helper.h"
#include "ui/theme/global_style.h"

#include <QShowEvent>
#include <QVBoxLayout>

namespace tiller {

using Helper = TradingViewChartHelper;

TradingViewChartWidget::TradingViewChartWidget(QString code, TradingChartType chartType,
                                               SymbolChanged onSymbolChanged, QWidget* parent)
    : QWidget(parent), symbols_(code), chartType_(chartType), onSymbolChanged_(std::move(onSymbolChanged)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
}

void TradingViewChartWidget::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!web_) build();
}

void TradingViewChartWidget::build() {
  query_ = Helper::embeddedQuery(symbols_.code(), AppTheme::isDark(), chartType_);
  web_ = ChartView::create(this);
  // Captures the chart type by value, so the check does not depend on this widget.
  web_->isKnownCode = [type = chartType_](const QString& c) { return isKnownCode(c, type); };
  web_->setPageBackground(AppTheme::isDark());
  layout()->addWidget(web_);
  connect(web_, &ChartView::symbolResolved, this, &TradingViewChartWidget::onPageSymbol);
  connect(web_, &ChartView::pageReady, this, &TradingViewChartWidget::onPageReady);
  // Loads only after the check and both connections are in place, so no report of the page is
  // missed.
  web_->openQuery(query_);
  themeListener_ = AppTheme::onChanged([this] { applyTheme(); });
  // After the first frame, as on every switch.
  QMetaObject::invokeMethod(this, &TradingViewChartWidget::applyTheme, Qt::QueuedConnection);
}

TradingViewChartWidget::~TradingViewChartWidget() = default;

// A list that is not loaded knows no code, so symbols the page names are ignored until it is
// there.
bool TradingViewChartWidget::isKnownCode(const QString& code, TradingChartType chartType) {
  switch (chartType) {
    case TradingChartType::STOCK_ONLY:
      return LocalStorage::stockListDB && LocalStorage::stockListDB->isStockExist(code);
    case TradingChartType::INDEX_ONLY:
      return LocalStorage::indexListDB && LocalStorage::indexListDB->indexMap &&
             LocalStorage::indexListDB->indexMap->contains(code);
  }
  return false;
}

void TradingViewChartWidget::setCode(const QString& code) {
  // Not shown yet: the page will load with it.
  if (!web_) {
    // A fresh tracker makes this code the first one, which build() then puts into the query; no
    // script is owed for it.
    symbols_ = ChartSymbolTracker(code);
    return;
  }
  if (symbols_.request(code)) web_->runScript(Helper::symbolScript(code));
}

void TradingViewChartWidget::onPageReady() {
  applyTheme();
  // A code given before the page could take it.
  if (const auto code = symbols_.pageReady()) web_->runScript(Helper::symbolScript(*code));
}

// Needs web_: the theme listener, the queued call and the ready signal that lead here are all set
// up in build(), after the view is made.
void TradingViewChartWidget::applyTheme() {
  web_->runScript(Helper::themeScript(AppTheme::isDark()));
}

// pageShows stands first in the condition because it also updates the tracker, which must happen
// even when no callback was given.
void TradingViewChartWidget::onPageSymbol(const QString& code) {
  // The page names what it shows after every load and switch; only the
  // user's own pick is a change (the board of the window stays otherwise).
  if (symbols_.pageShows(code) && onSymbolChanged_) onSymbolChanged_(code);
}

TradingViewChartWidget* createChartView(const QString& code, TradingChartType chartType,
                                        TradingViewChartWidget::SymbolChanged onSymbolChanged, QWidget* parent) {
  return new TradingViewChartWidget(code, chartType, std::move(onSymbolChanged), parent);
}

}  // namespace tiller
