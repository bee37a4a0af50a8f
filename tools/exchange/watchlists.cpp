/*
 * Keeps each user's groups of stock codes in memory and answers requests to list, read and save
 * them. The groups start from the user records, and later saves change only the map held here. A
 * handler reads its whole package, lets admit settle which user it acts for, and only then looks
 * at the map. The map is keyed by the login id as the accounts spell it, so a caller's own
 * spelling has to be turned into that first.
 */
#include "exchange/watchlists.h"

#include "core/wire/byte_to_object.h"
#include "core/wire/encoder_message.h"
#include "exchange/exchange.h"
#include "exchange/market_feed.h"

#include <QJsonArray>

#include <algorithm>

namespace tiller::exchange {

namespace {

using E = EncoderMessage;

constexpr quint16 kNames = 35;
constexpr quint16 kMembers = 36;
constexpr quint16 kSave = 37;

QByteArray text(const QString& s) { return E::encodeStringField(s); }

QByteArray textList(const QStringList& texts) {
  QByteArray out = E::encodeLengthList(texts.size());
  for (const QString& t : texts) out += text(t);
  return out;
}

// A template, so that a const list gives a read-only iterator and a mutable one gives an iterator
// that save can write through and erase with. Names must match exactly, case included.
template <class Groups>
auto findGroup(Groups& groups, const QString& name) {
  return std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.name == name; });
}

}  // namespace

Watchlists::Watchlists(Exchange& exchange) : exchange_(exchange) {
  for (const UserRecord& user : exchange_.accounts().users()) {
    std::vector<Group> groups;
    for (const QJsonValue& v : user.record.value(QStringLiteral("watchlists")).toArray()) {
      const QJsonObject o = v.toObject();
      Group g{o.value(QStringLiteral("name")).toString(), o.value(QStringLiteral("default")).toBool(), {}};
      for (const QJsonValue& code : o.value(QStringLiteral("codes")).toArray()) g.codes.append(code.toString());
      groups.push_back(std::move(g));
    }
    // Goes through save instead of storing the list directly, so the file's groups obey the same
    // rules: those without a name or codes are left out, and a repeated name replaces the earlier
    // codes.
    save(groups_[user.loginId], groups);
  }
  HandlerTable& table = exchange_.handlers();
  table.add(Channel::Request, kNames, deskHandler(this, &Watchlists::onNames));
  table.add(Channel::Request, kMembers, deskHandler(this, &Watchlists::onMembers));
  table.add(Channel::Request, kSave, deskHandler(this, &Watchlists::onSave));
}

// Returns a copy, which later saves do not alter.
std::vector<Watchlists::Group> Watchlists::groups(const QString& loginId) const {
  const UserRecord* user = exchange_.accounts().find(loginId);
  if (!user) return {};
  auto it = groups_.find(user->loginId);
  return it == groups_.end() ? std::vector<Group>{} : it->second;
}

// Replaces the list as given, without the rules of save. An unknown login id changes nothing.
void Watchlists::setGroups(const QString& loginId, std::vector<Group> groups) {
  if (const UserRecord* user = exchange_.accounts().find(loginId)) groups_[user->loginId] = std::move(groups);
}

// With A and B stored, sending A without codes and C with codes leaves B, C. Groups that are not
// mentioned stay as they are.
void Watchlists::save(std::vector<Group>& stored, const std::vector<Group>& sent) {
  QString newDefault;
  for (const Group& g : sent) {
    if (g.name.trimmed().isEmpty()) continue;
    auto it = findGroup(stored, g.name);
    if (g.codes.isEmpty()) {
      if (it != stored.end()) stored.erase(it);
      continue;
    }
    if (it != stored.end())
      it->codes = g.codes;
    else
      stored.push_back({g.name, false, g.codes});
    if (g.isDefault) newDefault = g.name;
  }
  // Only groups sent with codes get as far as setting newDefault, and the last one flagged wins.
  // Rewriting the flag on the whole list also clears the former default.
  if (!newDefault.isEmpty())
    for (Group& g : stored) g.isDefault = g.name == newDefault;
}

