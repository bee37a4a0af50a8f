/*
 * Builds the column lists of the order and trade tables and connects the day's two tables to an
 * OrderController. A column list is a set of closures over one shared row vector, and a cell is
 * worked out from its row when the column is asked for it. The live tables are driven by three
 * functions: read copies the rows out of the order service, columns turns that copy into cells,
 * and watch subscribes a refill to the data and to the selected account. Presses go the other way,
 * from the action cell through actionOf to the caller's callbacks, and reach the controller
 * through a QPointer.
 */
#include "screens/orders/order/tables/order_tables.h"

#include "core/service/order_service.h"
#include "core/text/string_formatters.h"
#include "screens/orders/order/order_controller.h"
#include "screens/orders/order/view_support.h"
#include "ui/dialogs/dialog_widgets.h"
#include "ui/tables/horizontal_table_widget.h"
#include "ui/tables/live_table.h"
#include "ui/tables/table_cells.h"
#include "ui/theme/color_formatters.h"
#include "ui/theme/global_style.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTableView>

namespace tiller {

namespace {

using Col = HorizontalTableCellData;
constexpr Qt::Alignment kStart = TableCells::kStart;
constexpr Qt::Alignment kEnd = TableCells::kEnd;
constexpr Qt::Alignment kCentre = TableCells::kCentre;

// Gives null for a missing list, a negative index or an index past the end: with three rows, 2
// gives the last row and 3 gives null. The pointer leads into the shared vector, so it may be used
// only while a shared_ptr to that vector is held.
template <class Row>
const Row* rowAt(const std::shared_ptr<const std::vector<Row>>& rows, int i) {
  return rows && i >= 0 && size_t(i) < rows->size() ? &(*rows)[size_t(i)] : nullptr;
}

// A column whose cell reads its row (an empty cell past the rows).
template <class Row, class F>
Col column(const QString& title, double width, Qt::Alignment align,
           std::shared_ptr<const std::vector<Row>> rows, F cell) {
  // The closure keeps its own shared_ptr to the rows, so the vector lives as long as any column
  // made from it and the row pointer below stays valid during the call to cell.
  return Col::column(title, width, [rows, cell](int i) -> TableCell {
           const Row* r = rowAt(rows, i);
           return r ? cell(*r) : TableCell{};
         })
      .alignedTo(align);
}

// The fallback replaces only an empty string. Without one, an empty value stays an empty text
// cell.
TableCell plain(const QString& s, const QString& missing = QString()) {
  return TableCells::text(s.isEmpty() ? missing : s);
}

// "W" over "A", the buttons of an Open row.
TableCell actionButtons(std::function<void(bool lower)> onPress, OrderHistoryTable::LowerHalf lowerHalf) {
  TableCell cell;
  cell.text = QStringLiteral("W A");
  cell.painter = [](QPainter& p, const QRect& r) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Two buttons of equal height with a gap of 3 between them. A cell 80 wide and 56 high leaves
    // an area of 68 by 50, so h is (50 - 3) / 2 = 23.5: "W" covers 0 to 23.5 of the area and "A"
    // covers 26.5 to 50.
    const QRectF area = QRectF(r).adjusted(6, 3, -6, -3);
    const double h = (area.height() - 3) / 2;
    TableCells::paintButton(p, QRectF(area.left(), area.top(), area.width(), h), QStringLiteral("W"),
                ColorFormatters::formatStatusOrder(OrderStatus::Withdrawn), 12);
    TableCells::paintButton(p, QRectF(area.left(), area.bottom() - h, area.width(), h), QStringLiteral("A"),
                ColorFormatters::formatStatusOrder(OrderStatus::Amended), 12);
    p.restore();
  };
  // The press point is passed on as it comes and lowerHalf reads it as a global position. With no
  // lowerHalf set the answer is false, so a press anywhere in the cell counts as "W".
  cell.onPress = [onPress = std::move(onPress), lowerHalf = std::move(lowerHalf)](const QPoint& at) {
    onPress(lowerHalf && lowerHalf(at));
  };
  return cell;
}

// The status letter of any other row in its round field.
TableCell statusLetter(int status) {
  const QString letter = OrderStatus::letter(status);
  // A status without a letter gives a cell with neither text nor painter. actionOf can still
  // attach a press to it.
  if (letter.isEmpty()) return {};
  TableCell cell;
  cell.text = letter;
  cell.painter = [letter, status](QPainter& p, const QRect& r) {
    const QColor color = withOpacity(ColorFormatters::formatStatusOrder(status), 50);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The circle is 4 smaller than the cell's shorter side and at most 40 across: a cell of 80 by
    // 56 gives 40, one of 80 by 30 gives 26.
    const double d = std::min(40.0, double(std::min(r.width(), r.height())) - 4);
    // QRect::center() works from the last pixel inside the rectangle, so a width of 80 starting at
    // 0 gives 39. The added 1 brings it to 40, the true middle.
    const QRectF circle(r.center().x() + 1 - d / 2, r.center().y() + 1 - d / 2, d, d);
    // The disc is filled without an outline. The pen has to be set again before drawText, which
    // draws with the pen and not with the brush.
    p.setPen(Qt::NoPen);
    p.setBrush(withOpacity(color, 12));
    p.drawEllipse(circle);
    p.setPen(color);
    p.setFont(TextStyle{std::nullopt, 18, 600}.font());
    p.drawText(circle, Qt::AlignCenter, letter);
    p.restore();
  };
  return cell;
}

// Which half of its cell a press on the table's frozen side hit.
OrderHistoryTable::LowerHalf lowerHalfOf(LiveTableHandle table) {
  return [table](const QPoint& globalPos) {
    // The handle is read at the moment of the press, not when the columns are built, so the
    // columns can be made before the handle holds a table. Until it does, the answer is false, the
    // upper half.
    if (!*table) return false;
    QTableView* view = (*table)->leftView();
    // indexAt and visualRect both work in the coordinates of the viewport, so the global point is
    // mapped to the viewport and not to the view itself.
    const QPoint at = view->viewport()->mapFromGlobal(globalPos);
    const QModelIndex index = view->indexAt(at);
    if (!index.isValid()) return false;
    // The middle line belongs to the lower half. A cell from y = 112 with a height of 56 has its
    // centre at 139, so a press at 138 is the upper button and one at 139 the lower.
    return at.y() >= view->visualRect(index).center().y();
  };
}

// Wraps a finished table in a titled dialog container. The close action holds the controller
// weakly and a copy of the id, so closing after the controller is gone does nothing.
QWidget* inDialog(OrderController* c, const QString& dialogId, const QString& title, QWidget* table) {
  QPointer<OrderController> self = c;
  auto* w = DialogWidgets::container([self, dialogId] {
    if (self) self->closeWidgetDialogId(dialogId);
  }, table, title);
  // The object name follows from the title text: exactly "Order List" gives orderListDialog and
  // anything else gives tradeListDialog. A change to that title has to be made here and in
  // OrderHistoryTable::showDialog together.
  w->setObjectName(title == QLatin1String("Order List") ? QStringLiteral("orderListDialog")
                                                        : QStringLiteral("tradeListDialog"));
  return w;
}

// With no account selected this is an empty string, which the callers then look up or compare like
// any other id. It dereferences c, so the read functions test their pointer before they call it.
QString accountOf(OrderController* c) { return c->selectedAccount().accountId.value_or(QString()); }

// The action cell of an order row: "W" over "A" on an Open row, any other
// row its status letter, which asks the reason of a Rejected one.
std::function<TableCell(const ArrayOrderListModel&)> actionOf(
    OrderHistoryTable::RowAction onTapAmend, std::function<void(const QString&)> requestRejectNote,
    OrderHistoryTable::RowAction onTapWithdraw, OrderHistoryTable::LowerHalf lowerHalf) {
  // The status is tested each time a cell is made, so a row that is no longer Open after a refill
  // loses its two buttons and gets its letter.
  return [onTapAmend, requestRejectNote, onTapWithdraw, lowerHalf](const ArrayOrderListModel& r) -> TableCell {
    // The row is copied into the press closure. A press therefore passes on the order as it stood
    // when the cell was made, even if the list has been replaced since.
    if (r.status == OrderStatus::Open)
      return actionButtons(
          [r, onTapAmend, onTapWithdraw](bool lower) {
            // lower means the "A" button and so amends; the upper half is "W" and withdraws. A
            // callback that is not set makes its button do nothing.
            if (lower && onTapAmend) onTapAmend(r);
            if (!lower && onTapWithdraw) onTapWithdraw(r);
          },
          lowerHalf);
    TableCell letter = statusLetter(r.status);
    // Only a Rejected row gets a press, and only if there is a callback to take it. The closure
    // keeps just the order id, which is all the request needs.
    if (r.status == OrderStatus::Rejected && requestRejectNote)
      letter.onPress = [id = r.orderId, requestRejectNote](const QPoint&) { requestRejectNote(id); };
    return letter;
  };
}

}  // namespace

