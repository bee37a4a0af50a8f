#pragma once
// The items of live market requests and the source of the real-time keys.

#include <QString>

namespace tiller {

// One stock of a live request: its code and the board code ("RG", "TN", "NG").
struct ArrayStockCode {
  QString code;
  QString board;
  bool operator==(const ArrayStockCode&) const = default;
};

// One index of an index-quote request; the code may be empty.
struct ArrayIndexCode {
  QString indexCode;
  bool operator==(const ArrayIndexCode&) const = default;
};

}  // namespace tiller
