#pragma once
// Pieces the market decoders share.

#include "core/service/stream_data_service.h"
#include "core/wire/byte_to_object.h"

#include <algorithm>
#include <vector>

namespace tiller {

// A list on the wire: a u32 count, then exactly that many rows. The space is
// reserved only for the rows that the bytes left can hold, so a count that
// promises more than the package carries costs nothing before the read of
// the missing row throws RangeError.
template <class Read>
auto readRows(ByteToObject& r, qsizetype minRowBytes, Read read) {
  using Row = decltype(read(r));
  const qint64 count = r.encrypt4();
  std::vector<Row> rows;
  rows.reserve(size_t(std::min<qint64>(count, r.remaining() / std::max<qsizetype>(minRowBytes, 1))));
  for (qint64 i = 0; i < count; ++i) rows.push_back(read(r));
  return rows;
}

// A text field whose few values come back in every live package (stock
// codes, boards): the text made for the same bytes last time is shared
// rather than made again.
QString readSharedText(ByteToObject& r);

// The stock code and the board, two text fields, into a record of one stock.
template <class Record>
void readStockKey(ByteToObject& r, Record& record) {
  record.stockCode = readSharedText(r);
  record.board = readSharedText(r);
}

// Hands a decoded record to the registered store's handler; without a store
// (headless tests) it is dropped.
template <class Record>
void toStore(Record&& record, void (HandleStreamDataController::*handler)(std::decay_t<Record>)) {
  if (auto* store = HandleStreamDataController::find()) (store->*handler)(std::forward<Record>(record));
}

}  // namespace tiller
