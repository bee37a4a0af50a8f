#include "screens/market/quote/quote_main.h"

#include "core/base/service_registry.h"
#include "screens/common/change_price_widget.h"
#include "screens/common/order_form/order_widgets.h"
#include "screens/market/chart/trading_view_chart_widget.h"
#include "screens/market/quote/book_table_view.h"
#include "shell/pickers/appbar_pickers.h"
#include "ui/controls/small_controls.h"
#include "ui/theme/global_style.h"

#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tiller {

namespace {

// The chart tab: the web chart of the window's stock, following it; a symbol
// picked on the page switches the window to it on the regular board.
class QuoteChartTab : public QWidget {
 public:
  explicit QuoteChartTab(CtrlQuote& c) {
    setObjectName(QStringLiteral("quoteChart"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 0, 4, 4);
    QPointer<CtrlQuote> k(&c);
    chart_ = createChartView(c.stockCode(), TradingChartType::STOCK_ONLY, [k](const QString& code) {
      if (k) k->onChartSymbol(code);
    });
    l->addWidget(chart_);
    sub_ = c.stockCode.listen([this](const QString& code) { chart_->setCode(code); });
  }

 private:
  TradingViewChartWidget* chart_;
  Subscription sub_;
};

}  // namespace

// ------------------------------------------------------------------ QuoteBody

QuoteBody::QuoteBody(CtrlQuote& c, QWidget* parent) : QWidget(parent), c_(&c) {
  setObjectName(QStringLiteral("quoteBody"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  info_ = OrderWidgets::quoteInfoWidget(c);
  col->addWidget(info_);
  OrderWidgets::setQuoteInfoBackdrop(info_, [this] { return backdrop(); });

  QPointer<CtrlQuote> ctrl = c_;
  tabs_ = new SwitchButtonBar(CtrlQuote::tabTitles, {}, c.selectedTab(), [ctrl](int index) {
    if (ctrl) ctrl->tabController = index;
  });
  tabs_->setObjectName(QStringLiteral("quoteTabs"));
  tabs_->setFixedHeight(32);
  auto* tabRow = new QWidget;
  auto* tabLayout = new QVBoxLayout(tabRow);
  tabLayout->setContentsMargins(6, 2, 6, 4);
  tabLayout->addWidget(tabs_);
  col->addWidget(tabRow);

  pages_ = new QStackedWidget;
  pages_->setObjectName(QStringLiteral("quotePages"));
  orderBook_ = new BookTableView;
  orderBook_->setObjectName(QStringLiteral("orderBookTable"));
  tradeBook_ = new BookTableView;
  tradeBook_->setObjectName(QStringLiteral("tradeBookTable"));
  brokerSummary_ = new BookTableView;
  brokerSummary_->setObjectName(QStringLiteral("brokerSummaryTable"));
  chartHost_ = new QWidget;
  chartHost_->setObjectName(QStringLiteral("chartTab"));
  auto* chartLayout = new QVBoxLayout(chartHost_);
  chartLayout->setContentsMargins(0, 0, 0, 0);
  pages_->addWidget(orderBook_);
  pages_->addWidget(tradeBook_);
  pages_->addWidget(chartHost_);
  pages_->addWidget(brokerSummary_);
  col->addWidget(pages_, 1);

  for (BookTableView* t : {orderBook_, tradeBook_, brokerSummary_}) t->setBackdrop([this] { return backdrop(); });
  // Each table follows its record and the quote's previous price. The books
  // are read once per repaint of their table, however often they change.
  QPointer<CtrlQuote> k = c_;
  orderBook_->setSource([k] {
    if (!k) return BookPanel{};
    return NewOrderBookWidget::widget(
        k->orderBook(), [k](qint64 price) { if (k) k->onDoubleTapBid(price); },
        [k](qint64 price) { if (k) k->onDoubleTapOffer(price); }, k->quote().prevPrice);
  });
  tradeBook_->setSource([k] {
    return k ? OrderWidgets::quoteTradeBook(k->tradeBook(), k->quote().prevPrice) : BookPanel{};
  });
  subs_ += c.orderBook.listen([this](const OrderBookModel&) { orderBook_->markStale(); });
  subs_ += c.tradeBook.listen([this](const TradeBookModel&) { tradeBook_->markStale(); });
  subs_ += c.quote.listen([this, last = std::make_shared<qint64>(c.quote().prevPrice)](const QuoteModel& q) {
    if (q.prevPrice == *last) return;  // the colours only change with the reference
    *last = q.prevPrice;
    orderBook_->markStale();
    tradeBook_->markStale();
  });
  brokerSummary_->setSource([k] { return k ? BrokerSummaryWidget::widget(k->brokerSummary()) : BookPanel{}; });
  subs_ += c.brokerSummary.listen([this](const BrokerSummaryModel&) { brokerSummary_->markStale(); });
  subs_ += c.selectedTab.listen([this](int index) { showTab(index); });
  showTab(c.selectedTab());
}

BookTableView* QuoteBody::table(int tab) const {
  switch (tab) {
    case CtrlQuote::OrderBookTab:
      return orderBook_;
    case CtrlQuote::TradeBookTab:
      return tradeBook_;
    case CtrlQuote::BrokerSummaryTab:
      return brokerSummary_;
    default:
      return nullptr;
  }
}

void QuoteBody::showTab(int index) {
  tabs_->setSelectedIndex(index);
  // The chart is made when it is first shown.
  if (index == CtrlQuote::ChartTab && !chartBuilt_ && c_) {
    chartBuilt_ = true;
    chartHost_->layout()->addWidget(new QuoteChartTab(*c_));
  }
  pages_->setCurrentIndex(index);
}

// The figures and tables stand on the body's own background where it fills
// one (in a scrolling order window), else on the window's surface.
QColor QuoteBody::backdrop() const {
  return autoFillBackground() ? palette().color(backgroundRole()) : GlobalStyle::themeColors().surface;
}

void QuoteBody::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  const bool wide = width() >= kWideFrom;
  if (wide == wide_) return;
  wide_ = wide;
}

// ------------------------------------------------------------------ QuoteMain

QWidget* QuoteMain::appBar() {
  CtrlQuote* c = controller();
  if (!c) return nullptr;
  holdController();  // the picker points into the controller (search text, focus)
  chip_ = new ChangePriceWidget({c->quote().change, c->quote().changePercent, std::nullopt, true, 0.9});
  chip_->setBackdrop(&AppWidgetView::titleBarColor);
  subs_ += c->quote.listen([this](const QuoteModel& q) {
    if (chip_) chip_->setValues({q.change, q.changePercent, std::nullopt, true, 0.9});
  });
  // Made with the controller's search text and focus: the field binds them once, when it is made.
  picker_ = new AppbarSearchStock(pickerParams());
  picker_->setObjectName(QStringLiteral("quotePicker"));
  subs_ += c->stockCode.listen([this](const QString&) { rebuildPicker(); });
  subs_ += c->board.listen([this](const QString&) { rebuildPicker(); });
  subs_ += c->searchOpen.listen([this](bool) { rebuildPicker(); });
  return picker_;
}

void QuoteMain::rebuildPicker() {
  if (controller() && picker_) picker_->rebuild(pickerParams());
}

AppbarSearchStock::Params QuoteMain::pickerParams() {
  CtrlQuote* c = controller();
  AppbarSearchStock::Params p;
  if (!c) return p;
  QPointer<CtrlQuote> k = c;
  p.controller = &c->searchController;
  p.code = c->stockCode();
  p.board = c->board();
  p.trailing = chip_;
  p.isSearch = c->searchOpen();
  p.focusNode = &c->searchFocus;
  p.onChanged = [k](const StockModel& stock, const QString& board) {
    if (!k) return;
    // A board chosen for a code the master list lacks keeps the code.
    const QString code = stock.code.value_or(QString());
    k->changeQuote(code.isEmpty() ? k->stockCode() : code, board);
  };
  p.onTapNotation = [k](const StockModel&) {
    if (k) k->showNotationInfoDialog();
  };
  p.onSearchChanged = [k](bool open) {
    if (!k) return;
    k->searchOpen = open;
    k->searchFocus.requestFocus();
  };
  return p;
}

QWidget* QuoteMain::body() {
  CtrlQuote* c = controller();
  if (!c) return new QWidget;
  body_ = new QuoteBody(*c);
  return body_;
}

}  // namespace tiller
