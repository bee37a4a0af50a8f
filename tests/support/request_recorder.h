#pragma once
// The requests the test exchange received for some package ids, in order:
// each is read into the test's own record, then answered as before.
// Header-only: test programs that use it link tiller_exchange.

#include "exchange/exchange.h"
#include "exchange/handlers.h"
#include "exchange/session_handlers.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace tiller::test {

// Record has an `int id`, the package id it was read from.
template <class Record>
class RequestRecorder {
 public:
  using Read = std::function<Record(int id, const exchange::Request&)>;

  // Wraps the handlers of these ids that the exchange has. The records live
  // apart from the recorder, so a fixture's const terminalOptions() may call it.
  void watch(exchange::Exchange& ex, exchange::Channel channel, const std::vector<int>& ids, Read read) const {
    for (int id : ids) {
      const exchange::PackageHandler* original = ex.handlers().find(channel, quint16(id));
      if (!original) continue;
      ex.handlers().add(channel, quint16(id),
                        [records = records_, id, read, pass = *original](exchange::RequestContext& ctx,
                                                                         const exchange::Request& r) {
                          records->push_back(read(id, r));
                          pass(ctx, r);
                        });
    }
  }

  int count(int id) const {
    return int(std::count_if(records_->begin(), records_->end(), [id](const Record& r) { return r.id == id; }));
  }
  // The latest request of this id, or null.
  const Record* last(int id) const {
    for (auto it = records_->rbegin(); it != records_->rend(); ++it)
      if (it->id == id) return &*it;
    return nullptr;
  }
  std::vector<Record> of(int id) const {
    std::vector<Record> out;
    for (const Record& r : *records_)
      if (r.id == id) out.push_back(r);
    return out;
  }
  const std::vector<Record>& all() const { return *records_; }

 private:
  std::shared_ptr<std::vector<Record>> records_ = std::make_shared<std::vector<Record>>();
};

// The account of an order-channel request; empty when its prefix does not read.
inline QString requestAccount(const exchange::Request& r, bool withSource = true) {
  try {
    return exchange::SessionHandlers::readPrefix(r.package, withSource).accountId;
  } catch (...) {
    return {};
  }
}

// An order-channel request as most tests need it: its id and account.
struct AccountRequest {
  int id = 0;
  QString account;
};
inline AccountRequest readAccountRequest(int id, const exchange::Request& r) { return {id, requestAccount(r)}; }

}  // namespace tiller::test
