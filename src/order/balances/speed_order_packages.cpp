/*
 * Builds, sends and decodes the packages of the speed-order book. Requests start with the common
 * prefix, then board and stock code, and the move and withdrawal requests end with a bid list and
 * an offer list. Incoming books go through readBook, shared by the reply and the realtime update,
 * which differ only in what surrounds it. The reply replaces a book through one OrderService
 * setter and the update goes through another, so the two paths must stay apart.
 */
#include "order/balances/speed_order_packages.h"

#include "core/service/order_service.h"
#include "core/wire/encoder_message.h"
#include "order/order_message_handler.h"
#include "order/order_prefix.h"
#include "order/reply_rows.h"

namespace tiller {

namespace {

using namespace OrderPrefix;
using E = EncoderMessage;

constexpr int kSpeedOrderBook = 32;
constexpr int kAmendSpeedOrder = 146;
constexpr int kWithdrawSpeedOrder = 147;

QByteArray prefix(const OrderSender& w) { return common(w.loginId, w.pin, w.accountId, w.clientTag); }

// Writes the number of items, then the items in their order. An empty list still writes its count
// of 0, which lets the receiver find where the next list begins. The callback decides the size of
// an item: a PriceMove gives two prices, a withdrawal one.
template <class T, class Write>
QByteArray counted(const std::vector<T>& items, Write write) {
  QByteArray out = E::set32(qint64(items.size()));
  for (const T& item : items) out += write(item);
  return out;
}

QByteArray moveFields(const PriceMove& m) { return price32(m.oldPrice) + price32(m.newPrice); }

// Price first, then the bid pair, then the offer pair. The four quantities are read alike, so
// swapping two lines would raise no error but show bids as offers.
ArraySpeedOrderBook readLevel(ByteToObject& r) {
  ArraySpeedOrderBook row;
  row.price = r.encrypt4();
  row.bidQty1 = r.encrypt8();
  row.bidQty2 = r.encrypt8();
  row.offerQty1 = r.encrypt8();
  row.offerQty2 = r.encrypt8();
  return row;
}

// From the account id to the rows; the reply and the update share it.
SpeedOrderBookModel readBook(ByteToObject& r) {
  SpeedOrderBookModel book;
  book.accountId = r.readString();
  // This field and the two around rtl are read and dropped; without these reads the stock code,
  // rtl and the row list would be taken from the wrong bytes.
  r.encrypt1();
  book.stockCode = r.readString();
  r.encrypt8();
  book.rtl = r.encrypt8();
  r.encrypt8();
  book.rows = ReplyRows::readRows<ArraySpeedOrderBook>(r, readLevel);
  return book;
}

}  // namespace

int speedWithdrawSideCode(TypeTransaction transaction) {
  switch (transaction) {
    case TypeTransaction::BUY: return 1;
    case TypeTransaction::SELL: return 2;
    // The 0 is written into the package like the other codes; the request is not refused for it.
    default: return 0;
  }
}

QByteArray createspeedorderbookMessage(const QString& accountId, BoardEnum board, const QString& clientTag,
                                       const QString& loginId, const QString& pin, const QString& stockCode,
                                       bool subscribe) {
  return finishOrderRequest(kSpeedOrderBook, common(loginId, pin, accountId, clientTag) + byte(boardCode(board)) +
                                                 str(stockCode) + E::encode1bytebool(subscribe));
}

QByteArray createamendspeedorderMessage(const OrderSender& who, const std::vector<PriceMove>& bidMoves,
                                        BoardEnum board, const std::vector<PriceMove>& offerMoves,
                                        const QString& stockCode) {
  QByteArray body = prefix(who) + byte(boardCode(board)) + str(stockCode);
  // Bids go before offers, and both lists have the same form, so their order alone tells them
  // apart. One bid move from 100 to 105 and no offer move gives 1, 100, 105, 0.
  body += counted(bidMoves, moveFields) + counted(offerMoves, moveFields);
  return finishOrderRequest(kAmendSpeedOrder, body);
}

QByteArray createwithdrawspeedorderMessage(const OrderSender& who, const std::vector<qint64>& bidPrices,
                                           BoardEnum board, TypeTransaction transaction,
                                           const std::vector<qint64>& offerPrices, const QString& stockCode) {
  // The side code stands between the stock code and the lists. Both lists are written whatever the
  // side is, so a side without prices appears as a count of 0.
  QByteArray body = prefix(who) + byte(boardCode(board)) + str(stockCode) + byte(speedWithdrawSideCode(transaction));
  body += counted(bidPrices, price32) + counted(offerPrices, price32);
  return finishOrderRequest(kWithdrawSpeedOrder, body);
}

void OrderMessageHandler::subscribeorUnsubscribeSpeedorderbookRequest(const QString& accountId, BoardEnum board,
                                                                     BindType bindType, const QString& stockCode) {
  _checkCompleteVariable([&] {
    // This return leaves only the lambda, before send is reached: no frame is built and no snack
    // bar appears.
    if (accountId.isEmpty() || stockCode.isEmpty()) return;
    send(kSpeedOrderBook, [&] {
      return createspeedorderbookMessage(accountId, board, clientTag(), loginId(), pin(), stockCode,
                                         bindType != BindType::UNBIND);
    });
  });
}

void OrderMessageHandler::reqAmendSpeedOrderMessage(const QString& accountId, const std::vector<PriceMove>& bidMoves,
                                                    BoardEnum board, const std::vector<PriceMove>& offerMoves,
                                                    const QString& stockCode) {
  // The prices are checked while the body is built, so one price out of range in either list stops
  // the whole request, including the moves that were valid.
  send(kAmendSpeedOrder,
       [&] { return createamendspeedorderMessage(sender(accountId), bidMoves, board, offerMoves, stockCode); });
}

void OrderMessageHandler::reqwithdrawSpeedorderMessage(const QString& accountId, const std::vector<qint64>& bidPrices,
                                                       BoardEnum board, TypeTransaction transaction,
                                                       const std::vector<qint64>& offerPrices,
                                                       const QString& stockCode) {
  _checkCompleteVariable([&] {
    send(kWithdrawSpeedOrder, [&] {
      return createwithdrawspeedorderMessage(sender(accountId), bidPrices, board, transaction, offerPrices,
                                             stockCode);
    });
  });
}

SpeedOrderBookReply decodeSpeedOrderBook(const QByteArray& package) {
  ByteToObject r(package, E::kHeaderSize);
  // The reply carries two texts ahead of the account id that the update does not have. They must
  // be skipped here so that readBook starts at the account id in both cases.
  r.readString();
  r.readString();
  SpeedOrderBookReply reply;
  reply.book = readBook(r);
  // The flag lies behind the rows, so it can be read only after readBook has consumed them.
  reply.finalFlag = r.encrypt1();
  return reply;
}

SpeedOrderBookModel decodeSpeedOrderBookUpdate(const QByteArray& package) {
  // The update starts with the account id right behind the header and has no final flag to read.
  ByteToObject r(package, E::kHeaderSize);
  return readBook(r);
}

void speedorderbookPKG(const QByteArray& package) {
  const SpeedOrderBookReply reply = decodeSpeedOrderBook(package);
  // A reply with another flag is decoded in full and then dropped, so this function leaves
  // whatever book was stored before untouched.
  if (reply.finalFlag != 1) return;
  if (auto* service = OrderService::find()) service->setMapRxSpeedOrder(reply.book);
}

void speedorderbookRealtimePKG(const QByteArray& package) {
  const SpeedOrderBookModel update = decodeSpeedOrderBookUpdate(package);
  if (auto* service = OrderService::find()) service->setMapRxSpeedOrderFromRealtime(update);
}

}  // namespace tiller
