// What a "Quote" window repaints while its stock's records change, on a
// market that stands still otherwise: a changed book level repaints its own
// cells, a changed quote figure its own value, and neither the panel nor
// the title's chip repaints what stands under it; a book that changes ten
// times a beat repaints once a beat (the tests give the beats), and the
// changes that come between two repaints all show at the next one; after a theme switch
// or a resize the window looks as one opened that way. The moving book and
// figures, drawn from glyph copies, show the painter's own pixels. Under a
// dialog's barrier that cannot let the window show through, a moving price
// still shows.
#include "core/text/string_formatters.h"
#include "screens/common/change_price_widget.h"
#include "screens/common/order_form/order_widgets.h"
#include "screens/market/quote/book_table_view.h"
#include "screens/market/quote/ctrl_quote.h"
#include "screens/market/quote/quote_main.h"
#include "shell/pages/cus_nav_route.h"
#include "support/screen_fixture.h"
#include "support/screen_pixels.h"
#include "ui/tables/horizontal_table_widget.h"
#include "ui/theme/figure_painter.h"
#include "ui/theme/global_style.h"
#include "ui/dialogs/barrier_dialog.h"
#include "ui/window/app_widget_view.h"
#include "ui/window/translucent_windows.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPointer>
#include <QScreen>
#include <QTableView>

#include <gtest/gtest.h>

#include <set>

namespace tiller::test {
namespace {

// The regions that the watched widgets paint.
class PaintLog : public QObject {
 public:
  void watch(QWidget* w) { w->installEventFilter(this); }
  void clear() { painted.clear(); }
  QRegion of(const QWidget* w) const { return painted.value(w); }
  bool any() const { return !painted.isEmpty(); }

  QHash<const QObject*, QRegion> painted;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Paint) painted[o] += static_cast<QPaintEvent*>(e)->region();
    return false;
  }
};

// Column indexes of the order book (NewOrderBookWidget).
enum { kBidCount, kBidVolume, kBidPrice, kOfferPrice, kOfferVolume, kOfferCount };

class QuoteLivePaint : public ScreenFixture {
 protected:
  // The exchange's market stands still: only the test changes the records.
  harness::LiveTerminalOptions terminalOptions() const override { return {}; }

  void TearDown() override {
    AppTheme::install(true);
    ScreenFixture::TearDown();
  }

  // A quote window on BBCA with its quote and ten levels each side.
  QString open(QRectF at = QRectF(0, 0, 382, 499)) {
    const QString tag = openPage(CtrlQuote::kPage, {{"stockCode", "BBCA"}}, Layout::Desk, at);
    EXPECT_FALSE(tag.isEmpty());
    CtrlQuote* c = quote(tag);
    EXPECT_TRUE(waitUntil([&] {
      return c && c->quote().lastPrice > 0 && c->orderBook().bids.size() >= 10 && c->orderBook().offers.size() >= 10;
    }));
    spin(300);  // everything painted
    return tag;
  }
  CtrlQuote* quote(const QString& tag) const { return dynamic_cast<CtrlQuote*>(findWindowController(tag)); }
  QuoteMain* view(const QString& tag) const { return dynamic_cast<QuoteMain*>(terminal->pageView(tag)); }
  BookTableView* book(const QString& tag) const { return view(tag)->quoteBody()->table(CtrlQuote::OrderBookTab); }
  // Where a cell of the order book lies in its side's viewport.
  static QRect cellRect(BookTableView* b, int row, int column) {
    HorizontalTableWidget* t = b->table();
    QTableView* side = column < t->leftCellCount() ? t->leftView() : t->rightView();
    return side->visualRect(side->model()->index(row, column));
  }
  static QWidget* sideOf(BookTableView* b, int column) {
    HorizontalTableWidget* t = b->table();
    return (column < t->leftCellCount() ? t->leftView() : t->rightView())->viewport();
  }
  // The quote with its last price `steps` price steps over the previous close.
  static QuoteModel changedBy(QuoteModel q, int steps) {
    q.lastPrice = q.prevPrice + steps * kStep;
    q.change = q.lastPrice - q.prevPrice;
    return q;
  }
  static constexpr qint64 kStep = 25;
  // What a widget shows on screen now, read back from its window's surface.
  static QImage onScreen(QWidget* w) {
    const QPoint at = w->mapTo(w->window(), QPoint(0, 0));
    return w->screen()->grabWindow(w->window()->winId(), at.x(), at.y(), w->width(), w->height()).toImage();
  }
  // The book with level `row` of the bids moved by `lots` lots.
  static OrderBookModel withBidVolume(OrderBookModel b, int row, qint64 lots) {
    b.bids[size_t(row)].volume += 100 * lots;
    return b;
  }