// ------------------------------------------------------------------ orders

std::vector<HorizontalTableCellData> OrderHistoryTable::dataCell(
    std::shared_ptr<const std::vector<ArrayOrderListModel>> rows, RowAction onTapAmend,
    std::function<void(const QString&)> requestRejectNote, RowAction onTapWithdraw, LowerHalf lowerHalf) {
  using R = ArrayOrderListModel;
  auto action = actionOf(std::move(onTapAmend), std::move(requestRejectNote), std::move(onTapWithdraw),
                         std::move(lowerHalf));
  // The three volumes of the day's table are share counts shown as lots.
  auto lots = [](qint64 shares) { return TableCells::text(StringFormatters::formatCurrencyForLot(shares), kEnd); };
  auto text = [](QString s, Qt::Alignment a) { return TableCells::text(std::move(s), a); };
  // The order of this list decides the layout: neighbouring columns share a two-line cell once
  // they are paired below, so a column is best added or removed together with its partner.
  std::vector<Col> cols = {
      column<R>("Action", 80, kCentre, rows, action).asFrozen(),
      column<R>("Status", 120, kStart, rows,
                [](const R& r) {
                  TableCell cell = TableCells::text(OrderStatus::name(r.status), kStart,
                                                    ColorFormatters::formatStatusOrder(r.status));
                  cell.weight = 600;
                  return cell;
                }),
      column<R>("Order Id", 120, kStart, rows, [](const R& r) { return plain(r.orderId); }),
      column<R>("Stock", 100, kCentre, rows, [](const R& r) { return TableCells::code(r.stockCode); }),
      column<R>("Board", 100, kCentre, rows, [](const R& r) { return plain(r.board); }),
      column<R>("Price", 100, kEnd, rows, [](const R& r) { return TableCells::number(r.price); }),
      column<R>("O Vol", 60, kEnd, rows, [lots](const R& r) { return lots(r.orderVolume); }),
      column<R>("T Vol", 60, kEnd, rows, [lots](const R& r) { return lots(r.tradedVolume); }),
      column<R>("R Vol", 60, kEnd, rows, [lots](const R& r) { return lots(r.remainingVolume); }),
      column<R>("IDX Id", 90, kEnd, rows, [text](const R& r) { return text(r.idxId, kEnd); }),
      column<R>("Amend Id", 90, kEnd, rows, [text](const R& r) { return text(r.amendId, kEnd); }),
      column<R>("Order Date", 80, kEnd, rows,
                [text](const R& r) { return text(StringFormatters::formatInt2Date(r.orderDate), kEnd); }),
      column<R>("Order Time", 80, kEnd, rows,
                [text](const R& r) { return text(StringFormatters::formatTime(r.orderTime), kEnd); }),
      column<R>("Command", 100, kCentre, rows, [](const R& r) { return plain(OrderCommand::name(r.command)); }),
      column<R>("Expiry", 100, kCentre, rows, [](const R& r) { return plain(OrderExpiry::name(r.expiry)); }),
      column<R>("Send Time", 100, kCentre, rows,
                [](const R& r) { return plain(StringFormatters::formatTime(r.sendTime)); }),
      column<R>("Ex Code", 100, kCentre, rows, [](const R& r) { return plain(r.exCode); }),
      column<R>("Ctr Party", 100, kCentre, rows, [](const R& r) { return plain(r.ctrParty, QStringLiteral("-")); }),
      column<R>("SID", 100, kCentre, rows, [](const R& r) { return plain(r.sid, QStringLiteral("-")); }),
      column<R>("Input User", 100, kCentre, rows,
                [](const R& r) { return plain(r.inputUser, QStringLiteral("-")); }),
      column<R>("Source Id", 100, kCentre, rows,
                [](const R& r) { return StringFormatterCells::formatSourceIdWidget(r.sourceId); }),
  };
  // Action at index 0 stays a single tall cell, which gives its two buttons their room. The other
  // 20 columns form ten pairs, from Status over "Order Id" to "Input User" over "Source Id". One
  // extra column in the middle would shift every pair after it.
  for (size_t i = 1; i < cols.size(); ++i) cols[i] = cols[i].asPaired();
  return cols;
}

