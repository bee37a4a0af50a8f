/*
 * Pins the exact text and numbers that StringFormatters and NumberText give for typical amounts,
 * boundary values and unusable input. Tables of label, result and expected text go through check,
 * and single EXPECT lines cover results that are not text. Lot and stock results depend on state
 * shared by the whole process: the ParametersController in the registry, the static hooks loginLot
 * and stockName, and LocalStorage::stockListDB. Tests that change this state put it back, through
 * the LotSize guard or an explicit reset, because another test asserts the default that holds when
 * nothing is registered.
 */
#include "core/store/local_storage.h"
#include "core/service/parameters_controller.h"
#include "core/base/service_registry.h"
#include "core/text/number_text.h"
#include "core/text/string_formatters.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <vector>

using namespace tiller;
using SF = StringFormatters;

namespace {

// got holds a finished result: the calls in a table have run by the time check compares its first
// row.
struct Row {
  const char* what;
  QString got;
  const char* want;
};

// EXPECT_EQ lets the loop go on after a mismatch, so one run reports every wrong row. A failure
// points at this one line, and the label tells which row it was.
void check(const std::vector<Row>& rows) {
  for (const Row& r : rows) EXPECT_EQ(r.got.toStdString(), r.want) << r.what;
}

// A registered ParametersController with a given lot size, removed afterwards.
struct LotSize {
  // The order matters: the result of find is dereferenced at once, so emplace must have registered
  // the controller before.
  explicit LotSize(int lot) {
    registry().emplace<ParametersController>();
    registry().find<ParametersController>()->lotSize.set(lot);
  }
  // Removal brings getLots back to its default and lets a later guard register a controller of its
  // own.
  ~LotSize() { registry().remove<ParametersController>(); }
};

}  // namespace

// Reals round half away from zero, 2.5 to 3 and -2.5 to -3, whereas formatK and formatM cut toward
// zero: 1,234,567 gives 1,234 and -2,500,000 gives -2M. LLONG_MIN is included because its
// magnitude does not fit a signed 64-bit value, so a formatter that simply negates it would
// overflow.
TEST(StringFormatters, WholeNumbers) {
  check({
      {"currency", SF::formatCurrency(1234567), "1,234,567"},
      {"currency negative", SF::formatCurrency(-1234), "-1,234"},
      {"currency zero", SF::formatCurrency(0), "0"},
      {"currency int64 max", SF::formatCurrency(LLONG_MAX), "9,223,372,036,854,775,807"},
      {"currency int64 min", SF::formatCurrency(LLONG_MIN), "-9,223,372,036,854,775,808"},
      {"currency real rounds half away", SF::formatCurrency(2.5), "3"},
      {"currency real negative half", SF::formatCurrency(-2.5), "-3"},
      {"currency real near zero has no sign", SF::formatCurrency(-0.4), "0"},
      {"two decimals", SF::formattaCurruns(-1234.5), "-1,234.50"},
      {"two decimals zero", SF::formattaCurruns(0), "0.00"},
      {"two decimals huge", SF::formattaCurruns(1e15), "1,000,000,000,000,000.00"},
      {"currun zero", SF::formattaCurrun(0), "0"},
      {"currun", SF::formattaCurrun(-1000), "-1,000"},
      {"number", SF::_formatNumber(1234.56), "1,235"},
      {"number with comma", SF::_formatNumber(1234.56, true), "1,234.6"},
      {"number with comma whole", SF::_formatNumber(12, true), "12.0"},
      {"K of 999", SF::formatK(999), "0"},
      {"K of -999", SF::formatK(-999), "0"},
      {"K", SF::formatK(1234567), "1,234"},
      {"M of 1,999,999", SF::formatM(1999999), "1M"},
      {"M of -2,500,000", SF::formatM(-2500000), "-2M"},
      {"M of 0", SF::formatM(0), "0M"},
  });
}

