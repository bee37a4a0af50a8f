/*
 * Formats each event as one CSV line and keeps it in a process-wide in-memory list. The level
 * helpers all go through add(), and lines() hands out the live list, so its contents change with
 * later events.
 */
#include "core/wlog.h"

#include <QDateTime>

namespace tiller {

namespace {
QStringList& store() {
  static QStringList l;
  return l;
}
constexpr int kMaxLines = 10000;
}  // namespace

void WLog::add(const QString& status, const QString& message, const QString& name, const QString& page) {
  // Commas and line breaks in the message are replaced to keep six fields on one line; name and
  // page are joined as given and must hold neither.
  QString desc = message;
  desc.replace(QLatin1Char(','), QStringLiteral(u"\u02CF ")).replace(QLatin1Char('\n'), QStringLiteral(u"\u02CF "));
  const QDateTime now = QDateTime::currentDateTime();
  const QString line = QStringList{name, status, page, now.toString(QStringLiteral("yyyy-MM-dd")),
                                   now.toString(QStringLiteral("HH:mm:ss")), desc}
                           .join(QLatin1Char(','));
  // Checked before appending, so the list levels off at 10001 lines, the oldest going first.
  if (store().size() > kMaxLines) store().removeFirst();
  store().append(line);
}

void WLog::info(const QString& m, const QString& n, const QString& p) { add(QStringLiteral("INFO"), m, n, p); }
void WLog::success(const QString& m, const QString& n, const QString& p) { add(QStringLiteral("SUCCESS"), m, n, p); }
void WLog::error(const QString& m, const QString& n, const QString& p) { add(QStringLiteral("ERROR"), m, n, p); }
void WLog::warn(const QString& m) { add(QStringLiteral("WARNING"), m, QStringLiteral("SEND-ACTION"), QStringLiteral("/login")); }
const QStringList& WLog::lines() { return store(); }
void WLog::reset() { store().clear(); }

}  // namespace tiller
