/*
 * Translates the shared enumerations to and from numbers and texts, and looks up instrument
 * markers and notation letters. For boards and hash kinds, code(), flag() and name() hold the
 * mapping, and the reverse look-ups scan kAll through them, so both directions agree. The other
 * enumerations have only a text form, taken from tables indexed by the enumerator's position.
 * Nothing here changes state once the constant tables are built.
 */
#include "core/base/enums.h"

namespace tiller {

namespace Board {
int code(BoardEnum b) {
  switch (b) {
    case BoardEnum::ALL: return -1;
    case BoardEnum::RG: return 0;
    case BoardEnum::TN: return 1;
    case BoardEnum::NG: return 2;
  }
  // Only a value cast from outside the enumeration gets here; it reads as ALL.
  return -1;
}
QString name(BoardEnum b) {
  switch (b) {
    case BoardEnum::ALL: return QStringLiteral("ALL");
    case BoardEnum::RG: return QStringLiteral("RG");
    case BoardEnum::TN: return QStringLiteral("TN");
    case BoardEnum::NG: return QStringLiteral("NG");
  }
  return {};
}
// Scans kAll, so a new board is found only once it is listed there as well as in name().
std::optional<BoardEnum> fromName(const QString& n) {
  for (auto b : kAll)
    if (name(b) == n) return b;
  return std::nullopt;
}
// -1 gives ALL and 2 gives NG, while 3 matches no board and gives nothing.
std::optional<BoardEnum> fromCode(int c) {
  for (auto b : kAll)
    if (code(b) == c) return b;
  return std::nullopt;
}
}  // namespace Board

namespace Hash {
// Kinds other than HashKeyData are distinct powers of two, so they can be combined: StockData and
// IndexData make 1 | 4 = 5. HashKeyData is 0 and leaves no trace in such a mask.
int flag(HashEnum h) {
  switch (h) {
    case HashEnum::HashKeyData: return 0;
    case HashEnum::StockData: return 1;
    case HashEnum::BrokerData: return 2;
    case HashEnum::IndexData: return 4;
    case HashEnum::SectorData: return 8;
    case HashEnum::FuturesData: return 16;
    case HashEnum::OptionsData: return 32;
    case HashEnum::PriceFractionsData: return 64;
    case HashEnum::HolidaysData: return 128;
    case HashEnum::SourceTagData: return 256;
    case HashEnum::LotSize: return 512;
  }
  // The same number as HashKeyData, so a caller cannot tell the two apart.
  return 0;
}
QString name(HashEnum h) {
  switch (h) {
    case HashEnum::HashKeyData: return QStringLiteral("HashKeyData");
    case HashEnum::StockData: return QStringLiteral("StockData");
    case HashEnum::BrokerData: return QStringLiteral("BrokerData");
    case HashEnum::IndexData: return QStringLiteral("IndexData");
    case HashEnum::SectorData: return QStringLiteral("SectorData");
    case HashEnum::FuturesData: return QStringLiteral("FuturesData");
    case HashEnum::OptionsData: return QStringLiteral("OptionsData");
    case HashEnum::PriceFractionsData: return QStringLiteral("PriceFractionsData");
    case HashEnum::HolidaysData: return QStringLiteral("HolidaysData");
    case HashEnum::SourceTagData: return QStringLiteral("SourceTagData");
    case HashEnum::LotSize: return QStringLiteral("LotSize");
  }
  return {};
}
std::optional<HashEnum> fromName(const QString& n) {
  for (auto h : kAll)
    if (name(h) == n) return h;
  return std::nullopt;
}
// Takes one flag, not a mask: 4 gives IndexData, 5 gives nothing, and 0 gives HashKeyData. A mask
// has to be split into its bits first.
std::optional<HashEnum> fromFlag(int f) {
  for (auto h : kAll)
    if (flag(h) == f) return h;
  return std::nullopt;
}
}  // namespace Hash

namespace {
// N comes from the array, so the bound check follows each table's length. Index 1 with the
// BindType names gives "BindType.UNBIND"; an index outside gives "BindType." with nothing after
// the point.
template <size_t N>
QString form(const char* enumName, const char* const (&names)[N], int index) {
  const char* value = index >= 0 && size_t(index) < N ? names[index] : "";
  return QLatin1String(enumName) + QLatin1Char('.') + QLatin1String(value);
}
}  // namespace

QString textForm(BoardEnum v) { return QStringLiteral("BoardEnum.") + Board::name(v); }
QString textForm(TypeTransaction v) {
  // The order must follow the enumerators in enums.h, since int(v) is the index; inserting a name
  // in the middle of only one side shifts the later ones silently. The same holds for the tables
  // below.
  static const char* const n[] = {"BUY", "SELL", "AMEND", "WITHDRAW", "CANCEL"};
  return form("TypeTransaction", n, int(v));
}
QString textForm(BindType v) {
  static const char* const n[] = {"BIND", "UNBIND", "REQUESTONLY"};
  return form("BindType", n, int(v));
}
QString textForm(HashEnum v) { return QStringLiteral("HashEnum.") + Hash::name(v); }
QString textForm(TextFormFieldType v) {
  static const char* const n[] = {"all", "price", "volume", "twoLen", "threeLen", "password", "pin", "url"};
  return form("TextFormFieldType", n, int(v));
}
QString textForm(SnackbarType v) {
  static const char* const n[] = {"SUCCESS", "FAILED", "WARNING", "INFO"};
  return form("SnackbarType", n, int(v));
}
QString textForm(MaxTypeEnum v) {
  static const char* const n[] = {"MAXLIMIT", "MAXCASH"};
  return form("MaxTypeEnum", n, int(v));
}
QString textForm(ParameterRequest v) {
  static const char* const n[] = {"PRICE", "LOTSIZE", "HOLIDAYS", "SOURCETAG"};
  return form("ParameterRequest", n, int(v));
}
QString textForm(TradingChartType v) {
  static const char* const n[] = {"STOCK_ONLY", "INDEX_ONLY"};
  return form("TradingChartType", n, int(v));
}
QString textForm(ButtonBoardType v) {
  static const char* const n[] = {"OnlyRG", "OnlyTN"};
  return form("ButtonBoardType", n, int(v));
}
QString textForm(ButtonType v) {
  static const char* const n[] = {"primary"};
  return form("ButtonType", n, int(v));
}
QString textForm(InputDirection v) {
  static const char* const n[] = {"right"};
  return form("InputDirection", n, int(v));
}

namespace StockInstrument {
// Searches case-sensitively anywhere in the text, call-auction markers first: a text holding both
// "WARI_CALL" and "ACCEL" gives "X_CALL".
QString instrumentCode(const QString& instrument) {
  for (const char* marker : {"WATCH_CALL", "WARI_CALL", "RGHI_CALL"})
    if (instrument.contains(QLatin1String(marker))) return QStringLiteral("X_CALL");
  if (instrument.contains(QLatin1String("ACCEL"))) return QStringLiteral("ACCEL");
  return {};
}
}  // namespace StockInstrument

// The table is built on the first call and kept until the program ends, so the returned reference
// stays valid. The array size is part of the type: adding a row means raising 17 here and in the
// header.
const std::array<StockNotation, 17>& stockNotations() {
  static const std::array<StockNotation, 17> table{{
      {"A", "Adverse opinion of the financial report from Public Accountant"},
      {"B", "Bankruptcy filing against the company"},
      {"C", "Lawsuit against Listed Company, its subsidiary, and/or member of Board of Directors and Board of "
            "Commissioners of Listed Company which has Material impact"},
      {"D", "Disclaimer opinion of the financial report from Public Accountant"},
      {"E", "Latest financial report showing negative equity"},
      {"F", "Administrative sanction from OJK due to minor offense"},
      {"G", "Administrative sanction from OJK due to serious offense"},
      {"I", "Listed Company has not submitted its periodic report on the use of public offering funds"},
      {"K", "Stock Listed under New Economy Board, with Multiple Voting Shares (MVS)"},
      {"L", "Late submission of financial report"},
      {"M", "Moratorioum of debt payment"},
      {"N", "Stock Listed under New Economy Board, without Multiple Voting Shares (MVS)"},
      {"V", "Listed Company is an Issuer with Multiple Voting Shares Structure"},
      {"X", "Securities in Special Monitoring"},
      {"S", "Latest financial report showing no sales"},
      {"Q", "Restriction of business activity of Listed Company and/or its subsidiary by regulator"},
      {"Y", "Listed Company has not held Annual General Meeting of Shareholders until 6 (six) months after the "
            "end of previous year"},
  }};
  return table;
}

// Compares the whole text and its case, so "A" matches while "a", "AB" and an empty text give
// nothing.
std::optional<QString> stockNotation(const QString& letter) {
  for (const auto& n : stockNotations())
    if (letter == QLatin1String(n.letter)) return QString::fromUtf8(n.description);
  return std::nullopt;
}

}  // namespace tiller
