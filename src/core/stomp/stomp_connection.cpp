/*
 * Logs the terminal in over a STOMP link, obtains a client tag and then passes packages between
 * the server and the market and order readers. Each session runs through onBeforeConnect, then
 * onConnect, which asks for the tag on a topic of its own, then onClientTag, which makes the
 * subscriptions and sets CONNECTED. Real-time keys are counted by holder and subscribed anew after
 * a reconnect. A generation number ties callbacks to the client they were made for, and two timers
 * limit the wait for a tag and the time spent disconnected.
 */
#include "core/stomp/stomp_connection.h"

#include "core/base/app_env.h"
#include "core/base/global_variables.h"
#include "core/bridge/shell_bridge.h"
#include "core/store/wlog.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTimer>

namespace tiller {

namespace {
const QString kLog = QStringLiteral("CONNECTION");
const QString kConnectedKey = QStringLiteral("CONNECTED");
const QString kRequestKey = QStringLiteral("REQUEST");
const QString kOrderKey = QStringLiteral("ORDER");
const QString kRealtimePrefix = QStringLiteral("/topic/REALTIME/");
// A session that has failed this many attempts since the last reset stops.
constexpr int kMaxAttempts = 3;
}  // namespace

QString toString(StompState state) {
  switch (state) {
    case StompState::DISCONNECT: return QStringLiteral("DISCONNECT");
    case StompState::CONNECTING: return QStringLiteral("CONNECTING");
    case StompState::CONNECTED: return QStringLiteral("CONNECTED");
  }
  return {};
}

void StompConnection::ClientDeleter::operator()(StompClient* c) const {
  // The client may be inside one of its own callbacks right now.
  if (c) c->deleteLater();
}

StompConnection::StompConnection(QObject* parent) : QObject(parent) {
  forcedLogoutTimer_ = new QTimer(this);
  forcedLogoutTimer_->setSingleShot(true);
  connect(forcedLogoutTimer_, &QTimer::timeout, this, [this] {
    WLog::info(QStringLiteral("Forced logout because of long disconnect"), kLog);
    forceLogOut();
  });
  tagTimer_ = new QTimer(this);
  tagTimer_->setSingleShot(true);
  connect(tagTimer_, &QTimer::timeout, this, [this] {
    // The server took the CONNECT but never named a tag: start over.
    if (client_) client_->dropSession();
    // Handled like a failed socket, so a server that never names a tag also runs into
    // kMaxAttempts.
    onSocketError({StompError::Kind::Timeout, QStringLiteral("No client tag from the server")});
  });
}

StompConnection::~StompConnection() { dropClient(); }

int StompConnection::realtimeCount(const QString& key) const {
  auto it = realtime_.find(key);
  return it == realtime_.end() ? 0 : it->second.count;
}

bool StompConnection::forcedLogoutPending() const { return forcedLogoutTimer_->isActive(); }

// A tag or key becomes the last part of a destination header. A line end, NUL or colon could upset
// the frame's header lines, and a slash would add a path level: "ABC-1" passes, "A/B" and an empty
// text don't.
bool StompConnection::isSafeDestinationPart(const QString& text) {
  if (text.isEmpty()) return false;
  for (QChar c : text) {
    const char16_t u = c.unicode();
    if (u == '\r' || u == '\n' || u == 0 || u == ':' || u == '/') return false;
  }
  return true;
}

// Gets the package bytes in one of two ways. An octet-stream frame carries them as its binary
// body; any other frame must hold a JSON object whose "payload" is base64 text, so
// {"payload":"AQI="} gives the bytes 1 and 2. Anything missing, malformed or empty yields nullopt,
// so a reader never receives an empty package.
std::optional<QByteArray> StompConnection::packageOf(const StompFrame& frame) {
  if (frame.headers.rawValue("content-type") == QByteArrayView("application/octet-stream")) {
    if (frame.binaryBody && !frame.binaryBody->isEmpty()) return *frame.binaryBody;
    return std::nullopt;
  }
  if (!frame.body || frame.body->isEmpty()) return std::nullopt;
  QJsonParseError error{};
  const QJsonDocument doc = QJsonDocument::fromJson(frame.body->toUtf8(), &error);
  if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
  const QJsonValue payload = doc.object().value(QStringLiteral("payload"));
  if (!payload.isString()) return std::nullopt;
  // Strict decoding: by default Qt skips characters outside the base64 alphabet and would return
  // altered bytes.
  auto decoded = QByteArray::fromBase64Encoding(payload.toString().toUtf8(), QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded || decoded.decoded.isEmpty()) return std::nullopt;
  return decoded.decoded;
}

// ------------------------------------------------------------ client life

std::unique_ptr<StompClient, StompConnection::ClientDeleter> StompConnection::initStompClient() {
  host_ = currentHost();
  hostText.set(host_);
  const QString bearer = QStringLiteral("Bearer ") + AppEnv::valueOr(QString::fromLatin1(Setting::StompToken), {});

  StompConfig config = timings;
  config.serverUrl = QStringLiteral("ws://") + host_ + QStringLiteral("/ws");
  config.socketHeaders = StompHeaders{{QStringLiteral("Authorization"), bearer}};
  config.connectFrameHeaders = StompHeaders{{QStringLiteral("Authorization"), bearer}};

  // Each client gets its own generation. The callbacks compare it on every call, so those of a
  // dropped client go quiet even while its deletion is still queued.
  const quint64 gen = ++clientGen_;
  QPointer<StompConnection> self(this);
  auto live = [self, gen] { return self && self->clientGen_ == gen; };
  config.onBeforeConnect = [self, live] {
    if (live()) self->onBeforeConnect();
  };
  config.onConnected = [self, live](const StompFrame&) {
    if (live()) self->onConnect();
  };
  config.onDisconnected = [self, live](const StompFrame&) {
    if (live()) self->onDisconnect();
  };
  config.onSocketError = [self, live](const StompError& e) {
    if (live()) self->onSocketError(e);
  };
  config.onStompError = [self, live](const StompFrame& f) {
    if (live()) self->onStompError(f);
  };
  // A closed socket needs nothing here: the client reconnects by itself.
  return std::unique_ptr<StompClient, ClientDeleter>(new StompClient(std::move(config)));
}

void StompConnection::dropClient() {
  // Raised first, so nothing the old client still reports gets through, its DISCONNECT receipt
  // included. Closing on purpose therefore never reaches onDisconnect and the logout timer armed
  // there.
  ++clientGen_;
  tagged_ = false;
  tagTimer_->stop();
  // The deleter only queues the deletion, so the client is deactivated now to keep it from
  // reconnecting meanwhile.
  if (client_) client_->deactivate();
  client_.reset();
}

void StompConnection::initConnection() {
  if (client_) dropClient();  // never two clients at once
  client_ = initStompClient();
  client_->activate();
}

// Starts over with the same client. It is deactivated first because activate() opens nothing while
// a session is connected, and attempts_ goes to 0 before activate(), which runs onBeforeConnect at
// once.
void StompConnection::retryConnection() {
  if (!client_) return;
  client_->deactivate();
  tagTimer_->stop();
  state.set(StompState::CONNECTING);
  attempts_ = 0;
  client_->activate();
}

// Unlike a dropped session, this also forgets the real-time keys, so a later connection subscribes
// none of them anew.
void StompConnection::closeConnection() {
  dropClient();
  attempts_ = 0;
  realtime_.clear();
  replyUnsubscribers_.clear();
  state.set(StompState::DISCONNECT);
  statusText.set({});
  hostText.set({});
}

// ------------------------------------------------------------ session events

void StompConnection::onBeforeConnect() {
  tagTimer_->stop();
  tagged_ = false;
  if (state() == StompState::CONNECTING)
    state.refresh();
  else
    state.set(StompState::CONNECTING);
  GlobalVariables::clientTag.set({});
  // Built before the count goes up: a first attempt (0) reads "Trying connect to", the next one
  // (1) "Trying reconnect (1) to".
  statusText.set(attempts_ == 0 ? QStringLiteral("Trying connect to ") + host_
                                : QStringLiteral("Trying reconnect (%1) to %2").arg(attempts_).arg(host_));
  WLog::info(statusText(), kLog);
  ++attempts_;
}

void StompConnection::onSocketError(const StompError& error) {
  // onBeforeConnect has already counted the failing attempt. From a fresh start the third failure
  // finds attempts_ at 3 and stops the client; after a good session, which leaves 1, the second
  // failed reconnect does. Below the limit the client's own timer carries on.
  if (attempts_ >= kMaxAttempts) {
    tagTimer_->stop();
    if (client_) client_->deactivate();
    state.set(StompState::DISCONNECT);
    armForcedLogout();
    attempts_ = 0;
  }
  statusText.set(error.isTimeout() ? QStringLiteral("Error Connection Timeout")
                                   : error.message.section(QLatin1Char('\n'), 0, 0));
  WLog::error(statusText() + QStringLiteral("::") + host_, kLog);
}

// Asks for the client tag under an id made of the time in milliseconds and a random number, as in
// "1700000000000-4821". The topic for the answer is subscribed before the request is sent,
// otherwise the reply could come before anyone listens.
void StompConnection::onConnect() {
  if (!client_) return;
  const QString connectionId = QStringLiteral("%1-%2")
                                   .arg(QDateTime::currentMSecsSinceEpoch())
                                   .arg(QRandomGenerator::global()->bounded(10000000));
  const quint64 gen = clientGen_;
  QPointer<StompConnection> self(this);
  try {
    replyUnsubscribers_[kConnectedKey] = client_->subscribe(
        [self, gen](const StompFrame& f) {
          if (self && self->clientGen_ == gen) self->onClientTag(f);
        },
        QStringLiteral("/topic/connect/") + connectionId);
  } catch (const StompBadStateException&) {
    return;
  }
  const QString loginId = loginIdProvider ? loginIdProvider() : QString();
  client_->send(QStringLiteral("/app/connect/") + connectionId, std::nullopt,
                StompHeaders{{QStringLiteral("loginId"), loginId}});
  tagTimer_->start(timings.connectionTimeout);
}

void StompConnection::onClientTag(const StompFrame& frame) {
  tagTimer_->stop();
  const QString tag = frame.body.value_or(QString());
  const QString old = GlobalVariables::oldclientTag();
  QString line = QStringLiteral("Connect to %1 :: New CT %2 ").arg(host_, tag);
  if (!old.isEmpty()) line += QStringLiteral(":: Old CT ") + old;
  WLog::success(line, kLog);
  GlobalVariables::clientTag.set(tag);
  GlobalVariables::oldclientTag.set(tag);
  ShellBridge::closeDialog();

  if (tag.isEmpty() || !isSafeDestinationPart(tag)) {
    // Stays CONNECTING; only a new session gets out of it.
    statusText.set(tag.isEmpty() ? QStringLiteral("Server gave no client tag")
                                 : QStringLiteral("Server gave an invalid client tag"));
    WLog::error(statusText() + QStringLiteral("::") + host_, kLog);
    if (!tag.isEmpty()) GlobalVariables::clientTag.set({});
    return;
  }
  if (!client_) return;
  try {
    replyUnsubscribers_[kRequestKey] = client_->subscribe(receiver(true), QStringLiteral("/topic/REQUEST/") + tag);
    replyUnsubscribers_[kOrderKey] = client_->subscribe(receiver(false), QStringLiteral("/topic/ORDER/") + tag);
    // Keys of an earlier session are renewed with one holder; keys bound on
    // this session while it waited for the tag keep their holders.
    for (auto& [key, sub] : realtime_) {
      // A key held 3 times in an earlier session counts as 1 from here on, while one noted twice
      // during this wait keeps its 2.
      sub.unsubscribe = client_->subscribe(receiver(true), kRealtimePrefix + key);
      if (!sub.awaitingTag) sub.count = 1;
      sub.awaitingTag = false;
    }
  } catch (const StompBadStateException&) {
    return;
  }
  // Set before the action runs, so that a subRealTime called from it subscribes directly.
  tagged_ = true;
  state.set(StompState::CONNECTED);
  statusText.set(QStringLiteral("Server Connected"));
  // This attempt succeeded: later failures count from here, so a long run
  // with a few drops does not stop at its first failed reconnect.
  attempts_ = 1;
  if (connectedAction) {
    auto action = connectedAction;  // the action may clear itself
    action();
  }
  forcedLogoutTimer_->stop();
}

// Reached by the receipt for our own DISCONNECT. A socket that merely drops doesn't come here; the
// client reconnects after it.
void StompConnection::onDisconnect() {
  tagTimer_->stop();
  state.set(StompState::DISCONNECT);
  armForcedLogout();
  statusText.set(QStringLiteral("Server Disconnected"));
  WLog::error(QStringLiteral("Server Disconnected::") + host_, kLog);
  releaseReplySubscriptions();
}

void StompConnection::onStompError(const StompFrame& frame) {
  // Only the server's short "message" header: the body may echo the refused
  // frame, credentials included.
  WLog::error(QStringLiteral("Server error: ") + frame.headers.value(QStringLiteral("message")) + QStringLiteral("::") +
                  host_,
              kLog);
}

void StompConnection::releaseReplySubscriptions() {
  auto doomed = std::move(replyUnsubscribers_);
  replyUnsubscribers_.clear();
  for (auto& [key, unsubscribe] : doomed) unsubscribe();
}

// ------------------------------------------------------------ receiving

StompConfig::FrameCallback StompConnection::receiver(bool market) {
  const quint64 gen = clientGen_;
  QPointer<StompConnection> self(this);
  return [self, gen, market](const StompFrame& frame) {
    if (!self || self->clientGen_ != gen) return;
    if (market)
      self->deliver(self->marketReader_, frame, "market");
    else
      self->deliver(self->orderReader_, frame, "order");
  };
}

void StompConnection::deliver(const PackageReader& reader, const StompFrame& frame, const char* channel) {
  auto package = packageOf(frame);
  if (!package || !reader) return;
  // Reader failures are logged by channel here; otherwise they would run up through the parser to
  // StompHandler::onData and appear as failed frames.
  try {
    reader(*package);
  } catch (const std::exception& e) {
    WLog::error(QStringLiteral("%1 reader failed: %2").arg(QLatin1String(channel), QString::fromUtf8(e.what())),
                QStringLiteral("EXCEPTION"));
  } catch (...) {
    WLog::error(QStringLiteral("%1 reader failed").arg(QLatin1String(channel)), QStringLiteral("EXCEPTION"));
  }
}

// ------------------------------------------------------------ real-time keys

void StompConnection::subRealTime(const QString& key) {
  if (!isSafeDestinationPart(key)) {
    WLog::error(QStringLiteral("Refused real-time key ") + QString(key).replace(QLatin1Char('\n'), QLatin1Char(' ')), kLog);
    return;
  }
  // Without a STOMP session the key isn't even noted, so the caller has to ask again once
  // connected.
  if (!client_ || !client_->connected()) return;
  auto it = realtime_.find(key);
  if (it != realtime_.end()) {
    ++it->second.count;
    return;
  }
  if (!tagged_) {
    // Counted but not yet subscribed: onClientTag does that when the tag comes, and awaitingTag
    // tells it to keep this count.
    realtime_[key] = RealtimeSub{{}, 1, true};
    return;
  }
  try {
    // C++17 evaluates the right side first, so a throw leaves no entry behind.
    realtime_[key] = RealtimeSub{client_->subscribe(receiver(true), kRealtimePrefix + key), 1};
  } catch (const StompBadStateException&) {
  }
}

// Only the last holder ends the subscription: a count of 2 drops to 1 and returns, 1 drops to 0
// and goes on.
void StompConnection::unsubscribeFromRealTime(const QString& key) {
  auto it = realtime_.find(key);
  if (it == realtime_.end()) return;
  if (--it->second.count >= 1) return;
  const RealtimeSub sub = it->second;
  realtime_.erase(it);
  if (sub.awaitingTag) return;  // never subscribed
  sub.unsubscribe();
  if (client_) client_->trast(kRealtimePrefix + key);
}

// ------------------------------------------------------------ publishing

void StompConnection::publisherRequest(const QByteArray& package) {
  // The tag picks the client's own destination, matching the reply topics subscribed in
  // onClientTag. Without a client or an open socket the package is dropped silently.
  if (client_) client_->send(QStringLiteral("/app/REQUEST/") + GlobalVariables::clientTag(), package);
}

void StompConnection::publisherOrder(const QByteArray& package) {
  if (client_) client_->send(QStringLiteral("/app/ORDER/") + GlobalVariables::clientTag(), package);
}

// ------------------------------------------------------------ forced logout

void StompConnection::armForcedLogout() {
  // A running timer keeps its first deadline, so repeated failures don't push the logout back.
  if (forcedLogoutTimer_->isActive()) return;
  forcedLogoutTimer_->start(forcedLogoutDelay);
}

void StompConnection::forceLogOut() {
  // The one place the long-disconnect logout leaves the connection.
  if (logOutHandler)
    logOutHandler();
  else
    ShellBridge::goTo(QStringLiteral("/login"));
}

}  // namespace tiller