  ScopedPageFactory quotePage{CtrlQuote::kPage, PageFactory::of<CtrlQuote, QuoteMain>()};
};

TEST_F(QuoteLivePaint, AChangedLevelRepaintsOnlyItsCellsAndAChangedFigureOnlyItsBox) {
  const QString tag = open();
  CtrlQuote* c = quote(tag);
  BookTableView* b = book(tag);
  QWidget* info = view(tag)->quoteBody()->infoPanel();
  PaintLog log;
  for (QWidget* w : {sideOf(b, 0), sideOf(b, 1), info}) log.watch(w);

  // One bid volume: its cell only, on its side only.
  c->orderBook = withBidVolume(c->orderBook(), 3, 7);
  ASSERT_TRUE(waitUntil([&] { return log.any(); }));
  spin(250);
  const QRect cell = cellRect(b, 3, kBidVolume);
  EXPECT_FALSE(log.of(sideOf(b, kBidVolume)).isEmpty());
  EXPECT_EQ(log.of(sideOf(b, kBidVolume)), QRegion(cell));
  EXPECT_TRUE(log.of(sideOf(b, kBidCount)).isEmpty());
  EXPECT_TRUE(log.of(info).isEmpty());
  EXPECT_EQ(b->panel().columns[kBidVolume].cell(3).text,
            StringFormatters::formatCurrency(c->orderBook().bids[3].volume));

  // The day's volume of the quote: its figure only, a small part of the panel.
  log.clear();
  QuoteModel q = c->quote();
  q.volume += 12300;
  c->quote = q;
  ASSERT_TRUE(waitUntil([&] { return log.any(); }));
  spin(250);
  const QRegion panel = log.of(info);
  ASSERT_FALSE(panel.isEmpty());
  EXPECT_LT(panel.boundingRect().width() * panel.boundingRect().height(), info->width() * info->height() / 5)
      << panel.boundingRect().width() << " x " << panel.boundingRect().height();
  // Its value, not the label beside it: a box is a half of the panel's width
  // inside its margins, the label ("Vol") and its gap take more than 20 px of it.
  const int figureBox = (info->width() - 20) / 2 - 10;
  EXPECT_LT(panel.boundingRect().width(), figureBox - 20) << panel.boundingRect().width() << " of " << figureBox;
  // What that partial repaint left on screen is what repainting the whole panel gives.
  const QImage partly = onScreen(info);
  info->repaint();
  EXPECT_EQ(partly, onScreen(info));
  EXPECT_TRUE(log.of(sideOf(b, 0)).isEmpty());
  EXPECT_TRUE(log.of(sideOf(b, 1)).isEmpty());
  bool shown = false;
  for (const FormFigure& f : OrderWidgets::figuresShown(info))
    shown = shown || (f.label == "Vol" && f.text == StringFormatters::formatCurrency(q.volume));
  EXPECT_TRUE(shown);
  closePage(tag);
}

// While the book and the figures move, their figures are copies of glyphs
// blended once; what shows is what the painter draws anew, pixel for pixel.
TEST_F(QuoteLivePaint, AMovingBookAndPanelShowThePaintersOwnPixels) {
  const QString tag = open();
  CtrlQuote* c = quote(tag);
  BookTableView* b = book(tag);
  const figure_painter::Stats before = figure_painter::stats();
  for (int i = 0; i < 80; ++i) {
    OrderBookModel next = withBidVolume(c->orderBook(), i % 10, 1 + i % 7);
    if (i % 20 == 10)
      for (auto* side : {&next.bids, &next.offers})
        for (Bid& level : *side) level.price += kStep;
    c->orderBook = next;
    if (i % 4 == 0) {
      QuoteModel q = changedBy(c->quote(), i % 3 - 1);
      q.volume += 100 * (i + 1);
      c->quote = q;
    }
    spin(12);
  }
  spin(300);
  const figure_painter::Stats after = figure_painter::stats();
  EXPECT_GT(after.copied - before.copied, 100);
  EXPECT_GT(after.filled - before.filled, 100);
  std::vector<QWidget*> shown = {sideOf(b, kBidVolume), sideOf(b, kOfferPrice), view(tag)->quoteBody()};
  std::vector<QImage> live;
  for (QWidget* w : shown) live.push_back(onScreen(w).convertToFormat(QImage::Format_RGB32));
  figure_painter::setCopying(false);
  for (QWidget* w : shown) w->repaint();
  for (size_t i = 0; i < shown.size(); ++i) {
    const QImage drawn = onScreen(shown[i]).convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(drawn == live[i]) << shown[i]->metaObject()->className();
  }
  figure_painter::setCopying(true);
  closePage(tag);
}

