#pragma once
// The exchange's side of signing in on the order channel: login (1), PIN
// validation (2), change of PIN or password (3) and logout (255), the
// login-elsewhere notice (64), and the checks every order request passes: a
// session acts only for the login id it signed in with, and an order request
// needs that user's PIN.
//
// A handler of another order package checks its request like this:
//
//   ex.handlers().add(Channel::Order, 131, [&](RequestContext& ctx, const Request& r) {
//     const OrderRequestFields f = SessionHandlers::readPrefix(r.package);
//     if (!ex.sessionHandlers().authorize(ctx, r.packageId, f)) return;  // refused, error sent
//     ex.sessionHandlers().reply(ctx, r.packageId, body);
//   });

#include "core/base/rx.h"
#include "exchange/accounts.h"
#include "exchange/handlers.h"

#include <QObject>
#include <QString>

#include <map>
#include <optional>

namespace tiller::exchange {

class StompServer;

// The common prefix of an order request.
struct OrderRequestFields {
  QString clientIp;
  QString loginId;
  QString pin;
  QString accountId;
  QString clientTag;
  int source = 0;
  qsizetype end = 0;  // offset of the first field after the prefix
};

namespace ErrorCodes {
inline constexpr quint16 RecordNotFound = 2;
inline constexpr quint16 PasswordPinNotMatch = 5;
inline constexpr quint16 NotEnoughLimit = 9;
inline constexpr quint16 NoShares = 10;
inline constexpr quint16 RejectedOrder = 11;
inline constexpr quint16 AmendingOrder = 12;
inline constexpr quint16 WithdrawingOrder = 13;
inline constexpr quint16 WithdrawnOrder = 14;
inline constexpr quint16 MatchedOrder = 15;
inline constexpr quint16 InvalidVolume = 25;
inline constexpr quint16 CrossOrder = 27;
inline constexpr quint16 InvalidStockCode = 28;
inline constexpr quint16 AlreadyUsedBefore = 30;
inline constexpr quint16 SameOrder = 31;
inline constexpr quint16 MinChars = 33;
inline constexpr quint16 MaxChars = 36;
inline constexpr quint16 ConditionNotMatch = 40;
inline constexpr quint16 TermsApproval = 47;
inline constexpr quint16 InvalidDate = 49;
}  // namespace ErrorCodes

class SessionHandlers : public QObject {
 public:
  SessionHandlers(StompServer& server, Accounts& accounts, QObject* parent = nullptr);

  // Adds the handlers of packages 1, 2, 3 and 255 and answers forced errors
  // of packages that have no handler.
  void install(HandlerTable& table);

  // The login id a session acts for: the one it signed in with; for a
  // session that connected again after signing in, the login id it named at
  // its client-tag request (its requests still need the PIN). Empty when none.
  QString actingLogin(const Session* session) const;

  // True when the request's login id is the session's, its PIN that user's
  // and its account (when not empty) one of theirs; otherwise replies with
  // the error (2 for another user or account, 5 for a wrong PIN) and is
  // false. A forced error of the package (answerWithError) is sent here too.
  bool authorize(RequestContext& ctx, quint16 packageId, const OrderRequestFields& fields);
  // The reply to an authorized request, enciphered; under code 47 when that
  // was forced for the package.
  void reply(RequestContext& ctx, quint16 packageId, const QByteArray& body);

  // client IP, login id, PIN, account id, client tag and (withSource) the
  // source byte, from offset 18. Throws RangeError on a short package.
  static OrderRequestFields readPrefix(const QByteArray& package, bool withSource = true);

  // The next `times` requests of packageId (times < 0: every one) are
  // answered with error code `code`. Code 47 still gives the normal reply,
  // under that code.
  void answerWithError(quint16 packageId, quint16 code, int times = 1);
  void clearErrors() { forcedErrors_.clear(); }
  // Consumes a forced error of packageId, if any.
  std::optional<quint16> takeForcedError(quint16 packageId);

  // An order reply (enciphered) and an error reply (no body).
  static QByteArray orderReply(quint16 packageId, const QByteArray& body, quint16 status = 0);
  static void replyError(RequestContext& ctx, quint16 packageId, quint16 code);

 private:
  struct SessionState {
    QString signedIn;        // login id signed in on this session
    bool signedOut = false;  // logged out or displaced: no fallback to the handshake id
  };
  struct ForcedError {
    quint16 code = 0;
    int times = 0;
  };

  void onLogin(RequestContext& ctx, const Request& r);
  void onValidatePin(RequestContext& ctx, const Request& r);
  void onChange(RequestContext& ctx, const Request& r);
  void onLogout(RequestContext& ctx, const Request& r);
  // A forced error other than 47 is sent here (true: the request is answered).
  bool answeredByForcedError(RequestContext& ctx, quint16 packageId, quint16* status);
  SessionState& state(Session* session);
  QByteArray loginReplyBody(const UserRecord& user) const;
  void displaceOtherSessions(const Session* keep, const QString& loginId);

  StompServer& server_;
  Accounts& accounts_;
  std::map<quint64, SessionState> sessions_;
  std::map<quint16, ForcedError> forcedErrors_;
  std::map<quint16, quint16> replyStatus_;  // a forced 47 waiting for its reply
  Subscription unhandled_;
};

}  // namespace tiller::exchange
