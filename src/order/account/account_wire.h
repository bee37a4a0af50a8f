#pragma once
// What the account packages share: the reply head they skip, the checked
// number fields of their requests and the way a reply finds its window.

#include "core/bridge/shell_bridge.h"
#include "core/wire/byte_to_object.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace tiller {

namespace AccountWire {

// The three texts that open every reply, where the account is not needed.
void skipHead(ByteToObject& r);
// The same three texts; the last names the account the reply is for.
QString readHeadAccount(ByteToObject& r);

// The s64 id that follows the head of an order or cancel reply.
qint64 readId(const QByteArray& package);

// A yyyymmdd date as u32. Throws FormatError outside 0..4294967295: another
// date's low bits would be sent.
QByteArray date32(qint64 yyyymmdd);
// An amount or a number of shares as u64. Throws FormatError when negative:
// its two's complement would ask for an enormous amount.
QByteArray quantity64(qint64 value);

// Runs action with the first open window of W's page; nothing when none is
// open or no navigation is installed.
template <class W>
void withWindow(const std::function<void(W&)>& action) {
  if (auto* window = NavigationHelper::controllerFor<W>(QString::fromLatin1(W::kPage))) action(*window);
}

}  // namespace AccountWire

}  // namespace tiller
