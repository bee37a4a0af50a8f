#pragma once
// The embedded chart: the server's chart page for one stock (the quote
// window's Chart tab) or index, in its lite form with a header. The browser
// view is made when the chart is first shown, not with its window: a chart
// behind another page or tab costs nothing (nor loads the browser engine)
// until the user turns to it. The page is loaded then, once, with the code
// and the theme in force; after that the
// view only runs scripts in it: the theme (at once, on every switch, and
// when the page says it is ready) and the symbol (when it is given another
// code). A symbol the page reports, when the master list knows it and it is
// not the one shown, is handed to onSymbolChanged.
//
//   auto* chart = createChartView("BBCA", TradingChartType::STOCK_ONLY,
//                                 [quote](const QString& code) { quote->changeQuote(code, "RG"); });
//   chart->setCode("ASII");   // the page switches, no reload

#include "core/base/enums.h"
#include "core/base/rx.h"
#include "screens/market/chart/trading_view_chart_helper.h"

#include <QWidget>

#include <functional>

namespace tiller {

class ChartView;

class TradingViewChartWidget : public QWidget {
  Q_OBJECT
 public:
  using SymbolChanged = std::function<void(const QString& code)>;

  TradingViewChartWidget(QString code, TradingChartType chartType, SymbolChanged onSymbolChanged,
                         QWidget* parent = nullptr);
  ~TradingViewChartWidget() override;

  // The code the page shows (the last given or picked on the page).
  const QString& code() const { return symbols_.code(); }
  TradingChartType chartType() const { return chartType_; }
  // The query the page was loaded with: it keeps the first code. Empty, as
  // the view, until the chart is first shown.
  const QString& query() const { return query_; }
  ChartView* webView() const { return web_; }

  // Another code for the page: runs the symbol script, without a reload.
  void setCode(const QString& code);

  // Whether the master list knows a code of this chart's kind.
  static bool isKnownCode(const QString& code, TradingChartType chartType);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void build();
  void applyTheme();
  void onPageReady();
  void onPageSymbol(const QString& code);

  ChartSymbolTracker symbols_;
  TradingChartType chartType_;
  SymbolChanged onSymbolChanged_;
  QString query_;
  ChartView* web_ = nullptr;
  Subscription themeListener_;
};

// The chart view for a stock (STOCK_ONLY) or index (INDEX_ONLY) code; it
// follows the terminal's theme by itself.
TradingViewChartWidget* createChartView(const QString& code, TradingChartType chartType,
                                        TradingViewChartWidget::SymbolChanged onSymbolChanged,
                                        QWidget* parent = nullptr);

}  // namespace tiller
