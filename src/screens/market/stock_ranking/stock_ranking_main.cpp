/*
 * Shows a ranking controller's state as a strip of title-bar controls and a body of two stacked
 * pages. Taps go into the controller through onSelectType, isTileMode and onDoubleTapStockCode,
 * and the widgets then change through listeners on its Rx fields. In the body, new rows rebuild
 * the code list and adjust the number of tiles, while a mode change or a quote from the store ends
 * in refreshQuotes, which updates just the page on show. The widgets keep the controller in a
 * QPointer, so their callbacks do nothing once it is gone.
 */
#include "screens/market/stock_ranking/stock_ranking_main.h"

#include "core/service/stream_data_service.h"
#include "core/store/local_storage.h"
#include "core/text/string_formatters.h"
#include "screens/common/change_price_widget.h"
#include "screens/market/stock_ranking/table_stock_ranking.h"
#include "shell/pickers/stock_marks.h"
#include "ui/controls/app_buttons.h"
#include "ui/controls/small_controls.h"
#include "ui/tables/horizontal_table_widget.h"
#include "ui/theme/color_formatters.h"
#include "ui/theme/global_style.h"
#include "ui/theme/icons.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tiller {

namespace {

constexpr int kTileGap = 4;

// Falls back to a stock that carries only its code when the list is not loaded or does not know
// it, so a tile can still be drawn, without a name.
StockModel stockOf(const QString& code) {
  const auto& stocks = LocalStorage::stockListDB;
  if (stocks && stocks->isStockExist(code)) return stocks->getStock(code);
  StockModel s;
  s.code = code;
  return s;
}

// Cuts the text with an ellipsis to the width of the rectangle. The painter keeps this font and
// pen afterwards, so callers must not count on their earlier ones.
void drawText(QPainter& p, const QRectF& r, const QString& text, double size, int weight, const QColor& color,
              Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
  const QFont f = TextStyle{std::nullopt, size, weight}.font();
  p.setFont(f);
  p.setPen(color);
  p.drawText(r, align, QFontMetricsF(f).elidedText(text, Qt::ElideRight, r.width()));
}

}  // namespace

// ---------------------------------------------------------------- StockRankingBar

