/*
 * Builds the requests for account information and portfolio, decodes their replies and hands each
 * record to an open window. The replies hold texts of varying length, so no field has a fixed
 * offset: every value is read in wire order, including those nobody uses. Decoding ends before a
 * window is looked up, so a short package never leaves a window half filled. The installer at the
 * end also covers the withdrawal and exercise packages, whose handlers belong to other classes.
 */
#include "order/account/account_packages.h"

#include "core/service/error_code_handler.h"
#include "core/wire/byte_to_object.h"
#include "core/wire/encoder_message.h"
#include "order/account/account_wire.h"
#include "order/account/exercise_packages.h"
#include "order/account/withdrawal_packages.h"
#include "order/order_prefix.h"
#include "order/reply_rows.h"
#include "order/window_handlers.h"

namespace tiller {

namespace {

constexpr int kAccountInfo = 6;
constexpr int kPortfolio = 10;

ArrayPortfolio readPosition(ByteToObject& r) {
  ArrayPortfolio p;
  p.stockCode = r.readString();
  p.avgPrice = r.encrypt4();
  p.lastPrice = r.encrypt4();
  p.volume = r.encrypt8();
  p.balance = r.encrypt8();
  p.openSell = r.encrypt8();
  p.openBuy = r.encrypt8();
  p.marketValue = r.encrypt8();
  p.lqPercent = r.encrypt4();
  p.gainLoss = r.encrypt8();
  p.gainLossPercent = r.getDouble();
  // These two bytes close every row; without the skip the next row would start two bytes early.
  r.skip(2);  // not used
  return p;
}

// One settlement day: its date, then receivable, payable, blocked cash, nett.
void readSettlement(ByteToObject& r, qint64& date, qint64& receivable, qint64& payable, qint64& blocked, qint64& nett) {
  // One day takes 4 + 4 * 8 = 36 bytes. The results go out through references because the model
  // keeps its days in numbered members.
  date = r.encrypt4();
  receivable = r.encrypt8();
  payable = r.encrypt8();
  blocked = r.encrypt8();
  nett = r.encrypt8();
}

}  // namespace

QByteArray createRequestAccountInfoMessageOrder(const QString& accountId, const QString& clientTag,
                                                const QString& loginId, const QString& pin) {
  // The prefix wants login id and pin first, the account after them. All four are QString, so a
  // swapped pair would compile without a warning.
  return finishOrderRequest(kAccountInfo, OrderPrefix::common(loginId, pin, accountId, clientTag));
}

QByteArray createRequestPortfolioMessageOrder(const QString& accountId, const QString& clientTag,
                                              const QString& loginId, const QString& pin) {
  // Differs from the account request in the package id alone.
  return finishOrderRequest(kPortfolio, OrderPrefix::common(loginId, pin, accountId, clientTag));
}

AccountInfoModel decodeAccountInfo(const QByteArray& package) {
  ByteToObject r(package, EncoderMessage::kHeaderSize);
  AccountInfoModel a;
  a.loginId = r.readString();
  // Second of the three opening texts. readHeadAccount would read the same three but return only
  // the last, and this record needs the first as well.
  r.readString();  // not used
  a.accountId = r.readString();
  a.onlineFeeBuy = r.encrypt4();
  a.onlineFeeSell = r.encrypt4();
  a.kseiAccountNo = r.readString();
  a.sid = r.readString();
  a.accountStatus = r.readString();
  a.idType = r.readString();
  a.idNo = r.readString();
  // Has to be read all the same: otherwise the next readString would start on these four bytes and
  // every later field would shift.
  r.encrypt4();  // not used
  a.customerType = r.readString();
  a.nationality = r.readString();
  a.motherName = r.readString();
  a.job = r.readString();
  a.companyName = r.readString();
  r.encrypt4();  // not used
  a.managingBranch = r.readString();
  a.bankCode = r.readString();
  a.bankAccountNo = r.readString();
  a.bankAccountName = r.readString();
  a.rdnBankCode = r.readString();
  a.rdnAccountNo = r.readString();
  a.rdnAccountName = r.readString();
  a.openingDate = r.encrypt4();
  a.email = r.readString();
  a.phone = r.readString();
  a.handphone = r.readString();
  a.officePhone = r.readString();
  a.homeAddress = r.readString();
  a.officeAddress = r.readString();
  return a;
}

// The record is also returned, so the caller gets it whether or not a window is open.
AccountInfoModel accountInfoPkg(const QByteArray& package) {
  const AccountInfoModel info = decodeAccountInfo(package);
  AccountWire::withWindow<AccountInfoWindow>([&](AccountInfoWindow& w) { w.onGetResponse(info); });
  return info;
}

PortfolioModel PortfolioPkg::_decodeData(const QByteArray& package) {
  ByteToObject r(package, EncoderMessage::kHeaderSize);
  PortfolioModel p;
  p.accountId = AccountWire::readHeadAccount(r);
  p.cash = r.encrypt8();
  p.cashT2 = r.encrypt8();
  p.tradingLimit = r.encrypt8();
  p.currentRatio = r.getDouble();
  p.marketRatio = r.getDouble();
  r.getDouble();  // not used
  // The list stands in the middle of the body, so the totals and settlement days are found only
  // after every row has been read to its end.
  p.list = ReplyRows::readRows<ArrayPortfolio>(r, readPosition);
  p.totalMarketValue = r.encrypt8();
  p.totalGainLoss = r.encrypt8();
  p.totalGainLossPercent = r.getDouble();
  readSettlement(r, p.settlementDate1, p.receivable1, p.payable1, p.blockedCash1, p.nett1);
  readSettlement(r, p.settlementDate2, p.receivable2, p.payable2, p.blockedCash2, p.nett2);
  readSettlement(r, p.settlementDate3, p.receivable3, p.payable3, p.blockedCash3, p.nett3);
  qint64 unused = 0;
  // One variable can take all five values because none is used. The call moves the cursor over 36
  // bytes; without it, interest would be read from the fourth day's date and receivable.
  readSettlement(r, unused, unused, unused, unused, unused);  // a fourth day, not used
  p.interest = r.encrypt8();
  return p;
}

void PortfolioPkg::onGetController(const std::function<void(PortfolioWindow&)>& action) {
  AccountWire::withWindow<PortfolioWindow>(action);
}

void PortfolioPkg::onSuccess(const QByteArray& package) {
  const PortfolioModel portfolio = _decodeData(package);
  // The lambda may refer to the local portfolio because withWindow runs the action before it
  // returns. An action kept for later would need its own copy.
  onGetController([&](PortfolioWindow& w) { w.onReqPortfolioSuccess(portfolio); });
}

void PortfolioPkg::onFailed(const QString& message) {
  onGetController([&](PortfolioWindow& w) { w.onReqPortfolioFailed(message); });
}

// Only the handler of 12 passes the error code on; the others give their class the text alone. The
// numbers from 12 on must match the ids with which those classes build their requests.
void installAccountFailureHandlers() {
  ErrorPopup::setFailureHandler(kPortfolio, [](int, const QString& m) { PortfolioPkg::onFailed(m); });
  ErrorPopup::setFailureHandler(12, [](int code, const QString& m) { FundWithdrawInfoPKG::onFailed(code, m); });
  ErrorPopup::setFailureHandler(13, [](int, const QString& m) { FundWithdrawListPKG::onFailed(m); });
  ErrorPopup::setFailureHandler(14, [](int, const QString& m) { FundWithdrawOrderPKG::onFailed(m); });
  ErrorPopup::setFailureHandler(17, [](int, const QString& m) { ExerciseRightWarrantInfoPKG::onFailed(m); });
  ErrorPopup::setFailureHandler(18, [](int, const QString& m) { ExerciseRightWarrantListPKG::onFailed(m); });
  ErrorPopup::setFailureHandler(19, [](int, const QString& m) { ExerciseRightWarrantOrderPKG::onFailed(m); });
  ErrorPopup::setFailureHandler(20, [](int, const QString& m) { ExerciseRightWarrantCancelPKG::onFailed(m); });
}

}  // namespace tiller
