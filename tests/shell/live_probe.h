/*
 * The controller turns activation, deactivation, closing and argument changes into bind and unbind
 * requests, with bound_ recording the code held. The view listens to the shared quote list and
 * picks out rows by that same code, so it follows the controller without being told of a change.
 */
#pragma once
// A small live page of the desk's screen tests: it holds the quote key of
// its "stockCode" argument while it is active and shows the last price.

#include "core/base/service_registry.h"
#include "core/service/stream_data_service.h"
#include "market/market_info_message_handler.h"
#include "shell/pages/cus_nav_route.h"
#include "ui/window/app_widget_view.h"

#include <QLabel>

namespace tiller::test {

class LiveProbeController : public AppWidgetController {
 public:
  using AppWidgetController::AppWidgetController;
  void onActive() override {
    ++actives;
    bind();
    AppWidgetController::onActive();
  }
  void onInActive() override {
    ++inactives;
    unbind();
    AppWidgetController::onInActive();
  }
  void onClose() override {
    unbind();
    AppWidgetController::onClose();
  }
  // Releasing comes first because bind() returns early while bound_ is set: going from BBCA to
  // TLKM would otherwise keep BBCA.
  void onArgumentUpdated() override {
    unbind();
    bind();
  }
  QString bound() const { return bound_; }
  int actives = 0, inactives = 0;

 private:
  void bind() {
    const QVariant* code = argument().find(QStringLiteral("stockCode"));
    // A repeated activation sends no second BIND for a code already held; without the argument
    // nothing is requested.
    if (!code || !bound_.isEmpty()) return;
    bound_ = code->toString();
    MarketInfoMessageHandler::subscribeorUnsubscribeQuoteRequest(BindType::BIND, {{bound_, QStringLiteral("RG")}});
  }
  void unbind() {
    // Closing after a deactivation finds bound_ empty, so the key is not released twice.
    if (bound_.isEmpty()) return;
    MarketInfoMessageHandler::subscribeorUnsubscribeQuoteRequest(BindType::UNBIND, {{bound_, QStringLiteral("RG")}});
    bound_.clear();
  }
  QString bound_;
};

class LiveProbeView : public AppWidgetViewOf<LiveProbeController> {
 public:
  using AppWidgetViewOf::AppWidgetViewOf;

 protected:
  QWidget* body() override {
    auto* label = new QLabel(QStringLiteral("-"));
    label->setObjectName(QStringLiteral("lastPrice"));
    if (auto* store = HandleStreamDataController::find()) {
      // Guarded pointers turn null when their object is destroyed, so a late quote update returns
      // early.
      QPointer<QLabel> l = label;
      QPointer<LiveProbeController> c = controller();
      sub_ = store->listQuote.listen([l, c](const auto& quotes) {
        if (!l || !c) return;
        for (const QuoteModel& q : quotes)
          if (q.stockCode == c->bound()) l->setText(QString::number(q.lastPrice));
      });
    }
    return label;
  }

 private:
  Subscription sub_;
};

inline PageFactory liveProbeFactory() { return PageFactory::of<LiveProbeController, LiveProbeView>(); }

}  // namespace tiller::test
