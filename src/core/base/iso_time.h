#pragma once
// The date-time text of stored records: local time in ISO 8601 without a zone,
// with milliseconds ("2024-05-02T09:30:00.123").

#include <QDateTime>
#include <QString>

#include <optional>

namespace tiller {

QString localIsoText(const QDateTime& t);
// Any ISO 8601 date and time (with or without fraction or zone); nothing otherwise.
std::optional<QDateTime> parseIsoDateTime(const QString& text);

}  // namespace tiller
