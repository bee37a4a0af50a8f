/*
 * Draws the start page and its stock cards. The body builds one scrolling column with two sideways
 * rows and the embedded ranking, then listens to the index quotes and the controller's card list.
 * Each change runs a refresh that compares codes by position: the same codes in the same order
 * update the existing cards, anything else rebuilds the row. A stock card paints its texts itself
 * and has real widgets just for its two buttons; clicks go back to the controller through
 * callbacks.
 */
#include "screens/market/home/home_screen.h"

#include "core/service/stream_data_service.h"
#include "core/store/local_storage.h"
#include "core/text/string_formatters.h"
#include "screens/market/index/index_tables.h"
#include "screens/market/quote/change_price_widget.h"
#include "screens/market/stock_ranking/stock_ranking_main.h"
#include "ui/controls/app_buttons.h"
#include "ui/theme/color_formatters.h"
#include "ui/theme/fitted_font.h"
#include "ui/theme/global_style.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace tiller {

namespace {

constexpr double kSmallestPx = 8;

// Text in r, shrunk (down to 8 pixels) until it fits, then cut; returns what it drew.
QString drawFitted(QPainter& p, const QRectF& r, const QString& text, double size, int weight, const QColor& color,
                   Qt::Alignment align) {
  // The font is chosen for the width of r alone; the caller has to make r high enough for the
  // starting size.
  const FittedText fitted = fitText(text, size, kSmallestPx, weight, r.width());
  p.setFont(fitted.font);
  p.setPen(color);
  p.drawText(r, align, fitted.text);
  return fitted.text;
}

// Wraps a row so that it scrolls sideways within a fixed height. The area takes ownership of
// content.
QScrollArea* sideScroller(QWidget* content, int height) {
  auto* area = new QScrollArea;
  area->setFrameShape(QFrame::NoFrame);
  area->setWidgetResizable(true);
  area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  area->setFixedHeight(height);
  area->setWidget(content);
  area->viewport()->setAutoFillBackground(false);
  // Has to follow setWidget, which turns this property on for the widget it is given; set earlier,
  // the row would paint its own background over the page.
  content->setAutoFillBackground(false);
  return area;
}

}  // namespace

// ---------------------------------------------------------------- WatchlistWidget