std::vector<HorizontalTableCellData> OrderHistoryTable::historyDataCell(
    std::shared_ptr<const std::vector<ArrayOrderListModel>> rows, RowAction onTapAmend,
    std::function<void(const QString&)> requestRejectNote, RowAction onTapWithdraw, LowerHalf lowerHalf) {
  using R = ArrayOrderListModel;
  auto action = actionOf(std::move(onTapAmend), std::move(requestRejectNote), std::move(onTapWithdraw),
                         std::move(lowerHalf));
  // Works like plain, but sets the centre alignment on the text itself. Only the columns that pass
  // "-" show a mark for an empty value; the others stay blank.
  auto centred = [](const QString& s, const QString& missing = QString()) {
    return TableCells::text(s.isEmpty() ? missing : s, kCentre);
  };
  // Used for "R Vol" and "T Vol" only. "O Volume" goes through TableCells::number and shows the
  // share count, so it is not directly comparable with the two columns after it.
  auto lots = [](qint64 shares) { return TableCells::text(StringFormatters::formatCurrencyForLot(shares), kEnd); };
  // Status passes its colour, while "Order ID" passes nullopt and is only made bolder.
  auto strong = [](const QString& s, std::optional<QColor> color) {
    TableCell cell = TableCells::text(s, kCentre, color);
    cell.weight = 600;
    return cell;
  };
  // The first five columns are frozen, and the four after Action are also marked as paired right
  // here, so both pairs stay whole on the frozen side.
  std::vector<Col> cols = {
      column<R>("Action", 80, kCentre, rows, action).asFrozen(),
      column<R>("Status", 120, kCentre, rows,
                [strong](const R& r) {
                  return strong(OrderStatus::name(r.status), ColorFormatters::formatStatusOrder(r.status));
                })
          .asFrozen()
          .asPaired(),
      column<R>("Order ID", 120, kCentre, rows, [strong](const R& r) { return strong(r.orderId, std::nullopt); })
          .asFrozen()
          .asPaired(),
      column<R>("Stock", 100, kCentre, rows, [](const R& r) { return TableCells::code(r.stockCode); })
          .asFrozen()
          .asPaired(),
      column<R>("Board", 100, kCentre, rows, [centred](const R& r) { return centred(r.board); })
          .asFrozen()
          .asPaired(),
      // History ids run to eleven digits.
      column<R>("IDX Id", 125, kCentre, rows, [centred](const R& r) { return centred(r.idxId); }),
      column<R>("Amend Id", 125, kCentre, rows, [centred](const R& r) { return centred(r.amendId); }),
      column<R>("Order Date", 125, kCentre, rows,
                [centred](const R& r) { return centred(StringFormatters::dateAjaGarisMiring(r.orderDate)); }),
      column<R>("Order Time", 125, kCentre, rows,
                [centred](const R& r) { return centred(StringFormatters::dateTimeAJa(r.orderTime)); }),
      column<R>("Command", 100, kCentre, rows,
                [centred](const R& r) { return centred(OrderCommand::name(r.command)); }),
      column<R>("Expiry", 100, kCentre, rows, [centred](const R& r) { return centred(OrderExpiry::name(r.expiry)); }),
      column<R>("Send Time", 100, kCentre, rows,
                [centred](const R& r) { return centred(StringFormatters::dateTimeAJa(r.sendTime)); }),
      column<R>("Ex Code", 100, kCentre, rows, [centred](const R& r) { return centred(r.exCode); }),
      column<R>("Price", 100, kEnd, rows, [](const R& r) { return TableCells::number(r.price); }),
      column<R>("O Volume", 100, kEnd, rows, [](const R& r) { return TableCells::number(r.orderVolume); }),
      column<R>("R Vol", 60, kEnd, rows, [lots](const R& r) { return lots(r.remainingVolume); }),
      column<R>("T Vol", 60, kEnd, rows, [lots](const R& r) { return lots(r.tradedVolume); }),
      column<R>("Ctr Party", 100, kCentre, rows,
                [centred](const R& r) { return centred(r.ctrParty, QStringLiteral("-")); }),
      column<R>("SID", 100, kCentre, rows, [centred](const R& r) { return centred(r.sid, QStringLiteral("-")); }),
      column<R>("Input User", 100, kCentre, rows,
                [centred](const R& r) { return centred(r.inputUser, QStringLiteral("-")); }),
      column<R>("Source Id", 100, kCentre, rows,
                [](const R& r) { return StringFormatterCells::formatSourceIdWidget(r.sourceId); }),
  };
  // Starts after the five columns that already carry their own marks. The remaining 16 form eight
  // pairs, from "IDX Id" over "Amend Id" to "Input User" over "Source Id". If the number of frozen
  // columns changes, this start index must change with it.
  for (size_t i = 5; i < cols.size(); ++i) cols[i] = cols[i].asPaired();
  return cols;
}

