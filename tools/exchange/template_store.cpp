/*
 * Keeps the window layouts of each login id in memory and answers the requests to list, fetch and
 * change them. The constructor first seeds the store from the user records, then registers the
 * handlers. Each request passes through on(), which counts it, checks its login id and hands the
 * cursor to the answer for that package. Layouts enter and leave through put(), for seeds and
 * requests alike, so its rules on defaults, order and removal hold for both.
 */
#include "exchange/template_store.h"

#include "core/wire/byte_to_object.h"
#include "core/wire/codec_errors.h"
#include "core/wire/encoder_message.h"
#include "exchange/exchange.h"
#include "exchange/market_feed.h"
#include "market/template_packages.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

namespace tiller::exchange {

using E = EncoderMessage;

namespace {
const QByteArray kLeading = E::encodeStringField(QStringLiteral("TEMPLATE"));

// Reads past one window record and gives its bytes.
QByteArray takeRecord(ByteToObject& c) {
  // The slice between the two cursor positions is copied undecoded, so a later reply gives back
  // the bytes that came in.
  const qsizetype start = c.cursor();
  readWindowRecord(c);
  return c.package().mid(start, c.cursor() - start);
}
}  // namespace

// The handlers registered here capture this, so the store must not move and must outlive their
// use.
TemplateStore::TemplateStore(Exchange& exchange) : exchange_(exchange) {
  seedFromUsers();
  registerHandlers();
}

void TemplateStore::seedFromUsers() {
  // "layouts" of a user: [{"name", "default", "windows": [{"page", "x", "y",
  // "width", "height", "minWidth", "minHeight"}]}], stored as the terminal
  // stores them. Pages open on their primary window.
  for (const UserRecord& user : exchange_.accounts().users()) {
    for (const QJsonValue& v : user.record.value(QStringLiteral("layouts")).toArray()) {
      const QJsonObject o = v.toObject();
      Layout layout;
      // The marker is part of the stored name. Requests for windows compare whole names, so they
      // find a seeded layout by its marked name.
      layout.name = o.value(QStringLiteral("name")).toString() + kTemplateMarker;
      layout.isDefault = o.value(QStringLiteral("default")).toBool();
      for (const QJsonValue& wv : o.value(QStringLiteral("windows")).toArray()) {
        const QJsonObject w = wv.toObject();
        const QString page = w.value(QStringLiteral("page")).toString();
        if (page.isEmpty()) continue;
        const auto number = [&w](const char* key, double fallback) {
          return w.value(QLatin1String(key)).toDouble(fallback);
        };
        ParameterWindow window(QStringLiteral("Primary"), page, std::make_shared<WindowArguments>(),
                               number("minWidth", ParameterWindow::kCellWidth),
                               number("minHeight", ParameterWindow::kCellHeight / 2),
                               number("width", ParameterWindow::kCellWidth * 2),
                               number("height", ParameterWindow::kCellHeight), number("x", ParameterWindow::kAutoPlace),
                               number("y", ParameterWindow::kAutoPlace));
        layout.records += encodeWindowRecord(window);
        ++layout.windowCount;
      }
      // put() takes a layout without windows as a removal, so an empty seed must not reach it: it
      // would erase an earlier one of the same name.
      if (layout.windowCount > 0) put(user.loginId, std::move(layout));
    }
  }
}

std::vector<TemplateStore::Layout> TemplateStore::layouts(const QString& loginId) const {
  auto it = byLogin_.find(loginId);
  return it == byLogin_.end() ? std::vector<Layout>{} : it->second;
}

void TemplateStore::put(const QString& loginId, Layout layout) {
  auto& list = byLogin_[loginId];
  // Clearing the others first leaves at most one default per login id.
  if (layout.isDefault)
    for (Layout& l : list) l.isDefault = false;
  auto it = std::find_if(list.begin(), list.end(), [&](const Layout& l) { return l.name == layout.name; });
  if (layout.windowCount == 0) {
    if (it != list.end()) list.erase(it);
    return;
  }
  // Replacing in place keeps the layout's position; a new name goes to the end.
  if (it != list.end())
    *it = std::move(layout);
  else
    list.push_back(std::move(layout));
}

int TemplateStore::requestCount(int packageId) const {
  auto it = requests_.find(packageId);
  return it == requests_.end() ? 0 : it->second;
}

void TemplateStore::on(quint16 packageId, Answer answer) {
  exchange_.handlers().add(Channel::Request, packageId, [this, packageId, answer](RequestContext& ctx, const Request& r) {
    // Counted before parsing, so refused and malformed requests show up in requestCount() too.
    ++requests_[packageId];
    try {
      ByteToObject c(r.package, E::kHeaderSize);
      c.readString();  // client tag
      const QString loginId = c.readString();
      if (auto code = exchange_.sessionHandlers().takeForcedError(packageId)) {
        SessionHandlers::replyError(ctx, packageId, *code);
        return;
      }
      // The empty test is separate because an empty id would otherwise match a session whose
      // acting login is empty.
      if (loginId.isEmpty() || loginId != exchange_.sessionHandlers().actingLogin(ctx.session())) {
        SessionHandlers::replyError(ctx, packageId, ErrorCodes::RecordNotFound);
        return;
      }
      answer(ctx, loginId, c);
    } catch (const RangeError&) {
      // A malformed request gets no answer, and nothing of it is stored.
    }
  });
}

void TemplateStore::registerHandlers() {
  on(kPackageTemplateNames, [this](RequestContext& ctx, const QString& login, ByteToObject&) {
    const auto list = layouts(login);
    QByteArray body = kLeading + E::encodeLengthList(qint64(list.size()));
    for (const Layout& l : list) body += E::encodeStringField(l.name) + E::encode1bytebool(l.isDefault);
    ctx.reply(Channel::Request, exchange_.market().wrap(kPackageTemplateNames, body));
  });

  on(kPackageTemplateWindows, [this](RequestContext& ctx, const QString& login, ByteToObject& c) {
    QStringList names;
    const qint64 count = c.encrypt4();
    for (qint64 i = 0; i < count; ++i) names << c.readString();
    const auto list = layouts(login);
    QByteArray items;
    int found = 0;
    for (const QString& name : names) {
      auto it = std::find_if(list.begin(), list.end(), [&](const Layout& l) { return l.name == name; });
      // Unknown names are skipped and found counts the rest: three names with one unknown give a
      // list length of 2, matching the items that follow.
      if (it == list.end()) continue;
      ++found;
      items += E::encodeStringField(it->name) + E::encodeLengthList(it->windowCount) + it->records;
    }
    ctx.reply(Channel::Request,
              exchange_.market().wrap(kPackageTemplateWindows, kLeading + E::encodeLengthList(found) + items));
  });

  on(kPackageTemplateUpdate, [this](RequestContext& ctx, const QString& login, ByteToObject& c) {
    // Everything is parsed before anything is stored. A RangeError in the second layout therefore
    // leaves the first unstored as well.
    std::vector<Layout> received;
    const qint64 count = c.encrypt4();
    for (qint64 i = 0; i < count; ++i) {
      Layout l;
      l.name = c.readString();
      l.isDefault = c.encrypt1() == 1;
      const qint64 windows = c.encrypt4();
      for (qint64 j = 0; j < windows; ++j) l.records += takeRecord(c);
      l.windowCount = int(windows);
      received.push_back(std::move(l));
    }
    // Applied in the order sent, so of two layouts with one name the later one stays.
    for (Layout& l : received) put(login, std::move(l));
    ctx.reply(Channel::Request, exchange_.market().wrap(kPackageTemplateUpdate, kLeading));
  });
}

}  // namespace tiller::exchange