StockRankingBar::StockRankingBar(CtrlStockRanking& controller, QWidget* parent) : QWidget(parent), c_(&controller) {
  setObjectName(QStringLiteral("stockRankingBar"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 4, 0);
  row->setSpacing(8);
  row->addStretch(1);
  // The lambdas copy this guarded pointer instead of using the reference, which would dangle if a
  // tap came after the controller was deleted.
  QPointer<CtrlStockRanking> c = c_;
  segments_ = new ReusableSegmentedControl(CtrlStockRanking::rankingTypes, controller.rankingType(), [c](int type) {
    if (c) c->onSelectType(type);
  });
  segments_->setObjectName(QStringLiteral("rankingTypes"));
  row->addWidget(segments_, 0, Qt::AlignVCenter);
  modeIcon_ = new IconView(controller.isTileMode() ? IconKind::Grid : IconKind::List, 18,
                           [] { return withOpacity(GlobalStyle::themeColors().textPrimary, 80); });
  mode_ = AppButtons::circleButton(modeIcon_, [c] {
    if (c) c->isTileMode = !c->isTileMode();
  }, 24, std::nullopt, 24);
  mode_->setObjectName(QStringLiteral("rankingMode"));
  row->addWidget(mode_, 0, Qt::AlignVCenter);
  row->addStretch(1);
  // Keeps the segments right when the type is changed by something other than a tap on them. A
  // change that comes from the tap itself does not loop, as onSelectType ignores the current type.
  subs_ += controller.rankingType.listen([this](int type) { segments_->setCurrentValue(type); });
  subs_ += controller.isTileMode.listen([this](bool tiles) {
    // The icon shows the present mode, while the tooltip names the one a tap leads to: with tiles
    // on show the icon is the grid and the tooltip says "Table".
    modeIcon_->setKind(tiles ? IconKind::Grid : IconKind::List);
    mode_->setTooltipMessage(tiles ? QStringLiteral("Table") : QStringLiteral("Tiles"));
  });
  mode_->setTooltipMessage(controller.isTileMode() ? QStringLiteral("Table") : QStringLiteral("Tiles"));
}

// ---------------------------------------------------------------- StockTile

StockTile::StockTile(std::function<void(const QString&)> onTap, QWidget* parent)
    : QWidget(parent), onTap_(std::move(onTap)) {
  setObjectName(QStringLiteral("stockTile"));
  setFixedHeight(kHeight);
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void StockTile::setQuote(const QuoteModel& quote) {
  // The stock list is searched only when the code changes, not at every price. This must come
  // before quote_ is overwritten, since it compares with the old code.
  if (quote.stockCode != quote_.stockCode) stock_ = stockOf(quote.stockCode);
  // The body passes each tile its quote again whenever the store changes, so an equal quote ends
  // here without a repaint. The code test lets calls through while no stock has been looked up.
  if (quote == quote_ && stock_.code) return;
  quote_ = quote;
  update();
}

std::vector<std::pair<QString, QString>> StockTile::values() const {
  const auto f = [](qint64 v) { return StringFormatters::formatCurrency(v); };
  return {{QStringLiteral("Last"), f(quote_.lastPrice)},
          {QStringLiteral("Low"), f(quote_.lowPrice)},
          {QStringLiteral("High"), f(quote_.highPrice)},
          {QStringLiteral("Vol"), f(quote_.volume)},
          {QStringLiteral("Freq"), f(quote_.frequency)}};
}

void StockTile::paintEvent(QPaintEvent*) {
  const ThemeColors c = GlobalStyle::themeColors();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The half-pixel inset puts the one-pixel outline on whole pixels and keeps it inside the
  // widget.
  const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  QPainterPath outline;
  outline.addRoundedRect(card, 6, 6);
  p.fillPath(outline, c.card);
  if (hovered_) p.fillPath(outline, withOpacity(GlobalStyle::theme().primary, 6));
  p.setPen(QPen(withOpacity(c.textPrimary, 10), 1));
  p.drawPath(outline);

  // First line: code box, marks, name, change chip.
  const double left = 8, right = width() - 8;
  const QRectF line(left, 6, right - left, 26);
  const QString code = quote_.stockCode;
  const QFont codeFont = TextStyle{std::nullopt, 12, 700}.font();
  const double codeW = QFontMetricsF(codeFont).horizontalAdvance(code) + 14;
  const QRectF codeBox(line.left(), line.top() + 2, codeW, line.height() - 4);
  QPainterPath box;
  box.addRoundedRect(codeBox, 4, 4);
  p.fillPath(box, c.header);
  drawText(p, codeBox, code, 12, 700, c.textPrimary, Qt::AlignCenter);
  double x = codeBox.right() + 6;
  // Marks are laid out from left to right: x moves on by what drawStockMark returns plus a gap of
  // 4, and the name later starts from where it ends.
  for (const QString& mark : stockMarks(stock_)) x += drawStockMark(p, int(x), int(line.center().y()), mark) + 4;
  // The chip takes 40% of the line but no more than 120: a line of 250 gives 100, one of 324 gives
  // 120. It is sized before the name, which gets the room left over.
  const double chipW = std::min(120.0, line.width() * 0.4);
  const QRectF chip(line.right() - chipW, line.top(), chipW, line.height());
  ChangePriceWidget::paint(p, chip, {quote_.change, quote_.changePercent, 13, false, 1});
  // The name starts 2 after x and stops 6 short of the chip: with x at 90 and the chip at 212 it
  // has 212 - 90 - 8 = 114. The lower bound of 0 covers a narrow tile where the marks already
  // reach the chip.
  drawText(p, QRectF(x + 2, line.top(), std::max(0.0, chip.left() - x - 8), line.height()),
           stock_.name.value_or(QString()), 12, 400, withOpacity(c.textPrimary, 70));

  // Second line: five value cards of equal width.
  const double top = line.bottom() + 6, height = kHeight - top - 7, gap = 4;
  // A tile 340 wide has a line of 324, so the four gaps leave (324 - 16) / 5 = 61.6 for each card.
  // The height is what remains below the first line: 78 - 38 - 7 = 33.
  const double cardW = (line.width() - 4 * gap) / 5;
  const qint64 prev = quote_.prevPrice;
  // Indexed together with values(), so both must keep the same order. The three prices are
  // coloured against the previous price; volume and frequency have nothing to compare with and
  // take the neutral colours.
  const std::optional<QColor> colours[5] = {ColorFormatters::compareValue(quote_.lastPrice, prev),
                                            ColorFormatters::compareValue(quote_.lowPrice, prev),
                                            ColorFormatters::compareValue(quote_.highPrice, prev), std::nullopt,
                                            std::nullopt};
  const auto shown = values();
  for (int i = 0; i < 5; ++i) {
    const QRectF r(line.left() + i * (cardW + gap), top, cardW, height);
    QPainterPath cell;
    cell.addRoundedRect(r, 4, 4);
    p.fillPath(cell, colours[i] ? withOpacity(*colours[i], 10) : withOpacity(c.textPrimary, 5));
    const QColor label = colours[i] ? withOpacity(*colours[i], 80) : withOpacity(c.textPrimary, 55);
    const QColor value = colours[i] ? *colours[i] : c.textPrimary;
    drawText(p, QRectF(r.left() + 6, r.top() + 2, r.width() - 12, 14), shown[size_t(i)].first, 10, 500, label);
    drawText(p, QRectF(r.left() + 6, r.top() + 15, r.width() - 12, r.height() - 16), shown[size_t(i)].second, 12,
             700, value, Qt::AlignRight | Qt::AlignVCenter);
  }
}

void StockTile::mouseReleaseEvent(QMouseEvent* e) {
  // The tap counts on release and only inside the tile, so a press can be called off by dragging
  // away first.
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap_)
    onTap_(quote_.stockCode);
}

void StockTile::enterEvent(QEnterEvent*) {
  hovered_ = true;
  update();
}

void StockTile::leaveEvent(QEvent*) {
  hovered_ = false;
  update();
}

// ---------------------------------------------------------------- StockRankingBody

StockRankingBody::StockRankingBody(CtrlStockRanking& controller, QWidget* parent) : QWidget(parent), c_(&controller) {
  setObjectName(QStringLiteral("stockRankingBody"));
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  stack_ = new QStackedWidget;
  l->addWidget(stack_);

  HorizontalTableWidget::Options o;
  o.radius = 0;
  // The table asks by row number, and codes_ is read at that moment, so the cells follow
  // refreshRows without being set up again. A row outside the list gets an empty code.
  o.dataCells = TableStockRanking::dataCell(
      [this](int row) { return size_t(row) < codes_.size() ? codes_[size_t(row)] : QString(); }, c_);
  table_ = new HorizontalTableWidget(std::move(o));
  table_->setObjectName(QStringLiteral("stockRankingTable"));
  stack_->addWidget(table_);

  auto* tiles = new QWidget;
  tiles->setObjectName(QStringLiteral("stockRankingTiles"));
  tileColumn_ = new QVBoxLayout(tiles);
  tileColumn_->setContentsMargins(6, 6, 6, 6);
  tileColumn_->setSpacing(kTileGap);
  // The stretch stays the last item and takes the spare height, which keeps a short list of tiles
  // at the top.
  tileColumn_->addStretch(1);
  tileScroll_ = new QScrollArea;
  tileScroll_->setWidget(tiles);
  tileScroll_->setWidgetResizable(true);
  tileScroll_->setFrameShape(QFrame::NoFrame);
  tileScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  tileScroll_->viewport()->setAutoFillBackground(false);
  // Has to follow setWidget, which turns the background fill of its widget on.
  tiles->setAutoFillBackground(false);
  stack_->addWidget(tileScroll_);

  // Both run once by hand because the controller may already hold rows and a mode before the
  // listeners exist. They need the two pages and the tile column built above.
  refreshRows();
  refreshMode();
  subs_ += controller.rankingRows.listen([this](const auto&) { refreshRows(); });
  subs_ += controller.isTileMode.listen([this](bool) { refreshMode(); });
  if (controller.streamData)
    subs_ += controller.streamData->listQuote.listen([this](const auto&) { refreshQuotes(); });
}

StockRankingBody::~StockRankingBody() = default;

// Asks the stack rather than the controller's flag, so refreshQuotes goes by the page really on
// show.
bool StockRankingBody::showsTiles() const { return stack_->currentWidget() == tileScroll_; }

void StockRankingBody::refreshMode() {
  if (!c_) return;
  stack_->setCurrentWidget(c_->isTileMode() ? static_cast<QWidget*>(tileScroll_) : table_);
  // The page just brought up was skipped by refreshQuotes while hidden, so its quotes may be old.
  refreshQuotes();
}

void StockRankingBody::refreshRows() {
  if (!c_) return;
  codes_.clear();
  for (const ArrayStockRankingModel& r : c_->rankingRows) codes_.push_back(r.stockCode);
  // The codes are replaced before the count, so the table never asks for new rows against the old
  // list.
  table_->setItemCount(int(codes_.size()));
  table_->refresh();
  // One tile per row: the tiles that are there are reused.
  QPointer<CtrlStockRanking> c = c_;
  while (tiles_.size() < codes_.size()) {
    auto* tile = new StockTile([c](const QString& code) {
      if (c) c->onDoubleTapStockCode(code);
    });
    // The index equals the number of tiles so far, which is the place just before the stretch:
    // going from 3 to 5 tiles inserts at 3 and then 4.
    tileColumn_->insertWidget(int(tiles_.size()), tile);
    tiles_.push_back(tile);
  }
  while (tiles_.size() > codes_.size()) {
    StockTile* tile = tiles_.back();
    tiles_.pop_back();
    tileColumn_->removeWidget(tile);
    tile->hide();
    // Deletion waits for the event loop, so a tile dropped while its own tap is being handled
    // stays valid until the handler returns. Hiding it takes it off the screen at once.
    tile->deleteLater();
  }
  refreshQuotes();
}

void StockRankingBody::refreshQuotes() {
  if (!c_) return;
  if (!showsTiles()) {
    table_->refresh();
    return;
  }
  const std::vector<QuoteModel> quotes = c_->listQuoteData();
  // Tiles and quotes pair up by row. Both sizes bound the loop because the tiles date from the
  // last refreshRows while the quotes follow the controller's rows of this moment.
  for (size_t i = 0; i < tiles_.size() && i < quotes.size(); ++i) tiles_[i]->setQuote(quotes[i]);
}

// ---------------------------------------------------------------- StockRankingMain

QWidget* StockRankingMain::appBar() {
  CtrlStockRanking* c = controller();
  if (!c) return nullptr;
  bar_ = new StockRankingBar(*c);
  return bar_;
}

QWidget* StockRankingMain::body() {
  CtrlStockRanking* c = controller();
  // The body is an empty widget when there is no controller, where appBar returns null instead.
  if (!c) return new QWidget;
  body_ = new StockRankingBody(*c);
  return body_;
}

}  // namespace tiller
