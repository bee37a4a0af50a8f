/*
 * Builds the window's content from the controller's two maps: a scrolling column of industry
 * cards, each holding sector cards, each holding one tile per stock. The tiles paint themselves
 * and report clicks through two callbacks that lead back to the controller. The tree is built in
 * one pass from the inside out, because a card's title needs the stock count of what it contains.
 * The tile's hasInfo and infoRect serve both painting and hit testing, so the icon and its
 * clickable area stay together.
 */
#include "screens/market/stock_sector/stock_sector_main.h"

#include "core/base/enums.h"
#include "ui/controls/app_buttons.h"
#include "ui/controls/small_controls.h"
#include "ui/theme/global_style.h"
#include "ui/theme/icons.h"
#include "ui/theme/theme_follow.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tiller {

namespace {

// The industries' icons, taken in turn by position.
constexpr IconKind kIndustryIcons[12] = {IconKind::Bank,     IconKind::Globe,   IconKind::Grid,  IconKind::Settings,
                                         IconKind::Star,     IconKind::User,    IconKind::List,  IconKind::Account,
                                         IconKind::History,  IconKind::Lock,    IconKind::Steps, IconKind::Calendar};

QWidget* titleBlock(const QString& title, const QString& subtitle) {
  auto* w = new QWidget;
  auto* col = new QVBoxLayout(w);
  col->setContentsMargins(0, 2, 0, 2);
  col->setSpacing(0);
  auto* t = new QLabel(title);
  t->setFont(TextStyle{std::nullopt, 12.5, 600}.font());
  auto* s = new QLabel(subtitle);
  s->setFont(TextStyle{std::nullopt, 10.5, 400}.font());
  setTextColor(s, themed(&ThemeColors::textPrimary, 60));
  col->addWidget(t);
  col->addWidget(s);
  return w;
}

}  // namespace

// Each half fills its own %1 before they are joined: 8 stocks in 2 sectors give "8 Stocks / Sub
// Category 2".
QString StockSectorMain::industrySubtitle(int stocks, int sectors) {
  return QStringLiteral("%1 Stocks / ").arg(stocks) + QStringLiteral("Sub Category %1").arg(sectors);
}

// ---------------------------------------------------------------- StockSectorTile

StockSectorTile::StockSectorTile(StockModel stock, QString sectorName, std::function<void()> onDoubleTap,
                                 std::function<void()> onInfo, QWidget* parent)
    : QWidget(parent),
      stock_(std::move(stock)),
      sectorName_(std::move(sectorName)),
      onDoubleTap_(std::move(onDoubleTap)),
      onInfo_(std::move(onInfo)) {
  setObjectName(QStringLiteral("stockSectorTile"));
  setFixedHeight(kHeight);
}

// Either a special notification or a non-empty instrument code is enough. The answer decides
// whether the icon is drawn, how far the first line may run, and whether a click on the icon's
// place counts.
bool StockSectorTile::hasInfo() const {
  return !stock_.specialNotify.isEmpty() || !StockInstrument::instrumentCode(stock_.instrument.value_or(QString())).isEmpty();
}

// A 20 by 20 square, 10 pixels from the right edge and centred vertically: at the height of 46 its
// top is at 13.
QRect StockSectorTile::infoRect() const { return QRect(width() - 30, (height() - 20) / 2, 20, 20); }