TEST_F(QuoteLivePaint, ABookChangingTenTimesABeatRepaintsOnceABeatAndLosesNoChange) {
  const QString tag = open();
  CtrlQuote* c = quote(tag);
  BookTableView* b = book(tag);
  HeldRepaintBeats beats;
  ASSERT_TRUE(settled(beats, BookTableView::kRepaintIntervalMs));
  const int before = b->table()->repaints();
  // A hundred changes, each on another level and on a turn of the loop of
  // its own, ten to a beat: a hundred a second at ten beats a second.
  for (int change = 0; change < 100; ++change) {
    c->orderBook = withBidVolume(c->orderBook(), change % 10, 1 + change % 5);
    QCoreApplication::processEvents();
    if (change % 10 == 9) beats.beat(BookTableView::kRepaintIntervalMs);
  }
  EXPECT_EQ(b->table()->repaints() - before, 11);  // the first at once, then one a beat

  // Three changes inside one interval, right after a repaint: all of them on
  // screen at the next one.
  beats.quieten(BookTableView::kRepaintIntervalMs);
  PaintLog log;
  for (QWidget* w : {sideOf(b, 0), sideOf(b, 1)}) log.watch(w);
  c->orderBook = withBidVolume(c->orderBook(), 0, 3);
  ASSERT_TRUE(waitUntil([&] { return log.any(); }));
  log.clear();
  OrderBookModel next = withBidVolume(c->orderBook(), 4, 2);
  c->orderBook = next;
  next.offers[6].price += 25;
  c->orderBook = next;
  next.offers[6].orderCount += 1;
  next = withBidVolume(next, 4, 5);
  c->orderBook = next;
  beats.beat(BookTableView::kRepaintIntervalMs);
  ASSERT_TRUE(waitUntil([&] { return !log.of(sideOf(b, kBidVolume)).isEmpty() && !log.of(sideOf(b, kOfferPrice)).isEmpty(); }));
  const QRegion volumes = log.of(sideOf(b, kBidVolume));
  const QRegion offers = log.of(sideOf(b, kOfferPrice));
  EXPECT_TRUE(volumes.contains(cellRect(b, 4, kBidVolume)));
  EXPECT_TRUE(offers.contains(cellRect(b, 6, kOfferPrice)));
  EXPECT_TRUE(offers.contains(cellRect(b, 6, kOfferCount)));
  // What is painted there is the last of them.
  HorizontalTableWidget* t = b->table();
  EXPECT_EQ(t->cellAt(4, kBidVolume).text, StringFormatters::formatCurrency(next.bids[4].volume));
  EXPECT_EQ(t->cellAt(6, kOfferPrice).text, StringFormatters::formatCurrency(next.offers[6].price));
  EXPECT_EQ(t->cellAt(6, kOfferCount).text, StringFormatters::formatCurrency(next.offers[6].orderCount));
  closePage(tag);
}

// While the book moves, a new change in the quote repaints the title's chip
// in the same paint of the window as the book, not in one more of its own.
TEST_F(QuoteLivePaint, WhileTheBookMovesTheChipRepaintsInTheBooksPaintOfTheWindow) {
  const QString tag = open();
  CtrlQuote* c = quote(tag);
  BookTableView* b = book(tag);
  ChangePriceWidget* chip = view(tag)->changeChip();
  ASSERT_NE(chip, nullptr);
  // The widest change first, so that the ones below neither widen the chip
  // nor narrow it past its slack: the title bar is not laid out again.
  QuoteModel q = changedBy(c->quote(), 4);
  c->quote = q;
  HeldRepaintBeats beats;
  ASSERT_TRUE(settled(beats, BookTableView::kRepaintIntervalMs));

  // Each paint of the window is one update request to it; the paints of the
  // chip and of the book's two sides are numbered by it.
  struct Rounds : QObject {
    QWidget* window = nullptr;
    QWidget* chipWidget = nullptr;
    int round = 0;
    std::set<int> book, chip;
    bool eventFilter(QObject* o, QEvent* e) override {
      if (e->type() == QEvent::UpdateRequest && o == window) ++round;
      if (e->type() == QEvent::Paint && o != window) (o == chipWidget ? chip : book).insert(round);
      return false;
    }
  } rounds;
  rounds.window = chip->window();
  rounds.chipWidget = chip;
  for (QWidget* w : {rounds.window, static_cast<QWidget*>(chip), sideOf(b, 0), sideOf(b, 1)})
    w->installEventFilter(&rounds);
  // The book changes on every turn of the loop, ten times a beat; the quote
  // once a beat, half-way between two.
  for (int tick = 0; tick < 100; ++tick) {
    c->orderBook = withBidVolume(c->orderBook(), tick % 10, 1 + tick % 5);
    if (tick % 10 == 5) c->quote = q = changedBy(q, tick % 20 == 5 ? 1 : 2);
    QCoreApplication::processEvents();
    if (tick % 10 == 9) beats.beat(BookTableView::kRepaintIntervalMs);
  }
  for (QWidget* w : {rounds.window, static_cast<QWidget*>(chip), sideOf(b, 0), sideOf(b, 1)})
    w->removeEventFilter(&rounds);
  rounds.book.erase(0);  // paints before the first request counted
  EXPECT_GE(rounds.chip.size(), 3u);
  for (int round : rounds.chip) EXPECT_TRUE(rounds.book.count(round)) << "the chip painted alone in paint " << round;
  EXPECT_EQ(chip->values().change, c->quote().change);
  closePage(tag);
}