namespace {

// The list panel and the dialog each call this, so each has a table and subscriptions of its own
// over the same service data. They differ only in the radius.
HorizontalTableWidget* orderTable(OrderController* c, double radius) {
  // The closures below are handed to the table and may still be called when the controller is
  // gone. The QPointer is null by then, and each closure tests it first.
  QPointer<OrderController> self = c;
  auto read = [self] {
    if (!self || !self->orderService) return std::vector<ArrayOrderListModel>{};
    // Orders are kept by account, so the lookup alone picks the right rows. An account with no
    // entry, or an entry without a list, gives an empty table. The rows are returned as a copy, so
    // the table does not share the service's vector.
    const OrderListModel* list = self->orderService->dataOrderList.find(accountOf(self));
    return list && list->list ? *list->list : std::vector<ArrayOrderListModel>{};
  };
  // Two things change what read returns: a new order list and another selected account. Without
  // the second subscription the table would go on showing the former account's orders until some
  // list changed. If the controller or its service is missing when this runs, nothing is
  // subscribed.
  auto watch = [self](SubscriptionBag& bag, std::function<void()> refill) {
    if (!self || !self->orderService) return;
    bag.add(self->orderService->dataOrderList.listen([refill](const auto&) { refill(); }));
    bag.add(self->selectedAccount.listen([refill](const auto&) { refill(); }));
  };
  auto* t = OrderHistoryTable::liveWidget(
      read,
      [self](const ArrayOrderListModel& r) {
        if (self) self->onTapAmend(r);
      },
      [self](const QString& id) {
        if (self) self->requestRejectNote(id);
      },
      [self](const ArrayOrderListModel& r) {
        if (self) self->onTapWithdraw(r);
      },
      watch, radius);
  t->setObjectName(QStringLiteral("orderTable"));
  return t;
}

}  // namespace

