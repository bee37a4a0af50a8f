#pragma once
// The advanced order windows' tests: a terminal signed in against the
// exchange with the advanced pages provided, and the order-channel requests
// of the ids a test reads, recorded in `seen`.

#include "screens/advanced/advanced_screens.h"
#include "screens/orders/order/order_window_fixture.h"
#include "support/request_recorder.h"

#include <utility>
#include <vector>

namespace tiller::test {

template <class Record>
class AdvancedWindowTest : public OrderWindowTest {
 protected:
  AdvancedWindowTest(std::vector<int> ids, typename RequestRecorder<Record>::Read read)
      : ids_(std::move(ids)), read_(std::move(read)) {}

  harness::LiveTerminalOptions terminalOptions() const override {
    harness::LiveTerminalOptions o;
    o.onExchangeStarted = [this](exchange::Exchange& ex) { seen.watch(ex, exchange::Channel::Order, ids_, read_); };
    return o;
  }
  void SetUp() override {
    OrderWindowTest::SetUp();
    if (HasFatalFailure()) return;
    provideAdvancedScreens();
  }
  int count(int id) const { return seen.count(id); }

  RequestRecorder<Record> seen;

 private:
  std::vector<int> ids_;
  typename RequestRecorder<Record>::Read read_;
};

}  // namespace tiller::test
