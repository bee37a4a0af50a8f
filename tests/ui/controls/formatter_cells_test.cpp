/*
 * Checks the cells built from source ids, stock codes, reject notes and volumes, first through the
 * fields they carry and then through the pixels they paint. The lookups behind the cells are
 * static hooks, so a test that needs its own source or stock list installs it for its scope, and a
 * later test relies on the hooks being empty again to reach the lists in LocalStorage. The
 * painting tests draw into a QImage and read it back, which shows text outside a cell, a wrong
 * position or a painter left changed.
 */
#include "core/store/local_storage.h"
#include "ui/controls/app_buttons.h"
#include "ui/controls/formatter_cells.h"
#include "ui/tables/table_cells.h"
#include "ui/theme/global_style.h"
#include "ui/ui_events.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <limits>

using namespace tiller;
using Cells = StringFormatterCells;

namespace {

// Installs both lookups for the scope of one test. The hooks are static and outlive a test, so the
// destructor clears them even when a failed ASSERT leaves the test early.
struct Hooks {
  Hooks() {
    Cells::sourceList = [] {
      // The ids 7 and 3 differ from the positions 0 and 1, so a lookup by id instead of by
      // position would fail the checks. The second entry has no name, for the case of an empty
      // tooltip.
      return std::optional<std::vector<SourceIdModel>>(std::vector<SourceIdModel>{
          {7, QStringLiteral("WEB"), QStringLiteral("Web terminal")}, {3, QStringLiteral("MOB"), std::nullopt}});
    };
    Cells::isStockExist = [](const QString& code) { return code == "BBCA"; };
  }
  ~Hooks() {
    Cells::sourceList = nullptr;
    Cells::isStockExist = nullptr;
  }
};

}  // namespace

TEST(FormatterCells, SourceCellPicksByPosition) {
  test::ThemeScope theme(true);
  Hooks hooks;
  // Position 0 gives the entry with id 7: the argument is an index into the list, not an id.
  const TableCell web = Cells::formatSourceIdWidget(0);
  EXPECT_EQ(web.text, "WEB");
  EXPECT_EQ(web.toolTip, "( Web terminal )");
  EXPECT_TRUE(web.boxedToolTip);
  EXPECT_TRUE(web.shrinkToFit);
  EXPECT_EQ(web.weight, 300);
  // A missing name leaves the brackets with their two inner spaces, not an empty tooltip.
  EXPECT_EQ(Cells::formatSourceIdWidget(1).toolTip, "(  )");
  EXPECT_TRUE(Cells::formatSourceIdWidget(2).isEmpty());  // equal to the length
  EXPECT_TRUE(Cells::formatSourceIdWidget(-1).isEmpty());
  EXPECT_TRUE(Cells::formatSourceIdWidget(std::nullopt).isEmpty());
  // Replaces the hook halfway through the test; the destructor of Hooks still clears it at the
  // end.
  Cells::sourceList = [] { return std::optional<std::vector<SourceIdModel>>(); };  // unreadable store
  EXPECT_TRUE(Cells::formatSourceIdWidget(0).isEmpty());
}

TEST(FormatterCells, RejectNoteShowsItsHead) {
  test::ThemeScope theme(true);
  EXPECT_TRUE(Cells::rejectNoteInfo(std::nullopt).isEmpty());
  // The text stops at the hyphen and the tooltip keeps the whole note. A note without a hyphen,
  // such as "Rejected", is shown whole.
  const TableCell c = Cells::rejectNoteInfo(QStringLiteral("Price out of range-limit 35%"));
  EXPECT_EQ(c.text, "Price out of range");
  EXPECT_EQ(c.toolTip, "Price out of range-limit 35%");
  EXPECT_EQ(Cells::rejectNoteInfo(QStringLiteral("Rejected")).text, "Rejected");
  EXPECT_EQ(c.textColor().rgba(), 0xFFE5E7E8u);
}

