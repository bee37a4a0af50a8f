/*
 * Takes each frame of the order channel from raw bytes to the handler of its package id.
 * readHeaderOrderInfo checks header, magic and status, opens the envelope and calls
 * handlePackageid, whose switch picks the handler. Exceptions thrown by handlers end in
 * readHeaderOrderInfo, so one bad package does not stop the frames after it.
 */
#include "order/order_reader.h"

#include "core/wire/codec_errors.h"
#include "core/wire/encoder_message.h"
#include "core/service/error_code_handler.h"
#include "core/bridge/notification.h"
#include "core/wire/package_envelope.h"
#include "order/account/account_packages.h"
#include "order/account/exercise_packages.h"
#include "order/account/withdrawal_packages.h"
#include "order/advanced/advanced_list_packages.h"
#include "order/advanced/advanced_packages.h"
#include "order/advanced/history_packages.h"
#include "order/balances/balance_packages.h"
#include "order/balances/speed_order_packages.h"
#include "order/order_packages.h"
#include "order/session_packages.h"

#include <QDebug>

namespace tiller {

namespace {

void snackbar(const char* message, const char* title) {
  NotificationPopup::snackbarSuccess(QString::fromLatin1(message), QString::fromLatin1(title));
}

// Ids that carry nothing for the terminal.
bool isIgnored(int id) {
  switch (id) {
    case 7: case 8: case 9: case 11: case 15: case 16:
    case 21: case 22: case 23: case 24: case 25: case 26: case 28:
    case 142: case 143: case 65535:
      // Being ignored only spares the id the log line; an unlisted id has no other effect either.
      return true;
    default:
      return false;
  }
}

}  // namespace

// Each case returns by itself, so only an id without a case gets past the switch. A new id needs
// its case here, and must not also rely on isIgnored, which is asked afterwards.
void DataProsesOrder::handlePackageid(const QByteArray& package, int packageId) {
  switch (packageId) {
    case 1: LoginOrderPkg::onSuccess(package); return;
    case 2: ValidatePinPKG::onSuccess(package); return;
    case 3: changepinnpasswordPKG(package); return;
    // Both ids share one layout and one handler.
    case 34:
    case 35: realtimeOrderlistPKG(package); return;
    case 36: tradedorderrealtimePKG(package); return;
    // The id alone is the message; the package is not read.
    case 64: loginorderreailtimePKG(); return;
    // The body is not read: arriving here is the success. The order window is told first, then the
    // snack bar is raised, which appears even when no order window is open.
    case 128:
      RequestOrderPKG::onSuccess();
      snackbar("Your order was successful", "SUCCESS ORDER");
      return;
    case 129:
      RequestOrderPKG::onSuccess();
      snackbar("Your request was successful", "SUCCESS AMEND");
      return;
    case 130:
      RequestOrderPKG::onSuccess();
      snackbar("Your order was successful", "SUCCESS WITHDRAW");
      return;
    case 131: orderListReq(package); return;
    case 132: tradeListReq(package); return;
    case 133: rejectedmessageorderPKG(package); return;
    // These four replies only raise a snack bar; no window is called.
    case 140: snackbar("Your Break order was successful", "SUCCESS ORDER"); return;
    case 141: snackbar("Your Trailing order was successful", "SUCCESS ORDER"); return;
    case 146: snackbar("Your Amending was successful", "SUCCESS AMEND"); return;
    case 147: snackbar("Your order has been successfully withdrawn", "SUCCESS WITHDRAW"); return;
    case 6: accountInfoPkg(package); return;
    case 10: PortfolioPkg::onSuccess(package); return;
    case 12: FundWithdrawInfoPKG::onSuccess(package); return;
    case 13: FundWithdrawListPKG::onSuccess(package); return;
    case 14: FundWithdrawOrderPKG::onSuccess(package); return;
    case 17: ExerciseRightWarrantInfoPKG::onSuccess(package); return;
    case 18: ExerciseRightWarrantListPKG::onSuccess(package); return;
    case 19: ExerciseRightWarrantOrderPKG::onSuccess(package); return;
    case 20: ExerciseRightWarrantCancelPKG::onSuccess(package); return;
    // Balances, the speed-order book, advanced orders and history.
    case 4: tradingLimitPKGorder(package); return;
    case 5: stockbalancPKG(package); return;
    case 27: singleStockBalancePKG(package); return;
    case 32: speedorderbookPKG(package); return;
    case 65: speedorderbookRealtimePKG(package); return;
    case 134: historicalOrderlistPKG(package); return;
    case 135: historicaltradeListReq(package); return;
    // Unlike 128 to 130, the snack bar comes before the callback here.
    case 136:
      snackbar("Your GTC order was successful", "SUCCESS ORDER");
      RequestGTCOrderPKG::onSuccess();
      return;
    case 137:
      snackbar("Your GTC order has been successfully canceled", "SUCCESS CANCEL");
      RequestGTCOrderPKG::onSuccess();
      return;
    case 138: gtcorderListReq(package); return;
    case 144: breakOrderListReq(package); return;
    case 145: trailingOrderListReq(package); return;
    default: break;
  }
  if (isIgnored(packageId)) return;
  qInfo().noquote() << QStringLiteral("DATA DENGAN: ROUTING_KEY: , ORDER_ID: %1 TIDAK ADA").arg(packageId);
}

// The order of the checks matters: the status is looked at only after the magic matches, and the
// envelope is opened only once the status lets the frame pass.
void readHeaderOrderInfo(const QByteArray& frame) {
  const auto header = PackageHeader::read(frame);
  if (!header) return;
  // Only a frame of ours may raise an error or anything else.
  if (header->magic != EncoderMessage::kMagic) return;
  // A status of 0 goes straight on. The terms-approval code is reported and the frame is still
  // handled as a reply; every other code is reported and ends here.
  if (header->status != 0) {
    errorPackage(header->status, header->packageId);
    if (header->status != ErrorCode::TermsApproval) return;
  }
  // An empty result means the envelope could not be received, and the frame is dropped without a
  // log line.
  const auto package = PackageEnvelope::receive(frame, PackageChannel::Order);
  if (!package) return;
  // RangeError has its own handler ahead of the general one to stay silent, while other standard
  // exceptions are logged with the package id.
  try {
    DataProsesOrder::handlePackageid(*package, header->packageId);
  } catch (const RangeError&) {
    // Shorter than its layout: dropped, the next frame is read as usual.
  } catch (const std::exception& e) {
    qWarning().noquote() << "Order package" << header->packageId << "dropped:" << e.what();
  }
}

}  // namespace tiller
