#pragma once
// The rows of a list reply: a u32 count, then the rows.

#include "core/wire/byte_to_object.h"

#include <vector>

namespace tiller {

// Row by row, reserving nothing: a count beyond the rows that follow stops
// at the first short read (RangeError).
template <class Row, class Read>
std::vector<Row> readRows(ByteToObject& r, Read read) {
  const qint64 n = r.encrypt4();
  std::vector<Row> rows;
  for (qint64 i = 0; i < n; ++i) rows.push_back(read(r));
  return rows;
}

}  // namespace tiller
