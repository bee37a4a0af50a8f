#pragma once
// The controller of the "Broker Ranking All" window: every broker's value,
// volume and frequency of buying, selling and both over a period of days,
// and its net value. One-shot data: a request (market package 55, type 0)
// when the window opens and each time a period is applied; no real-time key,
// nothing on activation.
//
// The table is cleared at each request and shows only the reply to the
// latest one (the replies repeat their period; an earlier request's reply
// that arrives late is dropped).

#include "core/base/rx.h"
#include "core/model/market_models.h"
#include "screens/market/broker_ranking/grid_table_broker_ranking.h"
#include "screens/market/broker_ranking/period_setting.h"
#include "ui/window/app_widget_controller.h"

namespace tiller {

class HandleStreamDataController;

class BrokerRankingController : public AppWidgetController {
  Q_OBJECT
 public:
  inline static const QString kPage = QStringLiteral("Broker Ranking All");
  static constexpr int kTypeAll = 0;

  explicit BrokerRankingController(QString tag);
  ~BrokerRankingController() override;

  HandleStreamDataController* streamData = nullptr;
  PeriodSetting period;
  // Sort code sent with every request; nothing changes it.
  Rx<int> sortBy{1};
  Rx<BrokerRankingModel> brokerRanking;
  Subscription rankingSubscription;
  GridTableBrokerRanking gridTableBrokerRanking;

  void onInit() override;
  void onClose() override;
  bool keyboardHandler(const QKeyEvent& event) override;

  void requestData();
  // "Apply" of the period dialog: the dates of the chosen period, then a request.
  void setDatePeriod();
  void onServerDataStockUpdated(const std::vector<BrokerRankingModel>& list);

  const LatestReplyGate& replyGate() const { return gate_; }

 private:
  void showRows(std::vector<ArrayBrokerRanking> rows);
  LatestReplyGate gate_;
};

}  // namespace tiller