WatchlistWidget::WatchlistWidget(const QuoteModel& quote, std::function<void(const QuoteModel&)> onBuy,
                                 std::function<void(const QuoteModel&)> onSell,
                                 std::function<void(const QuoteModel&)> onOpen, QWidget* parent)
    : QWidget(parent), onOpen_(std::move(onOpen)) {
  setObjectName(QStringLiteral("watchlistCard"));
  setFixedSize(kWidth, kHeight);
  setCursor(Qt::PointingHandCursor);
  // In the theme's side colours, also after a switch (the light sell is blue, the dark green).
  buy_ = BasicButton::ghostButton(themed(&ThemeColors::buy), [this, onBuy] {
    // Passes q_ as it is at the click, not the quote the card was built with, so an order starts
    // from the latest data.
    if (onBuy) onBuy(q_);
  }, QStringLiteral("BUY"));
  sell_ = BasicButton::ghostButton(themed(&ThemeColors::sell), [this, onSell] {
    if (onSell) onSell(q_);
  }, QStringLiteral("SELL"));
  buy_->setObjectName(QStringLiteral("buyButton"));
  sell_->setObjectName(QStringLiteral("sellButton"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(10, 0, 10, 10);
  // Pushes the buttons to the bottom edge; the space above them is painted in paintEvent.
  col->addStretch(1);
  auto* row = new QHBoxLayout;
  row->setSpacing(8);
  row->addWidget(buy_, 1);
  row->addWidget(sell_, 1);
  col->addLayout(row);
  setQuote(quote);
}

void WatchlistWidget::setQuote(const QuoteModel& quote) {
  // Skips the repaint for an unchanged quote. The test on name_ lets the constructor's call
  // through even when the quote equals a default one, since name_ is still empty then.
  if (quote == q_ && !name_.isEmpty()) return;
  q_ = quote;
  name_ = StringFormatters::getStockSubtitle(q_.stockCode);
  update();
}

// The order is fixed: paintEvent takes entries 0 to 2 as the tiles and 3 to 6 as the figures.
std::vector<std::pair<QString, QString>> WatchlistWidget::values() const {
  const auto n = [](qint64 v) { return StringFormatters::formattaCurrun(v); };
  return {{QStringLiteral("Last"), n(q_.lastPrice)}, {QStringLiteral("Low"), n(q_.lowPrice)},
          {QStringLiteral("High"), n(q_.highPrice)}, {QStringLiteral("Volume"), n(q_.volume)},
          {QStringLiteral("IEP"), n(q_.iep)},        {QStringLiteral("IEV"), n(q_.iev)},
          {QStringLiteral("Freq"), n(q_.frequency)}};
}

void WatchlistWidget::paintEvent(QPaintEvent*) {
  const ThemeColors c = GlobalStyle::themeColors();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  IndexCells::paintCard(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6);

  const double left = 10, right = width() - 10, w = right - left;
  // The code and, at the right, the change with its arrow.
  const double chipW = 118;
  ChangePriceWidget::paint(p, QRectF(right - chipW, 10, chipW, 22), {q_.change, q_.changePercent, 12, true, 1});
  // Refilled at each paint with eight texts: the code, three tile numbers, four figure numbers.
  // Before the first paint the list is empty.
  shown_.clear();
  // With the card 240 wide, left is 10, right 230 and w 220. The chip starts at 230 - 118 = 112
  // and the code gets 220 - 118 - 6 = 96, ending at 106, so the two stay 6 apart.
  shown_.push_back(drawFitted(p, QRectF(left, 8, w - chipW - 6, 26), q_.stockCode, 15, 700, c.textPrimary,
                              Qt::AlignLeft | Qt::AlignVCenter));
  // The name, up to two lines.
  p.setFont(TextStyle{std::nullopt, 10.5, 400}.font());
  p.setPen(withOpacity(c.textPrimary, 60));
  const QFontMetricsF fm(p.font());
  const QRectF nameBox(left, 36, w, fm.lineSpacing() * 2 + 1);
  QString name = name_;
  // A third line makes the wrapped text higher than the box. The name is then cut as one line of
  // at most 2 * 220 - 10 = 430 pixels; the 10 leave a little room for the space lost where the
  // line breaks.
  if (fm.boundingRect(nameBox, Qt::TextWordWrap, name).height() > nameBox.height() + 1)
    name = fm.elidedText(name, Qt::ElideRight, w * 2 - 10);
  p.drawText(nameBox, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, name);

  // Three tiles: a label chip above its number (too narrow to stand side by side).
  const auto shown = values();
  // One tone per tile, in the order of values(): the last price is coloured by the day's change,
  // low and high by comparison with the previous price.
  const QColor tones[3] = {ColorFormatters::compareToZero(q_.change),
                           ColorFormatters::compareValue(q_.lowPrice, q_.prevPrice),
                           ColorFormatters::compareValue(q_.highPrice, q_.prevPrice)};
  // For w = 220 a tile is (220 - 12) / 3 = 69.33 wide, so the tiles start at 10, 85.33 and 160.67
  // and the third ends at 230, the right margin.
  const double gap = 6, tileW = (w - 2 * gap) / 3, tileTop = 72, tileH = 44;
  for (int i = 0; i < 3; ++i) {
    const QRectF tile(left + i * (tileW + gap), tileTop, tileW, tileH);
    QPainterPath path;
    path.addRoundedRect(tile, 4, 4);
    p.fillPath(path, withOpacity(tones[i], 10));
    const QFont chipFont = TextStyle{std::nullopt, 9.5, 700}.font();
    // As wide as its label plus 10, which leaves 5 on each side of the centred text.
    const QRectF chip(tile.left() + 6, tile.top() + 5, QFontMetricsF(chipFont).horizontalAdvance(shown[size_t(i)].first) + 10,
                      15);
    QPainterPath chipPath;
    chipPath.addRoundedRect(chip, 3, 3);
    p.fillPath(chipPath, withOpacity(tones[i], 22));
    p.setFont(chipFont);
    p.setPen(tones[i]);
    p.drawText(chip, Qt::AlignCenter, shown[size_t(i)].first);
    // The chip ends at 72 + 5 + 15 = 92, so the number's box runs from 94 to 114, 2 above the
    // tile's lower edge, and is 69.33 - 12 = 57.33 wide. Long numbers shrink to that width.
    shown_.push_back(drawFitted(
        p, QRectF(tile.left() + 6, chip.bottom() + 2, tile.width() - 12, tile.bottom() - chip.bottom() - 4),
        shown[size_t(i)].second, 13, 700, tones[i], Qt::AlignRight | Qt::AlignVCenter));
  }

  // Four figures, a label above each number.
  const double figTop = tileTop + tileH + 10, figW = w / 4;
  // The figures start at 72 + 44 + 10 = 126 and are 55 wide each. The outer two align with the
  // card's margins, the inner two are centred.
  const Qt::Alignment aligns[4] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignHCenter, Qt::AlignRight};
  for (int i = 0; i < 4; ++i) {
    const QRectF box(left + i * figW, figTop, figW, 34);
    // The box of 34 is split into 16 for the label and 18 for the number. The label's drawn text
    // is not recorded in shown_.
    drawFitted(p, box.adjusted(1, 0, -1, -18), shown[size_t(3 + i)].first, 9.5, 500, withOpacity(c.textPrimary, 55),
               aligns[i] | Qt::AlignBottom);
    shown_.push_back(drawFitted(p, box.adjusted(1, 16, -1, 0), shown[size_t(3 + i)].second, 11.5, 600,
                                c.textPrimary, aligns[i] | Qt::AlignVCenter));
  }
}

// Qt sends the release to the widget that was pressed, even when the pointer has left it; the rect
// test lets the user drag off the card to cancel.
void WatchlistWidget::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onOpen_) onOpen_(q_);
}

