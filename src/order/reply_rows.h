#pragma once
// The parts that list replies share: the head (two unused texts, then the
// account id), the row count, and the order and trade rows of the day's
// lists, which the historical lists extend.

#include "core/base/rx.h"
#include "core/model/advanced_order_models.h"
#include "core/model/order_models.h"
#include "core/wire/byte_to_object.h"
#include "core/wire/encoder_message.h"

#include <QString>

#include <vector>

namespace tiller::ReplyRows {

// Reads the head and returns its third text, the account id.
QString readHead(ByteToObject& r);

// An order row: 20 fields, then one text that only the historical list keeps
// (returned).
QString readOrderRow(ByteToObject& r, ArrayOrderListModel& row);
// A trade row: 10 fields among four skipped values; the last byte, which only
// the historical list keeps, is returned.
int readTradeRow(ByteToObject& r, ArrayTradeListModel& row);

// The fields of an order row up to the expiry, and those from the stock code
// to the source id: the live notice lays its own fields between them.
void readOrderStart(ByteToObject& r, ArrayOrderListModel& row);
void readOrderVolumes(ByteToObject& r, ArrayOrderListModel& row);

// The row count, then the rows, reserving nothing: a count beyond the rows
// that follow stops at the first short read (RangeError).
template <class Row, class Read>
std::vector<Row> readRows(ByteToObject& r, Read read) {
  const qint64 n = r.encrypt4();
  std::vector<Row> rows;
  for (qint64 i = 0; i < n; ++i) rows.push_back(read(r));
  return rows;
}

// A whole list reply from its package: the head's account and the rows.
template <class Row, class Read>
RowList<Row> readList(const QByteArray& package, Read read) {
  ByteToObject r(package, EncoderMessage::kHeaderSize);
  RowList<Row> list;
  list.accountId = readHead(r);
  list.list = readRows<Row>(r, read);
  return list;
}

// Stores a list reply. Every reply answers a request, even one that repeats
// the last reply: the windows that wait for it must hear of it.
template <class T>
void announce(Rx<T>& value, T reply) {
  if (value() == reply)
    value.refresh();
  else
    value.set(std::move(reply));
}

}  // namespace tiller::ReplyRows
