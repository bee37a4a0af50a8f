#pragma once
// Builders of the one-shot market requests: each asks once and gets one
// reply. Complete packages (plain header, client tag first in the body).
// Builders throw FormatError for an input they cannot write, so nothing
// half-made is sent.

#include "core/base/enums.h"
#include "core/model/stock_group_model.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace tiller {

// Master data: packages 3, 4, 5, 6, 14, 15 and 47.
QByteArray createStocklistRequest(const QString& clientTag);
QByteArray createIndexListRequest(const QString& clientTag);
QByteArray createbrokerListRequest(const QString& clientTag);
QByteArray creatememberofIndexListRequest(const QString& clientTag, const QString& indexCode);
QByteArray createSectorlistRequest(const QString& clientTag);
// The table mask 511 asks for the nine tables from the stocks to the source tags.
QByteArray createHashKeyMessage(const QString& clientTag);
// Wire types: PRICE 2, LOTSIZE 1, HOLIDAYS 4, SOURCETAG 8.
int parameterWireType(ParameterRequest type);
QByteArray createParameterRequest(const QString& clientTag, ParameterRequest type);

// Watchlist groups: packages 35, 36 and 37. Groups keep their order.
using StockGroups = StockGroupMap;
QByteArray createStockGroupListNameRequest(const QString& clientTag, const QString& loginId);
QByteArray createRequestStockGroupListMember(const QString& clientTag, const QStringList& groupNames,
                                             const QString& loginId);
QByteArray createRequestUpdateStockGroupListMember(const QString& clientTag, const QString& defaultGroupName,
                                                   const QString& loginId, const StockGroups& groups);

// Window templates: packages 51 and 52 (names as the server stores them).
QByteArray createTemplateGroupListMessage(const QString& clientTag, const QString& loginId);
QByteArray createTemplateGroupListMembersMessage(const QString& clientTag, const QStringList& templateNames,
                                                 const QString& loginId);

// Daily charts: packages 38 (stock) and 42 (index); the windows send number 0.
QByteArray createDailyChartDataRequest(const QString& board, const QString& clientTag, qint64 number,
                                       const QString& stockCode);
QByteArray createDailyIndexChartDataRequest(const QString& clientTag, const QString& indexCode, qint64 number);

// Rankings: package 55 (brokers; type 0 all, 1 of one stock) and 46 (stocks:
// 1 "Top Active", 8 "Top Gainer", 6 "Top Losser"). Dates are yyyymmdd, with
// or without slashes (yyyy/MM/dd). Board and stock code count for type 1
// only; the board byte is written when a board is given.
QByteArray createBrokerRankingMessage(const QString& clientTag, const QString& fromDate, const QString& board,
                                      int rankingType, int sortCode, const QString& stockCode,
                                      const QString& toDate);
QByteArray createStockRankingtRequest(const QString& clientTag, int rankingType);

}  // namespace tiller
