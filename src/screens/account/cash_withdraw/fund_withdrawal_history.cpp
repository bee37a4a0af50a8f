/*
 * Builds the history panel: a row of filters above a table of transfers, wrapped in a widget that
 * follows the loading state. User actions go to the controller, which changes its fields and sends
 * the requests; listeners on those fields then refill the table or adjust the filters. dataCell
 * turns a list of rows into column definitions whose callbacks produce each cell by row index.
 * Callbacks hold the controller and widgets through QPointer, so one that outlives its target does
 * nothing.
 */
#include "screens/account/cash_withdraw/fund_withdrawal_history.h"

#include "core/text/string_formatters.h"
#include "screens/account/cash_withdraw/ctrl_cash_withdrawal.h"
#include "screens/orders/order/view_support.h"
#include "ui/controls/load_state_widget.h"
#include "ui/controls/pull_refresh_area.h"
#include "ui/inputs/date_box.h"
#include "ui/selectors/dropdown_selector.h"
#include "ui/tables/horizontal_table_widget.h"
#include "ui/tables/live_table.h"
#include "ui/tables/table_cells.h"
#include "ui/theme/global_style.h"
#include "ui/theme/icons.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace tiller {

namespace {

using Col = HorizontalTableCellData;

TableCell centred(const QString& s) { return TableCells::text(s, TableCells::kCentre); }

QString date(qint64 yyyymmdd) { return StringFormatters::formatInt2Date(yyyymmdd); }

// The small cancel button of an open transfer: the cancel mark in the error colour.
TableCell cancelButton(std::function<void()> onPress) {
  TableCell c;
  c.text = QStringLiteral("Cancel");
  c.toolTip = QStringLiteral("Cancel");
  c.painter = [](QPainter& p, const QRect& rect) {
    // Read on each paint, so a changed theme shows at the next repaint.
    const QColor red = GlobalStyle::themeColors().fall;
    // Half of 21 by 19 is taken off the centre, which keeps the box the same size and centred in a
    // cell of any size. The icon below is inset by 4 and 3.5 on each side, leaving 13 by 12.
    const QRectF box(rect.center().x() - 10.5, rect.center().y() - 9.5, 21, 19);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(withOpacity(red, 14));
    p.drawRoundedRect(box, 4, 4);
    Icons::paint(p, box.adjusted(4, 3.5, -4, -3.5), IconKind::Close, red);
    p.restore();
  };
  c.onPress = [onPress](const QPoint&) {
    if (onPress) onPress();
  };
  return c;
}

}  // namespace

QString TableCashWithdrawHistory::statusText(int status) {
  switch (status) {
    case 0: return QStringLiteral("Rejected;");
    case 1: return QStringLiteral("Open");
    case 2: return QStringLiteral("Transfering;");
    case 3: return QStringLiteral("Transferred");
    case 4: return QStringLiteral("Canceled");
    // A status this terminal does not know still says what the server sent.
    default: return QString::number(status);
  }
}

QString TableCashWithdrawHistory::messageShown(const QString& message) {
  // Cuts at the first "By", matching case and even inside a word: "Rejected By Desk" becomes
  // "Rejected". A message that begins with "By" comes out empty. The Message column keeps the full
  // text in its tooltip.
  const int by = message.indexOf(QStringLiteral("By"));
  return by < 0 ? message : message.left(by).trimmed();
}