TEST(FormatterCells, PortfolioCodeListedOrDelisted) {
  test::ThemeScope theme(true);
  Hooks hooks;
  int buys = 0, sells = 0;
  // The hook knows BBCA only, so this code counts as listed: no badge, the name as tooltip, and a
  // press handler.
  const TableCell listed =
      Cells::codeFormatportfolioTable1(QStringLiteral("BBCA"), "Bank Central Asia", [&] { ++buys; }, [&] { ++sells; });
  EXPECT_EQ(listed.text, "BBCA");
  EXPECT_TRUE(listed.trailing.isEmpty());  // the notation marks are the portfolio's
  EXPECT_EQ(listed.toolTip, "Bank Central Asia");
  EXPECT_FALSE(listed.badge.has_value());
  ASSERT_TRUE(bool(listed.onPress));

  // The menu is opened directly here, not through onPress, and its buttons are found by their
  // object names "Sell" and "Buy". Renaming those objects would end the test at the ASSERT below.
  QWidget* menu = Cells::showBuySellMenu(QPoint(10, 10), [&] { ++buys; }, [&] { ++sells; });
  auto* sell = menu->findChild<AppGenerateButton*>("Sell");
  auto* buy = menu->findChild<AppGenerateButton*>("Buy");
  ASSERT_TRUE(sell && buy);
  EXPECT_EQ(sell->currentFill().rgba(), 0xFF09895Bu);  // Sell stands on rise
  EXPECT_EQ(buy->currentFill().rgba(), 0xFFD24241u);   // Buy on fall
  EXPECT_LE(menu->width(), 64);
  test::click(sell);
  EXPECT_EQ(sells, 1);
  EXPECT_EQ(buys, 0);
  // The menu is still read after the click that closes it, so a press may hide it but must not
  // delete it before the click returns.
  EXPECT_FALSE(menu->isVisible());

  // A code the hook refuses keeps its cell but loses the press handler, and the tooltip tells of
  // the delisting instead of repeating the name passed in.
  const TableCell gone = Cells::codeFormatportfolioTable1(QStringLiteral("ZZZZ"), "x", nullptr, nullptr);
  EXPECT_EQ(gone.textColor().rgba(), 0xFFD24241u);
  EXPECT_EQ(gone.badge.value_or(""), "i");
  EXPECT_EQ(gone.toolTip, "This Stock has been delisted");
  EXPECT_FALSE(bool(gone.onPress));

  const TableCell none = Cells::codeFormatportfolioTable1(std::nullopt, "x", nullptr, nullptr);
  EXPECT_TRUE(none.isEmpty());
  EXPECT_TRUE(none.alignment & Qt::AlignRight);
}

TEST(FormatterCells, VolumeInLotsWithSharesOnHover) {
  test::ThemeScope theme(true);
  const TableCell none = Cells::volFormat(std::nullopt);
  EXPECT_EQ(none.text, "0");
  EXPECT_TRUE(none.toolTip.isEmpty());
  // A lot is 100 shares: 1234567 / 100 gives 12,345.67 as the text, while the tooltip keeps the
  // share count, 1,234,567.
  const TableCell v = Cells::volFormat(1234567);
  EXPECT_EQ(v.text, "12,345.67");
  EXPECT_EQ(v.toolTip, "1,234,567");
  EXPECT_TRUE(v.alignment & Qt::AlignRight);
  EXPECT_EQ(v.size, 12);
}

TEST(FormatterCells, ShrinkToFitKeepsTheTextInsideItsCell) {
  test::ThemeScope theme(true);
  TableCell c;
  c.text = QStringLiteral("A very long source tag");
  c.shrinkToFit = true;
  QImage img(60, 20, QImage::Format_ARGB32);
  // On a transparent ground any pixel with alpha above 0 was painted by the cell, which is what
  // the scan below looks for.
  img.fill(Qt::transparent);
  QPainter p(&img);
  c.paint(p, QRect(0, 0, 40, 20));
  p.end();
  for (int x = 41; x < 60; ++x)
    for (int y = 0; y < 20; ++y) ASSERT_EQ(qAlpha(img.pixel(x, y)), 0) << "painted outside at " << x;
}

