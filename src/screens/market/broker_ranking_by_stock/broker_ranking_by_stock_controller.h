#pragma once
// The controller of the "Broker Ranking By Stock" window: for one stock on
// one board over a period, the brokers that bought it and those that sold
// it. One-shot data: a request (market package 55, type 1) when the window
// opens, when a period is applied and when a stock or board is chosen in the
// title-bar picker; no real-time key. The period works as in the "Broker
// Ranking All" window (PeriodSetting).
//
// Both tables are cleared at each request and show only the reply to the
// latest one: a reply repeats its stock, board and period, and one for an
// earlier choice is dropped.

#include "core/base/rx.h"
#include "core/model/market_models.h"
#include "screens/market/broker_ranking/grid_table_broker_ranking.h"
#include "screens/market/broker_ranking/period_setting.h"
#include "ui/inputs/focus_node.h"
#include "ui/inputs/text_controller.h"
#include "ui/window/app_widget_controller.h"

namespace tiller {

class HandleStreamDataController;

class BrokerRankingByStockController : public AppWidgetController {
  Q_OBJECT
 public:
  inline static const QString kPage = QStringLiteral("Broker Ranking By Stock");
  static constexpr int kTypeStock = 1;

  explicit BrokerRankingByStockController(QString tag);
  ~BrokerRankingByStockController() override;

  HandleStreamDataController* streamData = nullptr;
  PeriodSetting period;
  Rx<int> sortBy{1};
  Rx<BrokerRankingByStockModel> brokerRankingByStock;
  Rx<bool> isSearchMode{false};
  TextController searchTextController;
  FocusNode searchFocusNode;
  Rx<QString> currentBoard{QStringLiteral("RG")};
  Rx<QString> currentStockCode{QStringLiteral("GOTO")};
  QString notationDialogId;
  Subscription rankingSubscription;
  BuyStockBrokerRankingGridTable buyerGridTable;
  SellStockBrokerRankingGridTable sellerGridTable;

  void onInit() override;
  void onClose() override;
  bool keyboardHandler(const QKeyEvent& event) override;

  void requestData();
  void setDatePeriod();
  // The title-bar picker: a stock (with its board) chosen.
  void onStockChosen(const QString& code, const QString& board);
  void showNotationInfoDialog();
  void onServerDataUpdated(const std::vector<BrokerRankingByStockModel>& list);

 private:
  void showRows(const BrokerRankingByStockModel& model);
  LatestReplyGate gate_;
};

}  // namespace tiller
