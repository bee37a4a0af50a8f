#pragma once
// Refusals on the order channel: a frame whose header carries a non-zero
// error code. The code becomes a fixed text, which goes to the failure
// handler of the refused package and/or a failure snack bar. Code 47 only
// raises GlobalVariables::termsApprovalRequired; its frame is then decoded
// like a successful one.
//
// The failure handlers belong to the libraries that decode the packages
// (order and market); each installs its own with setFailureHandler, so the
// core knows the table of snack bars but none of the decoders.

#include <QString>

#include <functional>

namespace tiller {

namespace ErrorCode {
inline constexpr int TermsApproval = 47;
}

// The fixed text of an error code; the default text for codes outside the table.
QString errorCodeMessage(int errorCode);

// The order reader's report of a refused frame (errorCode != 0).
void errorPackage(int errorCode, int packageId);

class ErrorPopup {
 public:
  inline static const QString kGenericTitle = QStringLiteral("Failed");
  using FailureHandler = std::function<void(int errorCode, const QString& message)>;

  // Runs the package's failure handler (when installed), then the generic
  // failure snack bar (message, "Failed") where the package has one.
  static void handleErrorwithpackageId(int packageId, int errorCode, const QString& message);

  // Whether an error on this package ends in the generic snack bar.
  static bool showsGenericSnackbar(int packageId);

  static void setFailureHandler(int packageId, FailureHandler handler);
  static void removeFailureHandler(int packageId);
  static bool hasFailureHandler(int packageId);
};

}  // namespace tiller