void StockSectorTile::paintEvent(QPaintEvent*) {
  const ThemeColors c = GlobalStyle::themeColors();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The half-pixel inset puts the 1-pixel border on whole pixels; the extra pixel above and below
  // leaves a gap between stacked tiles.
  const QRectF box = QRectF(rect()).adjusted(0.5, 1.5, -0.5, -1.5);
  QPainterPath path;
  path.addRoundedRect(box, 4, 4);
  p.fillPath(path, c.card);
  p.setPen(QPen(withOpacity(c.textPrimary, 12), 1));
  p.drawPath(path);

  // The right limit for the text: in a tile 300 wide it is 264 with the icon (270 - 6) and 291.5
  // without it (299.5 - 8).
  const double right = hasInfo() ? infoRect().left() - 6 : box.right() - 8;
  double x = 10;
  const QFont codeFont = TextStyle{std::nullopt, 12.5, 700}.font();
  const QString code = stock_.code.value_or(QStringLiteral("No Stock Code"));
  p.setFont(codeFont);
  p.setPen(c.textPrimary);
  p.drawText(QRectF(x, 4, right - x, 20), Qt::AlignLeft | Qt::AlignVCenter, code);
  x += QFontMetricsF(codeFont).horizontalAdvance(code) + 6;
  const QFont badgeFont = TextStyle{std::nullopt, 9, 600}.font();
  auto badge = [&](const QString& text, const QColor& color) {
    const double w = QFontMetricsF(badgeFont).horizontalAdvance(text) + 8;
    // A badge that does not fit is left out whole and x stays put, so a shorter one after it can
    // still be drawn. Text 20 wide makes a badge of 28 and moves x by 32.
    if (x + w > right) return;
    const QRectF r(x, 7, w, 14);
    QPainterPath b;
    b.addRoundedRect(r, 3, 3);
    p.fillPath(b, withOpacity(color, 18));
    p.setFont(badgeFont);
    p.setPen(color);
    p.drawText(r, Qt::AlignCenter, text);
    x += w + 4;
  };
  if (!stock_.specialNotify.isEmpty()) badge(stock_.specialNotify.join(QLatin1Char('.')), c.fall);
  const QString instrument = StockInstrument::instrumentCode(stock_.instrument.value_or(QString()));
  if (!instrument.isEmpty()) badge(instrument, c.unchanged);
  const QFont small = TextStyle{std::nullopt, 10.5, 500}.font();
  p.setFont(small);
  p.setPen(c.information);
  const QString sector = QStringLiteral("(") + sectorName_ + QStringLiteral(")");
  // A long code can push x past the right limit; the lower bound of 0 keeps the width from going
  // negative.
  p.drawText(QRectF(x, 4, std::max(0.0, right - x), 20), Qt::AlignLeft | Qt::AlignVCenter,
             QFontMetricsF(small).elidedText(sector, Qt::ElideRight, std::max(0.0, right - x)));
  p.setPen(withOpacity(c.textPrimary, 70));
  p.drawText(QRectF(10, 23, right - 10, 18), Qt::AlignLeft | Qt::AlignVCenter,
             QFontMetricsF(small).elidedText(stock_.name.value_or(QString()), Qt::ElideRight, right - 10));
  if (hasInfo()) Icons::paint(p, infoRect(), IconKind::Info, c.information);
}

void StockSectorTile::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && onDoubleTap_) onDoubleTap_();
}

void StockSectorTile::mouseReleaseEvent(QMouseEvent* e) {
  // hasInfo is tested as well as the position, so the icon's place does nothing on a tile that
  // shows no icon.
  if (e->button() == Qt::LeftButton && hasInfo() && infoRect().contains(e->position().toPoint()) && onInfo_)
    onInfo_();
}

// ---------------------------------------------------------------- StockSectorMain

QWidget* StockSectorMain::body() {
  StockSectorController* c = controller();
  if (!c) return new QWidget;
  // The tiles' callbacks hold this guarded pointer, which turns null if the controller is
  // destroyed before them.
  QPointer<StockSectorController> k(c);
  auto* list = new QWidget;
  list->setObjectName(QStringLiteral("industryList"));
  auto* col = new QVBoxLayout(list);
  col->setContentsMargins(6, 6, 6, 6);
  col->setSpacing(4);
  int position = 0;
  for (const auto& [industry, sectors] : c->sectorsByIndustry) {
    QList<QWidget*> sectorCards;
    int stocks = 0;
    for (const SectorModel& sector : sectors) {
      // The ID can be dereferenced unchecked: groupSectorsByIndustry keeps only sectors that have
      // one.
      const auto* members = c->stocksBySector.find(*sector.sectorId);
      const int count = members ? int(members->size()) : 0;
      stocks += count;
      QList<QWidget*> tiles;
      if (members)
        for (const StockModel& stock : *members) {
          const QString code = stock.code.value_or(QString());
          tiles << new StockSectorTile(
              stock, sector.sectorName.value_or(QString()),
              [k, code] {
                if (k) k->onDoubleTapStockCode(code);
              },
              [k, code] {
                if (k) k->showNotationInfoDialog(code);
              });
        }
      auto* card = expansionCard(tiles, false, {}, QString(),
                                 titleBlock(sector.sectorName.value_or(QString()), QStringLiteral("%1 Stocks").arg(count)),
                                 IconKind::Grid);
      card->setObjectName(QStringLiteral("sectorCard"));
      // The left margin indents the sector cards under their industry.
      card->setContentsMargins(16, 0, 0, 0);
      sectorCards << card;
    }
    // The industry's title sums its sectors: 3 and 5 stocks show as 8. The icons repeat after
    // twelve, so position 12 gets the first one again.
    auto* card = expansionCard(sectorCards, false, {}, QString(),
                               titleBlock(industry, industrySubtitle(stocks, int(sectors.size()))),
                               kIndustryIcons[position % 12]);
    card->setObjectName(QStringLiteral("industryCard"));
    // A borrowed pointer: the layout makes the card a child of the list, which owns it.
    industries_.push_back(card);
    col->addWidget(card);
    ++position;
  }
  // The stretch takes the spare height, so collapsed cards stay together at the top.
  col->addStretch(1);
  auto* scroll = new QScrollArea;
  scroll->setWidget(list);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->viewport()->setAutoFillBackground(false);
  // This has to follow setWidget, which turns the widget's background filling on.
  list->setAutoFillBackground(false);
  return scroll;
}

}  // namespace tiller
