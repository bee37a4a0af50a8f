#pragma once
// An in-process exchange on 127.0.0.1 with kernel-chosen ports, and a
// StompConnection pointed at it with short timings. Header-only: test
// programs that use it link tiller_exchange.

#include "core/app_env.h"
#include "core/global_variables.h"
#include "core/shell_bridge.h"
#include "core/stomp_connection.h"
#include "core/wlog.h"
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
