#pragma once
// Shared vocabulary: boards, order actions, subscription and master-data kinds.

#include <QString>

#include <array>
#include <optional>

namespace tiller {

enum class BoardEnum { ALL, RG, TN, NG };
namespace Board {
inline constexpr std::array<BoardEnum, 4> kAll{BoardEnum::ALL, BoardEnum::RG, BoardEnum::TN, BoardEnum::NG};
int code(BoardEnum b);                      // ALL -1, RG 0, TN 1, NG 2
QString name(BoardEnum b);                  // "ALL", "RG", "TN", "NG"
std::optional<BoardEnum> fromName(const QString& name);  // case-sensitive
std::optional<BoardEnum> fromCode(int code);
}  // namespace Board

enum class TypeTransaction { BUY, SELL, AMEND, WITHDRAW, CANCEL };
enum class BindType { BIND, UNBIND, REQUESTONLY };

enum class HashEnum {
  HashKeyData,
  StockData,
  BrokerData,
  IndexData,
  SectorData,
  FuturesData,
  OptionsData,
  PriceFractionsData,
  HolidaysData,
  SourceTagData,
  LotSize
};
namespace Hash {
inline constexpr std::array<HashEnum, 11> kAll{
    HashEnum::HashKeyData,  HashEnum::StockData,          HashEnum::BrokerData,   HashEnum::IndexData,
    HashEnum::SectorData,   HashEnum::FuturesData,        HashEnum::OptionsData,  HashEnum::PriceFractionsData,
    HashEnum::HolidaysData, HashEnum::SourceTagData,      HashEnum::LotSize};
int flag(HashEnum h);      // the kind's bit in the hash request mask and reply
QString name(HashEnum h);  // the identifier, the key of the stored hash map
std::optional<HashEnum> fromName(const QString& name);
std::optional<HashEnum> fromFlag(int flag);
}  // namespace Hash

enum class TextFormFieldType { all, price, volume, twoLen, threeLen, password, pin, url };
enum class SnackbarType { SUCCESS, FAILED, WARNING, INFO };
enum class MaxTypeEnum { MAXLIMIT, MAXCASH };
enum class ParameterRequest { PRICE, LOTSIZE, HOLIDAYS, SOURCETAG };
enum class TradingChartType { STOCK_ONLY, INDEX_ONLY };
enum class ButtonBoardType { OnlyRG, OnlyTN };
enum class ButtonType { primary };
enum class InputDirection { right };

// The text form of a value: the enumeration's name, a point and the value's
// name ("BoardEnum.RG", "TypeTransaction.BUY").
QString textForm(BoardEnum v);
QString textForm(TypeTransaction v);
QString textForm(BindType v);
QString textForm(HashEnum v);
QString textForm(TextFormFieldType v);
QString textForm(SnackbarType v);
QString textForm(MaxTypeEnum v);
QString textForm(ParameterRequest v);
QString textForm(TradingChartType v);
QString textForm(ButtonBoardType v);
QString textForm(ButtonType v);
QString textForm(InputDirection v);

namespace StockInstrument {
// "X_CALL" for the call-auction markers, "ACCEL" for the acceleration board, else "".
QString instrumentCode(const QString& instrument);
}

// The exchange's special-notation letters, in their published order.
struct StockNotation {
  const char* letter;
  const char* description;
};
const std::array<StockNotation, 17>& stockNotations();
std::optional<QString> stockNotation(const QString& letter);

}  // namespace tiller
