/*
 * Handles listing, ordering and cancelling the exercise of rights and warrants, from the request
 * frame to the window that shows the result. Each request is the common prefix, to which an order
 * adds stock, date and shares and a cancel adds a transaction id. Each reply is decoded first and
 * then given to the first open window through onGetController. Order and cancel replies have the
 * same form, a head and an id, and differ only in the window method they call.
 */
#include "order/account/exercise_packages.h"

#include "core/wire/encoder_message.h"
#include "order/account/account_wire.h"
#include "order/order_prefix.h"
#include "order/reply_rows.h"
#include "order/window_handlers.h"

namespace tiller {

namespace {

using E = EncoderMessage;
using W = ExerciseRightWarrantWindow;
using namespace AccountWire;

// installAccountFailureHandlers registers the failure handlers under the same four numbers written
// out, so a change here needs one there.
constexpr int kInfo = 17;
constexpr int kList = 18;
constexpr int kOrder = 19;
constexpr int kCancel = 20;

// Behind the stock code a row has 4 + 8 + 4 * 4 = 28 bytes. The text in front varies in length, so
// rows have no common size.
ArrayExerciseRightWarrantInfo readRight(ByteToObject& r) {
  ArrayExerciseRightWarrantInfo i;
  i.stockCode = r.readString();
  i.exercisePrice = r.encrypt4();
  i.volumeBalance = r.encrypt8();
  i.oldShares = r.encrypt4();
  i.newShares = r.encrypt4();
  i.dateBegin = r.encrypt4();
  i.dateEnd = r.encrypt4();
  return i;
}

ArrayExerciseRightWarrantList readRequest(ByteToObject& r) {
  ArrayExerciseRightWarrantList e;
  // This id is what a cancel request sends back to name the entry.
  e.transactionId = r.encrypt8();
  e.subsDate = r.encrypt4();
  e.subsTime = r.encrypt4();
  e.exerciseDate = r.encrypt4();
  e.executedDate = r.encrypt4();
  e.stockCode = r.readString();
  e.exercisePrice = r.encrypt4();
  e.exerciseQty = r.encrypt8();
  e.exerciseAmount = r.encrypt8();
  e.exerciseFee = r.encrypt4();
  // Lies directly before the status; if it were not read, its value would be taken for the status
  // and the texts behind would shift by one byte.
  r.encrypt1();  // not used
  e.status = r.encrypt1();
  e.inputBy = r.readString();
  e.message = r.readString();
  return e;
}

// Keeps the parameter order of the builders below and puts the values into the order
// OrderPrefix::common expects, so the swap is made in one place.
QByteArray prefix(const QString& accountId, const QString& clientTag, const QString& loginId, const QString& pin) {
  return OrderPrefix::common(loginId, pin, accountId, clientTag);
}

}  // namespace

QByteArray createRequestExerciseRightWarrantInfoMessage(const QString& accountId, const QString& clientTag,
                                                        const QString& loginId, const QString& pin) {
  return finishOrderRequest(kInfo, prefix(accountId, clientTag, loginId, pin));
}

QByteArray createRequestExerciseRightWarrantListMessage(const QString& accountId, const QString& clientTag,
                                                        const QString& loginId, const QString& pin) {
  return finishOrderRequest(kList, prefix(accountId, clientTag, loginId, pin));
}

QByteArray createRequestExerciseRightWarrantOrderMessage(const QString& accountId, const QString& clientTag,
                                                         qint64 date, qint64 shares, const QString& loginId,
                                                         const QString& pin, const QString& stockCode) {
  // On the wire the stock code comes before date and shares, unlike in the parameter list. date32
  // and quantity64 throw FormatError for a value out of range, before finishOrderRequest is
  // reached, so no frame results. Example: -1 shares throws.
  const QByteArray body =
      prefix(accountId, clientTag, loginId, pin) + OrderPrefix::str(stockCode) + date32(date) + quantity64(shares);
  return finishOrderRequest(kOrder, body);
}

// The id gets no range check, unlike the shares of an order: it was read as a signed number, and
// quantity64 would refuse a negative one.
QByteArray createRequestExerciseRightWarrantCancelMessage(const QString& accountId, const QString& clientTag,
                                                          qint64 transactionId, const QString& loginId,
                                                          const QString& pin) {
  // The id as the list gave it: the same eight bytes go back.
  return finishOrderRequest(kCancel, prefix(accountId, clientTag, loginId, pin) + E::set64(transactionId));
}

ExerciseRightWarrantInfo ExerciseRightWarrantInfoPKG::_decodeData(const QByteArray& package) {
  ByteToObject r(package, E::kHeaderSize);
  ExerciseRightWarrantInfo info;
  // Three dates with their cash amounts follow the head, 4 + 8 = 12 bytes each.
  info.accountId = readHeadAccount(r);
  info.cashDate1 = r.encrypt4();
  info.cashAmount1 = r.encrypt8();
  info.cashDate2 = r.encrypt4();
  info.cashAmount2 = r.encrypt8();
  info.cashDate3 = r.encrypt4();
  info.cashAmount3 = r.encrypt8();
  // Both reads are needed to reach the list, which would otherwise be read from 12 bytes too
  // early.
  r.encrypt4();  // a fourth day and its cash, not used
  r.encrypt8();
  info.list = ReplyRows::readRows<ArrayExerciseRightWarrantInfo>(r, readRight);
  return info;
}

ExerciseRightWarrantList ExerciseRightWarrantListPKG::_decodeData(const QByteArray& package) {
  ByteToObject r(package, E::kHeaderSize);
  ExerciseRightWarrantList list;
  list.accountId = readHeadAccount(r);
  list.list = ReplyRows::readRows<ArrayExerciseRightWarrantList>(r, readRequest);
  return list;
}

// Order and cancel share readId, which passes over the three head texts and returns the number
// behind them.
qint64 ExerciseRightWarrantOrderPKG::_decodeData(const QByteArray& package) { return readId(package); }
qint64 ExerciseRightWarrantCancelPKG::_decodeData(const QByteArray& package) { return readId(package); }

// All four classes look for the same window type, so whichever window is first open receives every
// kind of reply. With none open the action is not run.
void ExerciseRightWarrantInfoPKG::onGetController(const ExerciseWindowAction& action) { withWindow<W>(action); }
void ExerciseRightWarrantListPKG::onGetController(const ExerciseWindowAction& action) { withWindow<W>(action); }
void ExerciseRightWarrantOrderPKG::onGetController(const ExerciseWindowAction& action) { withWindow<W>(action); }
void ExerciseRightWarrantCancelPKG::onGetController(const ExerciseWindowAction& action) { withWindow<W>(action); }

void ExerciseRightWarrantInfoPKG::onSuccess(const QByteArray& package) {
  const ExerciseRightWarrantInfo info = _decodeData(package);
  // Capturing info by reference works because the action runs inside this call, while the local
  // still exists.
  onGetController([&](W& w) { w.onExerciseRightWarrantInfoSuccess(info); });
}

void ExerciseRightWarrantListPKG::onSuccess(const QByteArray& package) {
  const ExerciseRightWarrantList list = _decodeData(package);
  onGetController([&](W& w) { w.onExerciseRightWarrantListSuccess(list); });
}

void ExerciseRightWarrantOrderPKG::onSuccess(const QByteArray& package) {
  // Decoded even when no window is open, so a short package throws in either case.
  const qint64 id = _decodeData(package);
  onGetController([&](W& w) { w.onExerciseRightWarrantOrderSuccess(id); });
}

void ExerciseRightWarrantCancelPKG::onSuccess(const QByteArray& package) {
  const qint64 id = _decodeData(package);
  onGetController([&](W& w) { w.onExerciseRightWarrantCancelSuccess(id); });
}

// A refusal carries only its text and needs no decoding. Each package has its own window method,
// which is how the window can tell which of its requests was refused.
void ExerciseRightWarrantInfoPKG::onFailed(const QString& message) {
  onGetController([&](W& w) { w.onExerciseRightWarrantInfoFailed(message); });
}

void ExerciseRightWarrantListPKG::onFailed(const QString& message) {
  onGetController([&](W& w) { w.onExerciseRightWarrantListFailed(message); });
}

void ExerciseRightWarrantOrderPKG::onFailed(const QString& message) {
  onGetController([&](W& w) { w.onExerciseRightWarrantOrderFailed(message); });
}

void ExerciseRightWarrantCancelPKG::onFailed(const QString& message) {
  onGetController([&](W& w) { w.onExerciseRightWarrantCancelFailed(message); });
}

}  // namespace tiller
