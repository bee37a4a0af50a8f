#pragma once
// The good-till-cancelled rows of an account: 23 columns in two-line pairs,
// the action column frozen at the left (a cancel button on an Open row, else
// the status letter). The "GTC Order" window shows it in its list panel and in
// its list dialog (gtc_live_table.h); the historical GTC list builds its own
// columns from the same cells.

#include "core/model/advanced_order_models.h"
#include "ui/tables/horizontal_table_data.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace tiller {

class GtcOrderTable {
 public:
  using RowAction = std::function<void(const ArrayGTCOrderListModel& row)>;

  // The action letter of a status: 0 "U", 2 "D", 5 "W", -1 "All"; else none.
  static QString actionLetter(int status);
  // The status text: 0 "Rejected" .. 6 "Amended"; else empty.
  static QString statusText(int status);
  // 0 "Buy Order", 1 "Sell Order", 2 "Margin Buy", 3 "Short Sell", 4 "Price Stab (Buy)"; else "".
  static QString commandText(int command);
  // 0 "Day Order", 1 "Session Order", 2 "Fill And Kill", 3 "Fill Or Kill"; else "".
  static QString expiryText(int expiry);
  // A cell text: 12 px light, one line; missing stands for an empty text.
  static TableCell light(const QString& text, Qt::Alignment align, const QString& missing = QString());
  // The Action cell: an Open row's cancel button, else letter in the
  // status colour at half opacity (nothing for an empty letter).
  static TableCell actionCell(const ArrayGTCOrderListModel& row, const RowAction& onCancel, const QString& letter);
  // A column of one value of each row.
  template <class F>
  static HorizontalTableCellData column(const QString& title, double width, Qt::Alignment align,
                                        std::shared_ptr<const std::vector<ArrayGTCOrderListModel>> rows, F cell) {
    return HorizontalTableCellData::column(title, width,
                                           [rows, cell](int i) -> TableCell {
                                             return rows && i >= 0 && size_t(i) < rows->size() ? cell((*rows)[size_t(i)])
                                                                                                : TableCell{};
                                           })
        .alignedTo(align);
  }
  static std::vector<HorizontalTableCellData> dataCell(std::shared_ptr<const std::vector<ArrayGTCOrderListModel>> rows,
                                                       RowAction onCancel);
};

}  // namespace tiller
