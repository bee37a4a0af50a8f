/*
 * Builds the bytes of requests for master data, watchlist groups, window templates, daily charts
 * and rankings. A builder joins its encoded fields into one body and gives it to buildPlainPackage
 * with the package number. The fields carry no names on the wire, so their order and widths are
 * the format, and a change in either must match what the server reads. Nothing is sent or
 * remembered here; the caller gets the finished package.
 */
#include "market/one_shot_requests.h"

#include "core/wire/codec_errors.h"
#include "core/wire/encoder_message.h"
#include "core/text/string_formatters.h"

namespace tiller {

using E = EncoderMessage;

namespace {

// The master-data numbers are declared again as kPackage constants in master_data_packages.h, and
// 46 and 55 in ranking_packages.h, so a change here has to be made there too.
constexpr int kStockList = 3, kIndexList = 4, kBrokerList = 5, kIndexMembers = 6, kHashKeys = 14, kSectorList = 15;
constexpr int kStockGroups = 35, kStockGroupMembers = 36, kStockGroupSave = 37;
constexpr int kDailyChart = 38, kDailyIndexChart = 42, kStockRanking = 46, kParameters = 47;
constexpr int kTemplateNames = 51, kTemplateWindows = 52, kBrokerRanking = 55;
// A mask with the nine lowest bits set: 1 + 2 + 4 and so on up to 256.
constexpr int kAllHashedTables = 511;
constexpr int kChartDays = 60;

QByteArray tagOnly(int packageId, const QString& clientTag) {
  return E::buildPlainPackage(packageId, E::encodeStringField(clientTag));
}

// Writes the number of texts first, since no end mark follows the last one; an empty list is the
// count 0 alone.
QByteArray textList(const QStringList& texts) {
  QByteArray out = E::encodeLengthList(texts.size());
  for (const QString& t : texts) out += E::encodeStringField(t);
  return out;
}

// The slashes are taken out of a copy, because remove changes the string it is called on:
// 2024/03/05 is passed on as 20240305, and a date already in that form goes through unchanged.
QByteArray date(const QString& text) { return E::set32(QString(text).remove(QLatin1Char('/'))); }

}  // namespace

QByteArray createStocklistRequest(const QString& clientTag) { return tagOnly(kStockList, clientTag); }
QByteArray createIndexListRequest(const QString& clientTag) { return tagOnly(kIndexList, clientTag); }
QByteArray createbrokerListRequest(const QString& clientTag) { return tagOnly(kBrokerList, clientTag); }
QByteArray createSectorlistRequest(const QString& clientTag) { return tagOnly(kSectorList, clientTag); }

QByteArray creatememberofIndexListRequest(const QString& clientTag, const QString& indexCode) {
  return E::buildPlainPackage(kIndexMembers, E::encodeStringField(clientTag) + E::encodeStringField(indexCode));
}

QByteArray createHashKeyMessage(const QString& clientTag) {
  return E::buildPlainPackage(kHashKeys, E::encodeStringField(clientTag) + E::set32(kAllHashedTables));
}

// There is no default label, so a compiler that checks enum switches can point out a new type
// without a number; 0 is left for a value outside the four cases. Replies are mapped back by
// parameterFromWire, so both directions must agree.
int parameterWireType(ParameterRequest type) {
  switch (type) {
    case ParameterRequest::PRICE: return 2;
    case ParameterRequest::LOTSIZE: return 1;
    case ParameterRequest::HOLIDAYS: return 4;
    case ParameterRequest::SOURCETAG: return 8;
  }
  return 0;
}

QByteArray createParameterRequest(const QString& clientTag, ParameterRequest type) {
  return E::buildPlainPackage(kParameters, E::encodeStringField(clientTag) + E::set32(parameterWireType(type)));
}

QByteArray createStockGroupListNameRequest(const QString& clientTag, const QString& loginId) {
  return E::buildPlainPackage(kStockGroups, E::encodeStringField(clientTag) + E::encodeStringField(loginId));
}

// The login id is written before the group names although it is the last parameter.
QByteArray createRequestStockGroupListMember(const QString& clientTag, const QStringList& groupNames,
                                             const QString& loginId) {
  return E::buildPlainPackage(kStockGroupMembers,
                              E::encodeStringField(clientTag) + E::encodeStringField(loginId) + textList(groupNames));
}

// Writes the group count, then for each group its name, a default flag and its own counted codes.
// With default B and the groups A (X, Y) and B (empty), the part after the login id reads 2, A, 0,
// 2, X, Y, B, 1, 0. The flag comes from an exact name comparison, so a default name that matches
// no group leaves the flags at 0.
QByteArray createRequestUpdateStockGroupListMember(const QString& clientTag, const QString& defaultGroupName,
                                                   const QString& loginId, const StockGroups& groups) {
  QByteArray body = E::encodeStringField(clientTag) + E::encodeStringField(loginId) + E::encodeLengthList(qint64(groups.size()));
  for (const auto& [name, codes] : groups)
    body += E::encodeStringField(name) + E::encode1bytebool(name == defaultGroupName) + textList(codes);
  return E::buildPlainPackage(kStockGroupSave, body);
}

QByteArray createTemplateGroupListMessage(const QString& clientTag, const QString& loginId) {
  return E::buildPlainPackage(kTemplateNames, E::encodeStringField(clientTag) + E::encodeStringField(loginId));
}

QByteArray createTemplateGroupListMembersMessage(const QString& clientTag, const QStringList& templateNames,
                                                 const QString& loginId) {
  return E::buildPlainPackage(kTemplateWindows, E::encodeStringField(clientTag) + E::encodeStringField(loginId) +
                                                    textList(templateNames));
}

// The parameters are not in wire order: the stock code is written before the board. Three of them
// are plain strings, so a call with two swapped still compiles.
QByteArray createDailyChartDataRequest(const QString& board, const QString& clientTag, qint64 number,
                                       const QString& stockCode) {
  if (stockCode.isEmpty() || board.isEmpty()) throw FormatError("Daily chart request without a stock or board");
  return E::buildPlainPackage(kDailyChart, E::encodeStringField(clientTag) + E::encodeStringField(stockCode) +
                                               E::encodeString(board) + E::encode1byte(0) + E::set32(number) +
                                               E::set32(kChartDays));
}

// Ends like the stock chart request, but no board stands between the code and the zero byte.
QByteArray createDailyIndexChartDataRequest(const QString& clientTag, const QString& indexCode, qint64 number) {
  return E::buildPlainPackage(kDailyIndexChart, E::encodeStringField(clientTag) + E::encodeStringField(indexCode) +
                                                    E::encode1byte(0) + E::set32(number) + E::set32(kChartDays));
}

QByteArray createBrokerRankingMessage(const QString& clientTag, const QString& fromDate, const QString& board,
                                      int rankingType, int sortCode, const QString& stockCode,
                                      const QString& toDate) {
  QByteArray body = E::encodeStringField(clientTag) + E::encode1byte(rankingType) + E::encode1byte(sortCode) +
                    date(fromDate) + date(toDate);
  // For type 0 the body ends with the dates, and board and stock code are ignored. For type 1
  // without a board the stock code follows the dates directly, with no placeholder byte.
  if (rankingType == 1) {
    if (stockCode.isEmpty()) throw FormatError("Broker ranking of a stock without the stock");
    if (!board.isEmpty()) body += E::encode1byte(StringFormatters::formatAllBoardBoardtoInt(board));
    body += E::encodeStringField(stockCode);
  }
  return E::buildPlainPackage(kBrokerRanking, body);
}

QByteArray createStockRankingtRequest(const QString& clientTag, int rankingType) {
  return E::buildPlainPackage(kStockRanking, E::encodeStringField(clientTag) + E::encode1byte(0) +
                                                 E::encode1byte(rankingType) + E::set32(12));
}

}  // namespace tiller
