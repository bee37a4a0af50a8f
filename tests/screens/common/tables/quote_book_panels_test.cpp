// The three book panels: headers, row caps, empty cells, colours against the
// reference price, tool tips and what a double-click does.
#include "screens/common/tables/quote_book_panels.h"
#include "support/qt_print.h"
#include "ui/theme/color_formatters.h"
#include "ui/theme/global_style.h"

#include <gtest/gtest.h>

namespace tiller {
namespace {

// Collects the headers in column order, so one comparison checks wording, order and number
// together.
QStringList titles(const BookPanel& p) {
  QStringList out;
  for (const BookColumn& c : p.columns) out << c.title;
  return out;
}

// Neither index is checked here: the column must exist in the panel, and the row goes straight to
// that column's cell builder.
QString text(const BookPanel& p, int row, int column) { return p.columns[size_t(column)].cell(row).text; }
QColor color(const BookPanel& p, int row, int column) { return p.columns[size_t(column)].cell(row).textColor(); }

// Builds a ladder with a step of 25 around 9,000/9,025. Bid i costs 9000 - 25 * i with volume 1000
// + i and count 3 + i, so three bids are 9,000, 8,975 and 8,950. Offer i costs 9025 + 25 * i with
// volume 2000 + i and count 5 + i. The expected figures in the order book tests follow from these
// formulas.
OrderBookModel bookWith(int bids, int offers) {
  OrderBookModel b{QStringLiteral("BBCA"), QStringLiteral("RG"), {}, {}};
  for (int i = 0; i < bids; ++i) b.bids.push_back(Bid{9000 - 25 * i, 1000 + i, 3 + i});
  for (int i = 0; i < offers; ++i) b.offers.push_back(Offer{9025 + 25 * i, 2000 + i, 5 + i});
  return b;
}

// Three bids against twelve offers put both limits in one panel: a side too short for the ten rows
// and a side too long for them.
TEST(OrderBookPanel, HasTenRowsAndTheExactHeaders) {
  const BookPanel p = NewOrderBookWidget::widget(bookWith(3, 12), {}, {}, 9000);
  EXPECT_EQ(titles(p), (QStringList{"#", "B.vol", "Bid", "Offer", "O.Vol", "#"}));
  EXPECT_EQ(p.rowCount, 10);
  ASSERT_EQ(p.columns.size(), 6u);
  EXPECT_TRUE(p.columns[0].frozen);
  for (size_t i = 1; i < p.columns.size(); ++i) EXPECT_FALSE(p.columns[i].frozen);
  EXPECT_EQ(p.columns[1].width, 65);
  // Bids in rows 1 to 3, empty bid cells below; the first ten offers.
  EXPECT_EQ(text(p, 0, 2), "9,000");
  EXPECT_EQ(text(p, 2, 2), "8,950");
  for (int row = 3; row < 10; ++row)
    for (int col = 0; col < 3; ++col) EXPECT_EQ(text(p, row, col), "") << row << "," << col;
  // Row 9 is the tenth offer: 9025 + 25 * 9 = 9,250, with count 5 + 9 = 14. The eleventh and
  // twelfth offers get no row.
  EXPECT_EQ(text(p, 9, 3), "9,250");
  EXPECT_EQ(text(p, 9, 5), "14");
  // The mask looks at the right-align bit alone, so a vertical flag set beside it does not matter.
  EXPECT_EQ(p.columns[2].cell(0).alignment & Qt::AlignRight, Qt::AlignRight);
}

// The blank belongs to the count's own cell: a level with a price still shows its price and
// volume.
TEST(OrderBookPanel, AZeroOrderCountIsAnEmptyCellButThePriceStays) {
  OrderBookModel b = bookWith(1, 0);
  b.bids[0].orderCount = 0;
  const BookPanel p = NewOrderBookWidget::widget(b, {}, {}, 9000);
  EXPECT_EQ(text(p, 0, 0), "");
  EXPECT_EQ(text(p, 0, 1), "1,000");
  EXPECT_EQ(text(p, 0, 2), "9,000");
}

// The tip repeats the formatted text, separators included. Ten characters already bring one and
// the five of "1,234" do not; where between them the limit lies is not pinned here.
TEST(OrderBookPanel, ALongVolumeCarriesItsTextAsToolTip) {
  OrderBookModel b = bookWith(2, 1);
  b.bids[0].volume = 123456789;  // "123,456,789": 11 characters
  b.bids[1].volume = 1234;
  b.offers[0].volume = 12345678;  // "12,345,678": 10 characters
  const BookPanel p = NewOrderBookWidget::widget(b, {}, {}, 9000);
  EXPECT_EQ(p.columns[1].cell(0).toolTip, "123,456,789");
  EXPECT_EQ(p.columns[1].cell(1).toolTip, "");
  EXPECT_EQ(p.columns[4].cell(0).toolTip, "12,345,678");
}

TEST(OrderBookPanel, PricesAreColouredAgainstThePreviousClose) {
  const ThemeColors c = GlobalStyle::themeColors();
  // The reference is 8,975 instead of 9,000, so the three bids fall above, on and below it.
  const BookPanel p = NewOrderBookWidget::widget(bookWith(3, 1), {}, {}, 8975);
  EXPECT_EQ(color(p, 0, 2), c.rise);       // 9,000 above 8,975
  EXPECT_EQ(color(p, 0, 0), c.rise);       // the whole bid half of the row
  EXPECT_EQ(color(p, 1, 1), c.unchanged);  // 8,975
  EXPECT_EQ(color(p, 2, 2), c.fall);       // 8,950
  EXPECT_EQ(color(p, 0, 3), c.rise);       // offer 9,025
  EXPECT_EQ(color(p, 5, 2), ColorFormatters::Colorss(0, 8975));  // an empty level: muted text
  // Before the quote arrives the reference is 0: every priced level rises.
  const BookPanel early = NewOrderBookWidget::widget(bookWith(3, 1), {}, {}, 0);
  // The same 8,950 bid that falls against 8,975 rises here, since it is above 0.
  EXPECT_EQ(color(early, 2, 2), c.rise);
}

// The handlers take a row and pass on that level's price. Comparing the whole vectors also proves
// that an empty level reports nothing, not even a price of 0.
TEST(OrderBookPanel, ADoubleClickedPriceGoesToItsSideAndAnEmptyLevelDoesNothing) {
  std::vector<qint64> bids, offers;
  const BookPanel p = NewOrderBookWidget::widget(
      bookWith(2, 1), [&](qint64 v) { bids.push_back(v); }, [&](qint64 v) { offers.push_back(v); }, 9000);
  p.columns[2].onDoubleTap(1);
  p.columns[3].onDoubleTap(0);
  p.columns[2].onDoubleTap(5);  // empty
  p.columns[3].onDoubleTap(1);  // empty
  EXPECT_EQ(bids, (std::vector<qint64>{8975}));
  EXPECT_EQ(offers, (std::vector<qint64>{9025}));
  // Count and volume columns carry no handler at all, so code that calls onDoubleTap has to test
  // it first.
  for (int col : {0, 1, 4, 5}) EXPECT_FALSE(p.columns[size_t(col)].onDoubleTap) << col;
}

TEST(TradeBookPanel, OneRowPerRecordEachInTheColourOfItsPrice) {
  const ThemeColors c = GlobalStyle::themeColors();
  // Each record is price, frequency, volume and value, for example 9000 * 3400 = 30,600,000. The
  // prices lie on, above and below the reference of 9,000.
  const std::vector<ArrayTradeBook> rows{{9000, 12, 3400, 30600000}, {9025, 0, 100, 902500}, {8975, 1, 1, 8975}};
  const BookPanel p = NewTradeBookTable::widget(rows, 9000);
  EXPECT_EQ(titles(p), (QStringList{"Price", "Freq", "Volume", "Value"}));
  EXPECT_EQ(p.rowCount, 3);
  for (int col = 0; col < 4; ++col) {
    EXPECT_EQ(color(p, 0, col), c.unchanged);
    EXPECT_EQ(color(p, 1, col), c.rise);
    EXPECT_EQ(color(p, 2, col), c.fall);
    EXPECT_FALSE(p.columns[size_t(col)].frozen);
  }
  EXPECT_EQ(text(p, 0, 3), "30,600,000");
  EXPECT_EQ(text(p, 1, 1), "0");  // a missing figure reads 0
  // This panel is not padded to a fixed height as the order book is: no records means no rows.
  EXPECT_EQ(NewTradeBookTable::widget({}, 9000).rowCount, 0);
}

ListBrokerModel brokers() {
  ListBrokerModel l;
  // The map is optional and starts out absent; it has to be created before the inserts reach
  // through it.
  l.brokerMap.emplace();
  l.brokerMap->insert("YP", BrokerModel{0, QStringLiteral("Mirae Asset Sekuritas"), QStringLiteral("YP")});
  l.brokerMap->insert("AK", BrokerModel{1, QStringLiteral("UBS Sekuritas"), QStringLiteral("AK")});
  l.brokerMap->insert("CC", BrokerModel{2, QStringLiteral("Mandiri Sekuritas"), QStringLiteral("CC")});
  return l;
}

TEST(BrokerSummaryPanel, HasThirtyRowsWhateverTheSummaryHolds) {
  BrokerSummaryModel s{QStringLiteral("BBCA"), QStringLiteral("RG"), 9000, {}, {}};
  // Forty buyers overfill the thirty rows: the last row shows buyer 29 with average 9000 + 29 =
  // 9,029, and the other ten are left out.
  for (int i = 0; i < 40; ++i) s.buyers.push_back({QStringLiteral("YP"), 9000 + i, 100 + i});
  const std::optional<ListBrokerModel> list = brokers();
  const BookPanel p = BrokerSummaryWidget::widget(s, &list);
  EXPECT_EQ(titles(p), (QStringList{"B.Avg", "B.Vol", "Buyer", "Seller", "S.Vol", "S.Avg"}));
  EXPECT_EQ(p.rowCount, 30);
  EXPECT_TRUE(p.columns[0].frozen);
  EXPECT_EQ(p.columns[2].alignment, Qt::AlignLeft);
  EXPECT_EQ(text(p, 29, 0), "9,029");
  // No sellers: thirty empty seller halves.
  for (int row = 0; row < 30; ++row)
    for (int col = 3; col < 6; ++col) EXPECT_EQ(text(p, row, col), "");
}

TEST(BrokerSummaryPanel, CodesComeFromTheMasterListColouredByNationality) {
  const ThemeColors c = GlobalStyle::themeColors();
  // The buyers cover three cases: a listed code, one the list lacks (ZZ), and a listed one with
  // zero figures (CC).
  BrokerSummaryModel s{QStringLiteral("BBCA"), QStringLiteral("RG"), 9000,
                       {{QStringLiteral("YP"), 9025, 500}, {QStringLiteral("ZZ"), 8975, 10}, {QStringLiteral("CC"), 0, 0}},
                       {{QStringLiteral("AK"), 9000, 700}}};
  const std::optional<ListBrokerModel> list = brokers();
  const BookPanel p = BrokerSummaryWidget::widget(s, &list);
  EXPECT_EQ(text(p, 0, 2), "YP");
  EXPECT_EQ(p.columns[2].cell(0).toolTip, "Mirae Asset Sekuritas");
  EXPECT_EQ(color(p, 0, 2), c.unchanged);  // nationality 0
  EXPECT_EQ(text(p, 0, 3), "AK");
  EXPECT_EQ(color(p, 0, 3), c.fall);  // nationality 1
  // CC has nationality 2, which takes the main text colour.
  EXPECT_EQ(color(p, 2, 2), c.textPrimary);
  // A code the list lacks: no code, no tool tip.
  EXPECT_EQ(text(p, 1, 2), "");
  EXPECT_EQ(p.columns[2].cell(1).toolTip, "");
  // Averages against the summary's previous price; a zero average and volume are empty.
  EXPECT_EQ(color(p, 0, 0), c.rise);
  EXPECT_EQ(color(p, 1, 0), c.fall);
  EXPECT_EQ(color(p, 0, 5), c.unchanged);
  EXPECT_EQ(text(p, 2, 0), "");
  EXPECT_EQ(text(p, 2, 1), "");

  // No master list at all: no codes, in the main text colour.
  const std::optional<ListBrokerModel> none;
  // The pointer is valid but the optional behind it is empty. YP, resolved above from the same
  // summary, now has no code to show.
  const BookPanel bare = BrokerSummaryWidget::widget(s, &none);
  EXPECT_EQ(text(bare, 0, 2), "");
  EXPECT_EQ(color(bare, 0, 2), c.textPrimary);
}

}  // namespace
}  // namespace tiller
