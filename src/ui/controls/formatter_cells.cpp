#include "ui/controls/formatter_cells.h"

#include "core/store/local_storage.h"
#include "core/text/shown_text.h"
#include "core/text/string_formatters.h"
#include "ui/controls/app_buttons.h"
#include "ui/theme/figure_painter.h"
#include "ui/theme/figure_setter.h"
#include "ui/theme/global_style.h"
#include "ui/window/translucent_windows.h"

#include <QCache>
#include <QCoreApplication>
#include <QGlyphRun>
#include <QLabel>
#include <QPainter>
#include <QStaticText>
#include <QPointer>
#include <QToolTip>
#include <QVBoxLayout>

#include <cmath>

namespace tiller {

namespace {

constexpr double kMinShrinkPx = 7;


}  // namespace

QColor TableCell::textColor() const { return color.value_or(GlobalStyle::themeColors().textPrimary); }

namespace {

// A cell text as it is painted: its font (shrunk to fit when the cell asks),
// the text shown (elided when it does not fit) laid out once, and its width.
struct ShapedText {
  QFont font;
  QStaticText shown;
  // A figure is set from the font's own glyphs, without shaping (see figureRun).
  std::optional<QGlyphRun> figure;
  QString text;  // what is drawn
  double width = 0;
  double height = 0;  // ascent + descent: the line drawText centres
};

enum class Fit { AsIs, Elide, Shrink };

struct ShapedKey {
  QString text;
  int size;   // half pixels
  int weight;
  Fit fit;
  int room;   // 1/64 px; 0 when the text is drawn as it is
  bool operator==(const ShapedKey&) const = default;
};

size_t qHash(const ShapedKey& k, size_t seed = 0) {
  return qHashMulti(seed, k.text, k.size, k.weight, int(k.fit), k.room);
}

// Live tables paint the same few texts at the same widths many times a
// second: shaping and eliding each of them once saves most of the painting.
QCache<ShapedKey, ShapedText>* shapedCache() {
  static QCache<ShapedKey, ShapedText>* cache = nullptr;
  if (!cache) {
    cache = new QCache<ShapedKey, ShapedText>(4000);
    // Fonts go before the application that owns the font engines.
    qAddPostRoutine([] {
      delete cache;
      cache = nullptr;
    });
  }
  return cache;
}

const ShapedText& shaped(const QString& whole, double size, int weight, Fit fit, double room) {
  // Only what the cell could show is shaped: a server's text can be of any length.
  const QString text = ShownText::cut(whole, fit == Fit::AsIs ? ShownText::kMaxLoose : ShownText::perLine(room));
  QCache<ShapedKey, ShapedText>* cache = shapedCache();
  ShapedKey key{text, int(std::lround(size * 2)), weight, fit, fit == Fit::AsIs ? 0 : int(std::floor(room * 64))};
  if (ShapedText* hit = cache->object(key)) return *hit;
  auto* s = new ShapedText;
  s->font = TextStyle{std::nullopt, size, weight}.font();
  {
    // A figure that shrinks to fit is set at each smaller size the same way,
    // without shaping (volumes in narrow book columns, new at every change).
    QFont font = s->font;
    int px2 = key.size;
    for (double px = size;;) {
      double width = 0;
      s->figure = figureSetterOf(font, px2, weight).set(text, &width);
      if (!s->figure) break;
      if (fit == Fit::AsIs || width <= room) {
        const QFontMetricsF fm(font);
        s->font = font;
        s->width = width;
        s->text = text;
        s->height = fm.ascent() + fm.descent();
        cache->insert(key, s);
        return *s;
      }
      if (fit != Fit::Shrink || px <= kMinShrinkPx) break;
      px -= 0.5;
      font.setPixelSize(int(px));
      px2 = 2 * int(px);
    }
    s->figure.reset();
  }
  if (fit == Fit::Shrink) {
    double px = size;
    while (px > kMinShrinkPx && QFontMetricsF(s->font).horizontalAdvance(text) > room) {
      px -= 0.5;
      s->font.setPixelSize(int(px));
    }
  }
  const QFontMetricsF fm(s->font);
  QString shown = text;
  // A text that fits is shown whole, without asking for an elided copy.
  if (fit != Fit::AsIs && fm.horizontalAdvance(text) > room) shown = fm.elidedText(text, Qt::ElideRight, room);
  s->width = fm.horizontalAdvance(shown);
  s->height = fm.ascent() + fm.descent();
  s->text = shown;
  s->shown.setTextFormat(Qt::PlainText);
  s->shown.setText(shown);
  s->shown.prepare(QTransform(), s->font);
  cache->insert(key, s);
  return *s;
}

// At the top left of the text's line. A figure's run holds its font; other
// text sets the painter's (true then: setting it costs more than drawing a figure).
bool drawShaped(QPainter& p, const QPointF& at, const ShapedText& t) {
  if (t.figure) {
    figure_painter::drawRun(p, at, *t.figure);
    return false;
  }
  p.setFont(t.font);
  p.drawStaticText(at, t.shown);
  return true;
}

}  // namespace

namespace {

// The text of a cell as it fits in `room` pixels. Nothing is drawn beyond its
// cell: a text or figure too wide for it shrinks, then ends with an ellipsis,
// its start (a figure's leading digits) always shown.
const ShapedText& fitted(const TableCell& cell, double room) {
  const Fit fit = cell.shrinkToFit ? Fit::Shrink : cell.elide ? Fit::Elide : Fit::AsIs;
  const ShapedText& t = shaped(cell.text, cell.size, cell.weight, fit, room);
  if (fit == Fit::AsIs && t.width > room) return shaped(cell.text, cell.size, cell.weight, Fit::Shrink, room);
  return t;
}

double trailingWidth(const TableCell& cell) {
  return cell.trailing.isEmpty() ? 0 : 4 + shaped(cell.trailing, cell.size, cell.weight, Fit::AsIs, 0).width;
}

constexpr int kBadgeWidth = 18 + 4;

}  // namespace

QString TableCell::shownText(int width) const {
  if (painter) return text;
  const double room = std::max(0.0, width - (badge ? kBadgeWidth : 0) - trailingWidth(*this));
  return fitted(*this, room).text;
}

void TableCell::paint(QPainter& p, const QRect& rect) const { paint(p, rect, alignment); }

void TableCell::paint(QPainter& p, const QRect& rect, Qt::Alignment alignment) const {
  if (isEmpty()) return;
  if (painter) return painter(p, rect);
  // A live table paints hundreds of cells a second: put back only what is
  // changed here (the badge changes more, so it saves the whole state).
  const bool antialiased = p.testRenderHint(QPainter::Antialiasing);
  const QFont font = p.font();
  const QPen pen = p.pen();
  if (badge) p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const QColor c = textColor();
  const int badgeW = badge ? kBadgeWidth : 0;
  const double trailW = trailingWidth(*this);
  const double room = std::max(0.0, rect.width() - badgeW - trailW);
  const ShapedText& t = fitted(*this, room);
  const double textW = t.width;
  const double total = textW + trailW + badgeW;
  double x = rect.left();
  if (alignment & Qt::AlignRight)
    x = rect.right() + 1 - total;
  else if (alignment & Qt::AlignHCenter)
    x = rect.left() + (rect.width() - total) / 2;
  p.setPen(c);
  // Where drawText centres one line in the cell's height.
  bool fontSet = drawShaped(p, QPointF(x, rect.top() + (rect.height() - t.height) / 2), t);
  x += textW;
  if (!trailing.isEmpty()) {
    const ShapedText& tail = shaped(trailing, size, weight, Fit::AsIs, 0);
    p.setPen(GlobalStyle::themeColors().unchanged);
    fontSet = drawShaped(p, QPointF(x + 4, rect.top() + (rect.height() - tail.height) / 2), tail) || fontSet;
    x += trailW;
  }
  if (badge) {
    const QRectF circle(x + 4, rect.top() + (rect.height() - 18) / 2.0, 18, 18);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(circle);
    p.setPen(Qt::white);
    p.setFont(TextStyle{std::nullopt, 8, 600}.font());
    p.drawText(circle, Qt::AlignCenter, *badge);
    p.restore();
    return;
  }
  if (fontSet) p.setFont(font);
  p.setPen(pen);
  p.setRenderHint(QPainter::Antialiasing, antialiased);
}

void TableCell::showToolTip(const QPoint& globalPos, QWidget* over) const {
  if (toolTip.isEmpty()) return;
  // A whole message, however long, would be laid out at every hover.
  const QString shown = ShownText::cut(toolTip, ShownText::kMaxLoose);
  if (!boxedToolTip) {
    QToolTip::showText(globalPos, shown, over);
    return;
  }
  // The boxed tip: bold text on the header colour, bordered in the shadow colour.
  static QPointer<QLabel> tip;
  if (!tip) {
    tip = new QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
    tip->setAttribute(Qt::WA_DeleteOnClose, false);
    tip->setMargin(6);
  }
  const ThemeColors c = GlobalStyle::themeColors();
  tip->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border: 1px solid %3; font-size: 12px;"
                                    " font-weight: 700; }")
                         .arg(cssColor(c.header), cssColor(c.textPrimary), cssColor(QColor(Qt::black))));
  tip->setText(shown);
  tip->adjustSize();
  tip->move(globalPos + QPoint(0, 16));
  tip->show();
}

