#pragma once
// Account information (6) and portfolio (10). Neither reply is stored: each
// goes to the first open "Account Info" or "Portfolio" window and is dropped
// when none is open.

#include "core/model/account_records.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace tiller {

class PortfolioWindow;

// Both requests carry the common prefix and nothing else; each returns the
// finished, enciphered frame.
QByteArray createRequestAccountInfoMessageOrder(const QString& accountId, const QString& clientTag,
                                                const QString& loginId, const QString& pin);
QByteArray createRequestPortfolioMessageOrder(const QString& accountId, const QString& clientTag,
                                              const QString& loginId, const QString& pin);

// Package 6: decodes the record and hands it to the first open "Account
// Info" window. Throws RangeError on a short package (nothing is handed on).
AccountInfoModel accountInfoPkg(const QByteArray& package);
AccountInfoModel decodeAccountInfo(const QByteArray& package);

// Package 10.
class PortfolioPkg {
 public:
  static void onSuccess(const QByteArray& package);
  // The error path's text, for the window's own "Request Failed".
  static void onFailed(const QString& message);
  static void onGetController(const std::function<void(PortfolioWindow&)>& action);
  // Throws RangeError on a short package.
  static PortfolioModel _decodeData(const QByteArray& package);
};

// The failure handlers of 10, 12, 13, 14 and 17 to 20 (ErrorPopup).
void installAccountFailureHandlers();

}  // namespace tiller