// The short form starts at 10,000,000 and turns to billions at 1,000,000,000. The unit is picked
// before rounding: 999,999,999 / 1,000,000 is 999.999999, which rounds to 1,000.0 and still reads
// M. Negative amounts stay written out in full. -1000000 has eight characters, as many as
// 10000000, so counting characters without regard to the sign would shorten it wrongly.
TEST(StringFormatters, BigValues) {
  check({
      {"9,999,999", SF::formatBigValue(9999999), "9,999,999"},
      {"10,000,000", SF::formatBigValue(10000000), "10.0 M"},
      {"12,345,678", SF::formatBigValue(12345678), "12.3 M"},
      {"999,999,999", SF::formatBigValue(999999999), "1,000.0 M"},
      {"1,000,000,000", SF::formatBigValue(1000000000), "1.0 B"},
      {"12,345,678,901", SF::formatBigValue(12345678901), "12.3 B"},
      {"-50,000,000", SF::formatBigValue(-50000000), "-50,000,000"},
      {"-999,999 (7 characters)", SF::formatBigValue(-999999), "-999,999"},
      {"-1,000,000", SF::formatBigValue(-1000000), "-1,000,000"},
      {"0", SF::formatBigValue(0), "0"},
      {"int64 max", SF::formatBigValue(LLONG_MAX), "9,223,372,036.9 B"},
  });
}

// With true as third argument divideByParams keeps two decimals, -1500 / 1000 giving -1.50. The
// sign comes from the dividend alone, so 1500 / -1000 is 1.5 rounded up to 2, and -1 / 1000 rounds
// to zero yet shows -0. A zero dividend or divisor gives a bare 0 even when decimals are asked
// for.
TEST(StringFormatters, DivisionsPercentsAndTypedNumbers) {
  // totalPGLper reads its value as hundredths and drops the decimals of a whole result: 1205 is
  // 12.05, 1200 is 12. formatAutoRP keeps just the digits, strips leading zeros and groups the
  // rest as text, which is why 21 digits, too many for 64 bits, still come out complete.
  check({
      {"index change", SF::divideByParams(-1500, 1000, true), "-1.50"},
      {"sign follows the dividend", SF::divideByParams(1500, -1000), "2"},
      {"half rounds up", SF::divideByParams(2500, 1000), "3"},
      {"no grouping", SF::divideByParams(1234567890123, 1000000), "1234568"},
      {"zero dividend", SF::divideByParams(0, 1000, true), "0"},
      {"zero divisor never divides", SF::divideByParams(1500, 0, true), "0"},
      {"a negative that rounds to zero keeps its sign", SF::divideByParams(-1, 1000), "-0"},
      {"the same with two decimals", SF::divideByParams(-1, 1000, true), "-0.00"},
      {"a positive that rounds to zero", SF::divideByParams(1, 1000), "0"},
      {"PGL nothing", SF::totalPGLper(std::nullopt), "0"},
      {"PGL 0", SF::totalPGLper(0), "0"},
      {"PGL 1234", SF::totalPGLper(1234), "12.34"},
      {"PGL 1200", SF::totalPGLper(1200), "12"},
      {"PGL 1205", SF::totalPGLper(1205), "12.05"},
      {"PGL -5", SF::totalPGLper(-5), "-0.05"},
      {"PGL -100", SF::totalPGLper(-100), "-1"},
      {"PGL no grouping", SF::totalPGLper(12345678), "123456.78"},
      {"PGL int64 min", SF::totalPGLper(LLONG_MIN), "-92233720368547758.08"},
      {"auto RP", SF::formatAutoRP("Rp 1.250.000"), "1,250,000"},
      {"auto RP leading zeros", SF::formatAutoRP("000123"), "123"},
      {"auto RP zeros", SF::formatAutoRP("000"), "0"},
      {"auto RP no digits", SF::formatAutoRP("Rp"), ""},
      {"auto RP empty", SF::formatAutoRP(""), ""},
      {"auto RP beyond int64", SF::formatAutoRP("123456789012345678901"), "123,456,789,012,345,678,901"},
  });
  // Only digits count: the dots and the letters go, and so does the minus sign, so -45 becomes 45.
  EXPECT_EQ(SF::cleanStringToInt("Rp 1.250.000"), 1250000);
  EXPECT_EQ(SF::cleanStringToInt("-45"), 45);
  EXPECT_EQ(SF::cleanStringToInt("abc"), 0);
  EXPECT_EQ(SF::cleanStringToInt(""), 0);
  // Twenty nines exceed the 64-bit range; the result is 0, not a wrapped or clamped number.
  EXPECT_EQ(SF::cleanStringToInt("99999999999999999999"), 0);
  // 7123.456 has no exact binary form, so the comparison allows for a few units in the last place.
  EXPECT_DOUBLE_EQ(SF::formatIndex4k(7123456), 7123.456);
}

