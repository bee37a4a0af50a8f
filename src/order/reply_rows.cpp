/*
 * Reads the head and the rows that list replies and live notices have in common. Every function
 * moves the same reader forward, so calls must follow the wire order, and a value nobody needs is
 * still read to reach the next one.
 */
#include "order/reply_rows.h"

namespace tiller::ReplyRows {

QString readHead(ByteToObject& r) {
  r.readString();
  r.readString();
  return r.readString();
}

void readOrderStart(ByteToObject& r, ArrayOrderListModel& o) {
  o.status = r.encrypt1();
  o.orderId = r.readString();
  o.amendId = r.readString();
  o.idxId = r.readString();
  o.orderDate = r.encrypt4();
  o.orderTime = r.encrypt4();
  o.sendTime = r.encrypt4();
  o.exCode = r.readString();
  o.board = r.readString();
  o.expiry = r.encrypt1();
}

void readOrderVolumes(ByteToObject& r, ArrayOrderListModel& o) {
  o.stockCode = r.readString();
  o.price = r.encrypt4();
  o.orderVolume = r.encrypt8();
  o.remainingVolume = r.encrypt8();
  o.tradedVolume = r.encrypt8();
  o.inputUser = r.readString();
  o.ctrParty = r.readString();
  o.sourceId = r.encrypt1();
}

// The command lies between the two shared blocks. The closing text is returned rather than stored,
// so each caller decides whether to keep it.
QString readOrderRow(ByteToObject& r, ArrayOrderListModel& o) {
  readOrderStart(r, o);
  o.command = r.encrypt1();
  readOrderVolumes(r, o);
  o.sid = r.readString();
  return r.readString();
}

int readTradeRow(ByteToObject& r, ArrayTradeListModel& t) {
  t.orderId = r.readString();
  // Two texts between the order id and the trade date are passed over.
  r.readString();
  r.readString();
  t.tradeDate = r.encrypt4();
  t.tradeTime = r.encrypt4();
  t.exCode = r.readString();
  t.board = r.readString();
  t.expiry = r.encrypt1();
  t.command = r.encrypt1();
  t.stockCode = r.readString();
  t.price = r.encrypt4();
  t.volume = r.encrypt8();
  r.readString();
  return r.encrypt1();
}

}  // namespace tiller::ReplyRows
