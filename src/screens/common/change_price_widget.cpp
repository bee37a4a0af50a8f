#include "screens/common/change_price_widget.h"

#include "core/text/string_formatters.h"
#include "ui/tables/table_paint.h"
#include "ui/theme/color_formatters.h"
#include "ui/theme/fitted_font.h"
#include "ui/theme/global_style.h"

#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tiller {

ChangePriceWidget::ChangePriceWidget(Values values, QWidget* parent)
    : QWidget(parent), v_(values), repaint_(new RepaintThrottle(this, kRepaintIntervalMs)) {
  repaint_->addTarget(this);
  themeSub_ = AppTheme::onChanged([this] { shots_.clear(); });  // their colours and fonts are the theme's
  hintWidth_ = naturalSize().width() + int(std::ceil(kGrowRoom * v_.scale));
  setObjectName(QStringLiteral("changePrice"));
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ChangePriceWidget::setValues(Values values) {
  // A quote comes many times a second, mostly with the same change: only a
  // new change repaints, and only a new width lays the title bar out again.
  if (values == v_) return;
  v_ = values;
  const int natural = naturalSize().width();
  const int slack = int(std::ceil(kShrinkSlack * v_.scale)), room = int(std::ceil(kGrowRoom * v_.scale));
  if (natural > hintWidth_) {
    hintWidth_ = natural + room;
    narrower_ = 0;
    updateGeometry();
  } else if (natural < hintWidth_ - slack) {
    if (++narrower_ >= kShrinkAfter) {
      hintWidth_ = natural + room;
      narrower_ = 0;
      updateGeometry();
    }
  } else {
    narrower_ = 0;
  }
  // With the live tables and panels of the window: one paint of it, not one more.
  repaint_->request();
}

QString ChangePriceWidget::hundredthsText(qint64 hundredths) {
  // Exact in integers: the whole part, then one or two decimals.
  const bool negative = hundredths < 0;
  const quint64 magnitude = negative ? quint64(0) - quint64(hundredths) : quint64(hundredths);
  const quint64 whole = magnitude / 100, cents = magnitude % 100;
  QString text = QString::number(whole) + QLatin1Char('.');
  text += cents % 10 == 0 ? QString::number(cents / 10) : QStringLiteral("%1").arg(cents, 2, 10, QLatin1Char('0'));
  return negative ? QLatin1Char('-') + text : text;
}

QString ChangePriceWidget::percentText(qint64 hundredths) { return hundredthsText(hundredths) + QLatin1Char('%'); }

QString ChangePriceWidget::changeText() const { return StringFormatters::formatCurrency(v_.change); }

QColor ChangePriceWidget::color() const { return ColorFormatters::compareToZero(v_.change); }

void ChangePriceWidget::paint(QPainter& p, const QRectF& rect, const Values& v) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  const double s = v.scale;
  const QColor color = ColorFormatters::compareToZero(v.change);
  const double badgeW = kBadgeWidth * s;
  const double gap = 4 * s;
  // The badge at the right edge.
  const double badgeH = std::min(rect.height(), 20 * s);
  const QRectF badge(rect.right() - badgeW, rect.center().y() - badgeH / 2, badgeW, badgeH);
  p.setPen(Qt::NoPen);
  p.setBrush(withOpacity(color, 10));
  p.drawRoundedRect(badge, 4 * s, 4 * s);
  // The texts are fitted and laid out once per value and room (the chip is
  // drawn in every row of the live tables).
  const double percentSize = (v.fontSize ? *v.fontSize - 2 : 13) * s;
  p.setPen(color);
  drawRun(p, badge, Qt::AlignCenter, fittedRun(percentText(v.changePercent), percentSize, 10 * s, 500, badgeW - 4 * s));
  // The change, right-aligned before the badge.
  const IconGlyph arrow = v.showArrow ? IconFormatters::compareToZero(v.change, (v.fontSize ? *v.fontSize : 16) * s)
                                      : IconGlyph{};
  const double arrowW = arrow.footprint().width();
  const double textRight = badge.left() - gap;
  const double room = std::max(0.0, textRight - rect.left() - (arrowW > 0 ? arrowW + 2 * s : 0));
  const FittedRun& change =
      fittedRun(StringFormatters::formatCurrency(v.change), (v.fontSize ? *v.fontSize : 15) * s, 8 * s, 700, room);
  const double textW = std::min(room, change.width);
  drawRun(p, QRectF(textRight - textW, rect.top(), textW, rect.height()), Qt::AlignLeft | Qt::AlignVCenter, change);
  if (!arrow.isEmpty())
    arrow.paint(p, QPointF(textRight - textW - 2 * s - arrowW, rect.center().y() - arrowW / 2));
  p.restore();
}

