#pragma once
// The terminal's one connection to its message server: builds the STOMP
// client for the current host, obtains a client tag after each STOMP
// connect, subscribes the reply topics of that tag and the counted real-time
// keys, publishes request and order packages, shows its state and a status
// text, reconnects, stops after repeated failures and then forces a logout
// when the connection stays down.

#include "core/base/rx.h"
#include "core/stomp/stomp_client.h"

#include <QObject>

#include <chrono>
#include <functional>
#include <map>
#include <memory>

class QTimer;

namespace tiller {

enum class StompState { DISCONNECT, CONNECTING, CONNECTED };
QString toString(StompState state);

class StompConnection : public QObject {
 public:
  // Gets one received package (binary body, or the Base64 "payload" of a
  // JSON text body). Runs inside the network event that brought it.
  using PackageReader = std::function<void(const QByteArray& package)>;

  explicit StompConnection(QObject* parent = nullptr);
  ~StompConnection() override;

  Rx<StompState> state{StompState::DISCONNECT};
  Rx<QString> statusText;
  Rx<QString> hostText;
  // Run when a client tag has arrived; the start-up service puts its
  // one-shot public-address action here and clears it when it ran.
  std::function<void()> connectedAction;

  // Market replies and real-time pushes go to the market reader, order
  // replies to the order reader. Packages arriving without one are dropped.
  void setMarketReader(PackageReader reader) { marketReader_ = std::move(reader); }
  void setOrderReader(PackageReader reader) { orderReader_ = std::move(reader); }
  // Both channels have their reader (the protocol libraries install them).
  bool hasReaders() const { return marketReader_ && orderReader_; }

  // The login id sent with the client-tag request; empty while nobody is
  // signed in. The sign-in service installs it.
  std::function<QString()> loginIdProvider;
  // Called when the connection has stayed down too long. Without one the
  // terminal goes back to "/login" through the shell.
  std::function<void()> logOutHandler;

  // Builds a new client for currentHost() and starts it.
  void initConnection();
  // Counted subscription of "/topic/REALTIME/" + key: one server
  // subscription serves every user of the key.
  void subRealTime(const QString& key);
  void unsubscribeFromRealTime(const QString& key);
  void publisherRequest(const QByteArray& package);
  void publisherOrder(const QByteArray& package);
  // Restarts the current client at once with the attempt count reset.
  void retryConnection();
  // Ends the current client and forgets it, the real-time keys and the state.
  void closeConnection();

  int attempts() const { return attempts_; }
  StompClient* client() const { return client_.get(); }
  int realtimeCount(const QString& key) const;
  bool forcedLogoutPending() const;

  // Durations copied into every new client; tests shorten them.
  StompConfig timings;
  std::chrono::milliseconds forcedLogoutDelay{std::chrono::seconds(240)};

  // The package a reply or real-time frame carries, or nothing when it is
  // neither binary nor a JSON object with a Base64 "payload".
  static std::optional<QByteArray> packageOf(const StompFrame& frame);
  // Real-time keys and client tags go into destinations: no CR, LF, NUL,
  // colon or slash, and not empty.
  static bool isSafeDestinationPart(const QString& text);

 private:
  struct ClientDeleter {
    void operator()(StompClient* c) const;
  };
  struct RealtimeSub {
    StompUnsubscribe unsubscribe;
    int count = 0;
    // Bound on a STOMP-connected session before its client tag: the tag
    // subscribes it, once, and keeps its count.
    bool awaitingTag = false;
  };

  std::unique_ptr<StompClient, ClientDeleter> initStompClient();
  void dropClient();
  void onBeforeConnect();
  void onSocketError(const StompError& error);
  void onConnect();
  void onClientTag(const StompFrame& frame);
  void onDisconnect();
  void onStompError(const StompFrame& frame);
  void deliver(const PackageReader& reader, const StompFrame& frame, const char* channel);
  StompConfig::FrameCallback receiver(bool market);
  void armForcedLogout();
  void forceLogOut();
  void releaseReplySubscriptions();

  std::unique_ptr<StompClient, ClientDeleter> client_;
  quint64 clientGen_ = 0;  // callbacks of a forgotten client do nothing
  QString host_;
  int attempts_ = 0;
  bool tagged_ = false;  // the current session has its client tag and reply subscriptions
  std::map<QString, StompUnsubscribe> replyUnsubscribers_;  // "CONNECTED", "REQUEST", "ORDER"
  std::map<QString, RealtimeSub> realtime_;
  QTimer* forcedLogoutTimer_ = nullptr;
  QTimer* tagTimer_ = nullptr;
  PackageReader marketReader_;
  PackageReader orderReader_;
};

}  // namespace tiller