TEST(StringFormatters, LotsAtTheDefaultLotSize) {
  // ASSERT ends the test here if a controller was left registered, since the expected texts below
  // are worked out with 100 shares to a lot.
  ASSERT_EQ(SF::getLots(), 100);  // nothing registered yet
  // formatCurrencyForLot shows an amount only if it is a whole number of lots: 1,234,500 gives
  // 12,345, but one share more gives 0. formatCurrencyForLot2 keeps the fraction and drops
  // trailing zeros, so 150 is 1.5 and 1,200 is 12.
  check({
      {"whole lots", SF::formatCurrencyForLot(1234500), "12,345"},
      {"negative whole lots", SF::formatCurrencyForLot(-1234500), "-12,345"},
      {"zero", SF::formatCurrencyForLot(0), "0"},
      {"part lot", SF::formatCurrencyForLot(150), "0"},
      {"negative part lot", SF::formatCurrencyForLot(-150), "0"},
      {"less than a lot", SF::formatCurrencyForLot(99), "0"},
      {"one share over whole lots", SF::formatCurrencyForLot(1234501), "0"},
      {"one lot", SF::formatCurrencyForLot(100), "1"},
      {"lot2 150", SF::formatCurrencyForLot2(150), "1.5"},
      {"lot2 -150", SF::formatCurrencyForLot2(-150), "-1.5"},
      {"lot2 1,234,567", SF::formatCurrencyForLot2(1234567), "12,345.67"},
      {"lot2 1,200", SF::formatCurrencyForLot2(1200), "12"},
      {"lot2 rounds half up", SF::formatCurrencyForLot2(1), "0.01"},
      {"lot2 int64 min", SF::formatCurrencyForLot2(LLONG_MIN), "-92,233,720,368,547,758.08"},
  });
  // A missing amount counts as zero lots. The others cut toward zero: -1299 / 100 gives -12, where
  // rounding down would give -13.
  EXPECT_EQ(SF::formatIntLot(std::nullopt), 0);
  EXPECT_EQ(SF::formatIntLot(1299), 12);
  EXPECT_EQ(SF::formatIntLot(-1299), -12);
}

// Each block has its own guard, so one controller is removed before the next is registered.
TEST(StringFormatters, LotSizeFromTheParametersAndZeroNeverDivides) {
  {
    // The size is read at the time of the call: 100 shares, one whole lot by default, are now a
    // part of a 500 lot and give 0.
    LotSize lot(500);
    EXPECT_EQ(SF::getLots(), 500);
    check({
        {"lot 500 whole", SF::formatCurrencyForLot(1000), "2"},
        {"lot 500 part", SF::formatCurrencyForLot(750), "0"},
        {"lot 500 whole at the default", SF::formatCurrencyForLot(100), "0"},
    });
    EXPECT_EQ(SF::formatIntLot(999), 1);
  }
  {
    // Integer division by zero is undefined in C++, so a lot size of 0 has to be caught before
    // dividing; all three functions answer zero.
    LotSize lot(0);
    check({
        {"lot 0", SF::formatCurrencyForLot(1000), "0"},
        {"lot2 0", SF::formatCurrencyForLot2(-150), "0"},
    });
    EXPECT_EQ(SF::formatIntLot(1000), 0);
  }
  {
    // With one share to a lot the amount passes through unchanged, which takes LLONG_MIN through
    // the lot path, where taking an absolute value would overflow.
    LotSize lot(1);
    EXPECT_EQ(SF::formatCurrencyForLot(LLONG_MIN), "-9,223,372,036,854,775,808");
  }
}

