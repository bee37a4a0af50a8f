#pragma once
// Text helpers shared by the core and the screens: how numbers, lots, dates,
// times, boards and names are written, and how typed texts are read back.
// Numbers are written the en_US way ("," groups thousands); prices and values
// are whole rupiah; volumes arrive in shares and are shown in lots.

#include "core/base/enums.h"
#include "core/base/hook.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <type_traits>

namespace tiller {

class StringFormatters {
 public:
  // The host of "host" or "host:port" (host: letters, digits, '_', '.', '-';
  // port: digits), or nothing when the whole text has another form.
  static std::optional<QString> extractIP(const QString& text);
  // The port digits of "host:port", or nothing.
  static std::optional<QString> extractPort(const QString& text);
  // "ALL" -1, "RG" 0, "TN" 1, "NG" 2 (any case); any other text -1.
  static int formatAllBoardBoardtoInt(const QString& board);

  // ---- What the formatters read of the rest of the terminal (tests put
  // other values in): the sign-in service's login reply and the stock list
  // that LocalStorage holds.
  struct LoginLot {
    bool signedIn = false;      // the login reply carries a login id
    std::optional<int> lot;     // the reply's lot, when it has one
  };
  static LoginLot signedInLot();
  inline static Hook<LoginLot()> loginLot{"StringFormatters::loginLot", signedInLot};
  // The name of a stock; empty when unknown.
  static QString listedStockName(const QString& code);
  inline static Hook<QString(const QString& code)> stockName{"StringFormatters::stockName", listedStockName};

  // ---- Selector item lists (their order is the order of the indices reported).
  inline static const QStringList typeOrder{"Limit Order", "Market Order"};
  inline static const QStringList typeExpiryOrder{"Day Order", "Session", "Fill And Kill", "Fill Or Kill"};
  inline static const QStringList statusGTCOrderList{"All", "Open", "Executed", "Withdrawn", "RMS Rejected"};
  inline static const QStringList statusFundWithdrawTypes{"Rejected", "Open",     "Transferring",
                                                          "Transferred", "Canceled", "All"};

  // ---- Numbers.
  // Whole number with "," thousands: 1234567 -> "1,234,567", -1234 -> "-1,234".
  template <class T, std::enable_if_t<std::is_integral_v<T>, int> = 0>
  static QString formatCurrency(T value) {
    return formatCurrencyInt(qint64(value));
  }
  static QString formatCurrency(double value);  // rounded to whole
  static QString formattaCurruns(double value);  // two decimals: "1,234.50"
  static QString formattaCurrun(qint64 value);   // "#,##0"; "0" for 0
  static QString _formatNumber(double value, bool withComma = false);  // "#,##0.0" or "#,##0"
  static QString formatK(qint64 value);  // thousands, truncated
  static QString formatM(qint64 value);  // millions, truncated, then "M"
  // Up to 7 characters as a whole number; above that "12.3 M" or "12.3 B".
  static QString formatBigValue(qint64 value);
  // |a / b| with two or no decimals, no grouping, "-" when a is negative; "0" when a or b is 0.
  static QString divideByParams(qint64 a, qint64 b, bool twodigitsComma = false);
  // Hundredths of a percent as a percent: 1234 -> "12.34", 1200 -> "12"; nothing -> "0".
  static QString totalPGLper(std::optional<qint64> hundredths);
  static double formatIndex4k(double thousandths);
  // The digits of a text, grouped: "Rp 1.250.000" -> "1,250,000"; "" without digits.
  static QString formatAutoRP(const QString& text);
  // The digits of a text as an integer; 0 when there are none or too many.
  static qint64 cleanStringToInt(const QString& text);

  // ---- Lots (the lot size of the registered ParametersController; 100 until set).
  // A lot size of 0 (or less) never divides: the lot figures are then 0.
  static int getLots();
  static qint64 formatIntLot(std::optional<qint64> shares);
  static QString formatCurrencyForLot(qint64 shares);   // "12,345"; "0" for a part lot
  static QString formatCurrencyForLot2(qint64 shares);  // "#,##0.##": 150 -> "1.5"
  // By the signed-in user's lot, two decimals; "" while nobody is signed in.
  static QString formatCurrencyBAGILOT(qint64 shares);
  // A fee rate in ten-thousandths (as it travels) as a percent: 15 -> "0.15%".
  static QString feeRatePercent(qint64 tenThousandths);

  // ---- Dates (yyyymmdd) and times (hhmmss); a negative value is not a date or time.
  static QString formatInt2Date(std::optional<qint64> yyyymmdd);  // "yyyy/MM/dd"; "-" for nothing or 0
  static QString formatInt2Date(qint64 yyyymmdd) { return formatInt2Date(std::optional<qint64>(yyyymmdd)); }
  static QString formatInt2Date(const QString& yyyymmdd);          // the same, read from a text
  static QString dateAjaGarisMiring(std::optional<qint64> yyyymmdd);  // "-" for nothing or 0
  static QString formatDate(qint64 yyyymmdd);   // "" for 0
  static QString dateAja(qint64 yyyymmdd);      // "yyyy-MM-dd"
  static QString formatTime(std::optional<qint64> hhmmss);  // "HH:mm:ss"; "-" for nothing or 0
  static QString dateTimeAJa(qint64 hhmmss);                // "HH:mm:ss"; 0 -> "00:00:00"
  static QString formatDateyyyymmdd(const QDateTime& t);
  static int formatDateyyyymmddtoInt(const QDateTime& t);
  static QString formatDatetimetohhmmss(const QDateTime& t);
  static int formatdatetimetoInt(const QDateTime& t);
  // Local midnight of the date; 0 gives the current date and time. Out-of-range
  // months and days carry over (2024-13-01 is 2025-01-01).
  static QDateTime yyyymmddtoDatetime(qint64 yyyymmdd);
  // Milliseconds since the epoch of the date's local midnight; 0 for a text that is not a number.
  static qint64 dateFormatertoINT(const QString& yyyymmdd);

  // ---- Boards and order names.
  static QString formatAllBoardInttoBoard(int code);
  // "Best Offer Price" (BUY) or "Best Bid Price", "+N" for levels 1 to 5, "" beyond.
  static QString formatBuySellAt(int level, TypeTransaction type);
  static QString automaticorderName(TypeTransaction type);

  // ---- Texts.
  static QString initialName(const QString& name);
  static QString getStockSubtitle(const QString& code);

 private:
  static QString formatCurrencyInt(qint64 value);
};

}  // namespace tiller
