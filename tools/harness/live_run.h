#pragma once
// What every run of the terminal against an in-process exchange shares: the
// exchange on 127.0.0.1 with kernel-chosen ports, the terminal's shared
// state put back before the run and after it (the pages' screens as the run
// found them), a temporary folder for the store, the user who signs in, and
// the real-time keys the exchange holds for the signed-in session.
// LiveTerminal (the desk alone) and LiveApp (the whole terminal with its
// windows) build on it.

#include "exchange/exchange.h"
#include "harness/kept_pages.h"

#include <QSize>
#include <QString>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <map>
#include <memory>

namespace tiller::harness {

struct LiveTerminalOptions {
  // How often the exchange's market moves; 0 keeps it still.
  std::chrono::milliseconds marketTick{0};
  // A user of the exchange's users file.
  QString loginId = QStringLiteral("ANDI");
  // The desk alone (LiveTerminal): whether signing in loads the master data,
  // the size of the window that holds the desk, and the one it takes in the
  // single-page layout.
  bool loadMasterData = true;
  QSize deskSize{1600, 1000};
  QSize singlePageSize{480, 900};
  // Runs once the exchange is up, before anything connects (tests wrap its handlers here).
  std::function<void(exchange::Exchange&)> onExchangeStarted;
  int timeoutMs = 10000;
};

// The settings of a terminal that talks to the exchange: the exchange's own
// settings with its address, ports and public-address echo (a settings
// file's text).
QString settingsFor(const exchange::Exchange& exchange);

class LiveRun {
 public:
  LiveRun(const LiveRun&) = delete;
  LiveRun& operator=(const LiveRun&) = delete;

  exchange::Exchange& exchange() { return *exchange_; }
  QString loginId() const { return options_.loginId; }
  // The user's password in the exchange's users file.
  QString password() const;
  // The exchange's side of the signed-in session, and the real-time keys it
  // holds for it with their subscription counts.
  exchange::Session* session() const;
  std::map<QString, int> heldKeys() const;
  // Waits until the exchange has read every frame the terminal has sent so
  // far: frames are read in order, so a receipt asked for now comes back
  // after them. The exchange's holds then show every bind and release made
  // before the call. False when the session is down or no receipt came.
  bool exchangeCaughtUp(int timeoutMs = 10000);

  // Runs the event loop until condition holds or the time is up.
  static bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 10000);
  static void spin(int ms);

 protected:
  explicit LiveRun(LiveTerminalOptions options);
  // Stops the exchange and puts the shared state back.
  ~LiveRun();

  // Puts the shared state back and starts the exchange; false with a reason
  // when it cannot, or when the user is not in its users file.
  bool startExchange(exchange::ExchangeOptions exchangeOptions, QString* error);
  static bool fail(QString* error, const QString& why);

  // First, so that it goes last: the pages the run provided are withdrawn
  // once everything of the run has ended.
  KeptPageFactories keptPages_;
  LiveTerminalOptions options_;
  QTemporaryDir dir_;
  std::unique_ptr<exchange::Exchange> exchange_;
  bool started_ = false;

 private:
  static void resetSharedState();
};

}  // namespace tiller::harness
