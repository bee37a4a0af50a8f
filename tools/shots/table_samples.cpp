/*
 * Shows the same fixed set of stocks in two windows, one on the sortable grid and one on the
 * horizontal table with a frozen column and a footer. A shared controller base requests the quotes
 * while the window is active. On a change in the store, a fresh snapshot of copied quotes replaces
 * the old one and the table is told to show it. Cells find their quote by its index in the
 * snapshot, so a snapshot has to keep its length and order.
 */
#include "shots/table_samples.h"

#include "core/model/market_models.h"
#include "core/service/stream_data_service.h"
#include "core/text/string_formatters.h"
#include "market/market_info_message_handler.h"
#include "ui/tables/grid_table_widget.h"
#include "ui/tables/horizontal_table_widget.h"
#include "ui/tables/table_cells.h"
#include "ui/window/app_widget_view.h"

#include <QPointer>

namespace tiller::shots {

namespace {

// The order here is the order of the snapshot, and thus the meaning of each row index.
const QStringList kCodes{"BBCA", "BBRI", "BMRI", "BBNI", "TLKM", "ASII", "UNVR", "ICBP", "GOTO", "ADRO",
                         "ANTM", "INDF", "AMMN", "AMRT", "ACES", "AKRA", "MDKA", "PGAS", "PTBA", "SMGR"};

// Returns a copy, so a snapshot does not depend on the store's list. A code without a quote gets a
// placeholder carrying just its code and board, which keeps its row in the table.
QuoteModel quoteOf(const QString& code) {
  if (auto* store = HandleStreamDataController::find())
    for (const QuoteModel& q : store->listQuote)
      if (q.stockCode == code && q.board == QLatin1String("RG")) return q;
  QuoteModel q;
  q.stockCode = code;
  q.board = QStringLiteral("RG");
  return q;
}

// Gives one entry per code in the order of kCodes, quoted or not, so an index names the same stock
// in each snapshot.
std::vector<QuoteModel> currentQuotes() {
  std::vector<QuoteModel> v;
  for (const QString& c : kCodes) v.push_back(quoteOf(c));
  return v;
}

// The quotes of the sample's codes, held while the window is active.
class QuotesController : public AppWidgetController {
 public:
  using AppWidgetController::AppWidgetController;
  void onActive() override {
    bind(true);
    AppWidgetController::onActive();
  }
  void onInActive() override {
    bind(false);
    AppWidgetController::onInActive();
  }
  // After onInActive() this sends nothing, since bind() ignores a repeated state; it matters for a
  // window closed while active.
  void onClose() override {
    bind(false);
    AppWidgetController::onClose();
  }

 private:
  // bound_ remembers the last request, so two calls with the same value lead to one message. The
  // codes and board are the same for both directions, so the release names exactly what was asked
  // for.
  void bind(bool on) {
    if (on == bound_) return;
    bound_ = on;
    std::vector<ArrayStockCode> items;
    for (const QString& c : kCodes) items.push_back({c, QStringLiteral("RG")});
    MarketInfoMessageHandler::subscribeorUnsubscribeQuoteRequest(on ? BindType::BIND : BindType::UNBIND, items);
  }
  bool bound_ = false;
};

// ------------------------------------------------------------------ the grid

class QuoteGrid : public GridBuilderLite<QuoteModel> {
 protected:
  // Pairs each column with a function giving its raw value, while the renderer makes the formatted
  // cell. The renderers are set before the return, because the columns are copied into the list
  // there.
  std::vector<RawGridData> createDataGrid() override {
    // Looks into items() at the time of the call, so the renderers need no rebuilding when the
    // data is replaced. The index is the position in items(), hence dataIndex in the renderers.
    auto q = [this](int i) -> const QuoteModel& { return items()[size_t(i)]; };
    auto num = [](const char* field, const char* title, double width) { return GridColumn::number(field, title, width); };
    GridColumn code = GridColumn::text("code", "Code", 70);
    code.renderer = [q](const GridCellContext& c) { return TableCells::code(q(c.dataIndex).stockCode); };
    GridColumn last = num("last", "Last", 80);
    last.renderer = [q](const GridCellContext& c) { return TableCells::price(q(c.dataIndex).lastPrice, q(c.dataIndex).prevPrice); };
    GridColumn chg = num("chg", "Chg", 70);
    chg.renderer = [q](const GridCellContext& c) { return TableCells::change(q(c.dataIndex).change); };
    // The view looks this column up by the name "pct" for its sorting, so both places must change
    // together.
    GridColumn pct = num("pct", "%", 70);
    pct.renderer = [q](const GridCellContext& c) { return TableCells::changePercent(q(c.dataIndex).changePercent); };
    GridColumn vol = num("vol", "Vol (lot)", 90);
    vol.renderer = [q](const GridCellContext& c) { return TableCells::lots(q(c.dataIndex).volume); };
    GridColumn val = num("val", "Value", 80);
    val.renderer = [q](const GridCellContext& c) { return TableCells::bigValue(q(c.dataIndex).value); };
    return {{code, [q](int i) { return QVariant(q(i).stockCode); }},
            {last, [q](int i) { return QVariant(q(i).lastPrice); }},
            {chg, [q](int i) { return QVariant(q(i).change); }},
            {pct, [q](int i) { return QVariant(q(i).changePercent); }},
            {vol, [q](int i) { return QVariant(q(i).volume); }},
            {val, [q](int i) { return QVariant(q(i).value); }}};
  }
};

class GridSampleController : public QuotesController {
 public:
  // Fills the grid before listening, so it has its rows from the start even if no quote has
  // arrived. Without a store it keeps the placeholders.
  explicit GridSampleController(QString tag) : QuotesController(std::move(tag)) {
    grid.setData(currentQuotes());
    if (auto* store = HandleStreamDataController::find())
      sub_ = store->listQuote.listen([this](const auto&) { grid.updateData(currentQuotes()); });
  }
  QuoteGrid grid;