// Ties the column builder to the table: each call of the builder gets a row vector and the handle
// of the table, from which lowerHalfOf makes the test that tells "W" from "A".
HorizontalTableWidget* OrderHistoryTable::liveWidget(
    std::function<std::vector<ArrayOrderListModel>()> read, RowAction onTapAmend,
    std::function<void(const QString&)> requestRejectNote, RowAction onTapWithdraw,
    const std::function<void(SubscriptionBag&, std::function<void()>)>& watch, double radius, Columns kind) {
  // The callbacks are copied into the builder and passed on as copies, not moved, because the
  // builder is used again for each new set of rows.
  auto columns = [onTapAmend, requestRejectNote, onTapWithdraw, kind](
                     std::shared_ptr<const std::vector<ArrayOrderListModel>> rows, LiveTableHandle handle) {
    // Both functions have the same parameters, so one pointer can choose between them. A call
    // through a pointer has no default arguments, which is why all five are written out.
    auto make = kind == Columns::History ? &OrderHistoryTable::historyDataCell : &OrderHistoryTable::dataCell;
    return make(std::move(rows), onTapAmend, requestRejectNote, onTapWithdraw, lowerHalfOf(std::move(handle)));
  };
  return liveTable<ArrayOrderListModel>(std::move(read), columns, watch, radius);
}

