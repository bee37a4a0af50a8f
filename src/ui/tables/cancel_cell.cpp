/*
 * Builds the table cell that draws a cancel button and forwards a press on it to the caller's
 * handler, dropping the press when that handler is empty.
 */
#include "ui/tables/cancel_cell.h"

#include "ui/theme/color_formatters.h"
#include "ui/theme/global_style.h"

#include <QPainter>

#include <algorithm>

namespace tiller {

TableCell cancelButtonCell(std::function<void()> onPress) {
  TableCell cell;
  cell.text = QStringLiteral("Cancel");
  cell.toolTip = QStringLiteral("Cancel");
  cell.alignment = Qt::AlignCenter;
  cell.painter = [](QPainter& p, const QRect& r) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QColor fall = GlobalStyle::themeColors().fall;
    // The side is at most 30 and leaves 3 pixels free on either edge of the shorter dimension: in
    // an 80 by 28 cell it is 22, and the cross, inset by 32 %, spans about 8.
    const double side = std::min(30.0, double(std::min(r.width(), r.height())) - 6);
    const QRectF box(r.center().x() + 1 - side / 2, r.center().y() + 1 - side / 2, side, side);
    p.setPen(Qt::NoPen);
    p.setBrush(withOpacity(fall, 15));
    p.drawRoundedRect(box, 4, 4);
    p.setPen(QPen(fall, 2, Qt::SolidLine, Qt::RoundCap));
    const QRectF cross = box.adjusted(side * 0.32, side * 0.32, -side * 0.32, -side * 0.32);
    p.drawLine(cross.topLeft(), cross.bottomRight());
    p.drawLine(cross.topRight(), cross.bottomLeft());
    p.restore();
  };
  cell.onPress = [onPress = std::move(onPress)](const QPoint&) {
    if (onPress) onPress();
  };
  return cell;
}

}  // namespace tiller
