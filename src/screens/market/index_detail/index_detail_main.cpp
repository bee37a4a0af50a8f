/*
 * Shows one of two layouts, chosen by width, and fills both through the same refresh(). body()
 * sets up the width switch and the subscriptions, layoutFor() creates the widgets of one layout,
 * and refresh() copies the controller's rows into quotes_ and dailyRows_, which the table columns
 * read in place. Taps, searches and chart switches go to the controller; its observables then lead
 * back to refresh() or to the chart. The controller is told which layout stands one turn of the
 * event loop later.
 */
#include "screens/market/index_detail/index_detail_main.h"

#include "core/service/stream_data_service.h"
#include "core/text/string_formatters.h"
#include "screens/market/chart/trading_view_chart_widget.h"
#include "screens/market/index/index_tables.h"
#include "shell/pickers/stock_search.h"
#include "ui/tables/horizontal_table_widget.h"
#include "ui/tables/table_cells.h"
#include "ui/theme/color_formatters.h"
#include "ui/theme/global_style.h"
#include "ui/window/width_switched_body.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace tiller {

namespace {

using IndexCells::figure;
using IndexCells::numberColumn;

// Selects the whole search text a moment after a pick or Enter, as the field settles.
void selectAllLater(CtrlIndexDetail* c) {
  // The controller is also the timer's context, so a controller destroyed within the 400 ms drops
  // the call. The inner zero-delay step lets events already queued at that moment run first.
  QPointer<CtrlIndexDetail> k(c);
  QTimer::singleShot(400, c, [k] {
    QTimer::singleShot(0, k, [k] {
      if (k) k->searchController.selectAll();
    });
  });
}

}  // namespace

// The columns take a function that returns the list, not the list itself: each cell reads the rows
// as they stand when it is asked for, so new quotes need no new columns.
std::vector<HorizontalTableCellData> HorizonTableIndexDetail::dataCell(
    std::function<const std::vector<IndexQuoteModel>&()> rows) {
  using Col = HorizontalTableCellData;
  auto at = [rows](int r) -> IndexQuoteModel {
    // A row past the end gives an empty quote instead of reading outside the list. A negative row
    // turns into a huge size_t and ends up there too.
    const auto& list = rows();
    return size_t(r) < list.size() ? list[size_t(r)] : IndexQuoteModel{};
  };
  return {
      Col::column(QStringLiteral("Index"), 94,
                  [at](int r) {
                    TableCell c = TableCells::text(at(r).indexCode, TableCells::kStart);
                    c.weight = 600;
                    c.shrinkToFit = true;
                    return c;
                  })
          .asFrozen()
          .alignedTo(TableCells::kStart)
          .titledTo(TableCells::kStart)
          .withPadding(QMargins(10, 0, 6, 0)),
      numberColumn(QStringLiteral("Last"), 84,
                   [at](int r) {
                     const auto q = at(r);
                     // The colour comes from the last and previous price together, while the
                     // change column below goes by the sign of the change alone.
                     return figure(IndexFormat::level(q.lastPrice),
                                   ColorFormatters::Colorss(std::optional<qint64>(q.lastPrice), std::optional<qint64>(q.prevPrice)));
                   }),
      // Levels in thousandths of a point, the percent in thousandths of a percent.
      numberColumn(QStringLiteral("Change"), 124,
                   [at](int r) {
                     const auto q = at(r);
                     return figure(IndexFormat::level(q.change) + QStringLiteral(" (") +
                                       IndexFormat::percent(q.changePercent) + QStringLiteral("%)"),
                                   ColorFormatters::compareToZero(q.change));
                   }),
      numberColumn(QStringLiteral("Freq"), 90,
                   [at](int r) { return figure(StringFormatters::formatCurrency(at(r).frequency)); }),
      numberColumn(QStringLiteral("Volume"), 100,
                   [at](int r) { return figure(StringFormatters::formatCurrency(at(r).volume)); }),
  };
}

// Without a controller the bar is kept; otherwise it depends on desktop mode.
bool IndexDetailMain::useAppBar() const {
  const CtrlIndexDetail* c = controller();
  return c ? c->isDesktopMode() : true;
}

// Empty in the narrow layout, where layoutFor() leaves title_ null.
QString IndexDetailMain::title() const { return title_ ? title_->text() : QString(); }

QWidget* IndexDetailMain::body() {
  CtrlIndexDetail* c = controller();
  // The caller still gets a widget to show when there is no controller.
  if (!c) return new QWidget;
  holdController();  // the search box points into the controller
  switched_ = new WidthSwitchedBody(CtrlIndexDetail::kWideFrom, [this](bool wide) { return layoutFor(wide); },
                                    [this](QWidget* old) { retire(old); });
  // Without a stream service the tables are refilled only by a selection or a new layout.
  if (c->streamData) {
    subs_ += c->streamData->listIndexQuote.listen([this](const auto&) { refresh(); });
    subs_ += c->streamData->listDailyIndexChart.listen([this](const auto&) { refresh(); });
  }
  subs_ += c->selectedIndexCode.listen([this](const QString&) { refresh(); });
  // A chart that already shows the code is left alone, which keeps a switch that began in the
  // chart from being sent back to it.
  subs_ += c->chartIndexCode.listen([this](const QString& code) {
    if (chart_ && chart_->code() != code) chart_->setCode(code);
  });
  return switched_;
}

// Each layout gets a new chart. It starts from chartIndexCode, so the index shown survives a
// change of width.
QWidget* IndexDetailMain::chartFor(CtrlIndexDetail* c) {
  QPointer<CtrlIndexDetail> k(c);
  chart_ = createChartView(c->chartIndexCode(), TradingChartType::INDEX_ONLY, [k](const QString& code) {
    if (k) k->onChartSymbolChanged(code);
  });
  return chart_;
}

