/*
 * Requests the broker ranking for a period and passes the matching reply to the grid. Opening the
 * window or applying a period leads to requestData(), which empties the table, notes the period in
 * the gate and sends the request. Replies come back through the shared stream store into
 * onServerDataStockUpdated(), where the gate decides whether they belong to the latest request.
 * The accepted record is kept in brokerRanking as well as shown, since the grid's first load reads
 * it from there.
 */
#include "screens/market/broker_ranking/broker_ranking_controller.h"

#include "core/service/stream_data_service.h"
#include "market/market_info_message_handler.h"

#include <QKeyEvent>

namespace tiller {

BrokerRankingController::BrokerRankingController(QString tag) : AppWidgetController(std::move(tag)) {
  streamData = HandleStreamDataController::find();
}

BrokerRankingController::~BrokerRankingController() = default;

void BrokerRankingController::onInit() {
  gridTableBrokerRanking.setData({});
  // The dates must be set before requestData() below, which reads them for both the gate and the
  // message.
  period.initDates();
  // Listening first: the record an earlier request left in the store is not
  // this window's and is not shown.
  if (streamData)
    rankingSubscription = streamData->listBrokerRanking.listen(
        [this](const std::vector<BrokerRankingModel>& list) { onServerDataStockUpdated(list); });
  requestData();
  AppWidgetController::onInit();
}

void BrokerRankingController::onClose() {
  rankingSubscription.cancel();
  AppWidgetController::onClose();
}

void BrokerRankingController::requestData() {
  RankingRequest request;
  request.from = period.fromDate();
  request.to = period.toDate();
  showRows({});
  // The kept record is emptied along with the table; otherwise a grid loading for the first time
  // would bring back the rows of the former period.
  brokerRanking = BrokerRankingModel{};
  // The period is noted before the message goes out, so the gate already knows it when a reply is
  // checked.
  gate_.sent(request);
  MarketInfoMessageHandler::requestbrokerRankings(period.fromDateText.text().remove(QLatin1Char('/')), kTypeAll,
                                                  sortBy(), period.toDateText.text().remove(QLatin1Char('/')));
}

void BrokerRankingController::setDatePeriod() {
  // When the period reports false no request is made, and the present rows stay.
  if (period.setDatePeriod()) requestData();
}

void BrokerRankingController::onServerDataStockUpdated(const std::vector<BrokerRankingModel>& list) {
  // Must come before back(), which is undefined on an empty vector.
  if (list.empty()) return;
  // Only the newest record of the list is looked at; its own dates tell which request it answers.
  const BrokerRankingModel& last = list.back();
  RankingRequest answered;
  answered.from = last.fromDate;
  answered.to = last.toDate;
  if (!gate_.take(answered)) return;
  brokerRanking = last;
  showRows(last.listArrayBrokerRanking);
}

void BrokerRankingController::showRows(std::vector<ArrayBrokerRanking> rows) {
  // Before a grid is shown the rows wait in brokerRanking for its first load.
  gridTableBrokerRanking.replaceData(std::move(rows));
}

bool BrokerRankingController::keyboardHandler(const QKeyEvent& event) {
  // Reporting false leaves the key unhandled here; only an Escape press reaches the period's
  // dialogs, and their answer is passed on.
  if (event.type() != QEvent::KeyPress || event.key() != Qt::Key_Escape) return false;
  return period.closeOnEscape(*this);
}

}  // namespace tiller
