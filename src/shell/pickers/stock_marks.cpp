/*
 * Turns a stock's notation letters and instrument code into short texts and paints them as tinted,
 * rounded boxes. Measuring and painting share one font helper, so the room reserved through
 * stockMarkWidth is the room drawStockMark fills. The row view adds the same gap between marks in
 * its size hint and in its painting.
 */
#include "shell/pickers/stock_marks.h"

#include "core/base/enums.h"
#include "ui/theme/global_style.h"

#include <QPainter>
#include <QPainterPath>

namespace tiller {

namespace {
constexpr int kGap = 3;
QFont markFont() { return TextStyle{std::nullopt, 8, 600}.font(); }
}  // namespace

QStringList stockMarks(const StockModel& stock) {
  QStringList marks;
  if (!stock.specialNotify.isEmpty()) marks << stock.specialNotify.join(u'.');
  const QString instrument = StockInstrument::instrumentCode(stock.instrument.value_or(QString()));
  if (!instrument.isEmpty()) marks << instrument;
  return marks;
}

// The 6 pixels leave 3 on either side, since the text is drawn centred.
int stockMarkWidth(const QString& text) { return QFontMetrics(markFont()).horizontalAdvance(text) + 6; }

int drawStockMark(QPainter& p, int x, int centreY, const QString& text) {
  const QColor colour = GlobalStyle::themeColors().unchanged;
  const QFontMetrics fm(markFont());
  const QRectF box(x, centreY - (fm.height() + 2) / 2.0, stockMarkWidth(text), fm.height() + 2);
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  path.addRoundedRect(box, 2, 2);
  p.fillPath(path, withOpacity(colour, 10));
  p.setFont(markFont());
  p.setPen(colour);
  p.drawText(box, Qt::AlignCenter, text);
  p.restore();
  return int(box.width());
}

StockMarksView::StockMarksView(QWidget* parent) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
}

void StockMarksView::setMarks(QStringList marks) {
  marks_ = std::move(marks);
  // An empty row hides itself, so a layout keeps no space for it.
  setVisible(!marks_.isEmpty());
  updateGeometry();
  update();
}

QSize StockMarksView::sizeHint() const {
  int w = 0;
  for (const QString& m : marks_) w += stockMarkWidth(m) + kGap;
  // No gap follows the last mark: widths 20 and 14 give 23 + 17 - 3 = 37, and an empty row's -3 is
  // raised to 0.
  return QSize(std::max(0, w - kGap), QFontMetrics(markFont()).height() + 2);
}

void StockMarksView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  int x = 0;
  for (const QString& m : marks_) x += drawStockMark(p, x, height() / 2, m) + kGap;
}

}  // namespace tiller
