#pragma once
// The server side of STOMP 1.2 over WebSocket at "/ws": the bearer check on
// the opening handshake and on CONNECT, heart-beats both ways, SUBSCRIBE and
// MESSAGE, UNSUBSCRIBE by id and by destination, SEND, RECEIPT, the
// client-tag handshake and the routing of request packages to handlers.

#include "core/base/rx.h"
#include "core/stomp/stomp_parser.h"
#include "exchange/faults.h"
#include "exchange/handlers.h"

#include <QHostAddress>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <map>
#include <vector>

class QTcpServer;
class QTcpSocket;
class QTimer;
class QWebSocket;
class QWebSocketServer;

namespace tiller::exchange {

class StompServer;

// One client's STOMP session on one socket.
class Session : public QObject {
 public:
  Session(StompServer* server, QWebSocket* socket, quint64 id);
  ~Session() override;

  quint64 id() const { return id_; }
  QString loginId() const { return loginId_; }
  QString clientTag() const { return clientTag_; }
  QString version() const { return version_; }
  bool stompConnected() const { return stompConnected_; }
  // Subscription ids to destinations.
  const std::map<QString, QString>& subscriptions() const { return subscriptions_; }
  bool subscribed(const QString& destination) const;
  // The real-time keys this session holds, each with its number of subscriptions.
  std::map<QString, int> realtimeKeys() const;
  // MESSAGE frames sent to this session so far.
  quint64 messagesSent() const { return messageCount_; }

  // A MESSAGE to each of this session's subscriptions of destination.
  void deliver(const QString& destination, const QByteArray& body, bool binary, const QString& contentType);
  // Aborts the socket without any closing frame.
  void drop();

 private:
  void onFrame(const StompFrame& frame);
  void onConnect(const StompFrame& frame);
  void onSend(const StompFrame& frame);
  void onSubscribe(const StompFrame& frame);
  void onUnsubscribe(const StompFrame& frame);
  void sendReceipt(const QString& receiptId, bool thenClose);
  void sendError(const QString& message, bool thenClose);
  void sendFrame(const StompFrame& frame);
  void sendClientTag(const QString& connectionId);
  void setupHeartbeat(const QString& clientValue);
  void closeSoon();

  StompServer* server_;
  QWebSocket* socket_;
  quint64 id_;
  StompParser parser_;
  QString loginId_;
  QString clientTag_;
  QString version_;
  bool stompConnected_ = false;
  bool closing_ = false;
  std::map<QString, QString> subscriptions_;
  quint64 messageCount_ = 0;
  QTimer* beatTimer_ = nullptr;
  QTimer* watchdogTimer_ = nullptr;
  qint64 lastReceived_ = 0;
};

class StompServer : public QObject {
 public:
  StompServer(QString token, Faults& faults, HandlerTable& handlers, QObject* parent = nullptr);
  ~StompServer() override;

  // Port 0 lets the kernel choose.
  bool listen(const QHostAddress& address, quint16 port, QString* error = nullptr);
  quint16 port() const;

  // How often this side sends beats and wants them; the peer's wishes can
  // only make them longer.
  std::chrono::milliseconds heartbeatSend{5000};
  std::chrono::milliseconds heartbeatWant{5000};
  bool verbose = false;

  // MESSAGE to every subscription of destination on every session.
  void publish(const QString& destination, const QByteArray& package);
  void pushRealtime(const QString& key, const QByteArray& package);
  // A reply on a channel's topic for one session, in the reply form and
  // subject to the reply faults.
  void reply(Session* session, Channel channel, const QByteArray& package);
  void dropSockets();
  // Sends the oldest `count` replies kept back by Faults::heldOrderReplies
  // (count < 0: all of them) at once; those for a session that has gone are dropped.
  void releaseHeld(int count = -1);
  size_t heldCount() const { return held_.size(); }

  std::vector<Session*> sessions() const;
  Session* sessionByTag(const QString& tag) const;
  int subscriberCount(const QString& destination) const;

  // Every frame a client sends, before it is handled (tests count them).
  Signal<const Session*, StompFrame> frameReceived;
  // Requests that found no handler.
  Signal<const Session*, Request> unhandledRequest;

  const Faults& faults() const { return faults_; }
  const QString& token() const { return token_; }
  const HandlerTable& handlers() const { return handlers_; }
  void log(const QString& line) const;

 private:
  friend class Session;
  void onTcpConnection();
  void checkHandshake(QTcpSocket* socket);
  void rejectHandshake(QTcpSocket* socket, const QByteArray& status);
  void onWebSocket();
  void forget(Session* session);
  QString newClientTag() const;
  void deliverReply(Session* session, Channel channel, const QByteArray& package);

  struct HeldReply {
    QPointer<Session> session;
    Channel channel;
    QByteArray package;
  };

  QString token_;
  Faults& faults_;
  HandlerTable& handlers_;
  QTcpServer* tcp_ = nullptr;
  QWebSocketServer* ws_ = nullptr;
  std::vector<QPointer<Session>> sessions_;
  std::vector<HeldReply> held_;
  quint64 nextSessionId_ = 1;
};

}  // namespace tiller::exchange
