/*
 * Holds the description of one window, its identity, arguments, position and size, and converts
 * sizes into whole grid cells. Arguments sit behind a shared pointer, so copies of a window may
 * refer to the same map. Their text form serves as the basis for comparing two windows.
 */
#include "core/model/parameter_window.h"

#include <QStringList>

#include <cmath>

namespace tiller {

namespace {

QString valueText(const QVariant& v) {
  if (!v.isValid()) return QStringLiteral("null");
  // The order matters: an invalid value is caught first, and a value without a text form falls
  // back to its type name.
  if (v.canConvert<QString>()) return v.toString();
  return QString::fromLatin1(v.typeName());
}

// The 6 added to the size lets one slightly short of a full cell still count: with a cell of 100,
// 294 gives 3 and 293 gives 2.
int scale(double size, double cell) {
  const double cells = std::trunc((size + 6) / cell);
  if (!(cells >= 1)) return 1;  // below one cell, or NaN
  // Capping before the cast matters, since converting a double beyond the int range is undefined.
  return cells > 1e6 ? 1000000 : int(cells);
}

}  // namespace

QString argumentsText(const WindowArguments& arguments) {
  QStringList parts;
  for (const auto& [key, value] : arguments) parts << key + QStringLiteral(": ") + valueText(value);
  return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
}

ParameterWindow::ParameterWindow(QString id, QString title, SharedArguments argument, double minWidth,
                                 double minHeight, double width, double height, double x, double y)
    : id(std::move(id)),
      title(std::move(title)),
      argument(argument ? std::move(argument) : std::make_shared<WindowArguments>()),
      minWidth(minWidth),
      minHeight(minHeight),
      width(width),
      height(height),
      x(x),
      y(y) {}

QString ParameterWindow::tag() const { return title + QLatin1Char('.') + id; }

const WindowArguments& ParameterWindow::arguments() const {
  // Static, because the method returns a reference that must outlive the call.
  static const WindowArguments kEmpty;
  return argument ? *argument : kEmpty;
}

ParameterWindow ParameterWindow::copyWith(const QString& newId, SharedArguments newArgument) const {
  ParameterWindow copy = *this;
  copy.id = newId;
  // Without a new argument the copy keeps pointing to the same map as the original.
  if (newArgument) copy.argument = std::move(newArgument);
  return copy;
}

// The id and the minimum sizes are left out. Arguments are compared as text, so the number 1 and
// the text "1" count as equal.
bool ParameterWindow::isSame(const ParameterWindow& other) const {
  return title == other.title && argumentsText(arguments()) == argumentsText(other.arguments()) &&
         width == other.width && height == other.height && x == other.x && y == other.y;
}

void ParameterWindow::updateParameter(double newX, double newY, std::optional<double> newWidth,
                                      std::optional<double> newHeight) {
  x = newX;
  y = newY;
  if (newWidth) width = *newWidth;
  if (newHeight) height = *newHeight;
}

int ParameterWindow::getWidthScale(double width) { return scale(width, kCellWidth); }
int ParameterWindow::getHeightScale(double height) { return scale(height, kCellHeight); }

}  // namespace tiller
