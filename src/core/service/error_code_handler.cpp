/*
 * Turns the error code of a refused package into a text and sends it to up to two places: the
 * handler installed for that package, then the failure snack bar. Handlers sit in one table for
 * the whole process, keyed by package id, so an install anywhere replaces what a later refusal
 * runs. Whether the snack bar follows depends on the package id alone, not on whether a handler
 * was found or what it did.
 */
#include "core/service/error_code_handler.h"

#include "core/base/global_variables.h"
#include "core/bridge/notification.h"

#include <map>

namespace tiller {

namespace {

// Built on the first call, so a handler can be installed even while other static objects are still
// being set up.
std::map<int, ErrorPopup::FailureHandler>& handlers() {
  static std::map<int, ErrorPopup::FailureHandler> h;
  return h;
}

}  // namespace

// Codes in the gaps of the table, such as 0, 16 to 21, 24, 26 and 32, get the default text, which
// holds a line break.
QString errorCodeMessage(int errorCode) {
  switch (errorCode) {
    case 1: return QStringLiteral("DB Error");
    case 2: return QStringLiteral("Record Not Found");
    case 3: return QStringLiteral("Account Expired");
    case 4: return QStringLiteral("Max Connection Reached");
    case 5: return QStringLiteral("Password / PIN Not Match");
    case 6: return QStringLiteral("Password / PIN Expired");
    case 7: return QStringLiteral("Error On execute Query");
    case 8: return QStringLiteral("Not enough Volume");
    case 9: return QStringLiteral("Not enough Trading Limit");
    case 10: return QStringLiteral("No Shares");
    case 11: return QStringLiteral("Rejected Order");
    case 12: return QStringLiteral("Amending Order");
    case 13: return QStringLiteral("Withdrawing Order");
    case 14: return QStringLiteral("Withdrawn Order");
    case 15: return QStringLiteral("Matched Order");
    case 22: return QStringLiteral("Account Suspended");
    case 23: return QStringLiteral("Margin Account only can trade marginable Stock");
    case 25: return QStringLiteral("Invalid Volume");
    case 27: return QStringLiteral("Potential Cross Order on Market");
    case 28: return QStringLiteral("Invalid Stock Code");
    case 29: return QStringLiteral("Syariah Account only can trade Syariah Stock");
    case 30: return QStringLiteral(" Password/PIN already Used Before");
    case 31: return QStringLiteral("You Activated Prevent Same Order, and you already place the same order before.");
    case 33: return QStringLiteral("Pin / Password Not Fulfill the Min Chars.");
    case 34: return QStringLiteral("Password Not Complex enough / PIN Must Numeric.");
    case 35: return QStringLiteral("System Currently on Daily Consolidation, Please try again later.");
    case 36: return QStringLiteral("Pin / Password cannot exceed 16 chars.");
    case 37: return QStringLiteral("System Currently on Mock Trading, Please try again later.");
    case 38: return QStringLiteral("No Connection, Order Rejected.");
    case 39: return QStringLiteral("Package Time Out, Package Request will be discarded.");
    case 40: return QStringLiteral("Condition Not Match");
    case 41: return QStringLiteral("Invalid Trading Session");
    case 42: return QStringLiteral("Panic Mode");
    case 43: return QStringLiteral("IP Blocked");
    case 44: return QStringLiteral("Potential Fraud Detected");
    case 45: return QStringLiteral("Account Inactive");
    case 46: return QStringLiteral("Max Retry for PIN / Password");
    case 47: return QStringLiteral("Term and Condition Need Approval.");
    case 48: return QStringLiteral("Amount input is less than Min Amount.");
    case 49: return QStringLiteral("Invalid Date.");
    case 50: return QStringLiteral("Not Enough Cash.");
    case 65535: return QStringLiteral("Unknown Error");
    default: return QStringLiteral("Unhandle Event\nPlease Contect Customer Sevice");
  }
}

void errorPackage(int errorCode, int packageId) {
  const QString message = errorCodeMessage(errorCode);
  // Leaves before the dispatch below, so for this code neither the package's handler nor the snack
  // bar runs.
  if (errorCode == ErrorCode::TermsApproval) {
    GlobalVariables::termsApprovalRequired.set(true);
    return;
  }
  ErrorPopup::handleErrorwithpackageId(packageId, errorCode, message);
}

// A listed package with no handler installed fails silently; a package not listed, such as 11,
// gets the snack bar even after its own handler has shown something.
bool ErrorPopup::showsGenericSnackbar(int packageId) {
  switch (packageId) {
    case 1:   // login: its handler shows "Login Failed"
    case 10:  // portfolio, cash withdrawal and exercise windows show their own
    case 12:
    case 13:
    case 14:
    case 17:
    case 18:
    case 19:
    case 20:
    case 27:  // balance of one stock: dropped without a trace
      return false;
    default:
      return true;
  }
}

void ErrorPopup::handleErrorwithpackageId(int packageId, int errorCode, const QString& message) {
  // Looks up with find, since operator[] would add an empty entry and make hasFailureHandler
  // answer true for a package nobody installed.
  auto it = handlers().find(packageId);
  if (it != handlers().end() && it->second) {
    // A copy: the handler may replace the table entry (log-out, tests).
    const FailureHandler handler = it->second;
    handler(errorCode, message);
  }
  if (showsGenericSnackbar(packageId)) NotificationPopup::snackbarFailed(message, kGenericTitle);
}

// One handler per package: a second install replaces the first. An empty function is stored too;
// it counts for hasFailureHandler but is skipped when an error comes.
void ErrorPopup::setFailureHandler(int packageId, FailureHandler handler) {
  handlers()[packageId] = std::move(handler);
}
void ErrorPopup::removeFailureHandler(int packageId) { handlers().erase(packageId); }
bool ErrorPopup::hasFailureHandler(int packageId) { return handlers().count(packageId) > 0; }

}  // namespace tiller
