#pragma once
// Dates as the packages carry them: yyyymmdd in one number.

#include <QDate>

namespace tiller::test {

inline qint64 dayNumber(QDate d) { return d.year() * 10000 + d.month() * 100 + d.day(); }
inline QDate dateOf(qint64 n) { return QDate(int(n / 10000), int(n / 100 % 100), int(n % 100)); }

}  // namespace tiller::test
