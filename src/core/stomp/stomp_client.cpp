/*
 * Opens a WebSocket, speaks STOMP over it and opens a new one after the last has closed. Incoming
 * data runs from the socket through the parser to onFrame, which passes it to the connect step, a
 * subscription handler or a receipt watcher; outgoing frames leave through transmit, which drops
 * them while the socket is not connected. A session ends in two steps: cleanUp stops the timers
 * and closes the socket, then onDone reports the end and queues the deletion. The client gives
 * every session a number, so that a replaced session can't disturb the current one.
 */
#include "core/stomp/stomp_client.h"

#include <QCoreApplication>
#include <QDebug>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTimer>
#include <QWebSocket>

#include <algorithm>
#include <chrono>
#include <memory>

namespace tiller {

namespace {

qint64 nowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

const QString kDestination = QStringLiteral("destination");
const QString kId = QStringLiteral("id");

QTimer* makeTimer(QObject* owner, bool singleShot) {
  auto* t = new QTimer(owner);
  t->setSingleShot(singleShot);
  return t;
}

// A closed socket gets a moment to finish its closing handshake.
constexpr int kCloseGraceMs = 1000;

}  // namespace

// ---------------------------------------------------------------- handler

StompHandler::StompHandler(StompConfig config, QObject* parent)
    : QObject(parent),
      config_(std::move(config)),
      parser_([this](const StompFrame& f) { onFrame(f); }, [] {}),
      lastReceived_(nowMs()) {
  ++liveCount_;
  connectTimer_ = makeTimer(this, true);
  receiptTimer_ = makeTimer(this, true);
  connect(connectTimer_, &QTimer::timeout, this, [this] {
    // The error goes out before the end of the session. An owner that deactivates the client on
    // the error has thus done so when the close is reported, and no reconnect starts.
    onError({StompError::Kind::Timeout, QStringLiteral("Connection timed out")});
    onDone();
  });
  connect(receiptTimer_, &QTimer::timeout, this, [this] { cleanUp(); });
}

StompHandler::~StompHandler() {
  --liveCount_;
  done_ = true;
  if (channel_) {
    // Signals are cut before the abort, so the closing socket can't call into a handler that is
    // half destroyed.
    channel_->disconnect(this);
    channel_->abort();
  }
}

void StompHandler::close() { cleanUp(); }

void StompHandler::start() {
  isActive_ = true;
  config_.resetSession();
  lastReceived_ = nowMs();

  channel_ = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
  connect(channel_, &QWebSocket::connected, this, &StompHandler::onSocketOpen);
  connect(channel_, &QWebSocket::textMessageReceived, this, [this](const QString& m) { onData(m.toUtf8()); });
  connect(channel_, &QWebSocket::binaryMessageReceived, this, &StompHandler::onData);
  connect(channel_, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this, [this](QAbstractSocket::SocketError e) {
    if (done_) return;
    // An open socket that the server drops without the closing handshake
    // has simply closed; only a socket that never opened has failed.
    if (!(opened_ && e == QAbstractSocket::RemoteHostClosedError))
      onError({StompError::Kind::Socket, socketErrorText()});
    // Some failures never report the socket's end; make sure it is seen.
    QTimer::singleShot(0, this, [this] {
      if (channel_ && channel_->state() == QAbstractSocket::UnconnectedState) onDone();
    });
  });
  // Queued, so onDone never runs inside the socket's own signal, for example while cleanUp is
  // still aborting it.
  connect(channel_, &QWebSocket::disconnected, this, &StompHandler::onDone, Qt::QueuedConnection);

  connectTimer_->start(config_.connectionTimeout);
  QNetworkRequest request(config_.connectUrl());
  for (const auto& [name, value] : config_.socketHeaders) request.setRawHeader(name.toUtf8(), value.toUtf8());
  channel_->open(request);
}

// Turns Qt's error text into one for the user. Text holding "status code: 401 (Unauthorized)"
// becomes "Server refused the connection (401 Unauthorized)", and without the bracketed reason it
// ends in "(401)". Other text passes unchanged.
QString StompHandler::socketErrorText() const {
  QString text = channel_ ? channel_->errorString() : QString();
  // The handshake refusal names the HTTP status; show that, not the internals.
  static const QRegularExpression status(QStringLiteral("status code: (\\d+)(?: \\(([^)]*)\\))?"));
  const auto m = status.match(text);
  if (m.hasMatch()) {
    QString reason = m.captured(2);
    return QStringLiteral("Server refused the connection (%1%2)")
        .arg(m.captured(1), reason.isEmpty() ? QString() : QLatin1Char(' ') + reason);
  }
  if (text.isEmpty()) text = QStringLiteral("Connection failed");
  return text;
}

void StompHandler::onSocketOpen() {
  opened_ = true;
  if (!isActive_) {
    cleanUp();
    return;
  }
  connectToStomp();
}

void StompHandler::onData(const QByteArray& data) {
  lastReceived_ = nowMs();
  // parseData calls onFrame and through it the subscription handlers, so their exceptions surface
  // here. They stop at this point because Qt does not support exceptions thrown out of a slot.
  try {
    parser_.parseData(data);
  } catch (const std::exception& e) {
    qWarning().noquote() << "[STOMP] frame handling failed:" << e.what();
  } catch (...) {
    qWarning().noquote() << "[STOMP] frame handling failed";
  }
}

void StompHandler::onError(const StompError& error) {
  if (config_.onSocketError) config_.onSocketError(error);
}

// Reports the end of a session once. The queued disconnected signal, the zero-delay checks and the
// connect time-out may all lead here, and done_ lets only the first through. deleteLater is needed
// because the caller may be a timer or signal of this very object.
void StompHandler::onDone() {
  if (done_) return;
  done_ = true;
  if (config_.onSocketClosed) config_.onSocketClosed();
  cleanUp();
  deleteLater();
}

void StompHandler::onFrame(const StompFrame& frame) {
  if (frame.command == QLatin1String("CONNECTED")) {
    onConnectFrame(frame);
  } else if (frame.command == QLatin1String("MESSAGE")) {
    // Every live push comes this way: the id is looked up as the bytes it
    // arrived as, and the handler is shared rather than copied.
    const auto id = frame.headers.rawValue("subscription");
    if (!id) return;
    auto it = subscriptionHandlers_.find(*id);
    if (it == subscriptionHandlers_.end()) return;
    const std::shared_ptr<FrameCallback> callback = it->second;  // the handler may unsubscribe itself
    (*callback)(frame);
  } else if (frame.command == QLatin1String("RECEIPT")) {
    auto it = receiptWatchers_.find(frame.headers.value(QStringLiteral("receipt-id")));
    if (it == receiptWatchers_.end()) return;
    // Taken out of the map before the call, so a watcher runs once and may register another under
    // the same id.
    auto callback = std::move(it->second);
    receiptWatchers_.erase(it);
    callback(frame);
  } else if (frame.command == QLatin1String("ERROR")) {
    // The session goes on until the server closes it.
    if (config_.onStompError) config_.onStompError(frame);
  }
}

void StompHandler::onConnectFrame(const StompFrame& frame) {
  // A CONNECTED that comes in after cleanUp must not turn connected_ back to true.
  if (cleanedUp_) return;
  connected_ = true;
  connectTimer_->stop();
  const auto version = frame.headers.get(QStringLiteral("version"));
  const bool v10 = version && *version == QLatin1String("1.0");
  // STOMP 1.0 knows neither header escaping nor heart-beats, so both stay off for it. This is
  // settled before onConnected runs, because that callback may already send frames.
  parser_.escapeHeaders = !v10;
  if (!v10) {
    if (auto beat = frame.headers.get(QStringLiteral("heart-beat"))) setupHeartbeat(*beat);
  }
  if (config_.onConnected) config_.onConnected(frame);
}

// The server's header reads "sx,sy": it can send every sx ms and wants to hear from us every sy
// ms; a server value of 0 leaves that direction off. Each period is the larger of the two sides'
// values. With our default of 5000, "10000,0" starts no sending and a watchdog of max(5000, 10000)
// = 10000 ms.
void StompHandler::setupHeartbeat(const QString& value) {
  const QStringList parts = value.split(QLatin1Char(','));
  bool okX = false, okY = false;
  const qint64 sx = parts.size() == 2 ? parts[0].trimmed().toLongLong(&okX) : 0;
  const qint64 sy = parts.size() == 2 ? parts[1].trimmed().toLongLong(&okY) : 0;
  // A value that isn't two numbers, such as "5000", leaves both timers off while the session goes
  // on.
  if (!okX || !okY) {
    qWarning().noquote() << "[STOMP] Unreadable heart-beat header, no heart-beats:" << value;
    return;
  }
  if (sy > 0) {
    const qint64 period = std::max<qint64>(config_.heartbeatOutgoing.count(), sy);
    if (!sendBeatTimer_) sendBeatTimer_ = makeTimer(this, false);
    sendBeatTimer_->disconnect();
    connect(sendBeatTimer_, &QTimer::timeout, this, [this] {
      if (channel_ && channel_->state() == QAbstractSocket::ConnectedState) channel_->sendTextMessage(QStringLiteral("\n"));
    });
    sendBeatTimer_->start(static_cast<int>(std::min<qint64>(period, INT_MAX)));
  }
  if (sx > 0) {
    const qint64 period = std::max<qint64>(config_.heartbeatIncoming.count(), sx);
    if (!watchdogTimer_) watchdogTimer_ = makeTimer(this, false);
    watchdogTimer_->disconnect();
    connect(watchdogTimer_, &QTimer::timeout, this, [this, period] {
      // With a period of 10000 the session ends at the first tick that finds more than 20000 ms of
      // silence, so a single late beat does no harm.
      if (nowMs() - lastReceived_ > 2 * period) {
        qWarning().noquote() << "[STOMP] No data from the server for" << 2 * period << "ms, closing";
        cleanUp();
      }
    });
    watchdogTimer_->start(static_cast<int>(std::min<qint64>(period, INT_MAX)));
  }
}

int StompHandler::sendBeatPeriod() const {
  return sendBeatTimer_ && sendBeatTimer_->isActive() ? sendBeatTimer_->interval() : 0;
}
int StompHandler::watchdogPeriod() const {
  return watchdogTimer_ && watchdogTimer_->isActive() ? watchdogTimer_->interval() : 0;
}

void StompHandler::connectToStomp() {
  StompHeaders headers = config_.connectFrameHeaders;
  headers.set(QStringLiteral("accept-version"), QStringLiteral("1.0,1.1,1.2"));
  headers.set(QStringLiteral("heart-beat"), QStringLiteral("%1,%2")
                                                .arg(config_.heartbeatOutgoing.count())
                                                .arg(config_.heartbeatIncoming.count()));
  transmit(QStringLiteral("CONNECT"), headers);
}

void StompHandler::transmit(const QString& command, const StompHeaders& headers,
                            const std::optional<QByteArray>& binaryBody) {
  if (!channel_ || channel_->state() != QAbstractSocket::ConnectedState) return;  // lost, as documented
  StompFrame frame{command, headers, std::nullopt, binaryBody};
  StompParser::Wire wire = parser_.serializeFrame(frame);
  if (auto* text = std::get_if<QString>(&wire))
    channel_->sendTextMessage(*text);
  else
    channel_->sendBinaryMessage(std::get<QByteArray>(wire));
}

void StompHandler::send(const std::optional<QByteArray>& binaryBody, const QString& destination,
                        const StompHeaders& headers) {
  StompHeaders h = headers;
  h.set(kDestination, destination);
  transmit(QStringLiteral("SEND"), h, binaryBody);
}

StompUnsubscribe StompHandler::subscribe(FrameCallback callback, const QString& destination) {
  const QString id = QStringLiteral("sub-%1").arg(subscriptionCount_++);
  // Registered before SUBSCRIBE leaves, so that the first push finds its handler. Ids run sub-0,
  // sub-1 and so on, starting again in each session; the key is the id's UTF-8 bytes, as onFrame
  // looks it up.
  subscriptionHandlers_[id.toUtf8()] = std::make_shared<FrameCallback>(std::move(callback));
  transmit(QStringLiteral("SUBSCRIBE"), StompHeaders{{kDestination, destination}, {kId, id}});
  QPointer<StompHandler> self(this);
  return StompUnsubscribe([self, id](const StompHeaders& extra) {
    if (!self || !self->connected_) return;
    StompHeaders h = extra;
    if (!h.contains(kId)) h.set(kId, id);
    self->subscriptionHandlers_.erase(id.toUtf8());
    self->transmit(QStringLiteral("UNSUBSCRIBE"), h);
  });
}

void StompHandler::tras(const StompHeaders& headers) { transmit(QStringLiteral("UNSUBSCRIBE"), headers); }

void StompHandler::watchForReceipt(const QString& receiptId, FrameCallback callback) {
  receiptWatchers_[receiptId] = std::move(callback);
}

// When connected, the end comes in steps: DISCONNECT, the server's RECEIPT, then cleanUp. Without
// a CONNECTED there is no STOMP session to confirm, so cleanUp runs directly. connected_ stays
// true during the wait, and the running receiptTimer_ keeps a second call from sending another
// DISCONNECT.
void StompHandler::dispose() {
  if (!connected_ || cleanedUp_) {
    cleanUp();
    return;
  }
  if (receiptTimer_->isActive()) return;  // already waiting for the receipt
  const QString id = QStringLiteral("disconnect-%1").arg(receiptCount_++);
  watchForReceipt(id, [this](const StompFrame& frame) {
    cleanUp();
    if (config_.onDisconnected) config_.onDisconnected(frame);
  });
  transmit(QStringLiteral("DISCONNECT"), StompHeaders{{QStringLiteral("receipt"), id}});
  // A server that never confirms does not keep the socket open for ever.
  receiptTimer_->start(config_.connectionTimeout);
}

// Begins the end of a session; cleanedUp_ makes repeated calls do nothing. Reporting the close is
// left to onDone, which follows once the socket is down.
void StompHandler::cleanUp() {
  if (cleanedUp_) return;
  cleanedUp_ = true;
  connected_ = false;
  isActive_ = false;
  connectTimer_->stop();
  receiptTimer_->stop();
  if (sendBeatTimer_) sendBeatTimer_->stop();
  if (watchdogTimer_) watchdogTimer_->stop();
  if (!channel_) return;
  if (channel_->state() == QAbstractSocket::ConnectedState) {
    channel_->close();
    QPointer<QWebSocket> ch(channel_);
    // If the peer doesn't answer the close within the grace time, abort forces the disconnect that
    // leads to onDone.
    QTimer::singleShot(kCloseGraceMs, this, [ch] {
      if (ch) ch->abort();
    });
  } else {
    channel_->abort();
  }
  // A socket that was already unconnected may emit no disconnected signal, so its state is looked
  // at from the event loop. One still closing is passed over here and reports through its signal.
  QTimer::singleShot(0, this, [this] {
    if (channel_->state() == QAbstractSocket::UnconnectedState) onDone();
  });
}

// ---------------------------------------------------------------- client

StompClient::StompClient(StompConfig config, QObject* parent) : QObject(parent), config_(std::move(config)) {
  reconnectTimer_ = makeTimer(this, true);
  connect(reconnectTimer_, &QTimer::timeout, this, &StompClient::connectSession);
}

StompClient::~StompClient() {
  // The handler belongs to the application, so it can outlive this client and wait for its
  // receipt; its callbacks then find self null and no longer reach the client.
  if (handler_) handler_->dispose();
}

bool StompClient::reconnectPending() const { return reconnectTimer_->isActive(); }

void StompClient::activate() {
  isActive_ = true;
  connectSession();
}

// handler_ is cleared before dispose, so connected() is false at once. The session number stays,
// so the receipt and the close of this session are still reported until a new one starts; with
// isActive_ false the close starts no reconnect.
void StompClient::deactivate() {
  isActive_ = false;
  reconnectTimer_->stop();
  if (QPointer<StompHandler> h = handler_) {
    handler_ = nullptr;
    h->dispose();
  }
}

void StompClient::connectSession() {
  if (connected()) return;
  if (config_.onBeforeConnect) config_.onBeforeConnect();
  if (!isActive_) return;
  if (QPointer<StompHandler> old = handler_) {  // a session still opening is replaced
    handler_ = nullptr;
    old->dispose();
  }

  // If session 1 is replaced by session 2, a late close of 1 compares 1 with 2 and is dropped;
  // otherwise it would start the reconnect timer beside a running session.
  const quint64 seq = ++sessionSeq_;
  QPointer<StompClient> self(this);
  // The callbacks are built before the handler exists, so they share this holder, which is filled
  // after construction.
  auto me = std::make_shared<QPointer<StompHandler>>();
  auto current = [self, seq] { return self && self->sessionSeq_ == seq; };

  StompConfig c = config_;
  c.onConnected = [self, me, current](const StompFrame& f) {
    if (!current() || !self->isActive_) {
      if (*me) (*me)->dispose();
      return;
    }
    if (self->config_.onConnected) self->config_.onConnected(f);
  };
  c.onSocketClosed = [self, current] {
    if (!current()) return;
    if (self->config_.onSocketClosed) self->config_.onSocketClosed();
    if (self && self->isActive_) self->reconnectTimer_->start(self->config_.reconnectDelay);
  };
  c.onSocketError = [self, current](const StompError& e) {
    if (current() && self->config_.onSocketError) self->config_.onSocketError(e);
  };
  c.onDisconnected = [self, current](const StompFrame& f) {
    if (current() && self->config_.onDisconnected) self->config_.onDisconnected(f);
  };
  c.onStompError = [self, current](const StompFrame& f) {
    if (current() && self->config_.onStompError) self->config_.onStompError(f);
  };

  // Owned by the application as a last resort: a session still waiting for
  // its DISCONNECT receipt when the run ends has no event loop left to end it.
  auto* h = new StompHandler(std::move(c), QCoreApplication::instance());
  *me = h;
  handler_ = h;
  h->start();
}

void StompClient::send(const QString& destination, const std::optional<QByteArray>& binaryBody,
                       const StompHeaders& headers) {
  if (handler_) handler_->send(binaryBody, destination, headers);
}

StompUnsubscribe StompClient::subscribe(StompConfig::FrameCallback callback, const QString& destination) {
  if (!handler_)
    throw StompBadStateException(
        QStringLiteral("The StompHandler was null. Did you forget calling activate() on the client?"));
  return handler_->subscribe(std::move(callback), destination);
}

// Sends the frame only; the local handler stays until the StompUnsubscribe of that subscription is
// called.
void StompClient::trast(const QString& destination) {
  if (handler_) handler_->tras(StompHeaders{{kDestination, destination}});
}

}  // namespace tiller
