/*
 * Puts a recorder in front of the exchange's own handlers for chosen package ids, so that requests
 * land in a list shared with the test and are still answered.
 */
#pragma once
// The index windows' requests as the exchange receives them: package id and,
// for the daily history (42), the index it names.
#include "core/wire/byte_to_object.h"
#include "core/wire/encoder_message.h"
#include "exchange/exchange.h"
#include "harness/live_terminal.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace tiller::test {

using IndexRequests = std::vector<std::pair<int, QString>>;

inline harness::LiveTerminalOptions recordingIndexRequests(std::shared_ptr<IndexRequests> seen,
                                                           std::initializer_list<quint16> ids) {
  harness::LiveTerminalOptions o;
  // Copied because the initializer list's array no longer exists when the callback runs.
  const std::vector<quint16> wanted(ids);
  o.onExchangeStarted = [seen, wanted](exchange::Exchange& ex) {
    for (quint16 id : wanted) {
      const exchange::PackageHandler* original = ex.handlers().find(exchange::Channel::Request, id);
      ASSERT_NE(original, nullptr);
      // The new handler carries its own copy of the old one, so it does not depend on the
      // looked-up pointer after this registration.
      ex.handlers().add(exchange::Channel::Request, id,
                        [seen, id, reply = *original](exchange::RequestContext& ctx, const exchange::Request& r) {
                          ByteToObject in(r.package, EncoderMessage::kHeaderSize);
                          // Skips the first string so that the next read gives 42's index; an 8 is
                          // stored as {8, ""}.
                          in.readString();
                          seen->push_back({id, id == 42 ? in.readString() : QString()});
                          reply(ctx, r);
                        });
    }
  };
  return o;
}

}  // namespace tiller::test
