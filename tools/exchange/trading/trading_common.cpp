/*
 * Holds the date, stock, price and status checks of the trading handlers, with no state of its
 * own. A check returns 0 to pass or the very error code to send, so callers can hand the result on
 * as it is. Lot size and price steps come from the market universe.
 */
#include "exchange/trading/trading_common.h"

#include "core/base/enums.h"
#include "core/text/string_formatters.h"
#include "exchange/market_universe.h"
#include "exchange/session_handlers.h"

#include <QDate>
#include <QDateTime>

namespace tiller::exchange::Trading {

qint64 today() { return StringFormatters::formatDateyyyymmddtoInt(QDateTime::currentDateTime()); }
qint64 nowTime() { return StringFormatters::formatdatetimetoInt(QDateTime::currentDateTime()); }

// 20240229 splits into 2024, 2 and 29, which is a day; 20230229 is not.
bool isDate(qint64 d) { return QDate(int(d / 10000), int(d / 100 % 100), int(d % 100)).isValid(); }

quint16 checkStockAndVolume(const QString& stockCode, qint64 volume) {
  if (!MarketUniverse::instance().stock(stockCode)) return ErrorCodes::InvalidStockCode;
  if (volume <= 0 || volume % MarketUniverse::kLotSize != 0) return ErrorCodes::InvalidVolume;
  return 0;
}

// Numbers of the form yyyymmdd sort as dates do, so plain comparison is enough. A due date of
// today still passes.
quint16 checkDateRange(qint64 effectiveDate, qint64 dueDate) {
  if (!isDate(effectiveDate) || !isDate(dueDate) || effectiveDate > dueDate || dueDate < today())
    return ErrorCodes::InvalidDate;
  return 0;
}

// The step depends on the price itself, and prices below 1 are refused before it is looked up.
quint16 checkPrice(qint64 price) {
  if (price < 1 || price % MarketUniverse::priceFraction(price) != 0) return ErrorCodes::RejectedOrder;
  return 0;
}

quint16 notCancellable(int status) {
  switch (status) {
    case AdvancedOrderStatus::Open: return 0;
    case AdvancedOrderStatus::Done: return ErrorCodes::MatchedOrder;
    case AdvancedOrderStatus::Withdrawn: return ErrorCodes::WithdrawnOrder;
    default: return ErrorCodes::RejectedOrder;
  }
}

bool listed(int status, int filter) { return AdvancedListFilter::admits(filter, status); }

// The result points into the account records, so it must not be kept across a change to them.
const LinkedAccount* linkedAccount(const Accounts& accounts, const QString& accountId) {
  for (const UserRecord& u : accounts.users())
    for (const LinkedAccount& a : u.accounts)
      if (a.accountId == accountId) return &a;
  return nullptr;
}

QString boardName(int code) {
  const auto board = Board::fromCode(code);
  return board && *board != BoardEnum::ALL ? Board::name(*board) : QString();
}

}  // namespace tiller::exchange::Trading
