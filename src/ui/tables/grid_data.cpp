/*
 * Defines how a cell value is shown, ordered and filtered. displayText and compareGridValues go by
 * the column's type and then by the value's own type, so a string in a number column is shown and
 * sorted as text. displayText also serves both the default cell and the filter, which lets a user
 * search for what the default cell shows.
 */
#include "ui/tables/grid_data.h"

#include "core/text/string_formatters.h"

#include <cmath>

namespace tiller {

namespace {

bool isNumeric(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
      return true;
    default:
      return false;
  }
}

bool isEmptyValue(const QVariant& v) { return !v.isValid() || v.isNull(); }

}  // namespace

GridColumn GridColumn::text(const QString& field, const QString& title, double width) {
  GridColumn c;
  c.field = field;
  c.title = title;
  c.width = width;
  return c;
}

GridColumn GridColumn::number(const QString& field, const QString& title, double width) {
  GridColumn c = text(field, title, width);
  c.type = GridValueType::Number;
  return c;
}

GridColumn GridColumn::withRenderer(GridRenderer r) const {
  GridColumn c = *this;
  c.renderer = std::move(r);
  return c;
}

Qt::Alignment GridColumn::valueAlignment() const {
  if (textAlignment) return *textAlignment;
  return (type == GridValueType::Number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

QString GridColumn::displayText(const QVariant& value) const {
  if (isEmptyValue(value)) return {};
  if (type == GridValueType::Number && isNumeric(value)) {
    const double d = value.toDouble();
    // A floating-point value with no fraction goes the integer way: 12.0 takes the same formatter
    // as 12, while 12.5 takes the one for fractions.
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
      if (d != std::floor(d)) return StringFormatters::formattaCurruns(d);
    return StringFormatters::formattaCurrun(value.toLongLong());
  }
  return value.toString();
}

TableCell GridColumn::defaultCell(const QVariant& value) const {
  TableCell c;
  c.text = displayText(value);
  c.alignment = valueAlignment();
  c.elide = true;
  return c;
}

int compareGridValues(GridValueType type, const QVariant& a, const QVariant& b) {
  const bool ea = isEmptyValue(a), eb = isEmptyValue(b);
  if (ea && eb) return 0;
  if (ea || eb) return ea ? -1 : 1;
  if (type == GridValueType::Number && isNumeric(a) && isNumeric(b)) {
    // One floating-point side is enough to compare both as double, since 3 and 3.4 would tie as
    // qint64; two integers stay qint64, because double can't tell apart neighbouring values beyond
    // 2^53.
    if (a.typeId() == QMetaType::Double || b.typeId() == QMetaType::Double || a.typeId() == QMetaType::Float ||
        b.typeId() == QMetaType::Float) {
      const double x = a.toDouble(), y = b.toDouble();
      return x < y ? -1 : (x > y ? 1 : 0);
    }
    const qint64 x = a.toLongLong(), y = b.toLongLong();
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  return a.toString().compare(b.toString(), Qt::CaseInsensitive);
}

bool passesGridFilter(const GridColumn& column, const QVariant& value, const QString& filter) {
  const QString f = filter.trimmed();
  if (f.isEmpty()) return true;
  if (column.type == GridValueType::Number) {
    // A comparison: the operator, then a number written with or without grouping.
    static const char* const ops[] = {">=", "<=", ">", "<", "="};
    // The two-character operators come first in ops: were ">" tried before ">=", the text ">= 100"
    // would leave "= 100", which is not a number, and nothing would pass.
    for (const char* op : ops) {
      const QString o = QString::fromLatin1(op);
      if (!f.startsWith(o)) continue;
      bool ok = false;
      const double limit = QString(f.mid(o.size()).trimmed()).remove(QLatin1Char(',')).toDouble(&ok);
      // An operator with no readable number after it, such as a lone ">", lets no value through.
      if (!ok) return false;
      if (isEmptyValue(value)) return false;
      const double v = value.toDouble();
      if (o == QLatin1String(">=")) return v >= limit;
      if (o == QLatin1String("<=")) return v <= limit;
      if (o == QLatin1String(">")) return v > limit;
      if (o == QLatin1String("<")) return v < limit;
      return v == limit;
    }
  }
  // The raw value is searched as well as the shown text, so 1234 displayed as 1,234 is found by
  // either spelling.
  return column.displayText(value).contains(f, Qt::CaseInsensitive) ||
         value.toString().contains(f, Qt::CaseInsensitive);
}

}  // namespace tiller
