/*
 * Builds the two visible parts of the window around one controller: the period card for the title
 * bar and the grid for the body. Applying a period on the card calls the controller, which refills
 * the grid's state. Callbacks hold the controller through a QPointer and do nothing once it is
 * gone.
 */
#include "screens/market/broker_ranking/broker_ranking_main.h"

#include "screens/market/broker_ranking/dialog_period_setting.h"
#include "ui/tables/grid_table_widget.h"

#include <QHBoxLayout>
#include <QTableView>

namespace tiller {

QWidget* BrokerRankingMain::appBar() {
  BrokerRankingController* c = controller();
  if (!c) return nullptr;
  holdController();  // the period card points into the controller
  QPointer<BrokerRankingController> cp(c);
  auto* bar = new QWidget;
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 0, 6, 0);
  row->addStretch(1);
  card_ = PeriodDialogs::card(*c, c->period, [cp] {
    if (cp) cp->setDatePeriod();
  });
  row->addWidget(card_, 0, Qt::AlignVCenter);
  return bar;
}

QWidget* BrokerRankingMain::body() {
  BrokerRankingController* c = controller();
  if (!c) return new QWidget;
  QPointer<BrokerRankingController> cp(c);
  grid_ = new GridTableWidget(
      c->gridTableBrokerRanking,
      [cp](GridState&) {
        // Loads the grid from the kept record, so a reply that arrived before the grid was ready
        // is still shown.
        if (cp) cp->gridTableBrokerRanking.replaceData(cp->brokerRanking().listArrayBrokerRanking);
      },
      &GridTableBrokerRanking::gridStyle);
  grid_->setObjectName(QStringLiteral("brokerRankingGrid"));
  // The grid takes the keys while the window is on top.
  focusSub_ = c->isFocus.listen([this](bool focused) {
    // Focus goes to the inner table view rather than to the wrapping widget, as the view is what
    // handles the keys.
    if (focused && grid_) grid_->view()->setFocus();
  });
  return grid_;
}

}  // namespace tiller