// ------------------------------------------------------------------- the cells

std::optional<std::vector<SourceIdModel>> StringFormatterCells::storedSourceList() {
  if (!LocalStorage::sourceTagDB) return std::nullopt;
  return LocalStorage::sourceTagDB->sources;
}

bool StringFormatterCells::isListedStock(const QString& code) {
  return LocalStorage::stockListDB && LocalStorage::stockListDB->isStockExist(code);
}

TableCell StringFormatterCells::formatSourceIdWidget(std::optional<int> index) {
  const std::vector<SourceIdModel> list = sourceList().value_or(std::vector<SourceIdModel>{});
  if (!index || *index < 0 || size_t(*index) >= list.size()) return {};
  // The index is a position in the list, not a source id.
  const SourceIdModel& s = list[size_t(*index)];
  TableCell cell;
  cell.text = s.sourceTag.value_or(QString());
  cell.weight = 300;
  cell.shrinkToFit = true;
  cell.toolTip = QStringLiteral("( ") + s.desc.value_or(QString()) + QStringLiteral(" )");
  cell.boxedToolTip = true;
  return cell;
}

TableCell StringFormatterCells::rejectNoteInfo(const std::optional<QString>& note) {
  if (!note) return {};
  TableCell cell;
  const qsizetype dash = note->indexOf(u'-');
  cell.text = dash < 0 ? *note : note->left(dash);
  cell.weight = 300;
  cell.shrinkToFit = true;
  cell.toolTip = *note;
  cell.boxedToolTip = true;
  return cell;
}

