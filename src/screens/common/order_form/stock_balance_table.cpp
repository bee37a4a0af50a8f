/*
 * Turns an account's stock balances into the columns of a live table and wraps that table in a
 * titled dialog. showDialog gives liveTable three functions: read takes the cached balance from
 * OrderService, columns builds the cells over a list of rows, and watch asks for a refill when
 * listStockBalanceData reports a change. A press on a listed stock code goes back through onSelect
 * with its row.
 */
#include "screens/common/order_form/stock_balance_table.h"

#include "core/bridge/notification.h"
#include "core/service/order_service.h"
#include "core/store/local_storage.h"
#include "core/text/string_formatters.h"
#include "ui/dialogs/dialog_widgets.h"
#include "ui/tables/live_table.h"
#include "ui/tables/table_cells.h"
#include "ui/theme/color_formatters.h"
#include "ui/theme/global_style.h"

namespace tiller {

std::vector<HorizontalTableCellData> StockBalanceTable::dataCell(
    std::shared_ptr<const std::vector<ArrayStockBalanceModel>> rows, OnSelect onSelect) {
  using R = ArrayStockBalanceModel;
  using Col = HorizontalTableCellData;
  // The row list is captured by shared pointer, so the cells keep it alive. A null list or an
  // index outside it gives an empty cell instead of a read past the end.
  auto column = [rows](const QString& title, double width, Qt::Alignment align, std::function<TableCell(const R&)> f) {
    return Col::column(title, width, [rows, f](int i) -> TableCell {
             return rows && i >= 0 && size_t(i) < rows->size() ? f((*rows)[size_t(i)]) : TableCell{};
           })
        .alignedTo(align);
  };
  auto stock = [onSelect](const R& r) {
    // Looked up once when the cell is made and kept by both callbacks, so the button's colour and
    // what a press does agree. Without the stock list, each code counts as unlisted.
    const bool listed = LocalStorage::stockListDB && LocalStorage::stockListDB->isStockExist(r.stockCode);
    return TableCells::button(
        r.stockCode,
        [listed] { return listed ? GlobalStyle::theme().primary : GlobalStyle::themeColors().fall; },
        [r, listed, onSelect](const QPoint&) {
          if (!listed) {
            NotificationPopup::snackbarFailed(kDelisted.arg(r.stockCode), QStringLiteral("Warning"));
            return;
          }
          if (onSelect) onSelect(r);
        });
  };
  auto number = [](qint64 v, Qt::Alignment a) { return TableCells::text(StringFormatters::formatCurrency(v), a); };
  constexpr Qt::Alignment kStart = TableCells::kStart, kEnd = TableCells::kEnd;
  return {
      column("Stock", 120, TableCells::kCentre, stock).asFrozen(),
      column("Last", 80, kStart, [number](const R& r) { return number(r.lastPrice, kStart); }),
      column("B.Share", 80, kStart, [number](const R& r) { return number(r.balanceShare, kStart); }),
      column("V.Share", 80, kEnd, [number](const R& r) { return number(r.vShare, kEnd); }),
      column("Gain/Loss", 100, kEnd,
             [](const R& r) {
               return TableCells::text(StringFormatters::formatCurrency(r.gainLoss), kEnd,
                                       ColorFormatters::compareToZero(r.gainLoss));
             })
          .asPaired(),
  };
}

QWidget* StockBalanceTable::showDialog(const QString& title, const QString& accountId, OnSelect onSelect,
                                       std::function<void()> onClose) {
  auto read = [accountId] {
    // The service is looked up at each read; without it, or without a balance for the account, the
    // table has no rows.
    OrderService* service = OrderService::find();
    const auto balance = service ? service->getListStockBalance(accountId) : std::nullopt;
    return balance ? balance->rows : std::vector<ArrayStockBalanceModel>{};
  };
  auto columns = [onSelect](std::shared_ptr<const std::vector<ArrayStockBalanceModel>> rows, LiveTableHandle) {
    return dataCell(std::move(rows), onSelect);
  };
  auto watch = [](SubscriptionBag& bag, std::function<void()> refill) {
    // The refill runs whichever account's balances changed, and read then picks those of accountId
    // again.
    if (OrderService* service = OrderService::find())
      bag.add(service->listStockBalanceData.listen([refill](const auto&) { refill(); }));
  };
  auto* table = liveTable<ArrayStockBalanceModel>(read, columns, watch, 4);
  table->setObjectName(QStringLiteral("stockBalanceTable"));
  auto* dialog = DialogWidgets::container(std::move(onClose), table, title);
  dialog->setObjectName(QStringLiteral("stockBalanceDialog"));
  return dialog;
}

}  // namespace tiller