// ---------------------------------------------------------------- HomeScreen

bool HomeScreen::useAppBar() const {
  const HomeController* c = controller();
  return c ? c->isDesktopMode() : true;
}

QWidget* HomeScreen::titleShowMore(const QString& title, std::function<void()> onShowAll) {
  auto* row = new QWidget;
  auto* l = new QHBoxLayout(row);
  l->setContentsMargins(2, 4, 2, 0);
  auto* label = new QLabel(title);
  label->setFont(TextStyle{std::nullopt, 14, 700}.font());
  l->addWidget(label);
  l->addStretch(1);
  auto* more = AppButtons::label(QStringLiteral("Show All"), GlobalStyle::themeColors().information);
  more->setFont(TextStyle{std::nullopt, 11.5, 600}.font());
  auto* button = new AppGenerateButton(more, std::move(onShowAll));
  // Takes the spaces out of the title: "Stock Ranking" gives "showAllStockRanking". QString(title)
  // makes a copy because remove changes the string it is called on.
  button->setObjectName(QStringLiteral("showAll") + QString(title).remove(QLatin1Char(' ')));
  button->setInnerPadding(QMargins(8, 3, 8, 3));
  button->setRadius(4);
  l->addWidget(button);
  return row;
}

// Builds the column and subscribes to its data. The rows have to exist before the refreshes at the
// end, which put the cards into them.
QWidget* HomeScreen::body() {
  HomeController* c = controller();
  if (!c) return new QWidget;
  // The callbacks below hold this guarded pointer, which turns null when the controller is
  // destroyed, so a later click does nothing.
  QPointer<HomeController> k(c);
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("homeColumn"));
  auto* col = new QVBoxLayout(content);
  col->setContentsMargins(10, 6, 10, 10);
  col->setSpacing(6);

  col->addWidget(titleShowMore(QStringLiteral("Index"), [k] {
    if (k) k->onShowAllIndex();
  }));
  indexRow_ = new QWidget;
  auto* indexLayout = new QHBoxLayout(indexRow_);
  indexLayout->setContentsMargins(0, 0, 0, 14);
  indexLayout->setSpacing(8);
  // Stays the last item of the row: cards are inserted before it, which keeps them at the left
  // when they do not fill the width.
  indexLayout->addStretch(1);
  // Room under the cards for the sideways bar.
  col->addWidget(sideScroller(indexRow_, CardIndex::kHeight + 14));

  col->addWidget(titleShowMore(QStringLiteral("WatchList"), [k] {
    if (k) k->onShowAllWatchlist();
  }));
  stockRow_ = new QWidget;
  auto* stockLayout = new QHBoxLayout(stockRow_);
  stockLayout->setContentsMargins(0, 0, 0, 14);
  stockLayout->setSpacing(8);
  stockLayout->addStretch(1);
  col->addWidget(sideScroller(stockRow_, WatchlistWidget::kHeight + 14));

  col->addWidget(titleShowMore(QStringLiteral("Stock Ranking"), [k] {
    if (k) k->onShowAllRanking();
  }));
  // Without an embedded ranking just its title is shown, and rankingBar_ and rankingBody_ stay
  // null.
  if (c->stockRankingController) {
    auto* barCard = new QWidget;
    barCard->setObjectName(QStringLiteral("homeRankingBar"));
    auto* barRow = new QHBoxLayout(barCard);
    barRow->setContentsMargins(0, 0, 0, 0);
    rankingBar_ = new StockRankingBar(*c->stockRankingController);
    barRow->addWidget(rankingBar_);
    col->addWidget(barCard);
    rankingBody_ = new StockRankingBody(*c->stockRankingController);
    // The column scrolls as a whole, so the window's height sets no limit for the ranking; it gets
    // a fixed one.
    rankingBody_->setFixedHeight(400);
    col->addWidget(rankingBody_);
  }
  col->addStretch(1);

  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("homeScroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setWidget(content);

  if (c->streamData) subs_ += c->streamData->listIndexQuote.listen([this](const auto&) { refreshIndices(); });
  subs_ += c->watchlistQuotes.listen([this](const auto&) { refreshStocks(); });
  // Both run once by hand, to show what the store and the controller hold already.
  refreshIndices();
  refreshStocks();
  return scroll;
}