TableCell ChangePriceWidget::tableCell(qint64 change, qint64 changePercent, double fontSize) {
  TableCell c;
  c.text = StringFormatters::formatCurrency(change) + QStringLiteral(" (") + percentText(changePercent) +
           QLatin1Char(')');
  c.color = ColorFormatters::compareToZero(change);
  c.alignment = Qt::AlignRight | Qt::AlignVCenter;
  const Values v{change, changePercent, fontSize, false, 1};
  c.painter = [v](QPainter& p, const QRect& rect) { paint(p, QRectF(rect), v); };
  return c;
}

QSize ChangePriceWidget::sizeHint() const { return QSize(hintWidth_, naturalSize().height()); }

QSize ChangePriceWidget::naturalSize() const {
  const double s = v_.scale;
  double w = laidOutRun(changeText(), (v_.fontSize ? *v_.fontSize : 15) * s, 700).width + (kBadgeWidth + 4) * s;
  // The arrow's room is kept at no change too: a price crossing its previous
  // close would otherwise lay the title bar out again at each crossing.
  if (v_.showArrow) w += ((v_.fontSize ? *v_.fontSize : 16) + 2) * s;
  return QSize(int(std::ceil(w)) + 2, int(std::ceil(24 * s)));
}

QSize ChangePriceWidget::minimumSizeHint() const {
  const double s = v_.scale;
  return QSize(int(std::ceil((kBadgeWidth + 40) * s)), int(std::ceil(24 * s)));
}

void ChangePriceWidget::setBackdrop(std::function<QColor()> colour) {
  backdrop_ = std::move(colour);
  setAttribute(Qt::WA_OpaquePaintEvent, bool(backdrop_));
  update();
}

void ChangePriceWidget::paintEvent(QPaintEvent* e) {
  QPainter p(this);
  const QColor backdrop = backdrop_ ? backdrop_() : QColor();
  // On an opaque backdrop, straight on an image surface: the chip as painted
  // there before, copied, or painted and kept.
  const QPaintDevice* device = p.paintEngine() ? p.paintEngine()->paintDevice() : nullptr;
  const QTransform& m = p.deviceTransform();
  if (!backdrop_ || backdrop.alpha() != 255 || !device || device->devType() != QInternal::Image ||
      m.type() > QTransform::TxTranslate || m.dx() != std::floor(m.dx()) || m.dy() != std::floor(m.dy())) {
    if (backdrop_) p.fillRect(e->rect(), backdrop);
    paint(p, QRectF(rect()), v_);
    return;
  }
  const QImage& surface = *static_cast<const QImage*>(device);
  const QRect box = rect().translated(int(m.dx()), int(m.dy()));
  const QRgb key = backdrop.rgba();
  for (auto it = shots_.begin(); it != shots_.end(); ++it)
    if (it->values == v_ && it->image.size() == box.size() && it->backdrop == key &&
        it->image.format() == surface.format()) {
      std::rotate(it, it + 1, shots_.end());
      p.setCompositionMode(QPainter::CompositionMode_Source);
      p.drawImage(QPoint(0, 0), shots_.back().image);
      return;
    }
  p.fillRect(e->rect(), backdrop);
  paint(p, QRectF(rect()), v_);
  // Kept when all of it was painted here: the surface holds it as the painter drew it.
  if (!surface.rect().contains(box) || !(QRegion(rect()) - e->region()).isEmpty()) return;
  if (shots_.size() >= kShots) shots_.erase(shots_.begin());
  shots_.push_back({v_, key, surface.copy(box)});
}

}  // namespace tiller
