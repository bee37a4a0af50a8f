#include "shell/testpage/test_controller.h"

#include "core/bridge/desk_layout.h"
#include "core/model/parameter_window.h"
#include "market/market_info_message_handler.h"

namespace tiller {

TestController::TestController(QString tag) : AppWidgetController(std::move(tag)) {}

void TestController::sendStockRanking() { MarketInfoMessageHandler::stockRankingRequest(kRankingType); }

void TestController::sendStockQuote() {
  wanted_ = true;
  if (held_) {
    MarketInfoMessageHandler::subscribeorUnsubscribeQuoteRequest(BindType::REQUESTONLY, {kQuoteStock});
    return;
  }
  bindQuote();
}

void TestController::openHoliday() {
  // The holiday entry opens its own default window; the argument is not passed on.
  DeskLayout* desk = DeskLayout::find();
  if (!desk) return;
  desk->openWindow(ParameterWindow(QStringLiteral("Primary"), QStringLiteral("Holiday"),
                                   std::make_shared<WindowArguments>(), ParameterWindow::kCellWidth, 250,
                                   ParameterWindow::kCellWidth, ParameterWindow::kCellHeight));
}

void TestController::bindQuote() {
  if (held_) return;
  held_ = true;
  MarketInfoMessageHandler::subscribeorUnsubscribeQuoteRequest(BindType::BIND, {kQuoteStock});
}

void TestController::releaseQuote() {
  if (!held_) return;
  held_ = false;
  MarketInfoMessageHandler::subscribeorUnsubscribeQuoteRequest(BindType::UNBIND, {kQuoteStock});
}

void TestController::onActive() {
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