void HomeScreen::refreshIndices() {
  HomeController* c = controller();
  // indexRow_ is a guarded pointer: a quote that arrives after the row was destroyed ends here.
  if (!c || !indexRow_) return;
  const std::vector<IndexQuoteModel> quotes = c->indexQuotes();
  bool same = quotes.size() == indexCards_.size();
  // Different sizes make same false before the loop, so indexCards_[i] stays within range.
  for (size_t i = 0; same && i < quotes.size(); ++i) same = indexCards_[i]->quote().indexCode == quotes[i].indexCode;
  if (same) {
    for (size_t i = 0; i < quotes.size(); ++i) indexCards_[i]->setQuote(quotes[i]);
    return;
  }
  // Deleting a widget also takes it out of its layout, so just the stretch is left. Then count()
  // is 1 and the first card goes to position 0, the second to 1, each before the stretch.
  for (CardIndex* card : indexCards_) delete card;
  indexCards_.clear();
  auto* l = static_cast<QHBoxLayout*>(indexRow_->layout());
  QPointer<HomeController> k(c);
  for (const IndexQuoteModel& q : quotes) {
    // The callback needs the card, which does not exist until its constructor returns. It
    // therefore captures a shared holder that is filled right after, and reads the index code from
    // the card at the click.
    auto self = std::make_shared<QPointer<CardIndex>>();
    auto* card = new CardIndex(q, [k, self] {
      if (k && *self) k->onTapWidgetIndex((*self)->quote().indexCode);
    });
    *self = card;
    card->setFixedHeight(CardIndex::kHeight);
    l->insertWidget(l->count() - 1, card);
    indexCards_.push_back(card);
  }
}

// Works as refreshIndices does, on the controller's card list. Updating in place keeps the buttons
// alive while quotes stream in; a card whose quote did not change skips its repaint.
void HomeScreen::refreshStocks() {
  HomeController* c = controller();
  if (!c || !stockRow_) return;
  const auto& quotes = c->watchlistQuotes.value();
  bool same = quotes.size() == stockCards_.size();
  for (size_t i = 0; same && i < quotes.size(); ++i) same = stockCards_[i]->quote().stockCode == quotes[i].stockCode;
  if (same) {
    for (size_t i = 0; i < quotes.size(); ++i) stockCards_[i]->setQuote(quotes[i]);
    return;
  }
  for (WatchlistWidget* card : stockCards_) delete card;
  stockCards_.clear();
  auto* l = static_cast<QHBoxLayout*>(stockRow_->layout());
  QPointer<HomeController> k(c);
  for (const QuoteModel& q : quotes) {
    // Each callback gets the card's current quote from the card itself, so q is needed just to
    // build it.
    auto* card = new WatchlistWidget(
        q, [k](const QuoteModel& quote) { if (k) k->onTapOrderStock(quote, 0); },
        [k](const QuoteModel& quote) { if (k) k->onTapOrderStock(quote, 1); },
        [k](const QuoteModel& quote) { if (k) k->onTapWidgetStock(quote); });
    l->insertWidget(l->count() - 1, card);
    stockCards_.push_back(card);
  }
}

}  // namespace tiller
