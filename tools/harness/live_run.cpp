/*
 * Starts and ends the in-process exchange, resets the process-wide state around a run and waits by
 * running the event loop. startExchange() resets that state before it builds the exchange, and the
 * destructor resets it again once the exchange is gone. The exchange and the terminal live on the
 * same loop, so a wait must keep it turning or neither side gets any further. The session queries
 * find the exchange's side of the connection by the client tag in GlobalVariables.
 */
#include "harness/live_run.h"

#include "harness/event_wait.h"

#include "core/base/app_env.h"
#include "core/base/global_variables.h"
#include "core/base/service_registry.h"
#include "core/bridge/notification.h"
#include "core/bridge/shell_bridge.h"
#include "core/service/app_service.h"
#include "core/service/keyboard_service.h"
#include "core/stomp/public_address.h"
#include "core/stomp/stomp_client.h"
#include "core/stomp/stomp_connection.h"
#include "core/store/local_storage.h"
#include "core/store/wlog.h"
#include "core/wire/message_cipher.h"

#include <QCoreApplication>

namespace tiller::harness {

// Call it on a started exchange, since the ports are known only then. The address keys are skipped
// in the loop and written once at the end, so the text does not hold two values for one key.
QString settingsFor(const exchange::Exchange& exchange) {
  QString text;
  for (const auto& [key, value] : exchange.settings()) {
    if (key == QLatin1String(Setting::Host) || key == QLatin1String(Setting::HttpPort) ||
        key == QLatin1String(Setting::ChartPort) || key == QLatin1String(Setting::IpEchoUrl))
      continue;
    text += key + QLatin1Char('=') + value + QLatin1Char('\n');
  }
  text += QStringLiteral("HOST=%1\n").arg(exchange.hostPort());
  text += QStringLiteral("HTTP_PORT=%1\n").arg(exchange.httpPort());
  text += QStringLiteral("CHART_PORT=%1\n").arg(exchange.chartPort());
  text += QStringLiteral("IP_ECHO_URL=%1\n").arg(exchange.echoUrl());
  return text;
}

LiveRun::LiveRun(LiveTerminalOptions options) : options_(std::move(options)) {}

LiveRun::~LiveRun() {
  // The services go while the exchange still runs, so that they do not outlive the other end of
  // their connection.
  registry().reset();
  exchange_.reset();
  spin(20);  // deferred deletes and socket ends
  resetSharedState();
}

void LiveRun::resetSharedState() {
  AppService::reset();
  registry().reset();
  LocalStorage::reset();
  GlobalVariables::reset();
  ShellBridge::reset();
  NotificationPopup::clearRecorded();
  MessageCipher::resetShared();
  WLog::reset();
  KeyboardService::instance().reset();
  PublicAddress::reset();
}

// Returns false in every case, so a caller can give the reason and leave in one statement; a null
// error drops the reason.
bool LiveRun::fail(QString* error, const QString& why) {
  if (error) *error = why;
  return false;
}

bool LiveRun::startExchange(exchange::ExchangeOptions exchangeOptions, QString* error) {
  if (started_) return fail(error, QStringLiteral("already started"));
  // Set before the first step that can fail: an object gets one try, and a second call is refused
  // even after a failed one.
  started_ = true;
  if (!dir_.isValid()) return fail(error, QStringLiteral("no temporary folder"));
  if (!AppEnv::isLoaded() && !AppEnv::init(error)) return false;
  resetSharedState();
  exchangeOptions.marketTick = options_.marketTick;
  // The exchange and the terminal share this one event loop: held up (a busy
  // machine, a sanitizer), each would hear nothing from the other and take
  // it for a lost connection. Heart-beats are tested with an exchange of their own.
  exchangeOptions.heartbeatSend = exchangeOptions.heartbeatWant = std::chrono::milliseconds(0);
  exchange_ = std::make_unique<exchange::Exchange>(exchangeOptions);
  if (!exchange_->start(error)) return false;
  if (options_.onExchangeStarted) options_.onExchangeStarted(*exchange_);
  if (!exchange_->accounts().find(options_.loginId))
    return fail(error, QStringLiteral("no user %1 in the exchange's users file").arg(options_.loginId));
  return true;
}

QString LiveRun::password() const {
  // Empty when there is no exchange yet or the user is not in its accounts.
  const exchange::UserRecord* user = exchange_ ? exchange_->accounts().find(options_.loginId) : nullptr;
  return user ? user->password : QString();
}

exchange::Session* LiveRun::session() const {
  return exchange_ ? exchange_->stomp().sessionByTag(GlobalVariables::clientTag()) : nullptr;
}

std::map<QString, int> LiveRun::heldKeys() const {
  // The map is a copy, so it does not follow later binds and releases; without a session it is
  // empty.
  exchange::Session* s = session();
  return s ? s->realtimeKeys() : std::map<QString, int>{};
}

bool LiveRun::exchangeCaughtUp(int timeoutMs) {
  auto* connection = registry().find<StompConnection>();
  StompHandler* handler = connection && connection->client() ? connection->client()->handler() : nullptr;
  if (!handler || !handler->connected() || !session()) return false;
  // The count runs on over all runs in the process (caught-up-1, caught-up-2), so a late receipt
  // of a call that timed out cannot answer a newer one.
  static int barriers = 0;
  const QString id = QStringLiteral("caught-up-%1").arg(++barriers);
  // Shared with the callback, which may still be registered when a time-out has ended this call; a
  // plain local would be gone by then.
  auto back = std::make_shared<bool>(false);
  // The watch is in place before the frame goes out, so the receipt cannot come unseen.
  handler->watchForReceipt(id, [back](const StompFrame&) { *back = true; });
  // Ending a subscription nobody has is a no-op that can carry a receipt.
  handler->tras({{QStringLiteral("destination"), QStringLiteral("/topic/none")}, {QStringLiteral("receipt"), id}});
  return waitUntil([&] { return *back; }, timeoutMs);
}

bool LiveRun::waitUntil(const std::function<bool()>& condition, int timeoutMs) {
  // The namespace picks the free function; without it the method would call itself.
  return harness::waitUntil(condition, timeoutMs);
}

void LiveRun::spin(int ms) {
  harness::spin(ms);
  // processEvents() can leave deferred deletes of this loop level waiting, so they are sent by
  // hand.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace tiller::harness
