/*
 * Signs users in and out on the order channel, checks and changes their password or PIN, and
 * decides who a session may act for. Requests enter through the handlers that install registers,
 * are decoded field by field, matched against the login id acting for the session, and answered on
 * the same channel. Per-session state is made on first use and overrides the login id the
 * connection came with. An error code set beforehand with answerWithError is looked at before the
 * normal checks and can take the place of the answer. authorize may leave a status behind, which
 * reply picks up later by package id.
 */
#include "exchange/session_handlers.h"

#include "core/wire/byte_to_object.h"
#include "core/wire/codec_errors.h"
#include "core/wire/encoder_message.h"
#include "core/wire/package_envelope.h"
#include "exchange/stomp_server.h"

namespace tiller::exchange {

namespace {
constexpr quint16 kLogin = 1;
constexpr quint16 kValidatePin = 2;
constexpr quint16 kChange = 3;
// Pushed to a displaced session; install registers no handler for it.
constexpr quint16 kLoginElsewhere = 64;
constexpr quint16 kLogout = 255;
// Both bounds are inclusive: a new password or PIN of 6 to 16 characters passes.
constexpr int kMaxSecret = 16;
constexpr int kMinPassword = 6;

QByteArray str(const QString& s) { return EncoderMessage::encodeStringField(s); }
}  // namespace

SessionHandlers::SessionHandlers(StompServer& server, Accounts& accounts, QObject* parent)
    : QObject(parent), server_(server), accounts_(accounts) {}

// The handlers capture this, so the object must outlive the table's use of them.
void SessionHandlers::install(HandlerTable& table) {
  table.add(Channel::Order, kLogin, [this](RequestContext& c, const Request& r) { onLogin(c, r); });
  table.add(Channel::Order, kValidatePin, [this](RequestContext& c, const Request& r) { onValidatePin(c, r); });
  table.add(Channel::Order, kChange, [this](RequestContext& c, const Request& r) { onChange(c, r); });
  table.add(Channel::Order, kLogout, [this](RequestContext& c, const Request& r) { onLogout(c, r); });
  // Any package, handled or not, can be refused on demand.
  unhandled_ = server_.unhandledRequest.listen([this](const Session* s, const Request& r) {
    if (r.channel != Channel::Order) return;
    RequestContext ctx(&server_, const_cast<Session*>(s));
    quint16 status = 0;
    // A TermsApproval code sends nothing here, as there is no normal reply to carry it, but it
    // still uses up one of its times.
    answeredByForcedError(ctx, r.packageId, &status);
  });
}

SessionHandlers::SessionState& SessionHandlers::state(Session* session) {
  const quint64 id = session->id();
  auto it = sessions_.find(id);
  if (it == sessions_.end()) {
    it = sessions_.emplace(id, SessionState{}).first;
    // The id is captured by value because the Session part of the object is already gone when
    // destroyed is emitted.
    connect(session, &QObject::destroyed, this, [this, id] { sessions_.erase(id); });
  }
  return it->second;
}

// Returns the login id the session acts for, or an empty string for nobody. A sign-in wins; after
// a sign-out the answer is empty; before either, the connection's own login id counts if it has a
// user record. Without the signedOut test, a session would act for its connection's user again
// right after logging out.
QString SessionHandlers::actingLogin(const Session* session) const {
  if (!session) return {};
  auto it = sessions_.find(session->id());
  if (it != sessions_.end()) {
    if (!it->second.signedIn.isEmpty()) return it->second.signedIn;
    if (it->second.signedOut) return {};
  }
  const UserRecord* user = accounts_.find(session->loginId());
  return user ? user->loginId : QString();
}

// Reads the fields in wire order, so the reads must not be rearranged. The end field is where the
// caller goes on reading; without withSource it lies right after the client tag and source keeps
// its default.
OrderRequestFields SessionHandlers::readPrefix(const QByteArray& package, bool withSource) {
  ByteToObject r(package, EncoderMessage::kHeaderSize);
  OrderRequestFields f;
  f.clientIp = r.readString();
  f.loginId = r.readString();
  f.pin = r.readString();
  f.accountId = r.readString();
  f.clientTag = r.readString();
  if (withSource) f.source = r.encrypt1();
  f.end = r.cursor();
  return f;
}

// On false the reply has already been sent, so the caller must just return.
bool SessionHandlers::authorize(RequestContext& ctx, quint16 packageId, const OrderRequestFields& fields) {
  quint16 status = 0;
  if (answeredByForcedError(ctx, packageId, &status)) return false;
  const QString acting = actingLogin(ctx.session());
  if (acting.isEmpty() || acting.compare(fields.loginId, Qt::CaseInsensitive) != 0) {
    server_.log(QStringLiteral("order %1 refused: not the session's login id").arg(packageId));
    replyError(ctx, packageId, ErrorCodes::RecordNotFound);
    return false;
  }
  if (!accounts_.checkPin(acting, fields.pin)) {
    server_.log(QStringLiteral("order %1 refused: wrong PIN for %2").arg(packageId).arg(acting));
    replyError(ctx, packageId, ErrorCodes::PasswordPinNotMatch);
    return false;
  }
  // An empty account id skips this check, which onValidatePin relies on since it fills in only
  // login id and PIN.
  if (!fields.accountId.isEmpty() && !accounts_.find(acting)->hasAccount(fields.accountId)) {
    server_.log(QStringLiteral("order %1 refused: account %2 is not %3's").arg(packageId).arg(fields.accountId, acting));
    replyError(ctx, packageId, ErrorCodes::RecordNotFound);
    return false;
  }
  // Nonzero only for TermsApproval: the request goes on, and reply sends this status along with
  // the body.
  if (status) replyStatus_[packageId] = status;
  return true;
}

// A positive times counts down, a negative one never runs out, and zero removes the entry. With
// times 2, two requests get the code and the third is handled normally. A later call replaces the
// earlier setting.
void SessionHandlers::answerWithError(quint16 packageId, quint16 code, int times) {
  if (times == 0 || code == 0) {
    forcedErrors_.erase(packageId);
    return;
  }
  forcedErrors_[packageId] = {code, times};
}

std::optional<quint16> SessionHandlers::takeForcedError(quint16 packageId) {
  auto it = forcedErrors_.find(packageId);
  if (it == forcedErrors_.end()) return std::nullopt;
  // Copied first, since the erase below invalidates the iterator.
  const quint16 code = it->second.code;
  if (it->second.times > 0 && --it->second.times == 0) forcedErrors_.erase(it);
  return code;
}

// True means the request was refused and answered. False means carry on, either with no code set
// or with TermsApproval, which is handed back in status to accompany the normal reply.
bool SessionHandlers::answeredByForcedError(RequestContext& ctx, quint16 packageId, quint16* status) {
  const auto code = takeForcedError(packageId);
  if (!code) return false;
  if (*code == ErrorCodes::TermsApproval) {
    *status = *code;
    return false;
  }
  replyError(ctx, packageId, *code);
  return true;
}

// Takes the status left by authorize and removes it, so it is sent once.
void SessionHandlers::reply(RequestContext& ctx, quint16 packageId, const QByteArray& body) {
  quint16 status = 0;
  if (auto it = replyStatus_.find(packageId); it != replyStatus_.end()) {
    status = it->second;
    replyStatus_.erase(it);
  }
  ctx.reply(Channel::Order, orderReply(packageId, body, status));
}

QByteArray SessionHandlers::orderReply(quint16 packageId, const QByteArray& body, quint16 status) {
  return PackageEnvelope::buildEncrypted(packageId, body, status);
}

// Errors go out unencrypted with an empty body, the code standing where a normal reply has its
// status.
void SessionHandlers::replyError(RequestContext& ctx, quint16 packageId, quint16 code) {
  ctx.reply(Channel::Order, PackageEnvelope::buildPlain(packageId, {}, code));
}

// The account count comes before the accounts, so the reader knows how many groups of four fields
// follow.
QByteArray SessionHandlers::loginReplyBody(const UserRecord& user) const {
  QByteArray b = str(user.loginId) + str(user.reference) + EncoderMessage::set32(user.lot) +
                 EncoderMessage::encode1byte(user.loginType) + EncoderMessage::set32(user.permissions) +
                 EncoderMessage::set32(qint64(user.accounts.size()));
  for (const LinkedAccount& a : user.accounts)
    b += str(a.accountId) + str(a.accountName) + EncoderMessage::uint16(a.onlineFeeBuy) +
         EncoderMessage::uint16(a.onlineFeeSell);
  return b;
}

// Matching through actingLogin also catches sessions that act only by their connection's login id.
// The login id must not be empty, or it would match sessions acting for nobody.
void SessionHandlers::displaceOtherSessions(const Session* keep, const QString& loginId) {
  for (Session* s : server_.sessions()) {
    if (s == keep || actingLogin(s).compare(loginId, Qt::CaseInsensitive) != 0) continue;
    SessionState& st = state(s);
    st.signedIn.clear();
    st.signedOut = true;
    server_.log(QStringLiteral("session %1: %2 signed in elsewhere").arg(s->id()).arg(loginId));
    RequestContext(&server_, s).reply(Channel::Order, orderReply(kLoginElsewhere, {}));
  }
}

void SessionHandlers::onLogin(RequestContext& ctx, const Request& r) {
  if (!ctx.session()) return;
  quint16 status = 0;
  if (answeredByForcedError(ctx, r.packageId, &status)) return;
  ByteToObject in(r.package, EncoderMessage::kHeaderSize);
  in.readString();  // client IP
  const QString loginId = in.readString();
  const QString password = in.readString();
  if (!accounts_.checkPassword(loginId, password)) {
    // Unknown user or wrong password alike: nothing tells which.
    server_.log(QStringLiteral("session %1: login refused").arg(ctx.session()->id()));
    replyError(ctx, r.packageId, ErrorCodes::RecordNotFound);
    return;
  }
  // The dereference relies on checkPassword having refused unknown users above.
  const UserRecord& user = *accounts_.find(loginId);
  // Built first: a reply that cannot be written signs nobody in or out.
  const QByteArray reply = orderReply(r.packageId, loginReplyBody(user), status);
  displaceOtherSessions(ctx.session(), user.loginId);
  SessionState& st = state(ctx.session());
  // Stores the record's spelling, not the one typed.
  st.signedIn = user.loginId;
  st.signedOut = false;
  server_.log(QStringLiteral("session %1: %2 signed in").arg(ctx.session()->id()).arg(user.loginId));
  ctx.reply(Channel::Order, reply);
}

void SessionHandlers::onValidatePin(RequestContext& ctx, const Request& r) {
  if (!ctx.session()) return;
  quint16 status = 0;
  if (answeredByForcedError(ctx, r.packageId, &status)) return;
  ByteToObject in(r.package, EncoderMessage::kHeaderSize);
  in.readString();  // client IP
  const QString loginId = in.readString();
  const QString pin = in.readString();
  OrderRequestFields f;
  f.loginId = loginId;
  f.pin = pin;
  if (!authorize(ctx, r.packageId, f)) return;
  ctx.reply(Channel::Order, orderReply(r.packageId, str(QStringLiteral("PIN OK")) + str(loginId), status));
}

void SessionHandlers::onChange(RequestContext& ctx, const Request& r) {
  if (!ctx.session()) return;
  quint16 status = 0;
  if (answeredByForcedError(ctx, r.packageId, &status)) return;
  ByteToObject in(r.package, EncoderMessage::kHeaderSize);
  in.readString();  // client IP
  const QString loginId = in.readString();
  const int isPin = in.encrypt1();
  const QString oldValue = in.readString();
  const QString newValue = in.readString();
  const QString acting = actingLogin(ctx.session());
  if (acting.isEmpty() || acting.compare(loginId, Qt::CaseInsensitive) != 0) {
    replyError(ctx, r.packageId, ErrorCodes::RecordNotFound);
    return;
  }
  // Only 1 selects the PIN; any other value means the password.
  const bool ok = isPin == 1 ? accounts_.checkPin(acting, oldValue) : accounts_.checkPassword(acting, oldValue);
  // The first failing test decides: a wrong old value is reported even if the new one is also too
  // long. With a correct old value, 17 characters give MaxChars and 5 give MinChars.
  quint16 refusal = 0;
  if (!ok)
    refusal = ErrorCodes::PasswordPinNotMatch;
  else if (newValue.size() > kMaxSecret)
    refusal = ErrorCodes::MaxChars;
  else if (newValue.size() < (isPin == 1 ? 6 : kMinPassword))
    refusal = ErrorCodes::MinChars;
  else if (newValue == oldValue)
    refusal = ErrorCodes::AlreadyUsedBefore;
  if (refusal) {
    replyError(ctx, r.packageId, refusal);
    return;
  }
  accounts_.change(acting, isPin == 1, newValue);
  ctx.reply(Channel::Order,
            orderReply(r.packageId, str({}) + EncoderMessage::encode1byte(isPin) + str({}), status));
}

// Sends no reply, and a login id that is not the acting one is ignored apart from that.
void SessionHandlers::onLogout(RequestContext& ctx, const Request& r) {
  if (!ctx.session()) return;
  ByteToObject in(r.package, EncoderMessage::kHeaderSize);
  in.readString();  // client IP
  const QString loginId = in.readString();
  const QString acting = actingLogin(ctx.session());
  if (acting.isEmpty() || acting.compare(loginId, Qt::CaseInsensitive) != 0) return;
  // Makes an entry if the session never signed in here, so that signedOut can block the
  // connection's login id.
  SessionState& st = state(ctx.session());
  st.signedIn.clear();
  st.signedOut = true;
  server_.log(QStringLiteral("session %1: %2 signed out").arg(ctx.session()->id()).arg(acting));
}

}  // namespace tiller::exchange
