/*
 * Sends the test window's requests and keeps at most one binding of the quote's key. wanted_ is
 * set by the first press and not cleared again, while held_ follows the binding itself; so
 * onActive() can bind again what onInActive() released.
 */
#include "shell/testpage/test_controller.h"

#include "core/model/stock_model.h"
#include "market/market_info_message_handler.h"
#include "shell/main/main_controller.h"

namespace tiller {

TestController::TestController(QString tag) : AppWidgetController(std::move(tag)) {}

void TestController::sendStockRanking() { MarketInfoMessageHandler::stockRankingRequest(kRankingType); }

void TestController::sendStockQuote() {
  wanted_ = true;
  // Pressed while the key is held, the quote is only requested, which leaves the one binding to be
  // undone by one release.
  if (held_) {
    MarketInfoMessageHandler::subscribeorUnsubscribeQuoteRequest(BindType::REQUESTONLY, {kQuoteStock});
    return;
  }
  bindQuote();
}

WindowArguments TestController::holidayArgument() {
  const StockModel sample = StockModel::make(QStringLiteral("ANTM"), QStringLiteral("ANTAM EMAS"), std::nullopt,
                                             std::nullopt, std::nullopt);
  return WindowArguments{{QStringLiteral("stock"), QVariant::fromValue(sample)}};
}

void TestController::openHoliday() {
  // The holiday entry opens its own default window; the argument is not passed on.
  MainController::clickMenu(QStringLiteral("Holiday"), holidayArgument());
}

void TestController::bindQuote() {
  if (held_) return;
  held_ = true;
  MarketInfoMessageHandler::subscribeorUnsubscribeQuoteRequest(BindType::BIND, {kQuoteStock});
}

void TestController::releaseQuote() {
  // Closing after a deactivation finds held_ already false, so UNBIND is not sent a second time.
  if (!held_) return;
  held_ = false;
  MarketInfoMessageHandler::subscribeorUnsubscribeQuoteRequest(BindType::UNBIND, {kQuoteStock});
}

void TestController::onActive() {
  // A window that becomes active before the first press binds nothing.
  if (wanted_) bindQuote();
  AppWidgetController::onActive();
}

void TestController::onInActive() {
  releaseQuote();
  AppWidgetController::onInActive();
}

void TestController::onClose() {
  releaseQuote();
  AppWidgetController::onClose();
}

}  // namespace tiller
