#pragma once
// The terminal's STOMP client over a WebSocket. StompHandler runs one session
// (connect, frame dispatch, subscriptions, heart-beats, disconnect with
// receipt); StompClient keeps sessions going, starting a new one a short
// delay after the socket of the last one closes, until it is deactivated.

#include "core/stomp/stomp_parser.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <stdexcept>

class QTimer;
class QWebSocket;

namespace tiller {

// A failure of the socket: opening, the connect time-out, or later errors.
struct StompError {
  enum class Kind { Timeout, Socket };
  Kind kind = Kind::Socket;
  QString message;
  bool isTimeout() const { return kind == Kind::Timeout; }
};

class StompBadStateException : public std::runtime_error {
 public:
  explicit StompBadStateException(const QString& message)
      : std::runtime_error(("StompBadStateException: " + message).toStdString()) {}
};

struct StompConfig {
  using FrameCallback = std::function<void(const StompFrame&)>;

  QString serverUrl;
  std::chrono::milliseconds reconnectDelay{2000};
  std::chrono::milliseconds heartbeatOutgoing{5000};
  std::chrono::milliseconds heartbeatIncoming{5000};
  // Covers the socket opening and the server's CONNECTED frame; a session
  // ending with DISCONNECT waits as long for its receipt.
  std::chrono::milliseconds connectionTimeout{15000};
  StompHeaders connectFrameHeaders;
  StompHeaders socketHeaders;

  std::function<void()> onBeforeConnect;
  FrameCallback onConnected;
  FrameCallback onDisconnected;  // with the RECEIPT that confirms our DISCONNECT
  std::function<void(const StompError&)> onSocketError;
  std::function<void()> onSocketClosed;
  // An ERROR frame from the server; the session goes on until the server
  // closes the socket.
  FrameCallback onStompError;

  QUrl connectUrl() const {
    if (!connectUrl_) connectUrl_ = QUrl(serverUrl);
    return *connectUrl_;
  }
  void resetSession() { connectUrl_.reset(); }

 private:
  mutable std::optional<QUrl> connectUrl_;
};

// Ends one subscription. Does nothing once its session is no longer
// STOMP-connected or gone.
class StompUnsubscribe {
 public:
  StompUnsubscribe() = default;
  explicit StompUnsubscribe(std::function<void(const StompHeaders&)> fn) : fn_(std::move(fn)) {}
  void operator()(const StompHeaders& extra = {}) const {
    if (fn_) fn_(extra);
  }
  explicit operator bool() const { return static_cast<bool>(fn_); }

 private:
  std::function<void(const StompHeaders&)> fn_;
};

class StompHandler : public QObject {
  Q_OBJECT
 public:
  using FrameCallback = StompConfig::FrameCallback;

  explicit StompHandler(StompConfig config, QObject* parent = nullptr);
  ~StompHandler() override;

  // Opens the socket; CONNECT follows once it is open.
  void start();
  void send(const std::optional<QByteArray>& binaryBody, const QString& destination,
            const StompHeaders& headers = {});
  StompUnsubscribe subscribe(FrameCallback callback, const QString& destination);
  // UNSUBSCRIBE with exactly these headers.
  void tras(const StompHeaders& headers);
  // DISCONNECT with a receipt when STOMP-connected, else ends at once.
  void dispose();
  void watchForReceipt(const QString& receiptId, FrameCallback callback);
  // Ends the socket without DISCONNECT; the end is reported like a server close.
  void close();

  bool connected() const { return connected_; }
  bool isActive() const { return isActive_; }
  const StompConfig& config() const { return config_; }
  // The agreed heart-beat periods in ms; 0 when that side is off.
  int sendBeatPeriod() const;
  int watchdogPeriod() const;
  // Handlers not yet freed. An ended session frees itself from the event
  // loop, after its socket has closed: tests wait for 0 before they end.
  static int liveCount() { return liveCount_; }

 private:
  void onSocketOpen();
  void onData(const QByteArray& data);
  void onError(const StompError& error);
  void onDone();
  void onFrame(const StompFrame& frame);
  void onConnectFrame(const StompFrame& frame);
  void setupHeartbeat(const QString& value);
  void connectToStomp();
  void transmit(const QString& command, const StompHeaders& headers,
                const std::optional<QByteArray>& binaryBody = std::nullopt);
  void cleanUp();
  QString socketErrorText() const;

  StompConfig config_;
  StompParser parser_;
  QWebSocket* channel_ = nullptr;
  QTimer* connectTimer_ = nullptr;
  QTimer* sendBeatTimer_ = nullptr;
  QTimer* watchdogTimer_ = nullptr;
  QTimer* receiptTimer_ = nullptr;
  bool connected_ = false;
  bool isActive_ = false;
  bool cleanedUp_ = false;
  bool done_ = false;
  bool opened_ = false;
  int receiptCount_ = 0;
  int subscriptionCount_ = 0;
  qint64 lastReceived_ = 0;  // ms since epoch, monotonic clock
  std::map<QString, FrameCallback> receiptWatchers_;
  // Subscription id as sent (UTF-8) -> handler; looked up with the bytes of a received header.
  struct BytesOrder {
    using is_transparent = void;
    bool operator()(QByteArrayView a, QByteArrayView b) const {
      return std::string_view(a.data(), size_t(a.size())) < std::string_view(b.data(), size_t(b.size()));
    }
  };
  std::map<QByteArray, std::shared_ptr<FrameCallback>, BytesOrder> subscriptionHandlers_;
  inline static int liveCount_ = 0;
};

class StompClient : public QObject {
  Q_OBJECT
 public:
  explicit StompClient(StompConfig config, QObject* parent = nullptr);
  ~StompClient() override;

  void activate();
  void deactivate();
  bool connected() const { return handler_ && handler_->connected(); }
  bool isActive() const { return isActive_; }

  void send(const QString& destination, const std::optional<QByteArray>& binaryBody = std::nullopt,
            const StompHeaders& headers = {});
  // Throws StompBadStateException without a current session.
  StompUnsubscribe subscribe(StompConfig::FrameCallback callback, const QString& destination);
  // UNSUBSCRIBE by destination alone.
  void trast(const QString& destination);
  // Drops the current session's socket; an active client reconnects as after any close.
  void dropSession() {
    if (handler_) handler_->close();
  }

  const StompConfig& config() const { return config_; }
  StompHandler* handler() const { return handler_; }
  bool reconnectPending() const;

 private:
  void connectSession();

  StompConfig config_;
  QPointer<StompHandler> handler_;
  QTimer* reconnectTimer_ = nullptr;
  bool isActive_ = false;
  // Number of the newest session. Closes, errors and receipts of older
  // sessions are ignored: they must never touch the current one.
  quint64 sessionSeq_ = 0;
};

}  // namespace tiller
