#pragma once
// The exchange's watchlist side: every user's groups of stock codes, kept
// per login id with one default group, answered on the market channel:
// names (35), the codes of named groups (36) and saves (37).
//
// A save stores each group sent with codes (in its place when it exists,
// after the others when new) and drops each group sent without codes, so a
// rename is the new name with codes and the old one empty. The flagged group
// becomes the default; with none flagged the default stays while its group
// does. A request whose login id is not the session's is refused with Record
// Not Found (2), as an error header on the order channel, which is where the
// terminal takes refusals of market packages; so are the errors forced with
// sessionHandlers().answerWithError(35, code).
//
// Each user of the users file may start with groups:
//   "watchlists": [{"name": "Perbankan", "default": true, "codes": ["BBCA", "BBRI"]}]

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <map>
#include <vector>

namespace tiller::exchange {

class Exchange;
class RequestContext;
struct Request;

class Watchlists {
 public:
  struct Group {
    QString name;
    bool isDefault = false;
    QStringList codes;
    bool operator==(const Group&) const = default;
  };

  // Registers the handlers and lays out the users file's groups.
  explicit Watchlists(Exchange& exchange);

  // A user's groups in order; none for an unknown login id.
  std::vector<Group> groups(const QString& loginId) const;
  void setGroups(const QString& loginId, std::vector<Group> groups);
  // Applies a save as described above.
  static void save(std::vector<Group>& stored, const std::vector<Group>& sent);

  // The login id and groups of a save request (37). Throws RangeError on a short package.
  struct SaveRequest {
    QString loginId;
    std::vector<Group> groups;
  };
  static SaveRequest readSave(const QByteArray& package);

  // Reply bodies after the header.
  static QByteArray encodeNames(const QString& loginId, const std::vector<Group>& groups);
  // The named groups that exist, in the order asked, each once.
  static QByteArray encodeMembers(const QString& loginId, const std::vector<Group>& groups, const QStringList& names);

 private:
  void onNames(RequestContext& ctx, const Request& r);
  void onMembers(RequestContext& ctx, const Request& r);
  void onSave(RequestContext& ctx, const Request& r);
  // The user's login id as the users file writes it, when the request may
  // act for it; otherwise the refusal has been sent and the result is empty.
  QString admit(RequestContext& ctx, quint16 packageId, const QString& loginId);
  void reply(RequestContext& ctx, quint16 packageId, const QByteArray& body);

  Exchange& exchange_;
  std::map<QString, std::vector<Group>> groups_;  // login id as in the users file
};

}  // namespace tiller::exchange
