/*
 * Builds the window's title-bar picker and its two grids, and connects them to the controller.
 * User choices go to the controller through callbacks; changes to its stock, board or search mode
 * come back through subscriptions that rebuild the picker. The callbacks hold guarded pointers,
 * since widgets and controller may end at different times.
 */
#include "screens/market/broker_ranking_by_stock/broker_ranking_by_stock_main.h"

#include "screens/market/broker_ranking/dialog_period_setting.h"
#include "ui/tables/grid_table_widget.h"

#include <QHBoxLayout>

namespace tiller {

QWidget* BrokerRankingByStockMain::appBar() {
  BrokerRankingByStockController* c = controller();
  if (!c) return nullptr;
  holdController();  // the picker points into the controller (search text, focus)
  QPointer<BrokerRankingByStockController> cp(c);
  // The card must exist before pickerParams is called, which passes it on as the trailing widget.
  // Later rebuilds reuse this same card.
  card_ = PeriodDialogs::card(*c, c->period, [cp] {
    if (cp) cp->setDatePeriod();
  });
  picker_ = new AppbarSearchStock(pickerParams());
  picker_->setObjectName(QStringLiteral("brokerRankingPicker"));
  subs_ += c->currentStockCode.listen([this](const QString&) { rebuildPicker(); });
  subs_ += c->currentBoard.listen([this](const QString&) { rebuildPicker(); });
  subs_ += c->isSearchMode.listen([this](bool) { rebuildPicker(); });
  return picker_;
}

AppbarSearchStock::Params BrokerRankingByStockMain::pickerParams() {
  BrokerRankingByStockController* c = controller();
  AppbarSearchStock::Params p;
  if (!c) return p;
  QPointer<BrokerRankingByStockController> k(c);
  p.controller = &c->searchTextController;
  p.code = c->currentStockCode();
  p.board = c->currentBoard();
  p.trailing = card_;
  p.isSearch = c->isSearchMode();
  p.focusNode = &c->searchFocusNode;
  // A stock without a code arrives as an empty string, for which the controller clears the grids
  // and sends no request.
  p.onChanged = [k](const StockModel& stock, const QString& board) {
    if (k) k->onStockChosen(stock.code.value_or(QString()), board);
  };
  p.onTapNotation = [k](const StockModel&) {
    if (k) k->showNotationInfoDialog();
  };
  p.onSearchChanged = [k](bool open) {
    if (!k) return;
    k->isSearchMode = open;
    // Focus is requested after the mode is set, both on opening and on closing the search.
    k->searchFocusNode.requestFocus();
  };
  return p;
}

void BrokerRankingByStockMain::rebuildPicker() {
  // The parameters are made anew from the controller's current values, so a change to one of them
  // needs no separate update path.
  if (controller() && picker_) picker_->rebuild(pickerParams());
}

QWidget* BrokerRankingByStockMain::body() {
  BrokerRankingByStockController* c = controller();
  if (!c) return new QWidget;
  QPointer<BrokerRankingByStockController> cp(c);
  auto* w = new QWidget;
  auto* row = new QHBoxLayout(w);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(2);
  // The callback refills the grid from the stored reply and sends no request; after a clear that
  // model is empty, and so is the grid.
  buyers_ = new GridTableWidget(
      c->buyerGridTable,
      [cp](GridState&) {
        if (cp) cp->buyerGridTable.replaceData(cp->brokerRankingByStock().listArrayBrokerRankingBuyer);
      },
      &GridTableBrokerRanking::gridStyle);
  sellers_ = new GridTableWidget(
      c->sellerGridTable,
      [cp](GridState&) {
        if (cp) cp->sellerGridTable.replaceData(cp->brokerRankingByStock().listArrayBrokerRankingSeller);
      },
      &GridTableBrokerRanking::gridStyle);
  buyers_->setObjectName(QStringLiteral("buyerGrid"));
  sellers_->setObjectName(QStringLiteral("sellerGrid"));
  // Equal stretch factors share the width evenly between buyers and sellers.
  row->addWidget(buyers_, 1);
  row->addWidget(sellers_, 1);
  return w;
}

}  // namespace tiller
