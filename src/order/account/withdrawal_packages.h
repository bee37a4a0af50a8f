#pragma once
// Cash withdrawal: its information (12), history (13), order (14) and
// cancel (15, whose reply is ignored). Replies go to the first open "Cash
// Withdraw" window and are dropped when none is open.

#include "core/model/account_records.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

namespace tiller {

class CashWithdrawWindow;

// Request builders: the common prefix, then the package's fields; each
// returns the finished, enciphered frame. A date outside the u32 range or
// a negative amount throws FormatError (the request is not sent).
QByteArray createRequestFundWithdrawInfoMessage(const QString& accountId, const QString& clientTag,
                                                const QString& loginId, const QString& pin);
// status: the filter's index, "Rejected" 0 .. "Canceled" 4, "All" 5.
QByteArray createFundWithdrawListMessage(const QString& accountId, const QString& clientTag, qint64 toDate,
                                         const QString& loginId, const QString& pin, qint64 fromDate, int status);
QByteArray createFundWithdrawMessage(const QString& accountId, const QString& clientTag, qint64 amount,
                                     qint64 transferDate, bool rtgs, const QString& loginId, const QString& pin);
QByteArray createFundWithdrawCancellationMessage(const QString& accountId, const QString& clientTag,
                                                 const QString& loginId, const QString& pin, qint64 transferId);

// Package 12. onGetController is the window look-up of all three decoders.
class FundWithdrawInfoPKG {
 public:
  static void onSuccess(const QByteArray& package);
  static void onFailed(int errorCode, const QString& message);
  static void onGetController(const std::function<void(CashWithdrawWindow&)>& action);
  static FundWithdrawInfoModel _decodeData(const QByteArray& package);
};

// Package 13: the history, newest first.
class FundWithdrawListPKG {
 public:
  static void onSuccess(const QByteArray& package);
  static void onFailed(const QString& message);
  // In wire order.
  static FundWithdrawList _decodeData(const QByteArray& package);
};

// Package 14: the transfer id of the new withdrawal.
class FundWithdrawOrderPKG {
 public:
  static void onSuccess(const QByteArray& package);
  static void onFailed(const QString& message);
  static qint64 _decodeData(const QByteArray& package);
};

// Newest submission first: by date, then time, both descending; rows of the
// same moment keep their order.
void sortWithdrawHistory(std::vector<ArrayFundWithdrawList>& rows);

}  // namespace tiller
