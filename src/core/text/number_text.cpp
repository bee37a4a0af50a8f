#include "core/text/number_text.h"

#include <QLocale>

#include <cmath>

namespace tiller::NumberText {

namespace {

const QLocale& enUS() {
  static const QLocale l = [] {
    QLocale loc(QLocale::English, QLocale::UnitedStates);
    loc.setNumberOptions(QLocale::DefaultNumberOptions);
    return loc;
  }();
  return l;
}

// Rounds half away from zero at the given decimals; exact for the values a
// double holds exactly (1.5, 2.25), which the plain formatter would round to even.
double roundAway(double v, int decimals) {
  if (!std::isfinite(v)) return v;
  const double scale = std::pow(10.0, decimals);
  const double scaled = v * scale;
  if (std::fabs(scaled) >= 1e15) return v;  // beyond the decimals a double holds
  return std::round(scaled) / scale;
}

QString dropNegativeZero(QString s) {
  if (!s.startsWith(u'-')) return s;
  for (QChar c : s)
    if (c.isDigit() && c != u'0') return s;
  return s.mid(1);
}

}  // namespace

// Digits in threes with commas, as en-US writes them; by hand, as live
// tables group thousands of figures a second and the locale's own
// formatting costs several times more.
QString grouped(qint64 value) {
  char16_t buf[32];
  int at = 32;
  quint64 magnitude = value < 0 ? quint64(0) - quint64(value) : quint64(value);
  int digits = 0;
  do {
    if (digits && digits % 3 == 0) buf[--at] = u',';
    buf[--at] = char16_t(u'0' + magnitude % 10);
    magnitude /= 10;
    ++digits;
  } while (magnitude);
  if (value < 0) buf[--at] = u'-';
  return QString(reinterpret_cast<const QChar*>(buf + at), 32 - at);
}

QString fixed(double value, int decimals, bool grouping) {
  if (!std::isfinite(value)) return QStringLiteral("0");
  QString s = enUS().toString(roundAway(value, decimals), 'f', decimals);
  if (!grouping) s.remove(u',');
  return dropNegativeZero(s);
}

QString pattern(double value, int minDecimals, int maxDecimals) {
  QString s = fixed(value, maxDecimals, true);
  if (maxDecimals > minDecimals) {
    const qsizetype dot = s.indexOf(u'.');
    if (dot >= 0) {
      qsizetype end = s.size();
      while (end > dot + 1 + minDecimals && s.at(end - 1) == u'0') --end;
      if (end == dot + 1) --end;  // no decimals left: drop the point too
      s.truncate(end);
    }
  }
  return dropNegativeZero(s);
}

QString groupDigits(const QString& digits) {
  QString d = digits;
  qsizetype lead = 0;
  while (lead < d.size() - 1 && d.at(lead) == u'0') ++lead;
  d = d.mid(lead);
  QString out;
  out.reserve(d.size() + d.size() / 3);
  for (qsizetype i = 0; i < d.size(); ++i) {
    if (i > 0 && (d.size() - i) % 3 == 0) out += u',';
    out += d.at(i);
  }
  return out;
}

}  // namespace tiller::NumberText
