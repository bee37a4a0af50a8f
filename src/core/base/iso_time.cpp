/*
 * Writes and reads date-times; the zone is dropped on writing, so text without one is read back as
 * local time.
 */
#include "core/base/iso_time.h"

namespace tiller {

QString localIsoText(const QDateTime& t) {
  const QDateTime local = t.toLocalTime();
  return local.date().toString(Qt::ISODate) + QLatin1Char('T') +
         local.time().toString(QStringLiteral("HH:mm:ss.zzz"));
}

std::optional<QDateTime> parseIsoDateTime(const QString& text) {
  QDateTime t = QDateTime::fromString(text, Qt::ISODateWithMs);
  if (!t.isValid()) return std::nullopt;
  return t;
}

}  // namespace tiller
