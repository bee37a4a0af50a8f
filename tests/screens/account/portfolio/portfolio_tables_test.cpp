// The portfolio's two tables as columns: titles, widths and frozen sides,
// what each cell shows of a row as the server sent it, the colour rules
// (last against average, the percentage by the amount's sign, the
// settlement amounts) and the footer totals.
#include "core/store/local_storage.h"
#include "screens/account/portfolio/portfolio_tables.h"
#include "support/fresh_terminal.h"
#include "ui/theme/global_style.h"
#include "ui/ui_events.h"

#include <gtest/gtest.h>

namespace tiller::test {
namespace {

// Builds the columns straight from a model and calls their cell builders by hand, so neither test
// needs a window or a server. The stock list is global state that outlives a test, which is why
// the terminal state is reset on both sides of each one.
class PortfolioTables : public ::testing::Test {
 protected:
  void SetUp() override {
    resetTerminalState();
    OrderedMap<QString, StockModel> stocks;
    // BBCA is the one listed code. The ZZZZ row of the sample is missing here on purpose, which
    // makes it the delisted case.
    stocks.insert("BBCA", StockModel::make("BBCA", "Bank Central Asia Tbk", "ORDI", QString(), 1));
    LocalStorage::stockListDB = ListStockModel{stocks};
  }
  void TearDown() override { resetTerminalState(); }

  // Titles are matched exactly, trailing spaces included. A miss records a failure and hands back
  // an empty static column, so the returned reference stays valid after the call.
  static const HorizontalTableCellData& col(const std::vector<HorizontalTableCellData>& cols, const QString& title) {
    for (const auto& c : cols)
      if (c.title == title) return c;
    static HorizontalTableCellData none;
    ADD_FAILURE() << "no column " << title.toStdString();
    return none;
  }

