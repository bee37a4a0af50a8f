/*
 * Describes the historical GTC table column by column and hands the description to the live table.
 * A column joins a heading, a width and an alignment to a small function that turns one order into
 * a cell. The rows travel as one shared list that cannot be changed through the pointer, and the
 * cancel action is passed down to the Action column alone.
 */
#include "screens/advanced/historical_gtc/table_historical_gtc.h"

#include "core/text/string_formatters.h"
#include "screens/common/tables/gtc_order_table.h"
#include "ui/tables/live_table.h"
#include "ui/tables/table_cells.h"
#include "ui/theme/color_formatters.h"

namespace tiller {

namespace {

using R = ArrayGTCOrderListModel;
constexpr Qt::Alignment kGtcEnd = TableCells::kEnd;
constexpr Qt::Alignment kGtcCentre = TableCells::kCentre;

TableCell centred(const QString& s) { return GtcOrderTable::light(s, kGtcCentre); }
// Session ids and flags use this cell as well as prices and quantities, so they get the same
// number format and end alignment.
TableCell count(qint64 v) { return GtcOrderTable::light(StringFormatters::formatCurrency(v), kGtcEnd); }
TableCell gtcDate(qint64 v) { return centred(StringFormatters::dateAjaGarisMiring(v)); }

// Starts from the centred light cell and replaces only its colour, so text and colour follow from
// the same command number.
TableCell command(int c) {
  TableCell cell = centred(GtcOrderTable::commandText(c));
  cell.color = ColorFormatters::formatColorCommand(c);
  return cell;
}

}  // namespace

QString TableHistoricalGTCOrderList2::actionLetter(int status) {
  // Status -1 is answered here with no letter; other values are left to the GTC window's table.
  return status == -1 ? QString() : GtcOrderTable::actionLetter(status);
}

// Builds the columns for one set of rows. The frozen ones come first, from "Action" to "Subs
// Time"; the rest scroll. Columns marked as paired stand next to each other in twos of equal
// width, such as "T Qty" and "Price Step" at 180, so a column put between two partners would split
// them.
std::vector<HorizontalTableCellData> TableHistoricalGTCOrderList2::dataCell(std::shared_ptr<const std::vector<R>> rows,
                                                                            RowAction onCancel) {
  // Gives the columns the same shared row list instead of a copy of the rows. Headings are read as
  // Latin-1, so they must keep to characters of that set.
  auto col = [rows](const char* title, double width, Qt::Alignment align, auto cell) {
    return GtcOrderTable::column(QString::fromLatin1(title), width, align, rows, cell);
  };
  // Texts stay as the users know them, "Excahnge", "Mareket" and the blank
  // after "Input User" included. The pair "O Qty" / "R Qty" shows once.
  return {
      col("Action", 65, kGtcCentre,
          [onCancel](const R& r) { return GtcOrderTable::actionCell(r, onCancel, actionLetter(r.status)); })
          .asFrozen(),
      col("Stock Code", 100, kGtcCentre, [](const R& r) { return centred(r.stockCode); }).asFrozen().asPaired(),
      col("Command", 100, kGtcCentre, [](const R& r) { return command(r.command); }).asFrozen().asPaired(),
      col("Subs Date", 100, kGtcCentre, [](const R& r) { return gtcDate(r.subsDate); }).asFrozen().asPaired(),
      col("Subs Time", 100, kGtcCentre, [](const R& r) { return centred(StringFormatters::dateTimeAJa(r.subsTime)); })
          .asFrozen()
          .asPaired(),
      col("GTC Id", 125, kGtcCentre, [](const R& r) { return centred(r.gtcId); }),
      col("Effect Date", 100, kGtcCentre, [](const R& r) { return gtcDate(r.effectiveDate); }).asPaired(),
      col("Due Date", 100, kGtcCentre, [](const R& r) { return gtcDate(r.dueDate); }).asPaired(),
      col("Session Id", 100, kGtcEnd, [](const R& r) { return count(r.sessionId); }).asPaired(),
      col("Flags", 100, kGtcEnd, [](const R& r) { return count(r.gtcFlag); }).asPaired(),
      col("Excahnge Code", 100, kGtcCentre, [](const R& r) { return centred(r.unnamedText); }).asPaired(),
      col("Mareket Code", 100, kGtcCentre, [](const R& r) { return centred(r.board); }).asPaired(),
      col("Expiry", 100, kGtcCentre, [](const R& r) { return centred(GtcOrderTable::expiryText(r.expiry)); }).asPaired(),
      col("Price", 100, kGtcEnd, [](const R& r) { return count(r.price); }).asPaired(),
      col("O Qty", 100, kGtcEnd, [](const R& r) { return count(r.orderVolume); }).asPaired(),
      col("R Qty", 100, kGtcEnd, [](const R& r) { return count(r.remainingVolume); }).asPaired(),
      col("T Qty", 180, kGtcEnd, [](const R& r) { return count(r.tradedVolume); }).asPaired(),
      col("Price Step", 180, kGtcCentre,
          [](const R& r) { return centred(AdvancedOrderCells::autoOrderText(r.autoPriceStep)); })
          .asPaired(),
      col("Subs Status", 124, kGtcCentre, [](const R& r) { return centred(AdvancedOrderStatus::name(r.status)); }),
      col("Input User ", 100, kGtcCentre, [](const R& r) { return centred(r.inputUser); }).asPaired(),
      col("Cancel User", 100, kGtcCentre, [](const R& r) { return centred(r.cancelInputUser); }).asPaired(),
  };
}

HorizontalTableWidget* TableHistoricalGTCOrderList2::widget(std::function<std::vector<Row>()> read,
                                                            const TableWatch& watch, RowAction onCancel,
                                                            double radius) {
  // Called with the rows to show, so the cell functions are made for exactly that set. The table
  // handle is left unnamed because no cell refers back to the table.
  auto columns = [onCancel](std::shared_ptr<const std::vector<R>> rows, LiveTableHandle) {
    return dataCell(std::move(rows), onCancel);
  };
  return liveTable<R>(std::move(read), columns, watch, radius);
}

}  // namespace tiller
