/*
 * Builds and sends the requests for packages 4, 5 and 27 and turns their replies into models. A
 * request method passes the guard first, then gives send a lambda that reads the client tag, login
 * id and PIN as the frame is built. A reply is decoded field by field from behind the header, and
 * its PKG function puts the model into OrderService. The order of the reads is the wire layout, so
 * a value that is not kept must still be read to reach the next one.
 */
#include "order/balances/balance_packages.h"

#include "core/service/order_service.h"
#include "core/wire/encoder_message.h"
#include "order/order_message_handler.h"
#include "order/order_prefix.h"
#include "order/reply_rows.h"

namespace tiller {

namespace {

using namespace OrderPrefix;

constexpr int kTradingLimit = 4;
constexpr int kStockBalance = 5;
constexpr int kSingleStockBalance = 27;

// The two bare reads step over fields the model does not keep. Dropping one would shift the fields
// behind it and, as rows follow one another, the start of the next row too.
ArrayStockBalanceModel readBalanceRow(ByteToObject& r) {
  ArrayStockBalanceModel b;
  b.stockCode = r.readString();
  r.encrypt4();
  b.lastPrice = r.encrypt4();
  b.balanceShare = r.encrypt8();
  b.vShare = r.encrypt8();
  b.gainLoss = r.encrypt8();
  r.encrypt4();
  return b;
}

}  // namespace

QByteArray createtradinglimitmessage(const QString& accountId, const QString& clientTag, const QString& loginId,
                                     const QString& pin, const QString& stockCode) {
  return finishOrderRequest(kTradingLimit, withStockCode(loginId, pin, accountId, stockCode, clientTag));
}

QByteArray createstockbalanceMessage(const QString& accountId, const QString& clientTag, const QString& loginId,
                                     const QString& pin) {
  return finishOrderRequest(kStockBalance, common(loginId, pin, accountId, clientTag));
}

QByteArray createsinglestockbalanceMessage(const QString& accountId, BoardEnum board, const QString& clientTag,
                                           const QString& loginId, const QString& pin, const QString& stockCode) {
  return finishOrderRequest(kSingleStockBalance,
                            common(loginId, pin, accountId, clientTag) + byte(boardCode(board)) + str(stockCode));
}

void OrderMessageHandler::requestTradingLimit(const QString& accountId, const QString& stockCode) {
  _checkCompleteVariable([&] {
    // The frame is built inside send, within its try block, so an exception from the builder ends
    // in a snack bar and not in the caller.
    send(kTradingLimit, [&] { return createtradinglimitmessage(accountId, clientTag(), loginId(), pin(), stockCode); });
  });
}

void OrderMessageHandler::requestStockBalance(const QString& accountId) {
  _checkCompleteVariable([&] {
    send(kStockBalance, [&] { return createstockbalanceMessage(accountId, clientTag(), loginId(), pin()); });
  });
}

void OrderMessageHandler::requestSingleStockbalance(const QString& accountId, BoardEnum board,
                                                    const QString& stockCode) {
  _checkCompleteVariable([&] {
    send(kSingleStockBalance, [&] {
      return createsinglestockbalanceMessage(accountId, board, clientTag(), loginId(), pin(), stockCode);
    });
  });
}

TradingLimitModel decodeTradingLimit(const QByteArray& package) {
  ByteToObject r(package, EncoderMessage::kHeaderSize);
  TradingLimitModel t;
  t.accountId = ReplyRows::readHead(r);
  t.stockCode = r.readString();
  // One text and two numbers lie between the stock code and cashT2, and one more number between
  // ratio and rtl. They are read only to move the reader on.
  r.readString();
  r.encrypt8();
  r.encrypt8();
  t.cashT2 = r.encrypt8();
  t.ratio = r.encrypt4();
  r.encrypt8();
  t.rtl = r.encrypt8();
  return t;
}

StockBalanceModel decodeStockBalance(const QByteArray& package) {
  ByteToObject r(package, EncoderMessage::kHeaderSize);
  StockBalanceModel b;
  b.accountId = ReplyRows::readHead(r);
  // The rows start where readHead stops, so the head must be read first even if the account id
  // were not wanted.
  b.rows = ReplyRows::readRows<ArrayStockBalanceModel>(r, readBalanceRow);
  return b;
}

SingleStockBalanceModel decodeSingleStockBalance(const QByteArray& package) {
  ByteToObject r(package, EncoderMessage::kHeaderSize);
  SingleStockBalanceModel b;
  b.accountId = ReplyRows::readHead(r);
  r.encrypt1();
  b.stockCode = r.readString();
  r.encrypt8();
  b.balance = r.encrypt8();
  return b;
}

void tradingLimitPKGorder(const QByteArray& package) {
  // Decoding comes before the service lookup, so a short package throws whether or not a service
  // is registered.
  const TradingLimitModel limit = decodeTradingLimit(package);
  if (auto* service = OrderService::find()) service->setTradingLimit(limit);
}

void stockbalancPKG(const QByteArray& package) {
  const StockBalanceModel balances = decodeStockBalance(package);
  if (auto* service = OrderService::find()) service->setListStockBalance(balances);
}

void singleStockBalancePKG(const QByteArray& package) {
  const SingleStockBalanceModel balance = decodeSingleStockBalance(package);
  // The account id and stock code come from the reply itself, so storing it does not depend on
  // which request was sent last.
  if (auto* service = OrderService::find()) service->setSingleStockBalance(balance.accountId, balance, balance.stockCode);
}

}  // namespace tiller
