/*
 * Builds the four cash-withdrawal requests and turns replies into calls on the withdrawal window.
 * Each request body is the common prefix plus the package's own fields in a fixed order, and
 * finishOrderRequest makes the frame from it and the package number. A reply is read front to back
 * by a ByteToObject that starts behind the header, so the order of the reads is the format. The
 * onSuccess methods decode first and look for a window afterwards; a package that fails to decode
 * therefore never reaches the window.
 */
#include "order/account/withdrawal_packages.h"

#include "core/wire/encoder_message.h"
#include "order/account/account_wire.h"
#include "order/order_prefix.h"
#include "order/reply_rows.h"
#include "order/window_handlers.h"

#include <algorithm>

namespace tiller {

namespace {

using E = EncoderMessage;
using namespace AccountWire;

constexpr int kInfo = 12;
constexpr int kHistory = 13;
constexpr int kOrder = 14;
constexpr int kCancel = 15;

// Reads one history row. Each read moves the reader on, so a field dropped, added or read at
// another width shifts the rest of this row and the rows behind it.
ArrayFundWithdrawList readWithdrawal(ByteToObject& r) {
  ArrayFundWithdrawList w;
  w.transferId = r.encrypt8();
  w.subsDate = r.encrypt4();
  w.subsTime = r.encrypt4();
  w.transferDate = r.encrypt4();
  w.executedDate = r.encrypt4();
  w.amount = r.encrypt8();
  w.fee = r.encrypt4();
  w.rtgs = r.encrypt1();
  w.bankName = r.readString();
  w.bankAccountId = r.readString();
  w.status = r.encrypt1();
  w.inputBy = r.readString();
  w.message = r.readString();
  return w;
}

}  // namespace

QByteArray createRequestFundWithdrawInfoMessage(const QString& accountId, const QString& clientTag,
                                                const QString& loginId, const QString& pin) {
  return finishOrderRequest(kInfo, OrderPrefix::common(loginId, pin, accountId, clientTag));
}

QByteArray createFundWithdrawListMessage(const QString& accountId, const QString& clientTag, qint64 toDate,
                                         const QString& loginId, const QString& pin, qint64 fromDate, int status) {
  // The wire wants status, then start, then end, while the parameters name toDate well before
  // fromDate. Both are qint64, so the compiler accepts swapped arguments without a word.
  const QByteArray body = OrderPrefix::common(loginId, pin, accountId, clientTag) + OrderPrefix::byte(status) +
                          date32(fromDate) + date32(toDate);
  return finishOrderRequest(kHistory, body);
}

QByteArray createFundWithdrawMessage(const QString& accountId, const QString& clientTag, qint64 amount,
                                     qint64 transferDate, bool rtgs, const QString& loginId, const QString& pin) {
  // The date goes out ahead of the amount, the reverse of the parameter order; these too are both
  // qint64.
  const QByteArray body = OrderPrefix::common(loginId, pin, accountId, clientTag) + date32(transferDate) +
                          quantity64(amount) + E::encode1bytebool(rtgs);
  return finishOrderRequest(kOrder, body);
}

QByteArray createFundWithdrawCancellationMessage(const QString& accountId, const QString& clientTag,
                                                 const QString& loginId, const QString& pin, qint64 transferId) {
  // The id as the history gave it: the same eight bytes go back.
  return finishOrderRequest(kCancel, OrderPrefix::common(loginId, pin, accountId, clientTag) + E::set64(transferId));
}

// The callers' lambdas capture locals by reference, so the action has to run before this returns.
// Keeping it for later would leave it with dangling references.
void FundWithdrawInfoPKG::onGetController(const std::function<void(CashWithdrawWindow&)>& action) {
  withWindow<CashWithdrawWindow>(action);
}

// The two discarded reads must stay. Without the first, minimumAmount would be taken from the
// eight bytes behind t3Date; without the second, overbookingFee would get the value in front of
// it.
FundWithdrawInfoModel FundWithdrawInfoPKG::_decodeData(const QByteArray& package) {
  ByteToObject r(package, E::kHeaderSize);
  FundWithdrawInfoModel m;
  m.accountId = readHeadAccount(r);
  m.t0Date = r.encrypt4();
  m.t0Cash = r.encrypt8();
  m.t1Date = r.encrypt4();
  m.t1Cash = r.encrypt8();
  m.t2Date = r.encrypt4();
  m.t2Cash = r.encrypt8();
  m.t3Date = r.encrypt4();
  r.encrypt8();  // not used
  m.minimumAmount = r.encrypt4();
  m.clearingFee = r.encrypt4();
  r.encrypt4();  // not used
  m.overbookingFee = r.encrypt4();
  m.bankAccountId = r.readString();
  m.bankAccountName = r.readString();
  m.bankName = r.readString();
  m.bankBranch = r.readString();
  return m;
}

void FundWithdrawInfoPKG::onSuccess(const QByteArray& package) {
  const FundWithdrawInfoModel info = _decodeData(package);
  onGetController([&](CashWithdrawWindow& w) { w.onWithdrawInfoSuccess(info); });
}

// The only failure handler here that takes an error code and hands it on with the text.
void FundWithdrawInfoPKG::onFailed(int errorCode, const QString& message) {
  onGetController([&](CashWithdrawWindow& w) { w.onWithdrawInfoFailed(errorCode, message); });
}

FundWithdrawList FundWithdrawListPKG::_decodeData(const QByteArray& package) {
  ByteToObject r(package, E::kHeaderSize);
  FundWithdrawList list;
  list.accountId = readHeadAccount(r);
  // These three values stand between the account and the rows; they are read just to bring the
  // reader to the start of the list.
  r.encrypt1();  // not used
  r.encrypt4();
  r.encrypt4();
  list.listWithdraw = ReplyRows::readRows<ArrayFundWithdrawList>(r, readWithdrawal);
  return list;
}

void sortWithdrawHistory(std::vector<ArrayFundWithdrawList>& rows) {
  // The date decides unless it is equal, then the time. Dates and times (5, 900), (6, 800), (5,
  // 1000) become (6, 800), (5, 1000), (5, 900). The comparisons must stay strict: with >= two
  // equal rows would each sort before the other, which std::stable_sort does not allow.
  std::stable_sort(rows.begin(), rows.end(), [](const ArrayFundWithdrawList& a, const ArrayFundWithdrawList& b) {
    return a.subsDate != b.subsDate ? a.subsDate > b.subsDate : a.subsTime > b.subsTime;
  });
}

void FundWithdrawListPKG::onSuccess(const QByteArray& package) {
  FundWithdrawList history = _decodeData(package);
  // Sorted in place before the window sees it, as the decoder leaves the rows in wire order.
  // listWithdraw is dereferenced, so it has to hold a list even when the history is empty.
  sortWithdrawHistory(*history.listWithdraw);
  FundWithdrawInfoPKG::onGetController([&](CashWithdrawWindow& w) { w.onWithdrawHistorySuccess(history); });
}

void FundWithdrawListPKG::onFailed(const QString& message) {
  FundWithdrawInfoPKG::onGetController([&](CashWithdrawWindow& w) { w.onWithdrawHistoryFailed(message); });
}

qint64 FundWithdrawOrderPKG::_decodeData(const QByteArray& package) { return readId(package); }

void FundWithdrawOrderPKG::onSuccess(const QByteArray& package) {
  const qint64 transferId = _decodeData(package);
  FundWithdrawInfoPKG::onGetController([&](CashWithdrawWindow& w) { w.onWithdrawOrderSuccess(transferId); });
}

void FundWithdrawOrderPKG::onFailed(const QString& message) {
  FundWithdrawInfoPKG::onGetController([&](CashWithdrawWindow& w) { w.onWithdrawOrderFailed(message); });
}

}  // namespace tiller
