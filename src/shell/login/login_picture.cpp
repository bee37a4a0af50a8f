/*
 * Paints the decorative side of the login window and shows the current server in a pill at the
 * bottom. The market chart is computed from fixed formulas without random numbers or live data, so
 * repaints at one size give the same picture. Everything scales from the widget's rectangle except
 * the logo, texts, grid spacing and volume heights, which are in pixels. The server name is the
 * one live part: it is a child label fed by the connection's hostText.
 */
#include "shell/login/login_picture.h"

#include "core/stomp/stomp_connection.h"
#include "ui/theme/icons.h"
#include "shell/frame/widgets/frame_widgets.h"
#include "ui/controls/elided_label.h"
#include "ui/theme/global_style.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QRadialGradient>
#include <QVBoxLayout>

#include <cmath>

namespace tiller {

namespace {

// The panel colour fills the background; the rise colour serves the candles as well as the globe
// and server name in the pill.
const QColor kPanel = QColor::fromRgba(0xFF1B2127);
const QColor kRise = QColor::fromRgba(0xFF09895B);
const QColor kFall = QColor::fromRgba(0xFFD24241);

// A made-up but steady day of prices: the same picture every time.
double priceAt(int i) { return 52 + 10 * std::sin(i * 0.21) + 6 * std::sin(i * 0.57 + 1.3) + 0.45 * i; }

void paintLogo(QPainter& p, QPointF at) {
  // Three rising bars in a rounded square, then the name.
  const QRectF mark(at, QSizeF(30, 30));
  QPainterPath box;
  box.addRoundedRect(mark, 7, 7);
  QLinearGradient g(mark.topLeft(), mark.bottomRight());
  g.setColorAt(0, QColor::fromRgba(0xFF2F7FD0));
  g.setColorAt(1, QColor::fromRgba(0xFF1D65AB));
  p.fillPath(box, g);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  // The bars stand 7 pixels above the lower edge of the 30-pixel square. They are 4 wide and start
  // 6 apart, at 7, 13 and 19, so the last one ends at 23 and leaves 7 on the right as on the left.
  const double base = mark.bottom() - 7;
  const double heights[] = {7, 12, 17};
  for (int i = 0; i < 3; ++i)
    p.drawRoundedRect(QRectF(mark.left() + 7 + i * 6, base - heights[i], 4, heights[i]), 1.2, 1.2);
  p.setFont(TextStyle{std::nullopt, 22, 800}.font());
  p.setPen(Qt::white);
  p.drawText(QRectF(mark.right() + 10, mark.top() - 2, 200, 34), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("TILLER"));
  p.setFont(TextStyle{std::nullopt, 10, 500}.font());
  p.setPen(withOpacity(Qt::white, 55));
  p.drawText(QRectF(mark.right() + 11, mark.bottom() - 2, 260, 16), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("ONLINE TRADING TERMINAL"));
}

// Draws from back to front: glow, grid, candles with their volume bars, then the trend line. The
// painter's pen and brush are left changed, so the caller sets its own afterwards.
void paintMarket(QPainter& p, const QRectF& r) {
  // A glow, a grid, a run of candles over a line of the trend, a volume row.
  QRadialGradient glow(QPointF(r.center().x() + r.width() * 0.15, r.center().y()), r.width() * 0.7);
  glow.setColorAt(0, withOpacity(QColor::fromRgba(0xFF1D65AB), 30));
  glow.setColorAt(1, withOpacity(QColor::fromRgba(0xFF1D65AB), 0));
  // Beyond the glow's radius the gradient continues its last colour, which is fully transparent,
  // so filling the whole rectangle leaves no visible edge.
  p.fillRect(r, glow);
  p.setPen(QPen(withOpacity(Qt::white, 5), 1));
  for (double y = r.top() + 20; y < r.bottom(); y += 36) p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
  for (double x = r.left() + 18; x < r.right(); x += 54) p.drawLine(QPointF(x, r.top()), QPointF(x, r.bottom()));

  const int n = 34;
  // The candles use the band from 30% to 74% of the height, and the volume bars stand on a line at
  // 86%. For a height of 600 that is 180 to 444, with the bars' foot at 516.
  const double chartTop = r.top() + r.height() * 0.30, chartBottom = r.top() + r.height() * 0.74;
  double lo = 1e9, hi = -1e9;
  // Runs to n inclusive because the last candle closes at priceAt(n). The margin of 4 covers the
  // wicks, which reach less than 4 above and less than 3.5 below the body, so they stay within the
  // band.
  for (int i = 0; i <= n; ++i) {
    lo = std::min(lo, priceAt(i) - 4);
    hi = std::max(hi, priceAt(i) + 4);
  }
  // Turns the price axis over, as y grows downwards on screen: lo lands on chartBottom and hi on
  // chartTop. The margins keep hi - lo at 8 or more, so the division cannot be by zero.
  const auto y = [&](double v) { return chartBottom - (v - lo) / (hi - lo) * (chartBottom - chartTop); };
  // 34 candles on 36 steps, the first one step in. At a width of 720 a step is 20, the centres run
  // from 20 to 680, and 40 pixels stay free on the right.
  const double step = r.width() / (n + 2);
  QPainterPath trend;
  for (int i = 0; i < n; ++i) {
    const double x = r.left() + step * (i + 1);
    // Each candle closes at the price where the next one opens, so the run has no gaps.
    const double open = priceAt(i), close = priceAt(i + 1);
    // fmod varies the wick length from candle to candle in a repeatable way: for i = 3, 5.1 mod
    // 2.5 is 0.1, so the wick rises 1.6 above the body.
    const double high = std::max(open, close) + 1.5 + std::fmod(i * 1.7, 2.5);
    const double low = std::min(open, close) - 1.5 - std::fmod(i * 2.3, 2.0);
    const QColor c = close >= open ? kRise : kFall;
    p.setPen(QPen(withOpacity(c, 85), 1.2));
    p.drawLine(QPointF(x, y(high)), QPointF(x, y(low)));
    p.setPen(Qt::NoPen);
    p.setBrush(withOpacity(c, 90));
    // The higher price has the smaller y, so it gives the top edge.
    const double top = y(std::max(open, close)), bottom = y(std::min(open, close));
    // At least 1.5 pixels high, so a candle whose open and close nearly match can still be seen.
    // The body takes 0.6 of a step, leaving 0.4 as the gap.
    p.drawRect(QRectF(x - step * 0.3, top, step * 0.6, std::max(1.5, bottom - top)));
    // Between 8 and just under 30 pixels: for i = 4, 29.2 mod 22 is 7.2, which makes 15.2. The bar
    // is drawn upwards from its foot line.
    const double volume = 8 + std::fmod(i * 7.3, 22);
    p.setBrush(withOpacity(c, 35));
    p.drawRect(QRectF(x - step * 0.3, r.top() + r.height() * 0.86 - volume, step * 0.6, volume));
    const QPointF mid(x, y((open + close) / 2));
    if (i == 0)
      trend.moveTo(mid);
    else
      trend.lineTo(mid);
  }
  // The brush still holds the last volume colour, and drawPath would fill the open trend path with
  // it. Drawn after the loop, the line lies over all the candles.
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(withOpacity(QColor::fromRgba(0xFF417BD2), 80), 1.6));
  p.drawPath(trend);
}

}  // namespace