// loginLot is a hook that supplies the flag and lot size of the user. No hook, or a false flag,
// gives empty text; otherwise the amount is divided by the lot size and shown with two decimals.
TEST(StringFormatters, LotsOfTheSignedInUser) {
  SF::loginLot = nullptr;
  EXPECT_EQ(SF::formatCurrencyBAGILOT(1500), "");
  // A user without a lot size gets 100: 1550 / 100 is 15.50.
  SF::loginLot = [] { return SF::LoginLot{true, std::nullopt}; };
  EXPECT_EQ(SF::formatCurrencyBAGILOT(1550), "15.50");
  SF::loginLot = [] { return SF::LoginLot{true, 500}; };
  EXPECT_EQ(SF::formatCurrencyBAGILOT(-125000), "-250.00");
  // A lot size of 0 is a value, not a missing one: it does not fall back to 100, and the result is
  // 0.00 without a division.
  SF::loginLot = [] { return SF::LoginLot{true, 0}; };
  EXPECT_EQ(SF::formatCurrencyBAGILOT(1500), "0.00");
  // The false flag wins although the lot size of 100 could be used.
  SF::loginLot = [] { return SF::LoginLot{false, 100}; };
  EXPECT_EQ(SF::formatCurrencyBAGILOT(1500), "");
  // The hook is static and would otherwise stay set for the tests that follow.
  SF::loginLot = nullptr;
}

// A rate of 25 is 25 / 10,000, or 0.25 percent, so the number shown is the rate divided by 100.
// Two decimals stay even for whole results, 100 giving 1.00%.
TEST(StringFormatters, FeeRatesInTenThousandthsAsPercent) {
  check({
      {"typical buy fee", SF::feeRatePercent(15), "0.15%"},
      {"typical sell fee", SF::feeRatePercent(25), "0.25%"},
      {"none", SF::feeRatePercent(0), "0.00%"},
      {"one percent", SF::feeRatePercent(100), "1.00%"},
      {"large, grouped", SF::feeRatePercent(12345678), "123,456.78%"},
      {"negative", SF::feeRatePercent(-5), "-0.05%"},
      {"lowest 64-bit", SF::feeRatePercent(std::numeric_limits<qint64>::min()), "-92,233,720,368,547,758.08%"},
  });
}

