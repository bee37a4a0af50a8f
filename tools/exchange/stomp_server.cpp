/*
 * Accepts TCP connections, checks the HTTP upgrade request and its bearer token, then runs a STOMP
 * session over each WebSocket. A client must CONNECT, subscribe to its connect topic, ask for a
 * client tag and subscribe to the reply topics of that tag before its requests can be answered. A
 * SEND is decoded and passed to the handler found for its channel and package id; the answer
 * returns through the server to the session's reply topic. The shared faults object is read along
 * the way to delay, withhold or reshape what goes out.
 */
#include "exchange/stomp_server.h"

#include "core/wire/package_envelope.h"
#include "exchange/accounts.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketServer>

#include <algorithm>
#include <chrono>

namespace tiller::exchange {

namespace {

// Steady clock, so a change of the system time cannot make a session look silent. The value has
// meaning only as a difference between two calls.
qint64 nowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Runs fn after delayMs on ctx's loop: at once for 0, never for a negative delay.
template <class F>
void afterDelay(QObject* ctx, int delayMs, F fn) {
  if (delayMs < 0) return;
  if (delayMs == 0) {
    // Runs inside the caller, before afterDelay returns, so callers must finish setting their
    // state first; sendClientTag, for example, stores the tag before it calls this.
    fn();
    return;
  }
  // Qt drops the pending call when ctx is destroyed first.
  QTimer::singleShot(delayMs, ctx, std::move(fn));
}

// 16384 bytes: a request whose headers have not ended by then is refused with 431.
constexpr qsizetype kMaxHandshake = 16 * 1024;
constexpr int kHandshakeTimeoutMs = 10000;
const QString kTopicConnect = QStringLiteral("/topic/connect/");
const QString kAppConnect = QStringLiteral("/app/connect/");

}  // namespace

// The names are part of the destinations: an order request goes to /app/ORDER/<tag> and its reply
// to /topic/ORDER/<tag>.
QString channelName(Channel c) { return c == Channel::Order ? QStringLiteral("ORDER") : QStringLiteral("REQUEST"); }

// ---------------------------------------------------------------- context

RequestContext::RequestContext(StompServer* server, Session* session) : server_(server), session_(session) {}

// Empty when there is no session, the same as for a session that has named no login id.
QString RequestContext::loginId() const { return session_ ? session_->loginId() : QString(); }
QString RequestContext::clientTag() const { return session_ ? session_->clientTag() : QString(); }

void RequestContext::reply(Channel channel, const QByteArray& package) const {
  if (server_ && session_) server_->reply(session_, channel, package);
}

// Goes to subscribers of the key in all sessions, not just the one that made the request.
void RequestContext::push(const QString& key, const QByteArray& package) const {
  if (server_) server_->pushRealtime(key, package);
}

// ---------------------------------------------------------------- session

Session::Session(StompServer* server, QWebSocket* socket, quint64 id)
    : QObject(server),
      server_(server),
      socket_(socket),
      id_(id),
      parser_([this](const StompFrame& f) { onFrame(f); }, [] {}),
      lastReceived_(nowMs()) {
  // The session owns its socket from here on, so both end together.
  socket_->setParent(this);
  // Any incoming data counts as a sign of life for the watchdog, bare heart-beat newlines
  // included. Text is turned back into UTF-8 so that text and binary messages share one parser
  // path.
  auto onData = [this](const QByteArray& data) {
    lastReceived_ = nowMs();
    // Handlers run inside parseData. Qt does not support exceptions leaving a slot, so a
    // std::exception ends here: it is logged and the session stays open.
    try {
      parser_.parseData(data);
    } catch (const std::exception& e) {
      server_->log(QStringLiteral("session %1: handler failed: %2").arg(id_).arg(QString::fromUtf8(e.what())));
    }
  };
  connect(socket_, &QWebSocket::textMessageReceived, this, [onData](const QString& m) { onData(m.toUtf8()); });
  connect(socket_, &QWebSocket::binaryMessageReceived, this, onData);
  // The signal comes from the session's own child socket, so the session is removed from the list
  // now but deleted later, once the signal has returned.
  connect(socket_, &QWebSocket::disconnected, this, [this] {
    server_->forget(this);
    deleteLater();
  });
}

Session::~Session() {
  // Must come before abort(), which can emit disconnected and would call forget() on a session
  // already being destroyed.
  socket_->disconnect(this);
  socket_->abort();
}

bool Session::subscribed(const QString& destination) const {
  return std::any_of(subscriptions_.begin(), subscriptions_.end(),
                     [&](const auto& s) { return s.second == destination; });
}

// Counts subscriptions per key: ids 1 and 2 on /topic/REALTIME/A and id 3 on /topic/REALTIME/B
// give A=2, B=1.
std::map<QString, int> Session::realtimeKeys() const {
  static const QString prefix = QStringLiteral("/topic/REALTIME/");
  std::map<QString, int> keys;
  for (const auto& [id, dest] : subscriptions_)
    if (dest.startsWith(prefix)) ++keys[dest.mid(prefix.size())];
  return keys;
}

// Ends the connection at once, without a WebSocket closing handshake. closing_ is set first
// because abort() can emit disconnected before it returns.
void Session::drop() {
  closing_ = true;
  socket_->abort();
}

// Closes with the WebSocket closing handshake, so frames sent before still go out, while sendFrame
// discards later ones because of closing_.
void Session::closeSoon() {
  closing_ = true;
  socket_->close();
}

void Session::sendFrame(const StompFrame& frame) {
  // With the silent fault the frame is discarded without a trace, yet callers carry on as if it
  // had been sent.
  if (server_->faults().silent || closing_) return;
  if (socket_->state() != QAbstractSocket::ConnectedState) return;
  // The parser decides between text and binary; the WebSocket message type has to follow its
  // choice.
  StompParser::Wire wire = parser_.serializeFrame(frame);
  if (auto* text = std::get_if<QString>(&wire))
    socket_->sendTextMessage(*text);
  else
    socket_->sendBinaryMessage(std::get<QByteArray>(wire));
}

void Session::sendError(const QString& message, bool thenClose) {
  server_->log(QStringLiteral("session %1: ERROR %2").arg(id_).arg(message));
  StompFrame f;
  f.command = QStringLiteral("ERROR");
  f.headers.set(QStringLiteral("message"), message);
  f.headers.set(QStringLiteral("content-type"), QStringLiteral("text/plain"));
  f.body = message;
  sendFrame(f);
  // Has to follow sendFrame: closeSoon sets closing_, after which the ERROR frame would be
  // discarded.
  if (thenClose) closeSoon();
}

void Session::sendReceipt(const QString& receiptId, bool thenClose) {
  QPointer<Session> self(this);
  // A negative receiptDelayMs withholds the receipt and, for a DISCONNECT, the close that would
  // follow it.
  afterDelay(this, server_->faults().receiptDelayMs, [self, receiptId, thenClose] {
    if (!self) return;
    StompFrame f;
    f.command = QStringLiteral("RECEIPT");
    f.headers.set(QStringLiteral("receipt-id"), receiptId);
    self->sendFrame(f);
    if (thenClose) self->closeSoon();
  });
}

// Sends one MESSAGE per matching subscription, each under its own subscription id. A session that
// subscribed twice to the same destination gets the body twice, as m-7-4 and m-7-5 for example.
void Session::deliver(const QString& destination, const QByteArray& body, bool binary, const QString& contentType) {
  for (const auto& [subId, dest] : subscriptions_) {
    if (dest != destination) continue;
    StompFrame f;
    f.command = QStringLiteral("MESSAGE");
    f.headers.set(QStringLiteral("destination"), destination);
    f.headers.set(QStringLiteral("message-id"), QStringLiteral("m-%1-%2").arg(id_).arg(++messageCount_));
    f.headers.set(QStringLiteral("subscription"), subId);
    f.headers.set(QStringLiteral("content-type"), contentType);
    if (binary)
      f.binaryBody = body;
    else
      f.body = QString::fromUtf8(body);
    sendFrame(f);
  }
}

void Session::onFrame(const StompFrame& frame) {
  // Emitted before any check, so listeners also see frames that are refused below.
  server_->frameReceived.emit(this, frame);
  const QString& cmd = frame.command;
  if (cmd == QLatin1String("CONNECT") || cmd == QLatin1String("STOMP")) {
    onConnect(frame);
    return;
  }
  // Stays false until CONNECTED has been handled, so with a connectedDelayMs a client that does
  // not wait for it is refused here.
  if (!stompConnected_) {
    sendError(QStringLiteral("CONNECT first"), true);
    return;
  }
  const auto receipt = frame.headers.get(QStringLiteral("receipt"));
  if (cmd == QLatin1String("DISCONNECT")) {
    // The close is left to sendReceipt, since closing first would make sendFrame discard the
    // receipt.
    if (receipt)
      sendReceipt(*receipt, true);
    else
      closeSoon();
    return;
  }
  if (cmd == QLatin1String("SEND")) {
    onSend(frame);
  } else if (cmd == QLatin1String("SUBSCRIBE")) {
    onSubscribe(frame);
  } else if (cmd == QLatin1String("UNSUBSCRIBE")) {
    onUnsubscribe(frame);
  } else if (cmd == QLatin1String("ACK") || cmd == QLatin1String("NACK") || cmd == QLatin1String("BEGIN") ||
             cmd == QLatin1String("COMMIT") || cmd == QLatin1String("ABORT")) {
    // Nothing is transactional or acknowledged here.
  } else {
    sendError(QStringLiteral("Unknown command ") + cmd, true);
    return;
  }
  // Sent after the frame was handled, and skipped if handling it closed the session: a SUBSCRIBE
  // without an id gets just the ERROR. A receipt confirms the frame, not the request in it; a SEND
  // that was logged and dropped still gets one.
  if (receipt && !closing_) sendReceipt(*receipt, false);
}

void Session::onConnect(const StompFrame& frame) {
  if (stompConnected_) {
    sendError(QStringLiteral("Already connected"), true);
    return;
  }
  // The token is checked here again, in the STOMP header, although checkHandshake already compared
  // the one in the HTTP request.
  if (!Accounts::sameSecret(frame.headers.value(QStringLiteral("Authorization")),
                            QStringLiteral("Bearer ") + server_->token())) {
    sendError(QStringLiteral("Unauthorized"), true);
    return;
  }
  const auto accept = frame.headers.get(QStringLiteral("accept-version"));
  // A client that sends no accept-version is taken to speak STOMP 1.0, which did not have that
  // header.
  const QStringList versions = accept ? accept->split(QLatin1Char(',')) : QStringList{QStringLiteral("1.0")};
  QString version;
  // Tried from the highest down, so "1.0,1.1" settles on 1.1.
  for (const char* v : {"1.2", "1.1", "1.0"})
    if (versions.contains(QLatin1String(v))) {
      version = QLatin1String(v);
      break;
    }
  if (version.isEmpty()) {
    sendError(QStringLiteral("Supported protocol versions are 1.0,1.1,1.2"), true);
    return;
  }
  version_ = version;
  const QString clientBeat = frame.headers.value(QStringLiteral("heart-beat"));

  QPointer<Session> self(this);
  afterDelay(this, server_->faults().connectedDelayMs, [self, clientBeat] {
    if (!self || self->closing_) return;
    StompFrame f;
    f.command = QStringLiteral("CONNECTED");
    f.headers.set(QStringLiteral("version"), self->version_);
    f.headers.set(QStringLiteral("heart-beat"), QStringLiteral("%1,%2")
                                                    .arg(self->server_->heartbeatSend.count())
                                                    .arg(self->server_->heartbeatWant.count()));
    f.headers.set(QStringLiteral("server"), QStringLiteral("tiller-exchange"));
    f.headers.set(QStringLiteral("session"), QString::number(self->id_));
    self->sendFrame(f);
    // Set after CONNECTED was sent, so no other command is accepted before the answer.
    self->stompConnected_ = true;
    // Switched on after CONNECTED is serialized, because STOMP leaves the headers of that frame
    // unescaped; version 1.0 has no header escaping at all.
    self->parser_.escapeHeaders = self->version_ != QLatin1String("1.0");
    if (self->version_ != QLatin1String("1.0")) self->setupHeartbeat(clientBeat);
  });
}

// The client's value is "x,y": x is the interval at which it can send beats, y the one at which it
// wants them, both in milliseconds, and 0 means none. Each direction is set up separately and
// needs a non-zero value from both sides.
void Session::setupHeartbeat(const QString& clientValue) {
  const QStringList parts = clientValue.split(QLatin1Char(','));
  bool okX = false, okY = false;
  const qint64 cx = parts.size() == 2 ? parts[0].trimmed().toLongLong(&okX) : 0;
  const qint64 cy = parts.size() == 2 ? parts[1].trimmed().toLongLong(&okY) : 0;
  // A missing or malformed header means no heart-beats in either direction.
  if (!okX || !okY) return;
  const qint64 send = server_->heartbeatSend.count();
  const qint64 want = server_->heartbeatWant.count();
  if (send > 0 && cy > 0) {
    beatTimer_ = new QTimer(this);
    connect(beatTimer_, &QTimer::timeout, this, [this] {
      // The beat is a bare newline that bypasses sendFrame, so the silent and closing checks are
      // repeated here.
      if (server_->faults().silent || closing_) return;
      if (socket_->state() == QAbstractSocket::ConnectedState) socket_->sendTextMessage(QStringLiteral("\n"));
    });
    // The slower of the two intervals wins: a server offering 5000 and a client wanting 10000 give
    // a beat every 10000 ms.
    beatTimer_->start(static_cast<int>(std::max(send, cy)));
  }
  if (want > 0 && cx > 0) {
    const qint64 period = std::max(want, cx);
    watchdogTimer_ = new QTimer(this);
    connect(watchdogTimer_, &QTimer::timeout, this, [this, period] {
      // Two whole periods of silence are tolerated. As the check runs once per period, a drop
      // comes between two and three periods after the last data: with 10 s and data last seen at 1
      // s, the check at 20 s passes (19 s) and the one at 30 s drops (29 s).
      if (nowMs() - lastReceived_ > 2 * period) {
        server_->log(QStringLiteral("session %1: silent client, dropped").arg(id_));
        drop();
      }
    });
    watchdogTimer_->start(static_cast<int>(period));
  }
}

void Session::onSubscribe(const StompFrame& frame) {
  const QString dest = frame.headers.value(QStringLiteral("destination"));
  const QString id = frame.headers.value(QStringLiteral("id"));
  if (dest.isEmpty() || id.isEmpty()) {
    sendError(QStringLiteral("SUBSCRIBE needs destination and id"), true);
    return;
  }
  // Reply topics carry a session's own answers: only that session may listen.
  for (Channel c : {Channel::Request, Channel::Order}) {
    const QString prefix = QStringLiteral("/topic/%1/").arg(channelName(c));
    // The isEmpty test matters: without it a session that has no tag yet could subscribe to the
    // bare prefix, whose remainder is empty too.
    if (dest.startsWith(prefix) && (clientTag_.isEmpty() || dest.mid(prefix.size()) != clientTag_)) {
      sendError(QStringLiteral("Not your client tag: ") + dest, true);
      return;
    }
  }
  // Using an id again moves that subscription to the new destination instead of adding a second
  // one.
  subscriptions_[id] = dest;
}

void Session::onUnsubscribe(const StompFrame& frame) {
  if (auto id = frame.headers.get(QStringLiteral("id"))) {
    subscriptions_.erase(*id);
  } else if (auto dest = frame.headers.get(QStringLiteral("destination"))) {
    // Without an id, all of the session's subscriptions to that destination go.
    std::erase_if(subscriptions_, [&](const auto& s) { return s.second == *dest; });
  } else {
    sendError(QStringLiteral("UNSUBSCRIBE needs id or destination"), true);
  }
}

void Session::sendClientTag(const QString& connectionId) {
  // Valid at once, even if its delivery is delayed. Asking again replaces the tag, and requests
  // sent under the old one are then dropped.
  clientTag_ = server_->newClientTag();
  // With this fault the client receives an empty body while the session keeps its real tag, so
  // requests sent under the empty one are dropped in onSend.
  const QString tag = server_->faults().emptyClientTag ? QString() : clientTag_;
  server_->log(QStringLiteral("session %1: client tag %2 for login \"%3\"").arg(id_).arg(tag, loginId_));
  QPointer<Session> self(this);
  afterDelay(this, server_->faults().clientTagDelayMs, [self, connectionId, tag] {
    // Reaches the client only if it subscribed to /topic/connect/<connectionId> before sending its
    // request.
    if (self) self->deliver(kTopicConnect + connectionId, tag.toUtf8(), false, QStringLiteral("text/plain"));
  });
}

// Handles two kinds of destination: /app/connect/<id> asks for a client tag, and
// /app/REQUEST/<tag> or /app/ORDER/<tag> carries a package. Whatever cannot be handled is logged
// and dropped; the client gets no ERROR and the session stays open.
void Session::onSend(const StompFrame& frame) {
  const QString dest = frame.headers.value(QStringLiteral("destination"));
  if (dest.startsWith(kAppConnect)) {
    loginId_ = frame.headers.value(QStringLiteral("loginId"));
    sendClientTag(dest.mid(kAppConnect.size()));
    return;
  }
  for (Channel c : {Channel::Request, Channel::Order}) {
    const QString prefix = QStringLiteral("/app/%1/").arg(channelName(c));
    if (!dest.startsWith(prefix)) continue;
    if (clientTag_.isEmpty() || dest.mid(prefix.size()) != clientTag_) {
      server_->log(QStringLiteral("session %1: dropped a request to %2").arg(id_).arg(dest));
      return;
    }
    Request request;
    request.channel = c;
    // A text body is taken as its UTF-8 bytes, so both body kinds reach the envelope decoder as
    // bytes.
    request.raw = frame.binaryBody ? *frame.binaryBody : frame.body.value_or(QString()).toUtf8();
    QString why;
    auto decoded = PackageEnvelope::receive(
        request.raw, c == Channel::Order ? PackageChannel::Order : PackageChannel::Market, &why);
    if (!decoded) {
      server_->log(QStringLiteral("session %1: malformed package on %2: %3").arg(id_).arg(dest, why));
      return;
    }
    request.package = *decoded;
    request.packageId = PackageHeader::read(request.package)->packageId;
    const PackageHandler* handler = server_->handlers().find(c, request.packageId);
    if (!handler) {
      server_->log(QStringLiteral("session %1: no handler for %2 package %3")
                       .arg(id_).arg(channelName(c)).arg(request.packageId));
      // Gives listeners a chance to answer a package without a handler; SessionHandlers uses this
      // for forced errors.
      server_->unhandledRequest.emit(this, request);
      return;
    }
    // Lives on the stack for this call, so a handler that answers later must keep a copy, not the
    // reference.
    RequestContext ctx(server_, this);
    (*handler)(ctx, request);
    return;
  }
  server_->log(QStringLiteral("session %1: SEND to unknown destination %2").arg(id_).arg(dest));
}

// ---------------------------------------------------------------- server

StompServer::StompServer(QString token, Faults& faults, HandlerTable& handlers, QObject* parent)
    : QObject(parent), token_(std::move(token)), faults_(faults), handlers_(handlers) {
  tcp_ = new QTcpServer(this);
  ws_ = new QWebSocketServer(QStringLiteral("tiller-exchange"), QWebSocketServer::NonSecureMode, this);
  connect(tcp_, &QTcpServer::newConnection, this, &StompServer::onTcpConnection);
  connect(ws_, &QWebSocketServer::newConnection, this, &StompServer::onWebSocket);
}

StompServer::~StompServer() {
  // Sessions first: their sockets must not report back into a half-destroyed server.
  auto doomed = std::move(sessions_);
  // A moved-from container is not promised to be empty by the standard; clearing it makes sure
  // nothing finds a session during the deletions.
  sessions_.clear();
  for (auto& s : doomed) delete s.data();
  // Deleted here rather than left to the QObject base, which would delete its children only after
  // this class's members are gone.
  delete ws_;
  delete tcp_;
}

bool StompServer::listen(const QHostAddress& address, quint16 port, QString* error) {
  if (tcp_->listen(address, port)) return true;
  if (error) *error = QStringLiteral("Cannot listen on %1:%2: %3").arg(address.toString()).arg(port).arg(tcp_->errorString());
  return false;
}

// After listening on port 0 this is the port the system picked.
quint16 StompServer::port() const { return tcp_->serverPort(); }

void StompServer::log(const QString& line) const {
  if (verbose) qInfo().noquote() << "[exchange]" << line;
}

void StompServer::onTcpConnection() {
  // One signal may stand for several waiting connections, so the queue is emptied.
  while (QTcpSocket* s = tcp_->nextPendingConnection()) {
    if (faults_.refuseSockets) {
      log(QStringLiteral("refused a socket"));
      s->abort();
      s->deleteLater();
      continue;
    }
    auto* timeout = new QTimer(s);
    // The name is how checkHandshake finds the timer again to remove it.
    timeout->setObjectName(QStringLiteral("handshakeTimeout"));
    timeout->setSingleShot(true);
    connect(timeout, &QTimer::timeout, s, [s] { s->abort(); });
    timeout->start(kHandshakeTimeoutMs);
    // The receiver is the server, so s->disconnect(this) can later cut just this connection.
    connect(s, &QTcpSocket::readyRead, this, [this, s] { checkHandshake(s); });
    connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
  }
}

void StompServer::rejectHandshake(QTcpSocket* s, const QByteArray& status) {
  log(QStringLiteral("handshake refused: ") + QString::fromLatin1(status));
  // Stops further incoming bytes from starting another check. The timeout stays active and aborts
  // a peer that does not let the connection close.
  s->disconnect(this);
  s->write("HTTP/1.1 " + status + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
  // Closes after the pending response has been written, unlike abort().
  s->disconnectFromHost();
}

void StompServer::checkHandshake(QTcpSocket* s) {
  // peek leaves the bytes in the socket: the WebSocket server has to read the same request again.
  // Each readyRead therefore starts over from the first byte until the blank line has arrived.
  const QByteArray head = s->peek(kMaxHandshake);
  const qsizetype end = head.indexOf("\r\n\r\n");
  if (end < 0) {
    if (head.size() >= kMaxHandshake) rejectHandshake(s, "431 Request Header Fields Too Large");
    return;
  }
  // Splitting at the newline leaves a carriage return on each line, which trimmed() removes.
  const QList<QByteArray> lines = head.left(end).split('\n');
  const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
  // The query is ignored, so "/ws?a=1" is accepted as "/ws". value() gives an empty array for a
  // missing part, so a broken request line ends in the 404.
  const QByteArray path = requestLine.value(1).split('?').value(0);
  if (requestLine.value(0) != "GET" || path != "/ws") {
    rejectHandshake(s, "404 Not Found");
    return;
  }
  QByteArray authorization;
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const QByteArray line = lines[i].trimmed();
    const qsizetype colon = line.indexOf(':');
    // Header names are compared without regard to case; if the header is repeated, the last one
    // counts.
    if (colon > 0 && line.left(colon).trimmed().toLower() == "authorization") authorization = line.mid(colon + 1).trimmed();
  }
  const QByteArray expected = (QStringLiteral("Bearer ") + token_).toUtf8();
  if (!Accounts::sameSecret(QByteArrayView(authorization), QByteArrayView(expected))) {
    rejectHandshake(s, "401 Unauthorized");
    return;
  }
  // Hand the socket, request unread, to the WebSocket server.
  s->disconnect(this);
  // Otherwise the socket would still schedule its own deletion after the WebSocket side has taken
  // it over.
  QObject::disconnect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
  // Left running, it would abort the open WebSocket ten seconds after the connection was made.
  delete s->findChild<QTimer*>(QStringLiteral("handshakeTimeout"));
  ws_->handleConnection(s);
}

void StompServer::onWebSocket() {
  while (QWebSocket* socket = ws_->nextPendingConnection()) {
    // The server is the session's QObject parent and so owns it; sessions_ holds just QPointers,
    // which turn null when a session is deleted.
    auto* session = new Session(this, socket, nextSessionId_++);
    sessions_.emplace_back(session);
    log(QStringLiteral("session %1 opened from %2").arg(session->id()).arg(socket->peerAddress().toString()));
  }
}

void StompServer::forget(Session* session) {
  log(QStringLiteral("session %1 closed").arg(session->id()));
  // Clears out null entries on the same pass.
  std::erase_if(sessions_, [session](const QPointer<Session>& s) { return !s || s == session; });
}

QString StompServer::newClientTag() const {
  // Unguessable: a tag names the topics that carry one user's replies.
  const quint64 a = QRandomGenerator::system()->generate64();
  const quint64 b = QRandomGenerator::system()->generate64();
  // Each half is padded to 16 hex digits, so a tag always has 32: a half of 255 becomes
  // 00000000000000FF.
  return QStringLiteral("%1%2").arg(a, 16, 16, QLatin1Char('0')).arg(b, 16, 16, QLatin1Char('0')).toUpper();
}

// Returns a copy, so callers can loop over it while a closing socket makes forget() erase from
// sessions_.
std::vector<Session*> StompServer::sessions() const {
  std::vector<Session*> out;
  for (const auto& s : sessions_)
    if (s) out.push_back(s);
  return out;
}

Session* StompServer::sessionByTag(const QString& tag) const {
  // An empty tag matches nothing; otherwise it would find a session that has not been given one
  // yet.
  for (const auto& s : sessions_)
    if (s && !tag.isEmpty() && s->clientTag() == tag) return s;
  return nullptr;
}

// Counts subscriptions, not sessions: one session with two ids on the destination adds 2.
int StompServer::subscriberCount(const QString& destination) const {
  int n = 0;
  for (const auto& s : sessions_)
    if (s)
      for (const auto& [id, dest] : s->subscriptions())
        if (dest == destination) ++n;
  return n;
}

namespace {
struct Encoded {
  QByteArray body;
  bool binary;
  QString contentType;
};
Encoded encode(ReplyForm form, const QByteArray& package) {
  if (form == ReplyForm::JsonBase64) {
    // The bytes 01 02 03 become {"payload":"AQID"}, sent as text.
    QJsonObject o{{QStringLiteral("payload"), QString::fromLatin1(package.toBase64())}};
    return {QJsonDocument(o).toJson(QJsonDocument::Compact), false, QStringLiteral("application/json")};
  }
  return {package, true, QStringLiteral("application/octet-stream")};
}
}  // namespace

void StompServer::publish(const QString& destination, const QByteArray& package) {
  // Encoded once for all sessions; those without a matching subscription ignore it in deliver.
  const Encoded e = encode(faults_.replyForm, package);
  for (Session* s : sessions()) s->deliver(destination, e.body, e.binary, e.contentType);
}

void StompServer::pushRealtime(const QString& key, const QByteArray& package) {
  publish(QStringLiteral("/topic/REALTIME/") + key, package);
}

void StompServer::reply(Session* session, Channel channel, const QByteArray& package) {
  // The session may be gone before a held or delayed reply is due; the QPointer is then null and
  // deliverReply does nothing.
  QPointer<Session> target(session);
  if (channel == Channel::Order && !faults_.heldOrderReplies.empty()) {
    const auto header = PackageHeader::read(package);
    if (header && faults_.heldOrderReplies.count(header->packageId)) {
      // Kept until releaseHeld, which sends it without applying replyDelayMs.
      held_.push_back({target, channel, package});
      return;
    }
  }
  afterDelay(this, faults_.replyDelayMs, [this, target, channel, package] { deliverReply(target, channel, package); });
}

// The topic uses the tag the session has now, not the one it had when the request came in, so a
// reply delayed across a new tag request goes to the new topic.
void StompServer::deliverReply(Session* session, Channel channel, const QByteArray& package) {
  if (!session || session->clientTag().isEmpty()) return;
  const Encoded e = encode(faults_.replyForm, package);
  session->deliver(QStringLiteral("/topic/%1/%2").arg(channelName(channel), session->clientTag()), e.body, e.binary,
                   e.contentType);
}

void StompServer::releaseHeld(int count) {
  // A negative count releases all. With 5 held, a count of 2 sends the two oldest and keeps three,
  // and a count of 9 sends all 5.
  const size_t n = count < 0 ? held_.size() : std::min(held_.size(), size_t(count));
  // Copied out and erased before sending, so replies held or released meanwhile cannot disturb the
  // loop.
  std::vector<HeldReply> due(held_.begin(), held_.begin() + qsizetype(n));
  held_.erase(held_.begin(), held_.begin() + qsizetype(n));
  for (const HeldReply& h : due) deliverReply(h.session, h.channel, h.package);
}

void StompServer::dropSockets() {
  log(QStringLiteral("dropping every socket"));
  for (Session* s : sessions()) s->drop();
}

}  // namespace tiller::exchange