// A figure too wide for its cell (a volume at the 64-bit limit) is neither cut
// at its start nor drawn over the next cell: it shrinks, then ends with an
// ellipsis, its leading digits shown.
TEST(FormatterCells, AFigureTooWideForItsCellShrinksThenEndsWithAnEllipsis) {
  test::ThemeScope theme(true);
  const TableCell big = TableCells::number(std::numeric_limits<qint64>::max());
  ASSERT_EQ(big.text, "9,223,372,036,854,775,807");
  EXPECT_EQ(big.shownText(400), big.text);  // room enough: whole
  for (const int width : {40, 60, 90, 120}) {
    const QString shown = big.shownText(width);
    EXPECT_TRUE(shown.startsWith("9,2")) << width << ": " << shown.toStdString();
    // Shrinking alone may be enough at some widths, so the ellipsis is required only when the text
    // was changed.
    if (shown != big.text) {
      EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << width << ": " << shown.toStdString();
      // Without its last character, the ellipsis, the cut text must be a true prefix of the
      // figure: digits may be dropped from the end only.
      EXPECT_TRUE(big.text.startsWith(shown.chopped(1))) << width << ": " << shown.toStdString();
    }
    // Painted right-aligned in its cell: not a dot beside it.
    QImage img(width + 40, 20, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    // The cell has 20 pixels free on either side. For a width of 40 the image is 80 wide and ink
    // may stand in columns 20 to 59 only.
    big.paint(p, QRect(20, 0, width, 20));
    p.end();
    int ink = 0;
    for (int x = 0; x < img.width(); ++x)
      for (int y = 0; y < 20; ++y) {
        if (qAlpha(img.pixel(x, y)) == 0) continue;
        ASSERT_TRUE(x >= 20 && x < 20 + width) << width << ": painted outside at " << x;
        ++ink;
      }
    // Guards the scan above: a cell that painted nothing would otherwise pass it.
    EXPECT_GT(ink, 0) << width;
  }
  // The loop accepts a whole figure at any width, so this makes sure that at least the narrowest
  // one really cuts it.
  EXPECT_NE(big.shownText(40), big.text);
  // A text of any length: only what a cell can show is shaped, cut.
  const TableCell endless = TableCells::text(QString(100000, QLatin1Char('x')));
  const QString shown = endless.shownText(200);
  EXPECT_LT(shown.size(), 300);
  EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
}

// A cell's text lands where a plain drawText of the shown text lands: whole
// when it fits, cut with an ellipsis when it does not (and the cell asks),
// left, centred or right; painting it again (from the shaped-text cache)
// gives the same pixels, and another width another cut.
TEST(FormatterCells, CellTextIsDrawnAsDrawTextWouldDrawIt) {
  test::ThemeScope theme(true);
  // The box starts at (3, 2) and not at the origin, so a cell that ignored the offset of its
  // rectangle would differ from the reference.
  const QRect box(3, 2, 70, 28);
  auto image = [] {
    QImage img(80, 32, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::black);
    return img;
  };
  auto painted = [&](const TableCell& c, const QRect& r) {
    QImage img = image();
    QPainter p(&img);
    c.paint(p, r);
    return img;
  };
  // The old way: measure, elide when asked, drawText centred in the height.
  auto reference = [&](const TableCell& c, const QRect& r) {
    QImage img = image();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QFont f = TextStyle{std::nullopt, c.size, c.weight}.font();
    const QFontMetricsF fm(f);
    const QString shown = c.elide ? fm.elidedText(c.text, Qt::ElideRight, r.width()) : c.text;
    const double w = fm.horizontalAdvance(shown);
    double x = r.left();
    // QRect::right() is the last column inside the box, hence the + 1. With left 3 and width 70 it
    // is 72, so a text 30 wide starts at 73 - 30 = 43 and ends flush with the edge.
    if (c.alignment & Qt::AlignRight) x = r.right() + 1 - w;
    else if (c.alignment & Qt::AlignHCenter) x = r.left() + (r.width() - w) / 2;
    p.setFont(f);
    p.setPen(c.textColor());
    p.drawText(QRectF(x, r.top(), w + 1, r.height()), Qt::AlignVCenter | Qt::AlignLeft, shown);
    return img;
  };
  struct Case {
    const char* what;
    QString text;
    bool elide;
    Qt::Alignment alignment;
  };
  const Case cases[] = {
      {"a number, right", QStringLiteral("12,345.67"), false, Qt::AlignRight | Qt::AlignVCenter},
      {"fits, left, not cut", QStringLiteral("BBCA"), true, Qt::AlignLeft | Qt::AlignVCenter},
      {"too long, cut", QStringLiteral("Bank Central Asia Tbk"), true, Qt::AlignLeft | Qt::AlignVCenter},
      {"centred", QStringLiteral("RG"), false, Qt::AlignHCenter | Qt::AlignVCenter},
      {"markup stays text", QStringLiteral("<b>x</b>"), false, Qt::AlignLeft | Qt::AlignVCenter},
      // Figures are set without the layout: same glyphs, same places, kerning included.
      {"a signed percent", QStringLiteral("-2.35%"), false, Qt::AlignRight | Qt::AlignVCenter},
      {"a time", QStringLiteral("09:30:15"), false, Qt::AlignLeft | Qt::AlignVCenter},
      {"a ratio in brackets", QStringLiteral("(+1/4)"), false, Qt::AlignHCenter | Qt::AlignVCenter},
      {"a negative figure", QStringLiteral("-2.35"), false, Qt::AlignRight | Qt::AlignVCenter},
      {"a percent, centred", QStringLiteral("12,345.67%"), false, Qt::AlignHCenter | Qt::AlignVCenter},
      {"a figure too long, cut", QStringLiteral("123,456,789,012,345"), true, Qt::AlignLeft | Qt::AlignVCenter},
      {"a figure with a space", QStringLiteral("1,000 (2%)"), false, Qt::AlignRight | Qt::AlignVCenter},
  };
  for (const Case& c : cases) {
    TableCell cell;
    cell.text = c.text;
    cell.elide = c.elide;
    cell.alignment = c.alignment;
    const QImage first = painted(cell, box);
    EXPECT_EQ(first, reference(cell, box)) << c.what;
    // The second painting must match the first to the pixel, so a text taken from the cache may
    // not shift or change.
    EXPECT_EQ(painted(cell, box), first) << c.what << " painted again";
  }
  // The same text was cut for a width of 70 in the table above. Kept without regard to the width,
  // that cut would come back here for 40 and fail both checks.
  TableCell long_;
  long_.text = QStringLiteral("Bank Central Asia Tbk");
  long_.elide = true;
  const QRect narrow(3, 2, 40, 28);
  EXPECT_EQ(painted(long_, narrow), reference(long_, narrow));
  EXPECT_NE(painted(long_, narrow), painted(long_, box));
}

// Cells are painted one after another with one painter: each puts back the
// font, pen, brush and hints it changed, whatever it draws.
TEST(FormatterCells, APaintedCellLeavesThePainterAsItWas) {
  test::ThemeScope theme(true);
  TableCell plain;
  plain.text = QStringLiteral("12,345");
  plain.weight = 600;
  TableCell trailing = plain;
  trailing.trailing = QStringLiteral("(2%)");
  TableCell badge = plain;
  badge.badge = QStringLiteral("3");
  const std::pair<const char*, TableCell> cases[] = {{"plain", plain}, {"trailing", trailing}, {"badge", badge}};
  for (const auto& [what, cell] : cases) {
    QImage img(120, 30, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::black);
    QPainter p(&img);
    // Font, pen, brush and hint are set to values unlike a new painter's, so a cell that reset the
    // painter to defaults instead of restoring it would be caught.
    const QFont font(QStringLiteral("Sans"), 7);
    p.setFont(font);
    p.setPen(QPen(Qt::green, 2));
    p.setBrush(Qt::red);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Read back from the painter rather than written out, since a painter can have hints on
    // besides the one set here.
    const QPainter::RenderHints hints = p.renderHints();
    cell.paint(p, QRect(0, 0, 120, 30));
    EXPECT_EQ(p.font(), font) << what;
    EXPECT_EQ(p.pen(), QPen(Qt::green, 2)) << what;
    EXPECT_EQ(p.brush(), QBrush(Qt::red)) << what;
    EXPECT_EQ(p.renderHints(), hints) << what;
  }
}

// No Hooks object here: with both hooks empty, the cells must take their answers from the lists in
// LocalStorage.
TEST(FormatterCells, WithoutHooksTheListsInMemoryServe) {
  test::ThemeScope theme(true);
  LocalStorage::sourceTagDB = ListSourceModel{std::vector<SourceIdModel>{{1, QStringLiteral("API"), QStringLiteral("Api")}}};
  ListStockModel stocks;
  // The map is optional and has to be created before the insert below can reach into it.
  stocks.stockMap.emplace();
  stocks.stockMap->insert("TLKM", StockModel::make(QStringLiteral("TLKM"), QStringLiteral("Telkom"), std::nullopt,
                                                   std::nullopt, std::nullopt));
  LocalStorage::stockListDB = stocks;
  EXPECT_EQ(Cells::formatSourceIdWidget(0).text, "API");
  EXPECT_TRUE(Cells::formatSourceIdWidget(1).isEmpty());
  EXPECT_FALSE(Cells::codeFormatportfolioTable1(QStringLiteral("TLKM"), "", nullptr, nullptr).badge.has_value());
  EXPECT_TRUE(Cells::codeFormatportfolioTable1(QStringLiteral("BBCA"), "", nullptr, nullptr).badge.has_value());
  // The lists are static too, so they are cleared for the tests that follow. The checks below use
  // the same step: without a source list the cell is empty, and without a stock list even TLKM
  // counts as delisted.
  LocalStorage::sourceTagDB.reset();
  LocalStorage::stockListDB.reset();
  EXPECT_TRUE(Cells::formatSourceIdWidget(0).isEmpty());
  EXPECT_TRUE(Cells::codeFormatportfolioTable1(QStringLiteral("TLKM"), "", nullptr, nullptr).badge.has_value());
}
