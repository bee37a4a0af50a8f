/*
 * Builds the stock picker and keeps it in step with the controller. A params function reads the
 * current values each time, and each listened change hands the picker a fresh set. The change chip
 * is made once, passed along with every set, and updated by its own listener. All listeners go
 * into the caller's bag.
 */
#include "screens/common/order_frame/order_title_bar.h"

#include "screens/common/change_price_widget.h"
#include "screens/market/quote/ctrl_quote.h"
#include "shell/pickers/appbar_pickers.h"
#include "ui/window/app_widget_view.h"

#include <QHBoxLayout>
#include <QPointer>

namespace tiller {

// Apart from onTapNotation, the fields of spec are used without a null check, so the caller must
// set them all.
AppbarSearchStock* orderStockPicker(const OrderStockPicker& spec, SubscriptionBag& subs) {
  auto* chip = new QWidget;
  chip->setFixedWidth(96);
  auto* cl = new QHBoxLayout(chip);
  cl->setContentsMargins(0, 0, 0, 0);
  auto chipValues = [](const QuoteModel& q) {
    return ChangePriceWidget::Values{q.change, q.changePercent, std::nullopt, false, 0.9};
  };
  auto* change = new ChangePriceWidget(chipValues(spec.quote->quote()));
  change->setObjectName(QStringLiteral("changeChip"));
  change->setBackdrop(&AppWidgetView::titleBarColor);
  cl->addWidget(change);
  QPointer<ChangePriceWidget> changePointer = change;
  // New prices go straight to the chip, so a price update alone needs no rebuild of the picker.
  subs.add(spec.quote->quote.listen([changePointer, chipValues](const QuoteModel& q) {
    if (changePointer) changePointer->setValues(chipValues(q));
  }));

  // The picker may outlive the controller by a turn of the loop while the window closes.
  QPointer<QObject> owner = spec.owner;
  // Values such as code and isSearch are read when this runs, not when it is made, so each rebuild
  // shows the present state. Once the owner is gone it returns empty Params instead of reading
  // through dead pointers.
  auto params = [owner, spec, chip] {
    AppbarSearchStock::Params p;
    if (!owner) return p;
    p.controller = spec.search;
    p.code = spec.code();
    p.board = spec.board();
    p.boardListType = (*spec.boardListType)();
    p.trailing = chip;
    p.isSearch = (*spec.isSearchOpen)();
    p.focusNode = spec.focus;
    p.onChanged = [owner, onChanged = spec.onChanged](const StockModel& stock, const QString& board) {
      if (owner) onChanged(stock, board);
    };
    if (spec.onTapNotation) {
      p.onTapNotation = [owner, onTap = spec.onTapNotation](const StockModel& stock) {
        if (owner) onTap(stock);
      };
    }
    // Writing the flag also sets off the isSearchOpen listener below, which rebuilds the picker.
    // The focus is requested after that write, for opening and closing alike.
    p.onSearchChanged = [owner, isSearchOpen = spec.isSearchOpen, focus = spec.focus](bool open) {
      if (!owner) return;
      *isSearchOpen = open;
      focus->requestFocus();
    };
    return p;
  };
  auto* picker = new AppbarSearchStock(params());
  picker->setObjectName(QStringLiteral("stockPicker"));
  QPointer<AppbarSearchStock> guard = picker;
  auto refresh = [guard, params] {
    if (guard) guard->rebuild(params());
  };
  subs.add(spec.quoteChanged->listen([refresh] { refresh(); }));
  subs.add(spec.isSearchOpen->listen([refresh](bool) { refresh(); }));
  subs.add(spec.boardListType->listen([refresh](const QString&) { refresh(); }));
  return picker;
}

}  // namespace tiller