std::vector<HorizontalTableCellData> TableCashWithdrawHistory::dataCell(
    Rows rows, std::function<void(const ArrayFundWithdrawList&)> onCancel) {
  // Each callback copies the shared pointer, so the rows live as long as the cells that read them,
  // even after the controller's list is replaced. The index is not checked: it must stay below the
  // item count set in refill.
  auto row = [rows](int i) -> const ArrayFundWithdrawList& { return (*rows)[size_t(i)]; };
  const auto end = TableCells::kEnd;
  const auto mid = TableCells::kCentre;
  // Takes a plain function pointer, so the lambdas passed to it below cannot capture anything;
  // columns that need more than centred text write their own callback.
  auto text = [row](QString (*value)(const ArrayFundWithdrawList&)) {
    return [row, value](int i) { return centred(value(row(i))); };
  };
  return {
      Col::column(QStringLiteral("No."), 45,
                  [](int i) {
                    // Row indexes start at 0, so the first row shows 1.
                    TableCell c = centred(QString::number(i + 1));
                    c.color = withOpacity(GlobalStyle::themeColors().textPrimary, 55);
                    return c;
                  })
          .asFrozen()
          .alignedTo(mid),
      Col::column(QStringLiteral("Action"), 54,
                  [row, onCancel](int i) -> TableCell {
                    // A copy, because the button's callback is kept and may run long after this
                    // call returns.
                    const ArrayFundWithdrawList r = row(i);
                    // Only an open transfer, status 1, gets the button; other rows get an empty
                    // cell.
                    if (r.status != 1) return {};
                    return cancelButton([onCancel, r] {
                      if (onCancel) onCancel(r);
                    });
                  })
          .asFrozen()
          .alignedTo(mid),
      Col::column(QStringLiteral("Status"), 100,
                  [row](int i) {
                    TableCell c = centred(statusText(row(i).status));
                    c.weight = 600;
                    return c;
                  })
          .alignedTo(mid),
      Col::column(QStringLiteral("TF Date"), 100, text([](const ArrayFundWithdrawList& r) { return date(r.transferDate); }))
          .alignedTo(mid),
      Col::column(QStringLiteral("Amount"), 100, [row](int i) { return TableCells::number(row(i).amount); })
          .alignedTo(end),
      Col::column(QStringLiteral("Fee"), 100, [row](int i) { return TableCells::number(row(i).fee); }).alignedTo(end),
      Col::column(QStringLiteral("RTGS"), 100, [row](int i) { return TableCells::number(row(i).rtgs); }).alignedTo(end),
      Col::column(QStringLiteral("Exec Date"), 100,
                  text([](const ArrayFundWithdrawList& r) { return date(r.executedDate); }))
          .alignedTo(mid),
      Col::column(QStringLiteral("Subs Date"), 100, text([](const ArrayFundWithdrawList& r) { return date(r.subsDate); }))
          .alignedTo(mid),
      Col::column(QStringLiteral("Subs Time"), 100,
                  text([](const ArrayFundWithdrawList& r) { return StringFormatters::dateTimeAJa(r.subsTime); }))
          .alignedTo(mid),
      Col::column(QStringLiteral("Bank Name"), 125, text([](const ArrayFundWithdrawList& r) { return r.bankName; }))
          .alignedTo(mid),
      Col::column(QStringLiteral("Bank Account Id"), 125,
                  text([](const ArrayFundWithdrawList& r) { return r.bankAccountId; }))
          .alignedTo(mid),
      Col::column(QStringLiteral("Input By"), 100, text([](const ArrayFundWithdrawList& r) { return r.inputBy; }))
          .alignedTo(mid),
      Col::column(QStringLiteral("Message"), 100,
                  [row](int i) {
                    const QString& m = row(i).message;
                    TableCell c = centred(messageShown(m));
                    c.elide = true;
                    // The cell shows the shortened and elided message, so the tooltip is where the
                    // whole text can be read.
                    c.toolTip = m;
                    return c;
                  })
          .alignedTo(mid),
  };
}

