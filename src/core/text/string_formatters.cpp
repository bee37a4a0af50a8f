/*
 * Turns integers and typed text into display strings, and some of them back again. Figures go
 * through NumberText, which does the grouping and rounding. Lot figures first fetch a lot size,
 * from ParametersController or from the sign-in reply through the loginLot hook, and answer a
 * fixed zero when that size is zero or less. Dates and times travel as packed decimal integers,
 * which splitDate and hms take apart. The date, time and lot helpers answer missing input with a
 * placeholder such as "-", "0" or an empty string.
 */
#include "core/text/string_formatters.h"

#include "core/base/enums.h"
#include "core/service/auth_service.h"
#include "core/store/local_storage.h"
#include "core/text/number_text.h"
#include "core/service/parameters_controller.h"

#include <QRegularExpression>

#include <cmath>
#include <cstdlib>

namespace tiller {

namespace {

// The anchors \A and \z tie the pattern to the whole text, so a final line feed fails as well.
// Group 1 is the host, group 2 the optional port: "host:80" gives "host" and "80".
const QRegularExpression& hostPort() {
  static const QRegularExpression re(QStringLiteral("\\A([A-Za-z0-9_.\\-]+)(?::([0-9]+))?\\z"));
  return re;
}

// Takes ASCII digits only; signs, separators and the decimal point all vanish, so "-1,250" reads
// as "1250".
QString digitsOf(const QString& text) {
  QString d;
  for (QChar c : text)
    if (c >= u'0' && c <= u'9') d += c;
  return d;
}

QString two(qint64 v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

struct Ymd {
  qint64 y, m, d;
};
// Example: 20240315 gives 2024, 3 and 15. Nothing is range-checked here.
Ymd splitDate(qint64 v) { return {v / 10000, (v / 100) % 100, v % 100}; }

QString ymd(qint64 v, QChar sep) {
  const Ymd p = splitDate(v);
  return QString::number(p.y) + sep + two(p.m) + sep + two(p.d);
}

// The hhmmss fields read as a duration: minutes and seconds above 59 carry over.
QString hms(qint64 v) {
  // Example: 17590 is 1 h, 75 min and 90 s, in all 8190 seconds, written "02:16:30".
  const qint64 total = (v / 10000) * 3600 + ((v / 100) % 100) * 60 + v % 100;
  return two(total / 3600) + u':' + two((total / 60) % 60) + u':' + two(total % 60);
}

// |shares| / lot with up to maxDecimals decimals, rounded half up, exact at any size.
QString lotsText(qint64 shares, qint64 lot, int maxDecimals) {
  // Unsigned 128-bit: no overflow at any share count, and nothing for a sanitizer to trap.
  using U128 = unsigned __int128;
  // Two is the only decimal count that gives a fraction; another value gives whole lots.
  const U128 scale = maxDecimals == 2 ? 100 : 1;
  const U128 abs = shares < 0 ? U128(0) - U128(shares) : U128(shares);
  // Adding half a divisor before the division rounds half up: 1 share in lots of 8 at two decimals
  // is (200 + 8) / 16 = 13, shown as 0.13. The lot must be above zero, which both callers check
  // first.
  const U128 q = (abs * scale * 2 + U128(lot)) / (U128(lot) * 2);  // half up
  QString digits;
  // The isEmpty test lets a zero whole part still write one "0".
  for (U128 whole = q / scale; whole > 0 || digits.isEmpty(); whole /= 10)
    digits.prepend(QChar(u'0' + int(whole % 10)));
  const int frac = int(q % scale);
  QString out = NumberText::groupDigits(digits);
  if (frac != 0) {
    // A fraction of 5 is "05" and keeps its zero; 50 loses the last one and shows as ".5".
    QString f = two(frac);
    if (f.endsWith(u'0')) f.chop(1);
    out += u'.' + f;
  }
  // A negative count that rounds to zero has no sign: -1 share in lots of 1000 shows "0".
  if (shares < 0 && out != QLatin1String("0")) out.prepend(u'-');
  return out;
}

}  // namespace

std::optional<QString> StringFormatters::extractIP(const QString& text) {
  const auto m = hostPort().match(text);
  if (!m.hasMatch()) return std::nullopt;
  return m.captured(1);
}

std::optional<QString> StringFormatters::extractPort(const QString& text) {
  const auto m = hostPort().match(text);
  if (!m.hasMatch() || !m.hasCaptured(2)) return std::nullopt;
  return m.captured(2);
}

int StringFormatters::formatAllBoardBoardtoInt(const QString& board) {
  const auto b = Board::fromName(board.toUpper());
  return b ? Board::code(*b) : Board::code(BoardEnum::ALL);
}

// ------------------------------------------------------------------- numbers

QString StringFormatters::formatCurrencyInt(qint64 value) { return NumberText::grouped(value); }

QString StringFormatters::formatCurrency(double value) { return NumberText::fixed(value, 0); }

QString StringFormatters::formattaCurruns(double value) { return NumberText::fixed(value, 2); }

QString StringFormatters::formattaCurrun(qint64 value) {
  return value == 0 ? QStringLiteral("0") : NumberText::grouped(value);
}

QString StringFormatters::_formatNumber(double value, bool withComma) {
  return withComma ? NumberText::pattern(value, 1, 1) : NumberText::pattern(value, 0, 0);
}

QString StringFormatters::formatK(qint64 value) { return formatCurrency(value / 1000); }

QString StringFormatters::formatM(qint64 value) { return formatCurrency(value / 1000000) + u'M'; }

QString StringFormatters::formatBigValue(qint64 value) {
  // 1,000,000 has seven digits and is written out, so " M" starts at 10,000,000. Negative values
  // reach neither threshold and are also written in full.
  if (QString::number(value).size() <= 7) return formattaCurrun(value);
  if (value >= 1000000000) return NumberText::pattern(double(value) / 1e9, 1, 1) + QStringLiteral(" B");
  if (value >= 1000000) return NumberText::pattern(double(value) / 1e6, 1, 1) + QStringLiteral(" M");
  return formattaCurrun(value);
}

QString StringFormatters::divideByParams(qint64 a, qint64 b, bool twodigitsComma) {
  if (a == 0 || b == 0) return QStringLiteral("0");  // a zero divisor never divides
  const double q = std::fabs(double(a) / double(b));
  // The sign follows the dividend alone, also when the quotient rounds to zero.
  return (a < 0 ? QStringLiteral("-") : QString()) + NumberText::fixed(q, twodigitsComma ? 2 : 0, false);
}

QString StringFormatters::totalPGLper(std::optional<qint64> hundredths) {
  if (!hundredths) return QStringLiteral("0");
  const qint64 v = *hundredths;
  // Negating as unsigned gives the magnitude of the lowest qint64 too, which signed negation would
  // overflow.
  const quint64 abs = v < 0 ? quint64(0) - quint64(v) : quint64(v);
  QString out = QString::number(abs / 100);
  // Both decimals stay once there is a remainder: 1250 gives "12.50" and 1205 gives "12.05".
  if (abs % 100 != 0) out += u'.' + two(qint64(abs % 100));
  if (v < 0) out.prepend(u'-');
  return out;
}

double StringFormatters::formatIndex4k(double thousandths) { return thousandths / 1000.0; }

QString StringFormatters::formatAutoRP(const QString& text) {
  const QString d = digitsOf(text);
  // Grouped as text, so no integer type limits the length of the number.
  return d.isEmpty() ? QString() : NumberText::groupDigits(d);
}

qint64 StringFormatters::cleanStringToInt(const QString& text) {
  bool ok = false;
  const qint64 v = digitsOf(text).toLongLong(&ok);
  return ok ? v : 0;
}

// ---------------------------------------------------------------------- lots

int StringFormatters::getLots() {
  return ParametersController::currentLotSize();
}

qint64 StringFormatters::formatIntLot(std::optional<qint64> shares) {
  const int lot = getLots();
  // Checked before the division, which then truncates: 250 shares in lots of 100 give 2.
  if (!shares || lot <= 0) return 0;
  return *shares / lot;
}

QString StringFormatters::formatCurrencyForLot(qint64 shares) {
  const int lot = getLots();
  // A count that is not a whole number of lots shows "0", like no count at all.
  if (shares == 0 || lot <= 0 || shares % lot != 0) return QStringLiteral("0");
  return lotsText(shares, lot, 0);
}

QString StringFormatters::formatCurrencyForLot2(qint64 shares) {
  const int lot = getLots();
  if (shares == 0 || lot <= 0) return QStringLiteral("0");
  return lotsText(shares, lot, 2);
}

// The default behind the loginLot hook. Without an AuthService the result counts as not signed in;
// a login without a lot leaves lot empty, and formatCurrencyBAGILOT then takes 100.
StringFormatters::LoginLot StringFormatters::signedInLot() {
  const AuthService* auth = AuthService::find();
  if (!auth) return {};
  const LoginOrder& login = auth->currentLogin();
  LoginLot out;
  out.signedIn = login.isSignedIn();
  if (login.lot) out.lot = int(*login.lot);
  return out;
}

QString StringFormatters::formatCurrencyBAGILOT(qint64 shares) {
  const LoginLot login = loginLot();
  if (!login.signedIn) return {};
  const int lot = login.lot.value_or(100);
  if (lot <= 0) return QStringLiteral("0.00");
  return NumberText::fixed(double(shares) / lot, 2);
}

QString StringFormatters::feeRatePercent(qint64 rate) {
  // Whole numbers only: hundredths of a percent are exact.
  const bool negative = rate < 0;
  // The sign is added apart, as a whole part of 0 would lose it: -5 gives "-0.05%".
  const quint64 magnitude = negative ? quint64(0) - quint64(rate) : quint64(rate);
  const QString hundredths = QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
  return (negative ? QStringLiteral("-") : QString()) + formatCurrencyInt(qint64(magnitude / 100)) +
         QLatin1Char('.') + hundredths + QLatin1Char('%');
}

// --------------------------------------------------------------- dates, times

QString StringFormatters::formatInt2Date(std::optional<qint64> v) {
  if (!v || *v <= 0) return QStringLiteral("-");
  return ymd(*v, u'/');
}

QString StringFormatters::formatInt2Date(const QString& text) {
  bool ok = false;
  const qint64 v = text.trimmed().toLongLong(&ok);
  return ok ? formatInt2Date(std::optional<qint64>(v)) : QStringLiteral("-");
}

QString StringFormatters::dateAjaGarisMiring(std::optional<qint64> v) { return formatInt2Date(v); }

QString StringFormatters::formatDate(qint64 v) { return v <= 0 ? QString() : ymd(v, u'/'); }

QString StringFormatters::dateAja(qint64 v) { return v < 0 ? QString() : ymd(v, u'-'); }

QString StringFormatters::formatTime(std::optional<qint64> v) {
  if (!v || *v <= 0) return QStringLiteral("-");
  return hms(*v);
}

// Negative input counts as midnight, where formatTime would show "-".
QString StringFormatters::dateTimeAJa(qint64 v) { return hms(std::max<qint64>(0, v)); }

QString StringFormatters::formatDateyyyymmdd(const QDateTime& t) {
  return ymd(formatDateyyyymmddtoInt(t), u'/');
}

int StringFormatters::formatDateyyyymmddtoInt(const QDateTime& t) {
  const QDate d = t.date();
  return d.year() * 10000 + d.month() * 100 + d.day();
}

QString StringFormatters::formatDatetimetohhmmss(const QDateTime& t) { return t.time().toString(u"HH:mm:ss"); }

int StringFormatters::formatdatetimetoInt(const QDateTime& t) {
  const QTime tm = t.time();
  return tm.hour() * 10000 + tm.minute() * 100 + tm.second();
}

QDateTime StringFormatters::yyyymmddtoDatetime(qint64 v) {
  if (v == 0) return QDateTime::currentDateTime();
  const Ymd p = splitDate(v);
  // Starting from 1 January and adding lets excess months and days carry over, where building the
  // date directly would give an invalid one: 20240230 becomes 1 February plus 29 days, 2024-03-01.
  const QDate date = QDate(int(p.y), 1, 1).addMonths(int(p.m) - 1).addDays(p.d - 1);
  return QDateTime(date, QTime(0, 0));
}

qint64 StringFormatters::dateFormatertoINT(const QString& text) {
  bool ok = false;
  const qint64 v = text.trimmed().toLongLong(&ok);
  // Zero must stop here, since yyyymmddtoDatetime would take it as the current time.
  if (!ok || v <= 0) return 0;
  return yyyymmddtoDatetime(v).toMSecsSinceEpoch();
}

// ------------------------------------------------------------- boards, names

QString StringFormatters::formatAllBoardInttoBoard(int code) {
  switch (code) {
    case 0:
      return QStringLiteral("RG");
    case 1:
      return QStringLiteral("TN");
    case 2:
      return QStringLiteral("NG");
    default:
      return QStringLiteral("ALL");
  }
}

QString StringFormatters::formatBuySellAt(int level, TypeTransaction type) {
  if (level < 0 || level > 5) return {};
  QString s = QStringLiteral("Best %1 Price").arg(type == TypeTransaction::BUY ? "Offer" : "Bid");
  if (level > 0) s += QStringLiteral(" +%1").arg(level);
  return s;
}

QString StringFormatters::automaticorderName(TypeTransaction type) {
  return type == TypeTransaction::BUY ? QStringLiteral("Automatic Sell") : QStringLiteral("Automatic Buy");
}

QString StringFormatters::initialName(const QString& name) {
  QString out;
  // Runs of blanks give empty words, which are skipped: "big  blue bank" gives "BBB".
  for (const QString& word : name.split(u' '))
    if (!word.isEmpty()) out += word.left(1).toUpper();
  return out;
}

QString StringFormatters::listedStockName(const QString& code) {
  if (!LocalStorage::stockListDB) return {};
  const StockModel* s = LocalStorage::stockListDB->findStock(code);
  return s ? s->name.value_or(QString()) : QString();
}

// Goes through the stockName hook, so a replacement put there takes effect here as well.
QString StringFormatters::getStockSubtitle(const QString& code) { return stockName(code); }

}  // namespace tiller
