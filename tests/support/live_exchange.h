#pragma once
// An in-process exchange on 127.0.0.1 with kernel-chosen ports, and a
// StompConnection pointed at it with short timings. Header-only: test
// programs that use it link tiller_exchange.

#include "core/base/app_env.h"
#include "core/service/auth_service.h"
#include "core/base/global_variables.h"
#include "core/store/local_storage.h"
#include "core/wire/message_cipher.h"
#include "core/bridge/notification.h"
#include "core/base/service_registry.h"
#include "core/bridge/shell_bridge.h"
#include "core/stomp/stomp_connection.h"
#include "core/store/wlog.h"
#include "exchange/exchange.h"
#include "support/qt_wait.h"

#include <gtest/gtest.h>

#include <memory>

namespace tiller::test {

// Timings short enough for tests, long enough for a loaded CI machine.
inline StompConfig fastStompTimings() {
  StompConfig c;
  c.reconnectDelay = std::chrono::milliseconds(100);
  c.connectionTimeout = std::chrono::milliseconds(3000);
  return c;
}

// Registers a connection that the test owns: the registry never deletes it.
inline void registerConnection(StompConnection* connection) {
  registry().put<StompConnection>(std::shared_ptr<StompConnection>(connection, [](StompConnection*) {}));
}

// The start of a terminal on a live connection: empty registry and store,
// no snack bars, the shipped key, the connection registered.
inline void prepareLiveTerminal(StompConnection* connection) {
  registry().reset();
  LocalStorage::reset();
  NotificationPopup::clearRecorded();
  MessageCipher::resetShared();
  registerConnection(connection);
}

// Sends a login and waits for its answer; true when it signed in.
inline bool signIn(AuthService& auth, const QString& loginId, const QString& password) {
  auth.login(loginId, password);
  return waitUntil([&] { return auth.isSignedIn() || auth.loginState->isError(); }) && auth.isSignedIn();
}

class LiveExchange : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!AppEnv::isLoaded()) {
      QString error;
      ASSERT_TRUE(AppEnv::init(&error)) << error.toStdString();
    }
    GlobalVariables::reset();
    ShellBridge::reset();
    WLog::reset();
    exchange = std::make_unique<exchange::Exchange>(exchangeOptions());
    QString error;
    ASSERT_TRUE(exchange->start(&error)) << error.toStdString();
    currentHost() = exchange->hostPort();
    connection = std::make_unique<StompConnection>();
    connection->timings = fastStompTimings();
  }
  void TearDown() override {
    connection.reset();
    exchange.reset();
    spin(20);  // let deferred deletes and socket ends run
    // A session frees itself once its socket has closed: none outlives its test.
    EXPECT_TRUE(waitUntil([] { return StompHandler::liveCount() == 0; }));
    GlobalVariables::reset();
    ShellBridge::reset();
  }
  virtual exchange::ExchangeOptions exchangeOptions() const { return exchange::ExchangeOptions::forTests(); }

  // Connects and waits for the client tag.
  bool connectAndWait(int ms = 5000) {
    connection->initConnection();
    return waitUntil([&] { return connection->state() == StompState::CONNECTED; }, ms);
  }

  std::unique_ptr<exchange::Exchange> exchange;
  std::unique_ptr<StompConnection> connection;
};

}  // namespace tiller::test