// A moving figure or a new change repaints the figures panel or the title's
// chip alone, not the body, bar and window under them: each paints the flat
// colour it stands on itself. What it leaves on screen is what the window
// shows with the panel and chip see-through, in either theme.
TEST_F(QuoteLivePaint, AMovingFigureOrChangeRepaintsThePanelOrChipAloneOnTheColourUnderIt) {
  for (const bool dark : {true, false}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    AppTheme::install(dark);
    const QString tag = open();
    CtrlQuote* c = quote(tag);
    QuoteMain* v = view(tag);
    QuoteBody* body = v->quoteBody();
    QWidget* info = body->infoPanel();
    ChangePriceWidget* chip = v->changeChip();
    ASSERT_NE(chip, nullptr);
    QWidget* bar = chip;
    while (bar && bar->objectName() != "titleBar") bar = bar->parentWidget();
    ASSERT_NE(bar, nullptr);
    // The widest change first: the one below neither widens the chip nor lays the bar out again.
    QuoteModel q = changedBy(c->quote(), 4);
    c->quote = q;
    spin(300);
    // On a loaded machine the window may still be painting its opening.
    {
      PaintLog opening;
      opening.watch(v);
      for (int i = 0; i < 30; ++i) {
        opening.clear();
        spin(100);
        if (opening.of(v).isEmpty()) break;
      }
    }

    PaintLog log;
    for (QWidget* w : {info, static_cast<QWidget*>(chip), static_cast<QWidget*>(body), bar, chip->parentWidget(),
                       static_cast<QWidget*>(v), v->parentWidget()})
      log.watch(w);
    q.volume += 12300;
    c->quote = q;
    ASSERT_TRUE(waitUntil([&] { return !log.of(info).isEmpty(); }));
    spin(250);
    EXPECT_TRUE(log.of(body).isEmpty()) << "the body painted under the figures";
    EXPECT_TRUE(log.of(v).isEmpty()) << "the window painted under the figures";

    log.clear();
    c->quote = q = changedBy(q, 3);
    ASSERT_TRUE(waitUntil([&] { return !log.of(chip).isEmpty(); }));
    spin(250);
    for (QWidget* under : {bar, chip->parentWidget(), static_cast<QWidget*>(v), v->parentWidget()})
      EXPECT_TRUE(log.of(under).isEmpty()) << under->metaObject()->className() << " painted under the chip";

    const QImage figures = onScreen(info), change = onScreen(chip);
    OrderWidgets::setQuoteInfoBackdrop(info, {});
    chip->setBackdrop({});
    v->window()->repaint();
    EXPECT_EQ(figures, onScreen(info)) << "the figures' own background is not the colour under them";
    EXPECT_EQ(change, onScreen(chip)) << "the chip's own background is not the title bar's";
    closePage(tag);
    spin(50);
  }
}

