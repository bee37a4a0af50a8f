#pragma once
// The colour rules of every figure that can rise or fall, every order status
// and every buy or sell command. Each returns a role of the theme in force.

#include "ui/theme/icons.h"

#include <QColor>
#include <QSizeF>
#include <QtGlobal>

#include <optional>

namespace tiller {

class ColorFormatters {
 public:
  static QColor compareToZero(qint64 value);
  static QColor compareValue(qint64 a, qint64 b);
  // The colour of b against a.
  static QColor compareWithEqual(qint64 a, qint64 b);
  static QColor Colorss(std::optional<qint64> value, std::optional<qint64> reference);
  static QColor nValColorBR(qint64 a, qint64 b);
  static QColor colorCash(qint64 amount);
  static QColor formatStatusOrder(int status);
  static QColor formatStatusAdvanceOrder(int status);
  static QColor formatColorCommand(std::optional<int> command);
  static QColor brokerId(int nationality);
};

// An arrow mark: nothing (taking no space), or an icon of a size in a colour.
struct IconGlyph {
  IconKind kind = IconKind::None;
  QColor color;
  double size = 0;
  bool isEmpty() const { return kind == IconKind::None; }
  QSizeF footprint() const { return isEmpty() ? QSizeF(0, 0) : QSizeF(size, size); }
  void paint(QPainter& p, const QPointF& topLeft) const;
};

class IconFormatters {
 public:
  // Up in rise for a positive change, down in fall for a negative one, nothing for 0.
  static IconGlyph compareToZero(qint64 change, double size);
};

}  // namespace tiller