  ThemeScope theme;
};

// The sample reply both tests read. Its figures disagree on purpose, so that a cell taking its
// text or colour from the wrong field shows up.
PortfolioModel portfolio() {
  PortfolioModel p;
  ArrayPortfolio up;
  up.stockCode = "BBCA";
  up.volume = 25'000;
  up.balance = 24'950;
  up.lastPrice = 9'600;
  up.avgPrice = 8'650;
  up.gainLoss = -1;  // the percentage takes this sign, not its own
  up.gainLossPercent = 1'200;
  up.openBuy = 300;
  up.openSell = 50;
  up.marketValue = 240'000'000;
  up.lqPercent = 70;
  // A copy of the first row: what is not set again below, such as the gain of -1, is the same in
  // both.
  ArrayPortfolio gone = up;
  gone.stockCode = "ZZZZ";
  gone.lastPrice = gone.avgPrice = 500;
  gone.gainLossPercent = -5;
  p.list = std::vector<ArrayPortfolio>{up, gone};
  // Zero although the rows hold market values: the footer must show the reply's own total, not a
  // sum of the rows.
  p.totalMarketValue = 0;
  p.totalGainLoss = 123'456;
  // Opposite in sign to the total gain. The footer's percentage is expected in the fall colour, so
  // it follows its own sign, unlike the percentage in a row.
  p.totalGainLossPercent = -250;
  // Digits are year, month, day, giving the title 2026/01/05. The second day's date is left unset,
  // giving "-".
  p.settlementDate1 = 20260105;
  p.receivable2 = 5'000;
  p.payable2 = 0;
  p.blockedCash2 = 7'000;
  p.nett2 = -2'000;
  return p;
}

TEST_F(PortfolioTables, PositionsShowTheServersFiguresWithTheirColours) {
  auto p = std::make_shared<const PortfolioModel>(portfolio());
  // One flag for two rows: row 1 has no entry, and its "Action" cell must still build.
  auto checks = std::make_shared<std::vector<bool>>(std::vector<bool>{true});
  std::vector<int> checked;
  const auto cols = TableStockPortfolio::dataCell(p, checks, [&](int i) { checked.push_back(i); }, {}, {});

  struct Spec {
    const char* title;
    double width;
    bool frozen;
  };
  const Spec specs[] = {{"Action", 54, true}, {"Stockcode", 100, true}, {"vol", 100, false},
                        {"Balance", 100, false}, {"Last", 100, false}, {"Avg", 100, false},
                        {"G/L", 100, false}, {"G/L (%) ", 100, false}, {"O Buy", 62, false},
                        {"O Sell", 62, false}, {"Market Val", 100, false}, {"%LQ", 100, false}};
  // Fatal, because the loop below indexes the specs by the column count and would run past their
  // end.
  ASSERT_EQ(cols.size(), std::size(specs));
  for (size_t i = 0; i < cols.size(); ++i) {
    EXPECT_EQ(cols[i].title, specs[i].title);
    EXPECT_EQ(cols[i].width, specs[i].width) << specs[i].title;
    EXPECT_EQ(cols[i].frozen, specs[i].frozen) << specs[i].title;
    if (i >= 2) {
      EXPECT_EQ(cols[i].cellAlignment(), Qt::AlignRight | Qt::AlignVCenter) << specs[i].title;
    }
  }

  const ThemeColors c = GlobalStyle::themeColors();
  // A listed code: its box, and a press on it tells the row's index.
  const TableCell box = col(cols, "Action").cellBuilder(0);
  EXPECT_EQ(box.text, "[x]");
  box.onPress({});
  EXPECT_EQ(checked, std::vector<int>{0});
  EXPECT_TRUE(col(cols, "Action").cellBuilder(1).isEmpty());  // not listed: no box
  EXPECT_EQ(col(cols, "Stockcode").cellBuilder(0).toolTip, "Bank Central Asia Tbk");
  EXPECT_EQ(col(cols, "Stockcode").cellBuilder(1).toolTip, "This Stock has been delisted");

  // Volume and balance show in lots of 100 shares: 25,000 gives 250 and 24,950 gives 249.5, while
  // open orders stay undivided. Percentages come in hundredths: 1,200 gives 12 and -5 gives -0.05.
  // Last and average take opposite colours: 9,600 over 8,650 is a rise for the one and a fall for
  // the other, and equal prices are unchanged.
  const struct {
    const char* title;
    int row;
    const char* text;
    QColor color;
  } cells[] = {
      {"vol", 0, "250", c.textPrimary},
      {"Balance", 0, "249.5", c.textPrimary},
      {"Last", 0, "9,600", c.rise},
      {"Avg", 0, "8,650", c.fall},
      {"Last", 1, "500", c.unchanged},
      {"G/L", 0, "-1", c.fall},
      {"G/L (%) ", 0, "12 %", c.fall},
      {"G/L (%) ", 1, "-0.05 %", c.fall},
      {"O Buy", 0, "300", c.textPrimary},
      {"Market Val", 0, "240,000,000", c.textPrimary},
      {"%LQ", 0, "70", c.textPrimary},
  };
  for (const auto& k : cells) {
    const TableCell cell = col(cols, k.title).cellBuilder(k.row);
    EXPECT_EQ(cell.text, k.text) << k.title << " " << k.row;
    EXPECT_EQ(cell.textColor(), k.color) << k.title << " " << k.row;
  }
  EXPECT_EQ(col(cols, "vol").cellBuilder(0).toolTip, "25,000");  // the shares on hover

  // The total percentage keeps two decimals, -250 giving -2.50, where a row's 1,200 drops them.
  const struct {
    const char* title;
    const char* text;
    QColor color;
  } footers[] = {{"Action", "Total", c.textPrimary},
                 {"G/L", "123,456", c.rise},
                 {"G/L (%) ", "-2.50 %", c.fall},
                 {"Market Val", "0", c.unchanged}};
  for (const auto& k : footers) {
    const TableCell cell = col(cols, k.title).footer();
    EXPECT_EQ(cell.text, k.text) << k.title;
    EXPECT_EQ(cell.textColor(), k.color) << k.title;
    EXPECT_EQ(cell.weight, 700) << k.title;
  }
  // A column without a total has no footer function at all, so it is tested here and not called.
  EXPECT_FALSE(col(cols, "vol").footer);
}

TEST_F(PortfolioTables, SettlementDaysWithTheirDatesAndColours) {
  const auto cols = ArApTable::dataCell(std::make_shared<const PortfolioModel>(portfolio()));
  // The label column and three settlement days.
  ASSERT_EQ(cols.size(), 4u);
  EXPECT_EQ(cols[0].title, "Settlement");
  EXPECT_TRUE(cols[0].frozen);
  EXPECT_EQ(cols[1].title, "2026/01/05");
  EXPECT_EQ(cols[2].title, "-");  // no date
  const ThemeColors c = GlobalStyle::themeColors();
  const QStringList rows{"Receivable", "Payable", "Blocked Cash", "Nett"};
  for (int r = 0; r < ArApTable::kRows; ++r) EXPECT_EQ(cols[0].cellBuilder(r).text, rows[r]);
  EXPECT_EQ(cols[0].cellBuilder(3).weight, 700);
  // Blocked cash is in the fall colour though its amount is positive, a payable of 0 stays in the
  // text colour, and the nett goes by its own sign.
  const struct {
    int row;
    const char* text;
    QColor color;
  } day2[] = {{0, "5,000", c.rise}, {1, "0", c.textPrimary}, {2, "7,000", c.fall}, {3, "-2,000", c.fall}};
  for (const auto& k : day2) {
    EXPECT_EQ(cols[2].cellBuilder(k.row).text, k.text) << k.row;
    EXPECT_EQ(cols[2].cellBuilder(k.row).textColor(), k.color) << k.row;
  }
  // Nothing on a day: zeros in the text colour, a nett of 0 unchanged.
  EXPECT_EQ(cols[1].cellBuilder(0).textColor(), c.textPrimary);
  EXPECT_EQ(cols[1].cellBuilder(3).textColor(), c.unchanged);
}

}  // namespace
}  // namespace tiller::test
