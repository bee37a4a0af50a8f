#pragma once
// The table that turns a request package into the exchange's answer: one
// handler per (channel, package id). A handler gets the requesting session
// and the package, and replies to that session or pushes real-time frames.

#include "core/wire/codec_errors.h"

#include <QByteArray>
#include <QPointer>
#include <QString>

#include <functional>
#include <map>
#include <utility>

namespace tiller::exchange {

class Session;
class StompServer;

// REQUEST: market requests on "/app/REQUEST/<tag>", replies on
// "/topic/REQUEST/<tag>". ORDER: the same for the order channel.
enum class Channel { Request, Order };
QString channelName(Channel c);

struct Request {
  Channel channel = Channel::Request;
  quint16 packageId = 0;
  // Deciphered and unpacked: the 18 header bytes, then the plain body.
  QByteArray package;
  QByteArray raw;  // as received
};

// The session a request came from. Copyable and safe to keep: a handler may
// answer later; a reply to a session that has gone is dropped.
class RequestContext {
 public:
  RequestContext(StompServer* server, Session* session);

  QString loginId() const;
  QString clientTag() const;
  bool sessionAlive() const { return !session_.isNull(); }
  Session* session() const { return session_; }

  // Replies on the topic of the request's channel for this session's tag,
  // in the exchange's reply form and subject to the reply faults.
  void reply(Channel channel, const QByteArray& package) const;
  // Sends to every subscriber of "/topic/REALTIME/" + key.
  void push(const QString& key, const QByteArray& package) const;

 private:
  QPointer<StompServer> server_;
  QPointer<Session> session_;
};

using PackageHandler = std::function<void(RequestContext& ctx, const Request& request)>;

// A handler that runs a desk's member function. A request too short for its
// fields gets no answer.
template <class Desk>
PackageHandler deskHandler(Desk* desk, void (Desk::*handle)(RequestContext&, const Request&)) {
  return [desk, handle](RequestContext& ctx, const Request& r) {
    try {
      (desk->*handle)(ctx, r);
    } catch (const RangeError&) {
    }
  };
}

class HandlerTable {
 public:
  // Adds or replaces the handler of a package id on a channel.
  void add(Channel channel, quint16 packageId, PackageHandler handler) {
    table_[{channel, packageId}] = std::move(handler);
  }
  void remove(Channel channel, quint16 packageId) { table_.erase({channel, packageId}); }
  const PackageHandler* find(Channel channel, quint16 packageId) const {
    auto it = table_.find({channel, packageId});
    return it == table_.end() ? nullptr : &it->second;
  }
  size_t size() const { return table_.size(); }

 private:
  std::map<std::pair<Channel, quint16>, PackageHandler> table_;
};

}  // namespace tiller::exchange
