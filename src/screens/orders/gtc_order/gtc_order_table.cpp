/*
 * Builds the table of GTC orders: dataCell() turns shared rows into column definitions whose cell
 * functions format one row at a time, and widget() wires them to the controller. The live table is
 * given callbacks that read listedRows(), make the columns from the rows and ask for a refill when
 * the order list, the filter or the account changes. A cancel press travels the other way, from
 * the cell through onCancel to the controller's confirmation dialog, so the table itself cancels
 * nothing.
 */
#include "screens/orders/gtc_order/gtc_order_table.h"

#include "core/service/order_service.h"
#include "core/text/string_formatters.h"
#include "screens/orders/gtc_order/gtc_order_controller.h"
#include "ui/tables/cancel_cell.h"
#include "ui/tables/live_table.h"
#include "ui/tables/table_cells.h"
#include "ui/theme/color_formatters.h"
#include "ui/theme/global_style.h"
#include "ui/theme/icons.h"

#include <QPainter>
#include <QPointer>

namespace tiller {

namespace {

using R = ArrayGTCOrderListModel;
using Col = HorizontalTableCellData;
constexpr Qt::Alignment kStart = TableCells::kStart;
constexpr Qt::Alignment kEnd = TableCells::kEnd;
constexpr Qt::Alignment kCentre = TableCells::kCentre;

}  // namespace

// An empty text is replaced by missing, so a column can show a dash for a field the order lacks,
// as the user columns do. A text too long for its column is elided.
TableCell GtcOrderTable::light(const QString& s, Qt::Alignment a, const QString& missing) {
  TableCell cell = TableCells::text(s.isEmpty() ? missing : s, a);
  cell.weight = 300;
  cell.elide = true;
  return cell;
}

TableCell GtcOrderTable::actionCell(const R& row, const RowAction& onCancel, const QString& letter) {
  // Only an Open order gets a button. The closure holds its own copies of the row and the
  // callback, because the button is pressed after this call has returned, when its reference
  // parameters may be gone.
  if (row.status == AdvancedOrderStatus::Open)
    return cancelButtonCell([row, onCancel] {
      if (onCancel) onCancel(row);
    });
  // With neither a button nor a letter the cell stays blank, as for status 3 (Amending) or 6
  // (Amended).
  if (letter.isEmpty()) return {};
  TableCell cell = TableCells::text(letter, kCentre, withOpacity(ColorFormatters::formatStatusOrder(row.status), 50));
  cell.size = 18;
  cell.weight = 600;
  return cell;
}

// A command outside this list yields an empty text, which light() then replaces with its
// placeholder.
QString GtcOrderTable::commandText(int command) {
  switch (command) {
    case OrderCommand::Buy: return QStringLiteral("Buy Order");
    case OrderCommand::Sell: return QStringLiteral("Sell Order");
    case OrderCommand::MarginBuy: return QStringLiteral("Margin Buy");
    case OrderCommand::ShortSell: return QStringLiteral("Short Sell");
    case OrderCommand::PriceStabBuy: return QStringLiteral("Price Stab (Buy)");
    default: return {};
  }
}

QString GtcOrderTable::expiryText(int expiry) {
  switch (expiry) {
    case OrderExpiry::DayOrder: return QStringLiteral("Day Order");
    case OrderExpiry::Session: return QStringLiteral("Session Order");
    case OrderExpiry::FillAndKill: return QStringLiteral("Fill And Kill");
    case OrderExpiry::FillOrKill: return QStringLiteral("Fill Or Kill");
    default: return {};
  }
}

// Statuses 1, 3, 4 and 6 have no letter: statusText() names them Open, Amending, Withdrawing and
// Amended, and an Open row gets the cancel button instead.
QString GtcOrderTable::actionLetter(int status) {
  switch (status) {
    case 0: return QStringLiteral("U");
    case 2: return QStringLiteral("D");
    case 5: return QStringLiteral("W");
    case -1: return QStringLiteral("All");
    default: return {};
  }
}

// The status is the index into names, so the order of the list carries its meaning: 5 gives
// Withdrawn. Anything below 0 or from 7 up gives an empty text, which the status column relies on
// to spot an unknown code.
QString GtcOrderTable::statusText(int status) {
  static const QStringList names{QStringLiteral("Rejected"),    QStringLiteral("Open"),      QStringLiteral("Matched"),
                                 QStringLiteral("Amending"),    QStringLiteral("Withdrawing"), QStringLiteral("Withdrawn"),
                                 QStringLiteral("Amended")};
  return status >= 0 && status < names.size() ? names[status] : QString();
}

std::vector<HorizontalTableCellData> GtcOrderTable::dataCell(std::shared_ptr<const std::vector<R>> rows,
                                                             RowAction onCancel) {
  // These helpers are copied into the cell functions, which live on in the returned columns after
  // this function has ended; a capture by reference would dangle.
  auto lots = [](qint64 shares) { return light(StringFormatters::formatCurrencyForLot(shares), kEnd); };
  auto date = [](qint64 d) { return light(StringFormatters::formatInt2Date(d), kCentre); };
  auto number = [](qint64 v) { return light(QString::number(v), kEnd); };
  // Between the unpaired Action, Command and Compliance Id columns the paired ones come in runs of
  // 2, 14 and 4. The runs are even, as two-line pairs need, so a column added or removed alone
  // would leave one without a partner.
  std::vector<Col> cols = {
      column("Action", 80, kCentre, rows,
             [onCancel](const R& r) { return actionCell(r, onCancel, actionLetter(r.status)); })
          .asFrozen(),
      column("Subs Status", 120, kStart, rows,
             [](const R& r) {
               // A status this terminal does not know shows the server's code.
               const QString known = statusText(r.status);
               // Status 9 has no name and shows as 9, while -1 has none either but stays blank.
               TableCell cell = TableCells::text(known.isEmpty() && r.status != -1 ? QString::number(r.status) : known,
                                                 kStart,
                                                 ColorFormatters::formatStatusOrder(r.status));
               cell.weight = 600;
               return cell;
             })
          .asPaired(),
      column("GTC Id", 120, kStart, rows, [](const R& r) { return light(r.gtcId, kStart); }).asPaired(),
      column("Command", 100, kCentre, rows, [](const R& r) { return light(commandText(r.command), kCentre); }),
      column("Stock", 100, kCentre, rows, [](const R& r) { return light(r.stockCode, kCentre); }).asPaired(),
      column("Board", 100, kCentre, rows, [](const R& r) { return light(r.board, kCentre); }).asPaired(),
      column("Price", 100, kEnd, rows, [](const R& r) { return light(StringFormatters::formatCurrency(r.price), kEnd); })
          .asPaired(),
      column("O Vol", 60, kEnd, rows, [lots](const R& r) { return lots(r.orderVolume); }).asPaired(),
      column("T Vol", 60, kEnd, rows, [lots](const R& r) { return lots(r.tradedVolume); }).asPaired(),
      column("R Vol", 60, kEnd, rows, [lots](const R& r) { return lots(r.remainingVolume); }).asPaired(),
      column("Subs Date", 80, kCentre, rows, [date](const R& r) { return date(r.subsDate); }).asPaired(),
      column("Subs Time", 80, kCentre, rows,
             [](const R& r) { return light(StringFormatters::formatTime(r.subsTime), kCentre); })
          .asPaired(),
      column("Effective Date", 110, kCentre, rows, [date](const R& r) { return date(r.effectiveDate); }).asPaired(),
      column("Due Date", 80, kCentre, rows, [date](const R& r) { return date(r.dueDate); }).asPaired(),
      column("Session Id", 80, kEnd, rows, [number](const R& r) { return number(r.sessionId); }).asPaired(),
      column("GTC Flag", 80, kEnd, rows, [number](const R& r) { return number(r.gtcFlag); }).asPaired(),
      column("Expiry", 120, kCentre, rows, [](const R& r) { return light(expiryText(r.expiry), kCentre); }).asPaired(),
      column("Auto Price Step", 120, kEnd, rows, [number](const R& r) { return number(r.autoPriceStep); }).asPaired(),
      column("Compliance Id", 100, kCentre, rows,
             [](const R& r) { return light(r.complianceId, kCentre, QStringLiteral("-")); }),
      column("Input User", 100, kCentre, rows,
             [](const R& r) { return light(r.inputUser, kCentre, QStringLiteral("-")); })
          .asPaired(),
      column("Cancel Input User", 120, kCentre, rows,
             [](const R& r) { return light(r.cancelInputUser, kCentre, QStringLiteral("-")); })
          .asPaired(),
      column("Source", 100, kCentre, rows,
             [](const R& r) { return StringFormatterCells::formatSourceIdWidget(r.sourceId); })
          .asPaired(),
      column("Cancel Source", 100, kCentre, rows,
             [](const R& r) { return StringFormatterCells::formatSourceIdWidget(r.cancelSourceId); })
          .asPaired(),
  };
  return cols;
}

QWidget* GtcOrderTable::widget(GtcOrderController* c, double radius) {
  QPointer<GtcOrderController> self = c;
  // Once the controller is gone the table reads an empty list.
  auto read = [self] { return self ? self->listedRows() : std::vector<R>{}; };
  auto columns = [self](std::shared_ptr<const std::vector<R>> rows, LiveTableHandle) {
    return dataCell(std::move(rows), [self](const R& row) {
      if (self) self->showCancelGTCOrderConfirmationDialog(row);
    });
  };
  auto watch = [self](SubscriptionBag& bag, std::function<void()> refill) {
    if (!self) return;
    // The order list, the filter and the account each bear on what listedRows() returns, so each
    // asks for a refill. Without an order service only the filter and the account are followed.
    if (self->orderService) bag.add(self->orderService->dataGTCOrderList.listen([refill](const auto&) { refill(); }));
    bag.add(self->listFilter.listen([refill](int) { refill(); }));
    bag.add(self->selectedAccount.listen([refill](const LinkAccount&) { refill(); }));
  };
  auto* table = liveTable<R>(read, columns, watch, radius);
  table->setObjectName(QStringLiteral("gtcTable"));
  return table;
}

}  // namespace tiller