QByteArray Watchlists::encodeNames(const QString& loginId, const std::vector<Group>& groups) {
  QByteArray body = text(loginId) + E::encodeLengthList(qint64(groups.size()));
  for (const Group& g : groups) body += text(g.name) + E::encode1bytebool(g.isDefault);
  return body;
}

// The rows are built before the count that precedes them, because unknown and repeated names drop
// out on the way: asking for A, X, A when only A exists gives a count of 1.
QByteArray Watchlists::encodeMembers(const QString& loginId, const std::vector<Group>& groups,
                                     const QStringList& names) {
  QByteArray rows;
  QStringList sent;
  for (const QString& name : names) {
    auto it = findGroup(groups, name);
    if (it == groups.end() || sent.contains(name)) continue;
    sent.append(name);
    rows += text(it->name) + textList(it->codes);
  }
  return text(loginId) + E::encodeLengthList(sent.size()) + rows;
}

QString Watchlists::admit(RequestContext& ctx, quint16 packageId, const QString& loginId) {
  SessionHandlers& sessions = exchange_.sessionHandlers();
  // A forced TermsApproval is not answered as an error here; the request goes on to the login
  // check.
  if (const auto code = sessions.takeForcedError(packageId); code && *code != ErrorCodes::TermsApproval) {
    SessionHandlers::replyError(ctx, packageId, *code);
    return {};
  }
  const QString acting = sessions.actingLogin(ctx.session());
  if (acting.isEmpty() || acting.compare(loginId, Qt::CaseInsensitive) != 0) {
    exchange_.stomp().log(QStringLiteral("watchlist %1 refused: not the session's login id").arg(packageId));
    SessionHandlers::replyError(ctx, packageId, ErrorCodes::RecordNotFound);
    return {};
  }
  // The session's spelling is returned, not the one in the request, because onSave uses it
  // directly as the map key.
  return acting;
}

void Watchlists::reply(RequestContext& ctx, quint16 packageId, const QByteArray& body) {
  ctx.reply(Channel::Request, exchange_.market().wrap(packageId, body));
}

void Watchlists::onNames(RequestContext& ctx, const Request& r) {
  ByteToObject in(r.package, E::kHeaderSize);
  in.readString();  // client tag
  const QString loginId = in.readString();
  const QString user = admit(ctx, r.packageId, loginId);
  if (user.isEmpty()) return;
  reply(ctx, r.packageId, encodeNames(user, groups(user)));
}

void Watchlists::onMembers(RequestContext& ctx, const Request& r) {
  ByteToObject in(r.package, E::kHeaderSize);
  in.readString();  // client tag
  const QString loginId = in.readString();
  QStringList names;
  // The names have to be read before admit is asked, so a package that ends early fails before any
  // reply is sent.
  for (qint64 n = in.encrypt4(); n > 0; --n) names.append(in.readString());
  const QString user = admit(ctx, r.packageId, loginId);
  if (user.isEmpty()) return;
  reply(ctx, r.packageId, encodeMembers(user, groups(user), names));
}

Watchlists::SaveRequest Watchlists::readSave(const QByteArray& package) {
  ByteToObject in(package, E::kHeaderSize);
  in.readString();  // client tag
  SaveRequest save;
  save.loginId = in.readString();
  for (qint64 n = in.encrypt4(); n > 0; --n) {
    Group g;
    g.name = in.readString();
    g.isDefault = in.encrypt1() != 0;
    for (qint64 c = in.encrypt4(); c > 0; --c) g.codes.append(in.readString());
    save.groups.push_back(std::move(g));
  }
  return save;
}

void Watchlists::onSave(RequestContext& ctx, const Request& r) {
  // The package is parsed in full before anything is stored, so a RangeError halfway leaves the
  // user's groups untouched.
  const SaveRequest sent = readSave(r.package);
  const QString user = admit(ctx, r.packageId, sent.loginId);
  if (user.isEmpty()) return;
  save(groups_[user], sent.groups);
  reply(ctx, r.packageId, text(QStringLiteral("OK")));
}

}  // namespace tiller::exchange