// Two windows on the same records: one changed after it opened, one opened
// that way. Their bodies (figures, chip, book) must be the same picture.
// A change the chip showed a moment ago comes back as it was painted, in
// either theme and after a switch, the same pixels as the title bar's own
// painting under a see-through chip.
TEST_F(QuoteLivePaint, AChangeShownBeforeComesBackAsItWasPainted) {
  AppTheme::install(true);
  const QString tag = open();
  CtrlQuote* c = quote(tag);
  QuoteMain* v = view(tag);
  ChangePriceWidget* chip = v->changeChip();
  ASSERT_NE(chip, nullptr);
  QuoteModel q = changedBy(c->quote(), 4);  // the widest first: the bar is not laid out again below
  c->quote = q;
  spin(300);
  auto show = [&](int steps) {
    PaintLog log;
    log.watch(chip);
    c->quote = q = changedBy(q, steps);
    EXPECT_TRUE(waitUntil([&] { return !log.of(chip).isEmpty(); })) << steps;
    spin(150);
    return onScreen(chip);
  };
  for (const bool dark : {true, false}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    AppTheme::setDark(dark);
    spin(150);
    show(-1);  // away from the last round's
    const QImage first = show(3);
    const QImage other = show(-2);
    EXPECT_NE(first, other);
    EXPECT_EQ(show(3), first) << "a change shown before";
    chip->setBackdrop({});
    v->window()->repaint();
    EXPECT_EQ(onScreen(chip), first) << "not the title bar's own painting under the chip";
    chip->setBackdrop(&AppWidgetView::titleBarColor);
  }
  closePage(tag);
}

TEST_F(QuoteLivePaint, AfterAThemeSwitchOrAResizeAWindowLooksAsOneOpenedThatWay) {
  struct Case {
    const char* what;
    bool switchTheme;
    QRectF opened, shown;
  };
  for (const Case& k : {Case{"theme switch", true, QRectF(0, 0, 382, 499), QRectF(0, 0, 382, 499)},
                        Case{"narrower", false, QRectF(0, 0, 520, 499), QRectF(0, 0, 400, 499)},
                        Case{"wider, the figures in two rows", false, QRectF(0, 0, 400, 499),
                             QRectF(0, 0, 800, 499)}}) {
    AppTheme::install(true);
    const QString changed = open(k.opened);
    // Its texts are fitted and its cells made in the theme and at the width it opened with.
    const QuoteModel q = quote(changed)->quote();
    if (k.switchTheme) AppTheme::setDark(false);
    const QString fresh = open(k.shown.translated(820, 0));
    ASSERT_TRUE(quote(fresh)->quote() == q);
    terminal->pageWindow(changed)->resize(k.shown.size().toSize());
    spin(300);
    QuoteBody* a = view(changed)->quoteBody();
    QuoteBody* b = view(fresh)->quoteBody();
    ASSERT_EQ(a->size(), b->size()) << k.what;
    const QImage one = a->grab().toImage(), other = b->grab().toImage();
    int differing = 0;
    for (int y = 0; y < one.height(); ++y)
      for (int x = 0; x < one.width(); ++x) differing += one.pixel(x, y) != other.pixel(x, y);
    EXPECT_EQ(differing, 0) << k.what;
    EXPECT_EQ(view(changed)->changeChip()->grab().toImage(), view(fresh)->changeChip()->grab().toImage()) << k.what;
    closePage(changed);
    closePage(fresh);
    spin(50);
  }
}

// Without blending, a dialog over the desk dims a picture of it that keeps
// up with the live figures: a price that changes after the dialog opened
// shows on the barrier as the window draws it.
TEST_F(QuoteLivePaint, UnderADialogWithoutBlendingAChangedPriceShowsOnTheBarrier) {
  struct Unreported {
    ~Unreported() { translucent_windows::setReported(std::nullopt); }
  } unreported;
  const QString tag = open();
  CtrlQuote* c = quote(tag);
  QWidget* page = terminal->pageWindow(tag);
  QWidget* window = page->window();
  translucent_windows::setReported(false);
  auto* dialog = new BarrierDialog(window);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  QPointer<BarrierDialog> shown = dialog;
  dialog->show();
  ASSERT_TRUE(waitUntil([&] { return dialog->isVisible() && dialog->geometry() == window->geometry(); }));
  const QRect area(page->mapTo(window, QPoint(0, 0)), page->size());
  ASSERT_FALSE(area.intersects(dialog->box()->geometry()));
  // What the screen shows there: the window as the barrier dims it, and the barrier.
  const auto windowDimmed = [&] { return dimmedByBarrier(shownOf(window, area)); };
  const auto onBarrier = [&] { return shownOf(dialog, area); };
  ASSERT_TRUE(waitUntil([&] { return onBarrier() == windowDimmed(); }));

  const QImage before = windowDimmed();
  c->quote = changedBy(c->quote(), 3);
  ASSERT_TRUE(waitUntil([&] { return windowDimmed() != before; })) << "the window did not draw the new price";
  EXPECT_TRUE(waitUntil([&] { return onBarrier() == windowDimmed(); }))
      << "the barrier shows the price as it was when the dialog came";
  dialog->done(QDialog::Rejected);
  EXPECT_TRUE(waitUntil([&] { return shown.isNull(); }));
  closePage(tag);
}

}  // namespace
}  // namespace tiller::test
