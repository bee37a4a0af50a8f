/*
 * Requests the buyers and sellers of the chosen stock and puts the accepted reply into the two
 * grids. Each request first empties the grids, then registers with gate_ and goes out; the reply
 * comes back through the stream subscription, and the gate decides whether it is shown. The
 * accepted model is also kept in brokerRankingByStock, from which the view can refill its grids.
 */
#include "screens/market/broker_ranking_by_stock/broker_ranking_by_stock_controller.h"

#include "core/service/stream_data_service.h"
#include "core/store/local_storage.h"
#include "core/text/string_formatters.h"
#include "market/market_info_message_handler.h"
#include "screens/common/stock_notation_dialog.h"

#include <QKeyEvent>

namespace tiller {

BrokerRankingByStockController::BrokerRankingByStockController(QString tag) : AppWidgetController(std::move(tag)) {
  streamData = HandleStreamDataController::find();
  buyerGridTable.setData({});
  sellerGridTable.setData({});
}

BrokerRankingByStockController::~BrokerRankingByStockController() = default;

void BrokerRankingByStockController::onInit() {
  // The dates must be set before requestData below, which reads them for both the gate and the
  // message.
  period.initDates();
  // Listening first: a record left in the store by an earlier request (maybe
  // for another stock) is not shown.
  if (streamData)
    rankingSubscription = streamData->listBrokerRankingByStock.listen(
        [this](const std::vector<BrokerRankingByStockModel>& list) { onServerDataUpdated(list); });
  requestData();
  AppWidgetController::onInit();
}

void BrokerRankingByStockController::onClose() {
  brokerRankingByStock = BrokerRankingByStockModel{};
  rankingSubscription.cancel();
  AppWidgetController::onClose();
}

void BrokerRankingByStockController::requestData() {
  // Clearing comes before the check for a code, so choosing a stock without one leaves empty grids
  // and not the previous stock's rows.
  showRows({});
  brokerRankingByStock = BrokerRankingByStockModel{};
  const QString code = currentStockCode();
  // The request refuses a stock without a code: nothing goes out, nothing is owed.
  if (code.isEmpty()) return;
  // The gate is told before the message goes out, so even an immediate reply finds its request
  // registered. The mask keeps the board within 0 to 255 for the comparison with the reply's
  // board; a result of -1 would become 255.
  gate_.sent(RankingRequest{period.fromDate(), period.toDate(),
                            StringFormatters::formatAllBoardBoardtoInt(currentBoard()) & 0xFF, code});
  MarketInfoMessageHandler::requestbrokerRankings(period.fromDateText.text().remove(QLatin1Char('/')), kTypeStock,
                                                  sortBy(), period.toDateText.text().remove(QLatin1Char('/')),
                                                  currentBoard(), code);
}

void BrokerRankingByStockController::setDatePeriod() {
  if (period.setDatePeriod()) requestData();
}

void BrokerRankingByStockController::onStockChosen(const QString& code, const QString& board) {
  // Both values are set before the single request, so it never combines the new stock with the old
  // board.
  currentStockCode = code;
  currentBoard = board;
  requestData();
}

void BrokerRankingByStockController::onServerDataUpdated(const std::vector<BrokerRankingByStockModel>& list) {
  if (list.empty()) return;
  // Only the newest record is considered; if the gate refuses it, older ones in the list are not
  // tried.
  const BrokerRankingByStockModel& last = list.back();
  if (!gate_.take(RankingRequest{last.fromDate, last.toDate, last.board, last.stockCode})) return;
  brokerRankingByStock = last;
  showRows(last);
}

void BrokerRankingByStockController::showRows(const BrokerRankingByStockModel& model) {
  buyerGridTable.replaceData(model.listArrayBrokerRankingBuyer);
  sellerGridTable.replaceData(model.listArrayBrokerRankingSeller);
}

void BrokerRankingByStockController::showNotationInfoDialog() {
  const StockModel stock =
      LocalStorage::stockListDB ? LocalStorage::stockListDB->getStock(currentStockCode()) : StockModel{};
  // The dialog's callback may run after this controller is gone, hence the guarded pointer.
  QPointer<BrokerRankingByStockController> self(this);
  notationDialogId = showWidgetDialog(StockNotationInfoDialog::inWindow(stock, [self](const QString& id) {
    if (self) self->closeWidgetDialogId(id);
  }));
}

bool BrokerRankingByStockController::keyboardHandler(const QKeyEvent& event) {
  if (event.type() != QEvent::KeyPress || event.key() != Qt::Key_Escape) return false;
  // The notation dialog goes first, and one press closes one dialog. False lets the caller know
  // that Escape closed nothing here.
  if (!notationDialogId.isEmpty() && isWidgetDialogIdOpen(notationDialogId)) {
    closeWidgetDialogId(notationDialogId);
    return true;
  }
  return period.closeOnEscape(*this);
}

}  // namespace tiller
