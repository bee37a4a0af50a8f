/*
 * Builds the tables of break and trailing orders. A widget call hands its row reader, watch and
 * cancel callback to live, which gives liveTable a function turning a snapshot of the rows into
 * columns through that table's dataCell. Each column keeps a shared pointer to the snapshot and
 * makes a cell on demand from a row index, so the columns of one build read the same rows. The
 * text helpers turn codes and packed times into words; a code without a name becomes a blank, a
 * dash or the bare number, depending on the column.
 */
#include "screens/advanced/tables/advanced_order_tables.h"

#include "core/text/string_formatters.h"
#include "ui/tables/cancel_cell.h"
#include "ui/tables/live_table.h"
#include "ui/tables/table_cells.h"
#include "ui/theme/color_formatters.h"

namespace tiller {

namespace {

using Col = HorizontalTableCellData;
constexpr Qt::Alignment kEnd = TableCells::kEnd;
constexpr Qt::Alignment kCentre = TableCells::kCentre;

// Every text and number: 12 px semibold in the main text colour.
TableCell text(const QString& s, Qt::Alignment a = kCentre) {
  // Numbers and dates are built on this cell too, so a change here shows in nearly every column.
  // Status and note cells set their own weight and must be changed separately.
  TableCell cell = TableCells::text(s, a);
  cell.weight = 600;
  cell.elide = true;
  return cell;
}

// Aligned to the end rather than centred, so that units stand under units down the column.
TableCell number(qint64 v) { return text(StringFormatters::formatCurrency(v), kEnd); }
TableCell date(qint64 v) { return text(StringFormatters::dateAjaGarisMiring(v)); }


TableCell status(int s) {
  // A status this terminal does not know shows the server's code.
  const QString known = AdvancedOrderCells::statusText(s);
  // The colour is chosen from the code itself, so it does not depend on whether a name was found.
  TableCell cell = TableCells::text(known.isEmpty() ? QString::number(s) : known, kCentre,
                                    ColorFormatters::formatStatusAdvanceOrder(s));
  cell.weight = 600;
  return cell;
}

TableCell note(const QString& s) {
  // An empty note is passed as nullopt, which marks it as absent rather than as a text of no
  // length. Weight and alignment are set afterwards, to override what the shared cell came with.
  TableCell cell = StringFormatterCells::rejectNoteInfo(s.isEmpty() ? std::nullopt : std::optional<QString>(s));
  cell.weight = 600;
  cell.alignment = kCentre;
  return cell;
}

template <class Row, class F>
Col column(const QString& title, double width, std::shared_ptr<const std::vector<Row>> rows, F cell) {
  // The lambda holds the shared pointer by value, which keeps the rows alive as long as the column
  // needs them. The index is tested for a negative value before the cast to size_t, which would
  // turn -1 into a huge number. With three rows, 0 to 2 give cells; -1, 3 or a missing list give a
  // blank one.
  return Col::column(title, width, [rows, cell](int i) -> TableCell {
           return rows && i >= 0 && size_t(i) < rows->size() ? cell((*rows)[size_t(i)]) : TableCell{};
         })
      .alignedTo(kCentre);
}

template <class Row>
Col action(std::shared_ptr<const std::vector<Row>> rows, std::function<void(const Row&)> onCancel) {
  return Col::column(QStringLiteral("Action"), 52,
                     [rows, onCancel](int i) -> TableCell {
                       // The same bounds rule as in column, repeated because this cell is built
                       // without that helper.
                       if (!rows || i < 0 || size_t(i) >= rows->size()) return {};
                       const Row& r = (*rows)[size_t(i)];
                       // Only an open order can be cancelled from the table; in other states the
                       // cell stays blank. The status read is the snapshot's.
                       if (r.status != AdvancedOrderStatus::Open) return {};
                       // The row is captured by copy, so a click hands over the order the button
                       // was drawn for, even if the list has been replaced or reordered since.
                       return cancelButtonCell([r, onCancel] {
                         if (onCancel) onCancel(r);
                       });
                     })
      .withPadding(QMargins(2, 2, 2, 2))
      .asFrozen();
}

// Shared by both tables. cells is a plain function pointer, so each dataCell has to stay static
// and keep this signature.
template <class Row>
HorizontalTableWidget* live(std::function<std::vector<Row>()> read, const TableWatch& watch,
                            std::function<void(const Row&)> onCancel,
                            std::vector<Col> (*cells)(std::shared_ptr<const std::vector<Row>>,
                                                      std::function<void(const Row&)>),
                            double radius) {
  auto columns = [onCancel, cells](std::shared_ptr<const std::vector<Row>> rows, LiveTableHandle) {
    // onCancel is copied, not moved, so that the lambda can run again and still have it; the rows
    // pointer belongs to this one call and can be moved on.
    return cells(std::move(rows), onCancel);
  };
  return liveTable<Row>(std::move(read), columns, watch, radius);
}

}  // namespace

namespace AdvancedOrderCells {

// -1 is caught before the lookup by name. The result can be empty for an unknown code: the status
// cell then falls back to the number, and another caller has to handle the blank itself.
QString statusText(int s) { return s == -1 ? QStringLiteral("All") : AdvancedOrderStatus::name(s); }

QString commandText(int command) {
  // A code other than these four gives an empty text, so the cell stays blank instead of showing
  // the number as the status column does.
  switch (command) {
    case OrderCommand::Buy: return QStringLiteral("Buy Order");
    case OrderCommand::Sell: return QStringLiteral("Sell Order");
    case OrderCommand::MarginBuy: return QStringLiteral("Margin Buy");
    case OrderCommand::ShortSell: return QStringLiteral("Short Sell");
    default: return {};
  }
}

QString autoOrderText(qint64 step) {
  // Only the sign of the step matters for the text: 1 and 5 read the same, 0 reads "Not Active",
  // and a negative step gives a blank.
  if (step == 0) return QStringLiteral("Not Active");
  return step > 0 ? QStringLiteral("Automatic Order with Price Step") : QString();
}

QString priceCriteriaText(int criteria) {
  // The trailing table uses this for its Trailing Type as well, so a change to the names or the
  // dash reaches both tables.
  const QString name = BreakCondition::priceCriteriaName(criteria);
  return name.isEmpty() ? QStringLiteral("-") : name;
}

QString volumeTypeText(int type) {
  // "None" is the text of a known code, while the dash marks a code outside these four; keeping
  // them different lets a reader tell the two apart.
  switch (type) {
    case BreakCondition::VolumeNone: return QStringLiteral("None");
    case BreakCondition::TradedVolume: return QStringLiteral("Traded Vol");
    case BreakCondition::BestBidVolume: return QStringLiteral("Best Bid Vol");
    case BreakCondition::BestOfferVolume: return QStringLiteral("Best Offer Volume");
    default: return QStringLiteral("-");
  }
}

QString volumeCriteriaText(int criteria) {
  const QString name = BreakCondition::volumeCriteriaName(criteria);
  return name.isEmpty() ? QStringLiteral("-") : name;
}

QString dashedTime(qint64 v) {
  // The time is packed as decimal digits, hours first. 93005 splits into 93005 / 10000 = 9, 930 %
  // 100 = 30 and 93005 % 100 = 5, giving "9-30-05": the last two parts are padded to two digits,
  // the hour is not. A negative value is treated as 0 and gives "0-00-00", since division and
  // remainder would otherwise put minus signs into the parts.
  if (v < 0) v = 0;
  return QStringLiteral("%1-%2-%3")
      .arg(v / 10000)
      .arg((v / 100) % 100, 2, 10, QLatin1Char('0'))
      .arg(v % 100, 2, 10, QLatin1Char('0'));
}

}  // namespace AdvancedOrderCells

using namespace AdvancedOrderCells;

std::vector<HorizontalTableCellData> TableBreakOrderList::dataCell(std::shared_ptr<const std::vector<Row>> rows,
                                                                   RowAction onCancel) {
  using R = Row;
  // The order of this list is the order of the columns. The first three are marked frozen and
  // stand together at the front; a new column that is not frozen belongs after them.
  return {
      action<R>(rows, onCancel),
      column("Status", 80, rows, [](const R& r) { return status(r.status); }).asFrozen().asPaired(),
      column("Commad", 80, rows, [](const R& r) { return text(commandText(r.command)); }).asFrozen().asPaired(),
      column("Stock Code", 84, rows, [](const R& r) { return text(r.stockCode); }).asPaired(),
      column("Board", 72, rows, [](const R& r) { return text(r.board); }).asPaired(),
      column("Price", 125, rows, [](const R& r) { return number(r.price); }).asPaired(),
      column("Volume", 125, rows, [](const R& r) { return number(r.volume); }).asPaired(),
      column("Auto PS", 100, rows, [](const R& r) { return text(autoOrderText(r.autoPriceStep)); }).asPaired(),
      column("Price Type", 100, rows, [](const R& r) { return text(ConditionPrice::name(r.priceType)); }).asPaired(),
      column("Price Criteria", 100, rows, [](const R& r) { return text(priceCriteriaText(r.priceCriteria)); })
          .asPaired(),
      column("Target Price", 100, rows, [](const R& r) { return number(r.targetPrice); }).asPaired(),
      column("Volume Type", 100, rows, [](const R& r) { return text(volumeTypeText(r.volumeType)); }).asPaired(),
      column("Volume Criteria", 128, rows, [](const R& r) { return text(volumeCriteriaText(r.volumeCriteria)); })
          .asPaired(),
      column("Target Vol", 100, rows, [](const R& r) { return number(r.targetVolume); }),
      column("Order Date", 100, rows, [](const R& r) { return date(r.orderDate); }).asPaired(),
      column("Order Time", 100, rows, [](const R& r) { return text(dashedTime(r.orderTime)); }).asPaired(),
      column("Send Date", 100, rows, [](const R& r) { return date(r.sendDate); }).asPaired(),
      column("Send Time", 100, rows, [](const R& r) { return text(dashedTime(r.sendTime)); }).asPaired(),
      column("Start Date", 100, rows, [](const R& r) { return date(r.startDate); }).asPaired(),
      column("Due Date", 100, rows, [](const R& r) { return date(r.dueDate); }).asPaired(),
      column("Input User", 100, rows, [](const R& r) { return text(r.inputUser); }).asPaired(),
      column("Withdraw By", 100, rows, [](const R& r) { return text(r.withdrawBy); }).asPaired(),
      column("Description", 100, rows, [](const R& r) { return text(r.description); }).asPaired(),
      column("Result Note", 100, rows, [](const R& r) { return note(r.resultNote); }).asPaired(),
  };
}

std::vector<HorizontalTableCellData> TableTrailingOrderlist::dataCell(std::shared_ptr<const std::vector<Row>> rows,
                                                                      RowAction onCancel) {
  using R = Row;
  // Close to the break table's columns, but not interchangeable with them. Send Time goes through
  // dateTimeAJa here, while Order Time uses dashedTime, and Exec Price and Executed Price show two
  // separate fields of the row.
  return {
      action<R>(rows, onCancel),
      column("Status", 80, rows, [](const R& r) { return status(r.status); }).asFrozen().asPaired(),
      column("Commad", 80, rows, [](const R& r) { return text(commandText(r.command)); }).asFrozen().asPaired(),
      column("Stock Code", 84, rows, [](const R& r) { return text(r.stockCode); }).asPaired(),
      column("Board", 72, rows, [](const R& r) { return text(r.board); }).asPaired(),
      column("Exec Price", 125, rows, [](const R& r) { return number(r.execPrice); }).asPaired(),
      column("Volume", 125, rows, [](const R& r) { return number(r.volume); }).asPaired(),
      column("Auto PS", 100, rows, [](const R& r) { return text(autoOrderText(r.autoPriceStep)); }).asPaired(),
      column("Drop Price", 100, rows, [](const R& r) { return number(r.dropPrice); }).asPaired(),
      column("Trailing Type", 100, rows, [](const R& r) { return text(priceCriteriaText(r.trailingType)); })
          .asPaired(),
      column("Trailing Step", 100, rows, [](const R& r) { return number(r.trailingStep); }).asPaired(),
      column("Stop Price", 100, rows, [](const R& r) { return number(r.stopPrice); }).asPaired(),
      column("Trailing Price", 100, rows, [](const R& r) { return number(r.trailingPrice); }).asPaired(),
      column("Start Date", 100, rows, [](const R& r) { return date(r.startDate); }).asPaired(),
      column("Due Date", 100, rows, [](const R& r) { return date(r.dueDate); }).asPaired(),
      column("Order Date", 100, rows, [](const R& r) { return date(r.orderDate); }).asPaired(),
      column("Order Time", 100, rows, [](const R& r) { return text(dashedTime(r.orderTime)); }).asPaired(),
      column("Send Date", 100, rows, [](const R& r) { return date(r.sendDate); }).asPaired(),
      column("Send Time", 100, rows,
             [](const R& r) { return text(StringFormatters::dateTimeAJa(r.sendTime)); })
          .asPaired(),
      column("Executed Price", 125, rows, [](const R& r) { return number(r.executedPrice); }),
      column("Input User", 100, rows, [](const R& r) { return text(r.inputUser); }).asPaired(),
      column("Withdraw By", 100, rows, [](const R& r) { return text(r.withdrawBy); }).asPaired(),
      column("Description", 100, rows, [](const R& r) { return text(r.description); }).asPaired(),
      column("Result Note", 100, rows, [](const R& r) { return note(r.resultNote); }).asPaired(),
  };
}

HorizontalTableWidget* TableBreakOrderList::widget(std::function<std::vector<Row>()> read, const TableWatch& watch,
                                                   RowAction onCancel, double radius) {
  // The reader and the callback arrive by value and are moved on, so they must not be used after
  // this call.
  return live<Row>(std::move(read), watch, std::move(onCancel), &TableBreakOrderList::dataCell, radius);
}

HorizontalTableWidget* TableTrailingOrderlist::widget(std::function<std::vector<Row>()> read,
                                                      const TableWatch& watch, RowAction onCancel, double radius) {
  // The same path as the break table, differing only in the row type and dataCell; behaviour meant
  // for both belongs in live.
  return live<Row>(std::move(read), watch, std::move(onCancel), &TableTrailingOrderlist::dataCell, radius);
}

}  // namespace tiller
