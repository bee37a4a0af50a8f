/*
 * Passes the composite index from the quote stream to the value that the screen listens to. The
 * listener lives from onInit to onClose, while the server subscription follows onActive and
 * onInActive, with bound_ keeping BIND and UNBIND in pairs.
 */
#include "shell/frame/status_bar/status_bar_controller.h"

#include "core/base/enums.h"
#include "core/service/stream_data_service.h"
#include "market/market_info_message_handler.h"

namespace tiller {

StatusBarController::StatusBarController(QString tag)
    : AppWidgetController(std::move(tag)), stream_(HandleStreamDataController::find()) {}

// The listener captures this, so it must end even if onClose never ran.
StatusBarController::~StatusBarController() { subscription_.cancel(); }

void StatusBarController::onInit() {
  if (stream_)
    subscription_ = stream_->listIndexQuote.listen([this](const auto& list) { onIndexQuoteUpdate(list); });
  AppWidgetController::onInit();
}

void StatusBarController::onIndexQuoteUpdate(const std::vector<IndexQuoteModel>& list) {
  for (const IndexQuoteModel& q : list)
    if (q.indexCode == kComposite) {
      composite.set(q);
      return;
    }
}

void StatusBarController::bind() {
  // A repeated activation must not send a second BIND, as only one UNBIND would follow.
  if (bound_) return;
  bound_ = true;
  MarketInfoMessageHandler::singleSubscribeorUnsubscribeIndexRequest(kComposite, BindType::BIND);
}

void StatusBarController::unbind() {
  if (!bound_) return;
  bound_ = false;
  MarketInfoMessageHandler::singleSubscribeorUnsubscribeIndexRequest(kComposite, BindType::UNBIND);
}

void StatusBarController::onActive() {
  bind();
  AppWidgetController::onActive();
}

void StatusBarController::onInActive() {
  unbind();
  AppWidgetController::onInActive();
}

void StatusBarController::onClose() {
  subscription_.cancel();
  // Sends nothing if onInActive has already released the key.
  unbind();
  AppWidgetController::onClose();
}

}  // namespace tiller
