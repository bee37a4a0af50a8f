#pragma once
// Switches that make the exchange misbehave on purpose, for tests. Read at
// the moment each thing would happen, so flipping one takes effect at once.

#include <QtGlobal>

#include <set>

namespace tiller::exchange {

enum class ReplyForm {
  Binary,      // binary frame, "content-type: application/octet-stream"
  JsonBase64,  // JSON text frame {"payload": "<Base64 of the package>"}
};

struct Faults {
  // Delays in ms: 0 sends at once, above 0 sends that much later, below 0
  // never sends.
  int connectedDelayMs = 0;  // the CONNECTED frame
  int clientTagDelayMs = 0;  // the client-tag reply
  int replyDelayMs = 0;      // replies on the REQUEST and ORDER topics
  int receiptDelayMs = 0;    // RECEIPT frames
  bool emptyClientTag = false;
  // The exchange sends nothing at all on any session: no frames, no beats.
  bool silent = false;
  // Every new socket is closed as soon as it is accepted.
  bool refuseSockets = false;
  ReplyForm replyForm = ReplyForm::Binary;
  // Order-channel replies of these package ids are kept back, in the order
  // they were made, until StompServer::releaseHeld sends them: an answer
  // that comes late, after a later request's.
  std::set<quint16> heldOrderReplies;
};

}  // namespace tiller::exchange