// The panel's table has a radius of 0; the one in the dialog has 4.
QWidget* OrderHistoryTable::widget(OrderController* c) { return orderTable(c, 0); }

QWidget* OrderHistoryTable::showDialog(OrderController* c, const QString& dialogId) {
  return inDialog(c, dialogId, QStringLiteral("Order List"), orderTable(c, 4));
}

// ------------------------------------------------------------------ trades

std::vector<HorizontalTableCellData> TradeListTable::dataCell(
    std::shared_ptr<const std::vector<ArrayTradeListModel>> rows) {
  using R = ArrayTradeListModel;
  auto text = [](QString s, Qt::Alignment a) { return TableCells::text(std::move(s), a); };
  std::vector<Col> cols = {
      column<R>("Command", 90, kCentre, rows, [](const R& r) { return plain(OrderCommand::name(r.command)); })
          .asFrozen(),
      column<R>("Expiry", 90, kCentre, rows, [](const R& r) { return plain(OrderExpiry::name(r.expiry)); })
          .asFrozen(),
      column<R>("Stock", 120, kCentre, rows, [](const R& r) { return TableCells::code(r.stockCode); }),
      column<R>("Board", 80, kCentre, rows, [](const R& r) { return plain(r.board); }),
      column<R>("Trade Date", 80, kStart, rows,
                [text](const R& r) { return text(StringFormatters::formatInt2Date(r.tradeDate), kStart); }),
      column<R>("Trade Time", 80, kEnd, rows,
                [text](const R& r) { return text(StringFormatters::formatTime(r.tradeTime), kEnd); }),
      column<R>("Price", 100, kEnd, rows, [](const R& r) { return TableCells::number(r.price); }),
      column<R>("Volume", 100, kEnd, rows,
                [text](const R& r) { return text(StringFormatters::formatCurrencyForLot(r.volume), kEnd); }),
      column<R>("Ex Code", 100, kStart, rows, [](const R& r) { return plain(r.exCode); }),
      column<R>("OrderId", 100, kStart, rows, [](const R& r) { return plain(r.orderId); }),
  };
  // There is no action column here, so pairing starts at the first column. The ten columns give
  // five pairs: Command over Expiry, both frozen, then Stock over Board, date over time, Price
  // over Volume and "Ex Code" over "OrderId".
  for (auto& col : cols) col = col.asPaired();
  return cols;
}