// Dates are split by their decimal digits: 20240105 gives year 2024, month 01, day 05. Times are
// added up, not just split: 95965 is 9 h 59 min 65 s and becomes 10:00:05, and hours do not wrap
// at 24. The answer for zero differs by function: formatDate gives empty text, dateAjaGarisMiring
// and formatTime a dash, dateTimeAJa 00:00:00.
TEST(StringFormatters, DatesAndTimes) {
  check({
      {"int2date 0", SF::formatInt2Date(qint64(0)), "-"},
      {"int2date nothing", SF::formatInt2Date(std::nullopt), "-"},
      {"int2date", SF::formatInt2Date(20240105), "2024/01/05"},
      {"int2date text", SF::formatInt2Date(QStringLiteral("20240315")), "2024/03/15"},
      {"int2date text not a number", SF::formatInt2Date(QStringLiteral("2024-03-15")), "-"},
      {"int2date negative", SF::formatInt2Date(-20240105), "-"},
      {"garis miring 0", SF::dateAjaGarisMiring(0), "-"},
      {"garis miring", SF::dateAjaGarisMiring(20241231), "2024/12/31"},
      {"formatDate 0", SF::formatDate(0), ""},
      {"formatDate", SF::formatDate(20240105), "2024/01/05"},
      {"formatDate year unpadded", SF::formatDate(990101), "99/01/01"},
      {"dateAja", SF::dateAja(20240105), "2024-01-05"},
      {"formatTime", SF::formatTime(93005), "09:30:05"},
      {"formatTime 0", SF::formatTime(0), "-"},
      {"formatTime nothing", SF::formatTime(std::nullopt), "-"},
      {"formatTime carries seconds", SF::formatTime(95965), "10:00:05"},
      {"formatTime past 24 hours", SF::formatTime(1000000), "100:00:00"},
      {"formatTime negative", SF::formatTime(-5), "-"},
      {"dateTimeAJa 0", SF::dateTimeAJa(0), "00:00:00"},
      {"dateTimeAJa", SF::dateTimeAJa(235959), "23:59:59"},
      {"dateTimeAJa negative", SF::dateTimeAJa(-10), "00:00:00"},
  });
  // Month, day, hour, minute and second are all below ten, so a missing zero pad would show in the
  // texts. As a number the leading zero of the hour is lost: 09:05:03 is 90503.
  const QDateTime t(QDate(2024, 3, 5), QTime(9, 5, 3));
  EXPECT_EQ(SF::formatDateyyyymmdd(t), "2024/03/05");
  EXPECT_EQ(SF::formatDateyyyymmddtoInt(t), 20240305);
  EXPECT_EQ(SF::formatDatetimetohhmmss(t), "09:05:03");
  EXPECT_EQ(SF::formatdatetimetoInt(t), 90503);
  EXPECT_EQ(SF::yyyymmddtoDatetime(20240305), QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
  // Month 13 is carried into the next year instead of being refused: 2024-13-01 becomes
  // 2025-01-01.
  EXPECT_EQ(SF::yyyymmddtoDatetime(20241301).date(), QDate(2025, 1, 1));
  // Zero stands for the present moment. The clock is read twice, once in the call and once here,
  // so a few seconds of difference are allowed.
  EXPECT_LE(std::abs(SF::yyyymmddtoDatetime(0).secsTo(QDateTime::currentDateTime())), 5);
  // The expected value is built from local midnight too, so the check holds in any time zone.
  EXPECT_EQ(SF::dateFormatertoINT("20240305"), QDateTime(QDate(2024, 3, 5), QTime(0, 0)).toMSecsSinceEpoch());
  EXPECT_EQ(SF::dateFormatertoINT("x"), 0);
  EXPECT_EQ(SF::dateFormatertoINT(""), 0);
}

// Board codes other than 0, 1 and 2 read ALL. formatBuySellAt names the opposite side of the book
// for a buy, the offer, and the bid for a sale or an amendment; level 0 has no suffix, and levels
// past 5 or below 0 give empty text. Repeated or outer spaces add no initials.
TEST(StringFormatters, BoardsOrdersAndNames) {
  check({
      {"board 0", SF::formatAllBoardInttoBoard(0), "RG"},
      {"board 1", SF::formatAllBoardInttoBoard(1), "TN"},
      {"board 2", SF::formatAllBoardInttoBoard(2), "NG"},
      {"board 7", SF::formatAllBoardInttoBoard(7), "ALL"},
      {"board -1", SF::formatAllBoardInttoBoard(-1), "ALL"},
      {"best offer", SF::formatBuySellAt(0, TypeTransaction::BUY), "Best Offer Price"},
      {"best offer +3", SF::formatBuySellAt(3, TypeTransaction::BUY), "Best Offer Price +3"},
      {"best bid +5", SF::formatBuySellAt(5, TypeTransaction::SELL), "Best Bid Price +5"},
      {"amend is bid", SF::formatBuySellAt(1, TypeTransaction::AMEND), "Best Bid Price +1"},
      {"level 6", SF::formatBuySellAt(6, TypeTransaction::BUY), ""},
      {"level -1", SF::formatBuySellAt(-1, TypeTransaction::BUY), ""},
      {"automatic after buy", SF::automaticorderName(TypeTransaction::BUY), "Automatic Sell"},
      {"automatic after sell", SF::automaticorderName(TypeTransaction::SELL), "Automatic Buy"},
      {"initials", SF::initialName("budi santoso"), "BS"},
      {"initials two spaces", SF::initialName("budi  santoso"), "BS"},
      {"initials empty", SF::initialName(""), ""},
      {"initials one", SF::initialName(" ani "), "A"},
  });
  // typeOrder is compared entry by entry, order included; the lists after it are pinned only by a
  // size or an end entry.
  EXPECT_EQ(SF::typeOrder, (QStringList{"Limit Order", "Market Order"}));
  EXPECT_EQ(SF::typeExpiryOrder.size(), 4);
  EXPECT_EQ(SF::statusGTCOrderList.last(), "RMS Rejected");
  EXPECT_EQ(SF::statusFundWithdrawTypes.first(), "Rejected");
}

TEST(StringFormatters, StockSubtitleThroughTheStockList) {
  SF::stockName = nullptr;
  EXPECT_EQ(SF::getStockSubtitle("BBCA"), "");
  // The hook answers an unknown code with a null QString. Qt treats null and empty strings as
  // equal in comparisons, so the XXXX check below accepts either.
  SF::stockName = [](const QString& code) { return code == "BBCA" ? QStringLiteral("Bank Central Asia Tbk.") : QString(); };
  EXPECT_EQ(SF::getStockSubtitle("BBCA"), "Bank Central Asia Tbk.");
  EXPECT_EQ(SF::getStockSubtitle("XXXX"), "");
  SF::stockName = nullptr;
}

// With no stockName hook the name comes from LocalStorage::stockListDB, so the hook is cleared
// first. A list that is not loaded, an unknown code and a stock without a name all give empty
// text.
TEST(StringFormatters, StockSubtitleFromTheStockListInMemory) {
  SF::stockName = nullptr;
  LocalStorage::stockListDB.reset();
  EXPECT_EQ(SF::getStockSubtitle("BBCA"), "");  // not loaded
  ListStockModel list;
  // stockMap is optional and must be given a map before the inserts below can reach through it.
  list.stockMap.emplace();
  list.stockMap->insert("BBCA", StockModel::make(QStringLiteral("BBCA"), QStringLiteral("Bank Central Asia Tbk."),
                                                 std::nullopt, std::nullopt, std::nullopt));
  list.stockMap->insert("NONM", StockModel::make(QStringLiteral("NONM"), std::nullopt, std::nullopt, std::nullopt,
                                                 std::nullopt));
  LocalStorage::stockListDB = list;
  EXPECT_EQ(SF::getStockSubtitle("BBCA"), "Bank Central Asia Tbk.");
  EXPECT_EQ(SF::getStockSubtitle("NONM"), "");  // no name
  EXPECT_EQ(SF::getStockSubtitle("XXXX"), "");
  // The list is shared by the process, so it is unloaded again for later tests.
  LocalStorage::stockListDB.reset();
}

// Live tables group figures by hand; the text must stay the en-US locale's,
// signs, the ends of 64 bits and every grouping boundary included.
TEST(NumberText, GroupedWritesWhatTheEnUsLocaleWrites) {
  // The locale is named outright, so the expected text does not depend on the settings of the
  // machine.
  const QLocale enUS(QLocale::English, QLocale::UnitedStates);
  // LLONG_MIN is listed by hand because the loop below adds -v for each v, and -LLONG_MIN would
  // overflow. LLONG_MIN + 1 is the lowest value whose negative still fits.
  std::vector<qint64> values = {0, LLONG_MAX, LLONG_MIN, LLONG_MIN + 1};
  // 10^18 is the largest power of ten in a signed 64-bit value, and 7 * 10^18 still fits below
  // about 9.22 * 10^18. An exponent of 19 would overflow.
  for (int exponent = 0; exponent <= 18; ++exponent) {
    qint64 p = 1;
    for (int i = 0; i < exponent; ++i) p *= 10;
    // The neighbours of each power lie on both sides of a change in length, such as 999, 1,000 and
    // 1,001, where a separator appears.
    for (qint64 v : {p - 1, p, p + 1, 7 * p}) values.insert(values.end(), {v, -v});
  }
  for (qint64 v : values) EXPECT_EQ(NumberText::grouped(v), enUS.toString(qlonglong(v))) << v;
}