 private:
  // Declared after grid and therefore destroyed before it, as its callback writes to the grid.
  Subscription sub_;
};

class GridSampleView : public AppWidgetViewOf<GridSampleController> {
 public:
  using AppWidgetViewOf::AppWidgetViewOf;
  bool showTitle() const override { return true; }
  double titleWidth() const override { return 80; }

 protected:
  QWidget* body() override {
    GridSampleController* c = controller();
    // Fresh quotes go in before the sort, so that the order, largest percentage change first,
    // rests on current figures.
    auto* w = new GridTableWidget(c->grid, [c](GridState& g) {
      c->grid.replaceData(currentQuotes());
      g.sortDescending(g.columnOf("pct"));
    });
    c->grid.selectRow(2);
    return w;
  }
};

// ------------------------------------------------------------------ the horizontal table

class TableSampleView : public AppWidgetViewOf<QuotesController> {
 public:
  using AppWidgetViewOf::AppWidgetViewOf;
  bool showTitle() const override { return true; }
  double titleWidth() const override { return 80; }

 protected:
  QWidget* body() override {
    // Has to come first: the item count below is taken from this snapshot and the cells read from
    // it.
    quotes_ = currentQuotes();
    auto q = [this](int r) -> const QuoteModel& { return quotes_[size_t(r)]; };
    // Makes a footer function for one field, chosen by member pointer. The sum is formed whenever
    // the footer is asked for, so it follows the snapshot: volumes of 1000 and 2500 hand 3500 to
    // the lots format. Only qint64 fields fit.
    auto total = [this](qint64 QuoteModel::*field, bool lots) {
      return [this, field, lots] {
        qint64 sum = 0;
        for (const QuoteModel& m : quotes_) sum += m.*field;
        return lots ? TableCells::lots(sum) : TableCells::bigValue(sum);
      };
    };
    using Col = HorizontalTableCellData;
    auto end = [](const QString& title, double width, std::function<TableCell(int)> cell) {
      return Col::column(title, width, std::move(cell)).alignedTo(TableCells::kEnd);
    };
    // Open, High and Low are compared with the previous price just as Last is, so the colours mean
    // the same across the row.
    std::vector<Col> cells{
        Col::column("Code", 70, [q](int r) { return TableCells::code(q(r).stockCode); })
            .asFrozen()
            .alignedTo(TableCells::kStart)
            .withFooter([] { return TableCells::text("Total"); }),
        end("Last", 80, [q](int r) { return TableCells::price(q(r).lastPrice, q(r).prevPrice); }),
        end("Chg", 70, [q](int r) { return TableCells::change(q(r).change); }),
        end("%", 70, [q](int r) { return TableCells::changePercent(q(r).changePercent); }),
        end("Open", 80, [q](int r) { return TableCells::price(q(r).openPrice, q(r).prevPrice); }),
        end("High", 80, [q](int r) { return TableCells::price(q(r).highPrice, q(r).prevPrice); }),
        end("Low", 80, [q](int r) { return TableCells::price(q(r).lowPrice, q(r).prevPrice); }),
        end("Freq", 80, [q](int r) { return TableCells::number(q(r).frequency); })
            .withFooter(total(&QuoteModel::frequency, false)),
        end("Vol (lot)", 100, [q](int r) { return TableCells::lots(q(r).volume); })
            .withFooter(total(&QuoteModel::volume, true)),
        end("Value", 90, [q](int r) { return TableCells::bigValue(q(r).value); })
            .withFooter(total(&QuoteModel::value, false)),
    };
    HorizontalTableWidget::Options o;
    o.dataCells = cells;
    // Set once and not touched by the refresh below, which works because each snapshot has one
    // entry per code.
    o.itemCount = int(quotes_.size());
    o.showFooter = true;
    o.radius = 0;
    auto* table = new HorizontalTableWidget(o);
    // The subscription belongs to the view and the table is a widget that may be deleted earlier,
    // so the callback checks it before the refresh.
    QPointer<HorizontalTableWidget> guard(table);
    if (auto* store = HandleStreamDataController::find())
      sub_ = store->listQuote.listen([this, guard](const auto&) {
        // The new snapshot must be in place before refresh(), as the cells and footers read
        // quotes_ through this view.
        quotes_ = currentQuotes();
        if (guard) guard->refresh();
      });
    table->setSelectedRow(1);
    return table;
  }

 private:
  std::vector<QuoteModel> quotes_;
  Subscription sub_;
};

}  // namespace

// These names must match the ones the pages are registered under below.
QStringList tableSamplePages() { return {QStringLiteral("Grid Sample"), QStringLiteral("Table Sample")}; }

std::vector<std::unique_ptr<ScopedExtraPage>> addTableSamplePages() {
  std::vector<std::unique_ptr<ScopedExtraPage>> pages;
  pages.push_back(std::make_unique<ScopedExtraPage>(
      CusPage(QStringLiteral("Grid Sample"), CusPage::kPrimary, PageFactory::of<GridSampleController, GridSampleView>())));
  // The plain controller is enough here because the view holds the snapshot itself; the grid page
  // keeps its data in the controller.
  pages.push_back(std::make_unique<ScopedExtraPage>(
      CusPage(QStringLiteral("Table Sample"), CusPage::kPrimary, PageFactory::of<QuotesController, TableSampleView>())));
  return pages;
}

}  // namespace tiller::shots