TableCell StringFormatterCells::codeFormatportfolioTable1(const std::optional<QString>& stockCode,
                                                          const QString& toolTip, std::function<void()> onBuy,
                                                          std::function<void()> onSell) {
  TableCell cell;
  if (!stockCode) {
    cell.alignment = Qt::AlignRight | Qt::AlignVCenter;
    return cell;
  }
  cell.text = *stockCode;
  cell.elide = true;
  if (isStockExist(*stockCode)) {
    cell.toolTip = toolTip;
    cell.onPress = [onBuy = std::move(onBuy), onSell = std::move(onSell)](const QPoint& at) {
      showBuySellMenu(at, onBuy, onSell);
    };
  } else {
    cell.color = GlobalStyle::themeColors().fall;
    cell.badge = QStringLiteral("i");
    cell.toolTip = QStringLiteral("This Stock has been delisted");
  }
  return cell;
}

TableCell StringFormatterCells::volFormat(std::optional<qint64> shares) {
  TableCell cell;
  cell.alignment = Qt::AlignRight | Qt::AlignVCenter;
  if (!shares) {
    cell.text = QStringLiteral("0");
    return cell;
  }
  cell.text = StringFormatters::formatCurrencyForLot2(*shares);
  cell.toolTip = StringFormatters::formatCurrency(*shares);
  return cell;
}

QWidget* StringFormatterCells::showBuySellMenu(const QPoint& globalPos, std::function<void()> onBuy,
                                               std::function<void()> onSell) {
  auto* menu = new QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  translucent_windows::roundedTopLevel(menu, 4);
  menu->setMaximumSize(64, 64);
  auto* col = new QVBoxLayout(menu);
  col->setContentsMargins(4, 4, 4, 4);
  col->setSpacing(4);
  auto item = [&](const QString& text, ThemedColor fill, std::function<void()> action) {
    auto* label = AppButtons::label(text, themed(&ThemeColors::textPrimary));
    label->setFont(TextStyle{std::nullopt, 14, 700}.font());
    auto* b = new AppGenerateButton(label, [menu, action = std::move(action)] {
      menu->close();
      if (action) action();
    });
    b->setObjectName(text);
    b->setFill(std::move(fill));
    b->setSplashColor(withOpacity(Qt::white, 15));
    b->setRadius(4);
    b->setBoxSize(56, 24);
    col->addWidget(b);
  };
  item(QStringLiteral("Buy"), themed(&ThemeColors::fall), std::move(onBuy));
  item(QStringLiteral("Sell"), themed(&ThemeColors::rise), std::move(onSell));
  menu->adjustSize();
  menu->move(globalPos);
  menu->show();
  return menu;
}

}  // namespace tiller