// Only the pill consists of child widgets; the stretch above it pushes it to the bottom. Without a
// connection the server name stays empty.
LoginPicture::LoginPicture(StompConnection* connection, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("loginImage"));
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(20, 20, 20, 20);
  l->addStretch(1);

  // The pill: the version tag, a globe and the server.
  auto* pill = new FillBox(FrameColors::primary(20), 4);
  auto* pl = new QHBoxLayout(pill);
  pl->setContentsMargins(4, 4, 10, 4);
  pl->setSpacing(6);
  auto* tag = new FillBox(FrameColors::primary(), 3);
  auto* tl = new QHBoxLayout(tag);
  tl->setContentsMargins(8, 2, 8, 2);
  auto* version = new ThemedText(QStringLiteral("Tiller V1.0.0"), 12, 600, [] { return withOpacity(Qt::white, 85); });
  version->setSingleLine(true);
  // Holds the version tag at its full text width, so when space is short it is the server name
  // beside it that gives way.
  version->setMinimumWidth(version->sizeHint().width());
  tl->addWidget(version);
  pl->addWidget(tag);
  pl->addWidget(new IconView(IconKind::Globe, 14, [] { return kRise; }));
  host_ = new ElidedLabel({}, 12, 600, [] { return kRise; });
  host_->setObjectName(QStringLiteral("loginHost"));
  host_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  pl->addWidget(host_);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(pill);
  row->addStretch(1);
  l->addLayout(row);

  if (connection) {
    // The connection may outlast this widget, so the listener tests a QPointer to the label before
    // using it.
    QPointer<ElidedLabel> host = host_;
    hostSub_ = connection->hostText.listen([host](const QString& text) {
      if (!host) return;
      host->setText(text);
      // Makes the layouts ask for the label's size again, so the pill fits the new name.
      host->updateGeometry();
    });
    // Shows the name that is already known, without waiting for the next change.
    host_->setText(connection->hostText());
  }
}

QString LoginPicture::hostShown() const { return host_->text(); }

// The opaque panel goes first because each later step paints over it. Qt paints child widgets
// after their parent, so the pill appears on top of the chart.
void LoginPicture::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(rect(), kPanel);
  paintMarket(p, QRectF(rect()));
  paintLogo(p, QPointF(24, 24));
  // The promise of the product, under the logo.
  p.setFont(TextStyle{std::nullopt, 18, 700}.font());
  p.setPen(withOpacity(Qt::white, 90));
  // Starts 24 pixels from the left, in line with the logo; taking 48 off the width leaves the same
  // margin on the right.
  p.drawText(QRectF(24, 84, width() - 48, 26), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("Trade the Indonesian market"));
  p.setFont(TextStyle{std::nullopt, 12, 400}.font());
  p.setPen(withOpacity(Qt::white, 55));
  p.drawText(QRectF(24, 110, width() - 48, 20), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("Live quotes, order books and orders on one desk."));
}

}  // namespace tiller
