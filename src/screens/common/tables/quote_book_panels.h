#pragma once
// The three book panels of the quote window's tabs, as column sets over one
// market record: the ten-level order book, the trade book and the broker
// summary. Each is a pure function of the record and the reference price;
// the tables draw them (frozen left column, widths scaled to fill).

#include "core/model/broker_model.h"
#include "core/model/market_models.h"
#include "ui/controls/formatter_cells.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace tiller {

// One column of a book panel.
struct BookColumn {
  QString title;
  double width = 0;  // base width, scaled up to fill the table
  bool frozen = false;
  Qt::Alignment alignment = Qt::AlignRight;  // of its cells
  std::function<TableCell(int row)> cell;
  // A double-click on a cell of the column; nothing when unset.
  std::function<void(int row)> onDoubleTap;
  // Where its header title stands; centred when unset.
  std::optional<Qt::Alignment> titleAlignment;
};

struct BookPanel {
  std::vector<BookColumn> columns;
  int rowCount = 0;
};

class NewOrderBookWidget {
 public:
  static constexpr int kRows = 10;
  // Row i: bid level i and offer level i; a price double-clicked goes to the
  // callback of its side (an empty level does nothing).
  static BookPanel widget(const OrderBookModel& book, std::function<void(qint64)> onBid,
                          std::function<void(qint64)> onOffer, qint64 previousPrice);
  // A volume of 9 or more characters carries its full text as a tool tip.
  static constexpr int kToolTipLength = 9;
};

class NewTradeBookTable {
 public:
  static BookPanel widget(const std::vector<ArrayTradeBook>& rows, qint64 previousPrice);
};

class BrokerSummaryWidget {
 public:
  static constexpr int kRows = 30;
  // Broker codes, names and nationalities from brokers (the master list in
  // memory when not given).
  static BookPanel widget(const BrokerSummaryModel& summary,
                          const std::optional<ListBrokerModel>* brokers = nullptr);
};

}  // namespace tiller
