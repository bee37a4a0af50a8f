#pragma once
// Cell descriptions by kind for the tables: text at the start, numbers at the
// end with "," grouping, and the rise and fall colours of the colour rules.
// A table's delegate paints them; no widget is made per cell.

#include "ui/controls/formatter_cells.h"

#include <QRectF>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

namespace tiller {

class TableCells {
 public:
  static constexpr Qt::Alignment kStart = Qt::AlignLeft | Qt::AlignVCenter;
  static constexpr Qt::Alignment kEnd = Qt::AlignRight | Qt::AlignVCenter;
  static constexpr Qt::Alignment kCentre = Qt::AlignCenter;

  // Text in the neutral colour, or in the given one.
  static TableCell text(const QString& text, Qt::Alignment alignment = kStart,
                        std::optional<QColor> color = std::nullopt);
  // A bold stock or broker code.
  static TableCell code(const QString& code, std::optional<QColor> color = std::nullopt);
  // A whole number: "1,234,500", at the end.
  static TableCell number(qint64 value, std::optional<QColor> color = std::nullopt);
  // A number with two decimals: "1,234.50", at the end.
  static TableCell decimal(double value, std::optional<QColor> color = std::nullopt);
  // A price against its reference (the previous close): rise, fall or unchanged;
  // the muted neutral colour when either is missing or the price is 0.
  static TableCell price(std::optional<qint64> price, std::optional<qint64> reference);
  // A change with its sign ("+25", "-10", "0"), coloured against zero.
  static TableCell change(qint64 change);
  // A change in hundredths of a percent ("+1.25%"), coloured against zero.
  static TableCell changePercent(qint64 hundredths);
  // Volume in lots of the current lot size.
  static TableCell lots(qint64 shares);
  // A large value shortened the terminal's way ("1.2 B").
  static TableCell bigValue(qint64 value);
  // A tick box in the middle of its cell; a press calls onToggle. The text
  // describes it ("[x]" or "[ ]") for readers of the cell.
  static TableCell tickBox(bool ticked, std::function<void()> onToggle);
  // An empty cell.
  static TableCell empty() { return {}; }
  // A rounded button face: the label in color on a light tint of it.
  static void paintButton(QPainter& p, const QRectF& box, const QString& label, const QColor& color, double size);
  // A cell drawn as one such button (inset from the cell's edges), pressed through onPress.
  static TableCell button(const QString& label, std::function<QColor()> color,
                          std::function<void(const QPoint& globalPos)> onPress, double size = 12);
};

}  // namespace tiller