// The columns read dailyRows_ through this view, so refresh() can replace its contents without
// touching the table's columns.
QWidget* IndexDetailMain::dailyTableFor() {
  HorizontalTableWidget::Options o;
  o.dataCells = HorizonTableDailyIndex::dataCell([this]() -> const auto& { return dailyRows_; });
  daily_ = new HorizontalTableWidget(std::move(o));
  daily_->setObjectName(QStringLiteral("dailyIndexTable"));
  return daily_;
}

QWidget* IndexDetailMain::layoutFor(bool wide) {
  layoutSubs_.clear();
  CtrlIndexDetail* c = controller();
  QPointer<CtrlIndexDetail> k(c);
  // These three belong to one layout only. The old widgets may still be alive while they are
  // retired, so the pointers are cleared by hand; refresh() then skips what the new layout does
  // not have.
  index_ = nullptr;
  search_ = nullptr;
  title_ = nullptr;

  auto* root = new QWidget;
  if (!wide) {
    auto* col = new QVBoxLayout(root);
    col->setContentsMargins(6, 6, 6, 6);
    col->setSpacing(6);
    SearchFieldParams<IndexModel> sp;
    sp.controller = &c->searchController;
    // The text lives in the controller, so what was typed is still there when the narrow layout is
    // built again.
    sp.initialText = c->searchController.text();
    sp.onPick = [k](const IndexModel& index) {
      if (!k) return;
      k->onIndexChosen(index.indexCode);
      selectAllLater(k);
    };
    sp.onSubmit = [k](const QString& text) {
      if (!k) return;
      k->onSearchSubmitted(text.trimmed());
      selectAllLater(k);
    };
    search_ = new IndexSearchWidget(sp);
    search_->setObjectName(QStringLiteral("indexSearch"));
    search_->setFixedHeight(32);
    col->addWidget(search_);
    QWidget* chart = chartFor(c);
    chart->setFixedHeight(262);
    col->addWidget(chart);
    col->addWidget(dailyTableFor(), 1);
  } else {
    auto* row = new QHBoxLayout(root);
    row->setContentsMargins(6, 6, 6, 6);
    row->setSpacing(6);
    HorizontalTableWidget::Options o;
    o.dataCells = HorizonTableIndexDetail::dataCell([this]() -> const auto& { return quotes_; });
    index_ = new HorizontalTableWidget(std::move(o));
    index_->setObjectName(QStringLiteral("allIndexTable"));
    index_->setOnRowTap([this, k](int r) {
      if (!k || size_t(r) >= quotes_.size()) return;
      const QString code = quotes_[size_t(r)].indexCode;  // the rows are rebuilt by the selection
      k->funselectedIndex(code);
    });
    // The selected row is found by its index code, not its position, so the tint follows the index
    // when the rows move. Without a colour from here the row has no tint.
    index_->setRowColor([this, k](int r) -> std::optional<QColor> {
      if (!k || size_t(r) >= quotes_.size() || quotes_[size_t(r)].indexCode != k->selectedIndexCode())
        return std::nullopt;
      return withOpacity(GlobalStyle::themeColors().information, 22);
    });
    row->addWidget(index_, 1);

    auto* right = new QWidget;
    auto* col = new QVBoxLayout(right);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(6);
    auto* card = new QWidget;
    card->setObjectName(QStringLiteral("indexChartCard"));
    auto* cardCol = new QVBoxLayout(card);
    cardCol->setContentsMargins(0, 0, 0, 0);
    cardCol->setSpacing(4);
    title_ = new QLabel;
    title_->setObjectName(QStringLiteral("indexTitle"));
    title_->setFont(TextStyle{std::nullopt, 13, 700}.font());
    title_->setContentsMargins(4, 2, 4, 0);
    cardCol->addWidget(title_);
    cardCol->addWidget(chartFor(c), 1);
    // The stretch factors divide the height 3 to 2: of 500 free pixels the chart card aims at 300
    // and the history at 200.
    col->addWidget(card, 3);
    col->addWidget(dailyTableFor(), 2);
    row->addWidget(right, 1);
  }
  // The new tables are filled at once; otherwise they would stay empty until the next push or
  // selection.
  refresh();
  // The layout in force decides what is bound. The body is first built
  // before the window has its size: the decision waits for the layout that
  // stands once the window is laid out.
  QTimer::singleShot(0, this, [this] {
    // The width is read when the timer fires, not captured: two layouts built before the loop
    // turns both report the one that stands by then.
    if (controller() && switched_) controller()->setSingleMode(!switched_->isWide());
  });
  return root;
}

// Runs for pushes, selections and new layouts alike. In each table the rows are replaced before
// the item count is set, because the cells read the member lists by row number. Before the first
// layout exists there is no daily table and nothing to fill.
void IndexDetailMain::refresh() {
  CtrlIndexDetail* c = controller();
  if (!c || !daily_) return;
  dailyRows_ = c->dailyRows();
  daily_->setItemCount(int(dailyRows_.size()));
  daily_->refresh();
  if (index_) {
    quotes_ = c->indexQuotes();
    index_->setItemCount(int(quotes_.size()));
    index_->refresh();
  }
  if (title_) {
    // The colour is read from the theme on each refresh, so the title takes up a changed theme at
    // the next one.
    QPalette pal = title_->palette();
    pal.setColor(QPalette::WindowText, GlobalStyle::themeColors().information);
    title_->setPalette(pal);
    title_->setText(c->selectedIndexCode());
  }
}

}  // namespace tiller