FundWithdrawalHistory::FundWithdrawalHistory(CtrlCashWithdrawal* controller, QWidget* parent)
    : QWidget(parent), c_(controller) {
  setObjectName(QStringLiteral("fundWithdrawalHistory"));
  QPointer<CtrlCashWithdrawal> c = controller;
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(8);

  // The filter row: the status, then the From and To dates.
  auto* filters = new QHBoxLayout;
  filters->setSpacing(4);
  DropdownSelector::Options so;
  so.items = StringFormatters::statusFundWithdrawTypes;
  // The list position is used as the status number, here and in onChanged. The entries of
  // statusFundWithdrawTypes must therefore keep the order of the status codes, with the entry for
  // all at position 5, kAllStatus.
  so.selectedIndex = controller->historyStatus();
  so.height = DatePickerWidget::kHeight;
  so.onChanged = [c](int i, const QString&) {
    if (c) c->onStatusChosen(i);
  };
  status_ = new DropdownSelector(so);
  status_->setObjectName(QStringLiteral("statusSelector"));
  status_->setToolTip(QStringLiteral("F to set filter"));
  status_->setFixedWidth(100);
  QPointer<DropdownSelector> status = status_;
  // Lets the controller's F key work the list without knowing the widget. Once the selector is
  // gone, isOpen answers false and setOpen does nothing.
  controller->statusSelectorKey.isOpen = [status] { return status && status->isListOpen(); };
  controller->statusSelectorKey.setOpen = [status](bool open) {
    if (!status) return;
    if (open)
      status->showOverlay();
    else
      status->hideOverlay();
  };
  filters->addWidget(status_);
  filters->addStretch(1);
  // The box is given the controller's own text object, and a press only asks for the picker
  // dialog. The date itself changes in setHistoryDate.
  from_ = new DatePickerWidget(&controller->historySelectedDatFrom, QStringLiteral("From Date"), [c] {
    if (c) c->openDialogFormDate();
  });
  from_->setObjectName(QStringLiteral("fromDate"));
  from_->setToolTip(kFromToolTip);
  to_ = new DatePickerWidget(&controller->historySelectedDatTo, QStringLiteral("To Date"), [c] {
    if (c) c->openDialogToDate();
  });
  to_->setObjectName(QStringLiteral("toDate"));
  to_->setToolTip(kToToolTip);
  filters->addWidget(from_);
  filters->addWidget(order_view::text(QStringLiteral("-"), 13, 600, 70));
  filters->addWidget(to_);
  col->addLayout(filters);
  QPointer<DatePickerWidget> fromBox = from_, toBox = to_;
  // The text belongs to the controller, so the box is repainted whenever it changes.
  QObject::connect(&controller->historySelectedDatFrom, &TextController::changed, this, [fromBox] {
    if (fromBox) fromBox->update();
  });
  QObject::connect(&controller->historySelectedDatTo, &TextController::changed, this, [toBox] {
    if (toBox) toBox->update();
  });

  // The transfers of the range.
  HorizontalTableWidget::Options o;
  o.radius = 4;
  table_ = new HorizontalTableWidget(o);
  table_->setObjectName(QStringLiteral("withdrawHistoryTable"));
  QPointer<HorizontalTableWidget> table = table_;
  auto refill = [c, table] {
    if (!c || !table) return;
    // Every refill makes a new constant vector instead of changing the old one, which earlier
    // cells may still be reading. A reply without a list gives an empty table.
    auto rows = std::make_shared<const std::vector<ArrayFundWithdrawList>>(
        c->withdrawList().listWithdraw.value_or(std::vector<ArrayFundWithdrawList>{}));
    table->setDataCells(TableCashWithdrawHistory::dataCell(rows, [c](const ArrayFundWithdrawList& r) {
      if (c) c->openCancelCashWithdrawDialog(r);
    }));
    // Must match the vector the new cells read, since the count is what bounds their row index.
    table->setItemCount(int(rows->size()));
    table->refresh();
  };
  // Shows what the controller already holds; the listener below handles later changes.
  refill();
  SubscriptionBag& bag = bagOf(this);
  bag.add(controller->withdrawList.listen([refill](const FundWithdrawList&) { refill(); }));
  bag.add(controller->historyStatus.listen([status](int s) {
    // When the selector already shows this status there is nothing to do. The rebuild serves a
    // status that was set elsewhere, and it keeps the other options as they are.
    if (!status || status->selectedIndex() == s) return;
    DropdownSelector::Options next = status->options();
    next.selectedIndex = s;
    status->rebuild(next);
  }));

  // The request reads the account, dates and status when it runs, so a reload uses the filters of
  // that moment and not those from when the panel was built.
  auto reload = [c] {
    if (c) c->requestCashWithdrawHistory();
  };
  loadState_ = new LoadStateWidget(reload, table_);
  QPointer<LoadStateWidget> state = loadState_;
  order_view::follow(bag, controller->historyState, [state](const StateUtils& s) {
    if (state) state->setState(s);
  });
  // The stretch of 1 gives the table all the height the filter row leaves.
  col->addWidget(loadState_, 1);
}

}  // namespace tiller
