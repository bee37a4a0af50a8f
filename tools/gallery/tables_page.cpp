/*
 * Builds a page of table samples from one fixed set of quotes. The constructor creates the data
 * grid's builder, hands it to grid_, then asks one function per section for a finished widget and
 * places it in the layout. The data grid works on a copy of the samples held by its builder, while
 * the horizontal and paired tables index the sample array directly and share one column list. The
 * fixed tables show literal texts instead.
 */
#include "tables_page.h"

#include "gallery_kit.h"

#include "ui/controls/card_container.h"
#include "ui/tables/grid_table_widget.h"
#include "ui/tables/horizontal_table_widget.h"
#include "ui/tables/main_table.h"
#include "ui/tables/table_cells.h"
#include "ui/theme/global_style.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>

using namespace tiller;

namespace gallery {

namespace {

// One quote. The strings are read as Latin-1, so text outside that set would show wrongly. The
// change is not stored but worked out from prev and last.
struct Sample {
  const char* code;
  const char* name;
  qint64 prev, last, volume, value, freq;
};

// BBCA rises (9200 to 9275), BBRI falls (4560 to 4510) and BMRI stays at 6125, so the change cells
// meet all three signs. The horizontal tables look rows up here by index, so no row count given to
// them may exceed this array's length.
const Sample kSamples[] = {
    {"BBCA", "Bank Central Asia Tbk.", 9200, 9275, 18453200, 170650000000, 8123},
    {"BBRI", "Bank Rakyat Indonesia (Persero) Tbk.", 4560, 4510, 95012300, 429000000000, 15310},
    {"BMRI", "Bank Mandiri (Persero) Tbk.", 6125, 6125, 33201500, 203400000000, 7002},
    {"TLKM", "Telkom Indonesia (Persero) Tbk.", 3120, 3180, 61234800, 194700000000, 9811},
    {"ASII", "Astra International Tbk.", 4890, 4850, 22145600, 107400000000, 5230},
    {"GOTO", "GoTo Gojek Tokopedia Tbk.", 68, 71, 1204510000, 85500000000, 21840},
    {"ADRO", "Alamtri Resources Indonesia Tbk.", 2410, 2440, 40120300, 97900000000, 6613},
    {"ANTM", "Aneka Tambang Tbk.", 1520, 1495, 52311000, 78200000000, 7120},
    {"UNVR", "Unilever Indonesia Tbk.", 1890, 1890, 9812000, 18500000000, 2210},
    {"ICBP", "Indofood CBP Sukses Makmur Tbk.", 11050, 11175, 4123100, 46100000000, 3300},
    {"MDKA", "Merdeka Copper Gold Tbk.", 1640, 1610, 38120000, 61300000000, 6402},
    {"PGAS", "Perusahaan Gas Negara Tbk.", 1585, 1600, 27450000, 43900000000, 4121},
    {"PTBA", "Bukit Asam Tbk.", 2730, 2700, 15230000, 41100000000, 3390},
    {"SMGR", "Semen Indonesia (Persero) Tbk.", 3310, 3360, 8750000, 29400000000, 2105},
};

// The change in hundredths of a percent, as a whole number: BBCA gives 75 * 10000 / 9200 = 81,
// that is 0.81 %. The division truncates toward zero, so BBRI's -50 * 10000 / 4560 becomes -109. A
// prev of zero gives 0 instead of a division by zero.
qint64 pct(const Sample& s) { return s.prev ? (s.last - s.prev) * 10000 / s.prev : 0; }

class SampleGrid : public GridBuilderLite<Sample> {
 protected:
  // Pairs each column with a function that returns its raw value for a row. A renderer, where one
  // is set, builds the cell from the same quote; the name column sets none.
  std::vector<RawGridData> createDataGrid() override {
    // Reads items() on each call, so a column holds no copy of a quote. It captures this, so the
    // columns must not be called once the builder is gone.
    auto s = [this](int i) -> const Sample& { return items()[size_t(i)]; };
    auto num = [](const char* field, const char* title, double width) { return GridColumn::number(field, title, width); };
    GridColumn code = GridColumn::text("code", "Code", 70);
    code.renderer = [s](const GridCellContext& c) { return TableCells::code(QString::fromLatin1(s(c.dataIndex).code)); };
    GridColumn name = GridColumn::text("name", "Name", 170);
    GridColumn last = num("last", "Last", 80);
    last.renderer = [s](const GridCellContext& c) { return TableCells::price(s(c.dataIndex).last, s(c.dataIndex).prev); };
    GridColumn chg = num("chg", "Chg", 70);
    chg.renderer = [s](const GridCellContext& c) { return TableCells::change(s(c.dataIndex).last - s(c.dataIndex).prev); };
    GridColumn p = num("pct", "%", 70);
    p.renderer = [s](const GridCellContext& c) { return TableCells::changePercent(pct(s(c.dataIndex))); };
    GridColumn vol = num("vol", "Vol (lot)", 90);
    vol.renderer = [s](const GridCellContext& c) { return TableCells::lots(s(c.dataIndex).volume); };
    // The values stay numbers where the cells show formatted text: BBCA's pct is 81 here, so it
    // can be compared as a number with BBRI's -109.
    return {{code, [s](int i) { return QVariant(QString::fromLatin1(s(i).code)); }},
            {name, [s](int i) { return QVariant(QString::fromLatin1(s(i).name)); }},
            {last, [s](int i) { return QVariant(s(i).last); }},
            {chg, [s](int i) { return QVariant(s(i).last - s(i).prev); }},
            {p, [s](int i) { return QVariant(pct(s(i))); }},
            {vol, [s](int i) { return QVariant(s(i).volume); }}};
  }
};

std::vector<Sample> samples() { return {std::begin(kSamples), std::end(kSamples)}; }

// The callback holds the grid by reference, so the caller must keep the grid alive for as long as
// the callback can run.
QWidget* gridSection(SampleGrid& grid) {
  grid.setData(samples());
  auto* w = new GridTableWidget(grid, [&grid](GridState& g) {
    grid.replaceData(samples());
    // Looked up by the field name given in createDataGrid; renaming the field there means renaming
    // it here too.
    g.sortDescending(g.columnOf("pct"));
    g.setFilterRowShown(true);
  });
  grid.selectRow(3);
  w->setFixedSize(600, 430);
  return section("Data grid: sorted by %, filter row, current row", w);
}

// One column list for both modes. When paired is true, Last, Prev, Chg and % are marked as paired,
// in that order, which puts Last with Prev and Chg with %; the other columns stay single.
std::vector<HorizontalTableCellData> quoteColumns(bool paired) {
  auto s = [](int r) -> const Sample& { return kSamples[r]; };
  // Takes the field as a member pointer, so one function serves three footers. The sum runs over
  // the whole sample array, whatever row count the table has: freq adds up to 102577.
  auto sum = [](qint64 Sample::*field, bool lots) {
    return [field, lots] {
      qint64 total = 0;
      for (const Sample& x : kSamples) total += x.*field;
      return lots ? TableCells::lots(total) : TableCells::bigValue(total);
    };
  };
  using Col = HorizontalTableCellData;
  // Both flags must be true for a paired column: paired is the mode of the table, pair says
  // whether this column takes part in it.
  auto end = [paired](const QString& title, double width, bool pair, std::function<TableCell(int)> cell) {
    Col c = Col::column(title, width, std::move(cell)).alignedTo(TableCells::kEnd);
    return paired && pair ? c.asPaired() : c;
  };
  return {
      Col::column("Code", 64, [s](int r) { return TableCells::code(QString::fromLatin1(s(r).code)); })
          .asFrozen()
          .alignedTo(TableCells::kStart)
          .withFooter([] { return TableCells::text("Total"); }),
      end("Last", 70, true, [s](int r) { return TableCells::price(s(r).last, s(r).prev); }),
      end("Prev", 70, true, [s](int r) { return TableCells::number(s(r).prev); }),
      end("Chg", 64, true, [s](int r) { return TableCells::change(s(r).last - s(r).prev); }),
      end("%", 64, true, [s](int r) { return TableCells::changePercent(pct(s(r))); }),
      end("Freq", 70, false, [s](int r) { return TableCells::number(s(r).freq); }).withFooter(sum(&Sample::freq, false)),
      end("Vol (lot)", 96, false, [s](int r) { return TableCells::lots(s(r).volume); }).withFooter(sum(&Sample::volume, true)),
      end("Value", 84, false, [s](int r) { return TableCells::bigValue(s(r).value); }).withFooter(sum(&Sample::value, false)),
  };
}

// The cell functions index the samples by row, so rows must be at most the number of samples.
HorizontalTableWidget* table(std::vector<HorizontalTableCellData> cells, int rows, bool paired, bool footer) {
  HorizontalTableWidget::Options o;
  o.dataCells = std::move(cells);
  o.itemCount = rows;
  o.pairedRows = paired;
  o.showFooter = footer;
  return new HorizontalTableWidget(o);
}

// The column widths add up to 582. At 420 wide the first table has something to scroll; at 640 the
// second has room to spare and must stretch.
QWidget* horizontalSection() {
  auto* scrolled = table(quoteColumns(false), int(std::size(kSamples)), false, true);
  scrolled->setFixedSize(420, 300);
  scrolled->setSelectedRow(2);
  auto* stretched = table(quoteColumns(false), 8, false, false);
  stretched->setFixedSize(640, 230);
  auto* box = new QWidget;
  auto* l = new QGridLayout(box);
  l->setContentsMargins(0, 0, 0, 0);
  l->setHorizontalSpacing(16);
  l->setVerticalSpacing(6);
  auto caption = [](const QString& t) {
    auto* c = new QLabel(t);
    c->setFont(TextStyle{std::nullopt, 11, 500}.font());
    return c;
  };
  l->addWidget(caption("Frozen code column, scrolled sideways, footer of totals"), 0, 0);
  l->addWidget(scrolled, 1, 0, Qt::AlignTop);
  l->addWidget(caption("Wider than its columns: stretched to fill"), 0, 1);
  l->addWidget(stretched, 1, 1, Qt::AlignTop);
  // Scrolled once it is laid out, so the picture shows the frozen column in place.
  QMetaObject::invokeMethod(scrolled, [scrolled] { scrolled->horizontalBar()->setValue(140); }, Qt::QueuedConnection);
  return section("Horizontal table", box);
}

QWidget* pairedSection() {
  auto* paired = table(quoteColumns(true), 6, true, true);
  paired->setFixedSize(600, 48 * 8 + 4);
  return section("Paired cells: Last over Prev, Chg over %", paired);
}

// The theme colours are read once, while the page is built, and copied into the tables' options.
QWidget* fixedSection() {
  const ThemeColors c = GlobalStyle::themeColors();
  auto text = [](const QString& t, int weight = 500) {
    auto* l = new QLabel(t);
    l->setFont(TextStyle{std::nullopt, 12, weight}.font());
    return l;
  };
  views::MainTable::Options o;
  o.headerColor = c.header;
  o.headerHeight = 34;
  o.borderColor = GlobalStyle::theme().divider;
  o.borderWidth = 1;
  o.borderRadius = 4;
  o.headers = {{text("Date", 700)}, {text("Cash (T+2)", 700)}, {text("Status", 700)}};
  o.body = std::vector<views::BodyModel>{{{text("2025/01/06"), text("12,500,000"), text("Open")}},
                                         {{text("2025/01/07"), text("3,000,000"), text("Transferring")}}};
  auto* ruled = new views::MainTable(o);
  ruled->setFixedWidth(420);
  auto* totals = new utils::MainTable(c.panel, {{text("Total Buy", 700)}, {text("125,400,000")},
                                                 {text("Total Sell", 700)}, {text("98,150,000")}});
  totals->setFixedWidth(420);
  return section("Fixed tables", column({ruled, totals}, 14));
}

}  // namespace

// The data grid and the paired table share the top row; the two wider sections below each span
// both columns.
TablesPage::TablesPage() {
  setWindowTitle("tiller tables");
  auto* grid = new SampleGrid;
  // Owned from here on, before any widget refers to it. The local pointer keeps the concrete type
  // that gridSection needs, as grid_ only knows the base.
  grid_.reset(grid);
  auto* g = new QGridLayout(this);
  g->setContentsMargins(16, 16, 16, 16);
  g->setSpacing(12);
  g->addWidget(gridSection(*grid), 0, 0);
  g->addWidget(pairedSection(), 0, 1);
  g->addWidget(horizontalSection(), 1, 0, 1, 2);
  g->addWidget(fixedSection(), 2, 0, 1, 2);
}

// Defined here because the header only forward-declares the grid's base class, and unique_ptr
// needs the complete type to delete it.
TablesPage::~TablesPage() = default;

// Asks for the backdrop colour at each paint, so a repaint uses the theme then in force.
void TablesPage::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), GlobalStyle::themeColors().backdrop);
}

}  // namespace gallery