std::vector<HorizontalTableCellData> TradeListTable::historyDataCell(
    std::shared_ptr<const std::vector<ArrayHistoricalTradeListModel>> rows) {
  using R = ArrayHistoricalTradeListModel;
  // The fallback also serves "Counter Party", which passes an empty string for every row and so
  // shows "-" throughout.
  auto centred = [](const QString& s, const QString& missing = QString()) {
    return TableCells::text(s.isEmpty() ? missing : s, kCentre);
  };
  // Volume is printed with TableCells::number here, while the day's table formats it as lots.
  std::vector<Col> cols = {
      column<R>("Command", 120, kCentre, rows,
                [](const R& r) {
                  TableCell cell = TableCells::text(OrderCommand::name(r.command), kCentre,
                                                    ColorFormatters::formatColorCommand(r.command));
                  cell.weight = 600;
                  return cell;
                })
          .asFrozen(),
      column<R>("Order ID", 120, kCentre, rows, [centred](const R& r) { return centred(r.orderId); }).asFrozen(),
      column<R>("Board", 100, kCentre, rows, [centred](const R& r) { return centred(r.board); }).asFrozen(),
      column<R>("Stock Code", 100, kCentre, rows, [](const R& r) { return TableCells::code(r.stockCode); })
          .asFrozen(),
      column<R>("Trade Date", 120, kCentre, rows,
                [centred](const R& r) { return centred(StringFormatters::dateAjaGarisMiring(r.tradeDate)); }),
      column<R>("Trade Time", 120, kCentre, rows,
                [centred](const R& r) { return centred(StringFormatters::dateTimeAJa(r.tradeTime)); }),
      column<R>("Price", 120, kEnd, rows, [](const R& r) { return TableCells::number(r.price); }),
      column<R>("Volume", 120, kEnd, rows, [](const R& r) { return TableCells::number(r.volume); }),
      column<R>("Expiry", 120, kCentre, rows, [centred](const R& r) { return centred(OrderExpiry::name(r.expiry)); }),
      column<R>("Exhcange Code", 120, kCentre, rows, [centred](const R& r) { return centred(r.exCode); }),
      column<R>("Counter Party", 120, kCentre, rows, [centred](const R&) { return centred({}, QStringLiteral("-")); }),
      column<R>("Source Id", 120, kCentre, rows,
                [](const R& r) { return StringFormatterCells::formatSourceIdWidget(r.sourceId); }),
  };
  // The twelve columns give six pairs. The four frozen ones are exactly the first two pairs,
  // Command over "Order ID" and Board over "Stock Code"; an odd number of frozen columns would
  // split a pair between the two sides.
  for (auto& col : cols) col = col.asPaired();
  return cols;
}

namespace {

HorizontalTableWidget* tradeTable(OrderController* c, double radius) {
  QPointer<OrderController> self = c;
  auto read = [self] {
    if (!self || !self->orderService) return std::vector<ArrayTradeListModel>{};
    // Unlike the orders, the trades are a single list and not one for each account, so the account
    // is compared here. With one account selected and a reply that names another, the table is
    // empty. A reply that names no account is accepted as it is.
    const TradeListModel& m = self->orderService->dataTradeList();
    // A reply for another account is not this window's.
    if (!m.list || (m.accountId && *m.accountId != accountOf(self))) return std::vector<ArrayTradeListModel>{};
    return *m.list;
  };
  // The handle is not used, since no trade cell has halves to tell apart.
  auto columns = [](std::shared_ptr<const std::vector<ArrayTradeListModel>> rows, LiveTableHandle) {
    return TradeListTable::dataCell(std::move(rows));
  };
  // The refill on a change of account makes read compare the ids again, so the former account's
  // trades leave the table at once, before a new reply arrives.
  auto watch = [self](SubscriptionBag& bag, std::function<void()> refill) {
    if (!self || !self->orderService) return;
    bag.add(self->orderService->dataTradeList.listen([refill](const auto&) { refill(); }));
    bag.add(self->selectedAccount.listen([refill](const auto&) { refill(); }));
  };
  auto* t = liveTable<ArrayTradeListModel>(read, columns, watch, radius);
  t->setObjectName(QStringLiteral("tradeTable"));
  return t;
}

}  // namespace

QWidget* TradeListTable::widget(OrderController* c) { return tradeTable(c, 0); }

// The title passed here also gives the dialog its object name in inDialog.
QWidget* TradeListTable::showDialog(OrderController* c, const QString& dialogId) {
  return inDialog(c, dialogId, QStringLiteral("Trade List"), tradeTable(c, 4));
}

}  // namespace tiller
