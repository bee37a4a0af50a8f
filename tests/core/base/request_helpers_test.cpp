/*
 * Follows a request through its life: send() runs the action and starts a time-out, then a reply,
 * a failure or the time-out completes it and the callback gets the result on the event loop. The
 * loading state is tested with the same fixture and reports a missing answer through a snackbar
 * and a log line. Both take their time-out from GlobalVariables::requestTimeOut, which is shared,
 * so the fixture resets it before and after each test. Tests that expect a delivery, or its
 * absence, must let the event loop run first.
 */
#include "core/base/app_socket_request.h"
#include "core/wire/codec_errors.h"
#include "core/base/global_variables.h"
#include "core/bridge/notification.h"
#include "core/base/state_utils.h"
#include "core/store/wlog.h"
#include "support/qt_wait.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tiller;
using namespace std::chrono_literals;

namespace {

// Short time-outs so that the tests wait milliseconds, not 15 seconds.
class RequestHelpers : public ::testing::Test {
 protected:
  // The reset comes first so that it cannot overwrite the 100 ms set after it. Recorded pop-ups
  // and log lines are shared too, and tests that expect exactly one of them rely on starting
  // empty.
  void SetUp() override {
    GlobalVariables::reset();
    GlobalVariables::requestTimeOut = 100ms;
    NotificationPopup::clearRecorded();
    WLog::reset();
  }
  void TearDown() override { GlobalVariables::reset(); }
};

// Collects the results a request delivers.
struct Results {
  std::vector<Result<int>> got;
  AppSocketRequest<int>::Callback callback() {
    // The callback keeps a pointer to this object, so a Results must stay alive and in place for
    // as long as the event loop may still deliver to it.
    return [this](const Result<int>& r) { got.push_back(r); };
  }
  QString text(size_t i) const {
    QString t;
    // at() throws when no such result has arrived, which fails the test instead of reading past
    // the end. The prefix lets one string comparison check both the kind of result and its
    // content.
    got.at(i).fold([&](const QString& m) { t = "failed:" + m; }, [&](int v) { t = "ok:" + QString::number(v); });
    return t;
  }
};

}  // namespace

TEST(Result, FoldCallsOnlyTheMatchingHandler) {
  int failures = 0, successes = 0;
  Result<int> ok = Success<int>{4};
  ok.fold([&](const QString&) { ++failures; }, [&](int v) { successes += v; });
  Result<int> bad = Failed{"no"};
  // The comparison adds 1 only if the message is "no". A wrongly called success handler would
  // raise successes from 4 to 5.
  bad.fold([&](const QString& m) { failures += m == "no"; }, [&](int) { ++successes; });
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(successes, 4);
  EXPECT_EQ(*ok.value(), 4);
  EXPECT_EQ(bad.value(), nullptr);
  EXPECT_EQ(bad.message(), "no");
}

TEST_F(RequestHelpers, ReplyCompletesOnTheEventLoop) {
  AppSocketRequest<int> request;
  Results results;
  int sent = 0;
  request.send([&] { ++sent; }, results.callback());
  EXPECT_EQ(sent, 1);
  EXPECT_TRUE(request.isPending());
  request.setSuccess(42);
  EXPECT_FALSE(request.isPending());  // idle at once: the next send may start
  EXPECT_TRUE(results.got.empty());   // but the result arrives later, on the loop
  ASSERT_TRUE(test::waitUntil([&] { return !results.got.empty(); }));
  EXPECT_EQ(results.text(0), "ok:42");
}

TEST_F(RequestHelpers, SecondSendWhilePendingFailsAndSendsNothing) {
  AppSocketRequest<int> request;
  Results first, second;
  int sent = 0;
  request.send([&] { ++sent; }, first.callback());
  request.send([&] { ++sent; }, second.callback());
  EXPECT_EQ(sent, 1);
  // The refusal goes to the second callback only. The first request stays pending, so the 7 that
  // follows still reaches the first callback.
  ASSERT_TRUE(test::waitUntil([&] { return !second.got.empty(); }));
  EXPECT_EQ(second.text(0), "failed:Request already in progress");
  request.setSuccess(7);
  ASSERT_TRUE(test::waitUntil([&] { return !first.got.empty(); }));
  EXPECT_EQ(first.text(0), "ok:7");
}

TEST_F(RequestHelpers, TimeOutThenALateReplyIsDropped) {
  AppSocketRequest<int> request;
  Results results;
  request.send([] {}, results.callback());
  ASSERT_TRUE(test::waitUntil([&] { return !results.got.empty(); }));
  EXPECT_EQ(results.text(0), "failed:Request time out");
  // The time-out has already completed the request, so neither late call may add a second result.
  // Spinning gives a wrongly queued one the chance to show up.
  request.setSuccess(1);
  request.setFailed();
  test::spin(50);
  EXPECT_EQ(results.got.size(), 1u);
}

TEST_F(RequestHelpers, EmptyDataFailsAndIdleCompletionsDoNothing) {
  AppSocketRequest<int> request;
  Results results;
  // Before any send there is no callback to complete, and these two calls must not affect the
  // request sent next.
  request.setSuccess(1);
  request.setFailed();
  request.send([] {}, results.callback());
  request.setFailed();
  ASSERT_TRUE(test::waitUntil([&] { return !results.got.empty(); }));
  EXPECT_EQ(results.text(0), "failed:Stock data from server empty");
  test::spin(150);  // past the time-out: nothing more
  EXPECT_EQ(results.got.size(), 1u);
}

TEST_F(RequestHelpers, OlderTimerNeverFailsANewerRequest) {
  AppSocketRequest<int> request;
  Results first, second;
  request.send([] {}, first.callback());  // its time-out due in 100 ms
  request.setSuccess(1);
  // The newer one waits a minute: only the older timer could end it now.
  GlobalVariables::requestTimeOut = 60s;
  request.send([] {}, second.callback());
  // 300 ms is well past the first deadline of 100 ms but far short of the second one of 60 s, so a
  // failure seen here could only come from the old timer.
  test::spin(300);  // the first request's deadline has passed
  EXPECT_EQ(first.text(0), "ok:1");
  EXPECT_TRUE(second.got.empty());
  EXPECT_TRUE(request.isPending());
  request.setSuccess(2);
  ASSERT_TRUE(test::waitUntil([&] { return !second.got.empty(); }));
  EXPECT_EQ(second.text(0), "ok:2");
}

TEST_F(RequestHelpers, SendActionThatThrowsFailsAtOnce) {
  AppSocketRequest<int> request;
  Results results;
  // send() catches the exception and turns its text into the failure message. The request is idle
  // again when send() returns, though the callback still waits for the event loop.
  request.send([] { throw FormatError("Not a decimal integer"); }, results.callback());
  EXPECT_FALSE(request.isPending());
  ASSERT_TRUE(test::waitUntil([&] { return !results.got.empty(); }));
  EXPECT_EQ(results.text(0), "failed:Not a decimal integer");
}

TEST_F(RequestHelpers, NoResultReachesAnOwnerThatIsGone) {
  Results results;
  {
    // The request dies after it was completed but before the loop could deliver, so the queued
    // result has to be dropped. Results lives in the outer scope, where a stray delivery would be
    // seen.
    AppSocketRequest<int> request;
    request.send([] {}, results.callback());
    request.setSuccess(3);
  }
  test::spin(150);
  EXPECT_TRUE(results.got.empty());
}

TEST(StateUtils, Transitions) {
  StateUtils s;
  s.setError("bad");
  EXPECT_TRUE(s.isError);
  EXPECT_EQ(s.message, "bad");
  // Entering the loading state wipes the earlier error together with its message.
  s.setLoading();
  EXPECT_TRUE(s.isLoading);
  EXPECT_FALSE(s.isError);
  EXPECT_TRUE(s.message.isEmpty());
  s.setSuccess();
  EXPECT_FALSE(s.isLoading || s.isError);
}

TEST_F(RequestHelpers, LoadingStateTimesOutWithLogAndSnackbar) {
  RxStateUtils state;
  state.setLoading();
  EXPECT_TRUE(state.isLoading());
  // Nothing here reports an error from outside: the check started by setLoading() changes the
  // state itself once 100 ms have passed unanswered.
  ASSERT_TRUE(test::waitUntil([&] { return state.isError(); }));
  EXPECT_FALSE(state.isLoading());
  EXPECT_EQ(state.message(), "Can't get response from server");
  ASSERT_EQ(NotificationPopup::recorded().size(), 1u);
  EXPECT_EQ(NotificationPopup::recorded()[0].type, SnackbarType::FAILED);
  EXPECT_EQ(NotificationPopup::recorded()[0].title, "Request Timeout");
  EXPECT_EQ(NotificationPopup::recorded()[0].message, "Can't get response from server");
  ASSERT_EQ(WLog::lines().size(), 1);
  EXPECT_TRUE(WLog::lines()[0].startsWith("SEND-ACTION,INFO,"));
  EXPECT_TRUE(WLog::lines()[0].endsWith(",Can't get response from server"));
}

TEST_F(RequestHelpers, LoadingStateAnsweredInTimeStaysQuiet) {
  RxStateUtils state;
  state.setLoading();
  test::spin(30);
  state.setSuccess();
  // With the 30 ms before the answer this makes about 180 ms, so the check due at 100 ms has had
  // its turn and must have found nothing to report.
  test::spin(150);
  EXPECT_FALSE(state.isError());
  EXPECT_TRUE(NotificationPopup::recorded().empty());
  EXPECT_TRUE(WLog::lines().isEmpty());
}

TEST_F(RequestHelpers, LoadingStateCheckBelongsToItsOwnRequest) {
  RxStateUtils state;
  state.setLoading();  // its check due in 100 ms
  test::spin(30);
  state.setSuccess();
  // The next request's check is due in 2 s: only the first one could fire meanwhile.
  GlobalVariables::requestTimeOut = 2s;
  state.setLoading();
  test::spin(300);  // the first check's time has passed
  EXPECT_TRUE(state.isLoading());
  EXPECT_FALSE(state.isError());
  // Its own check still ends it.
  ASSERT_TRUE(test::waitUntil([&] { return state.isError(); }));
  // One pop-up in total shows that the first check stayed silent and only the second one reported.
  EXPECT_EQ(NotificationPopup::recorded().size(), 1u);
}

TEST_F(RequestHelpers, DisposedLoadingStateNeverTimesOut) {
  RxStateUtils state;
  state.setLoading();
  // Disposing while the check is still outstanding must cancel its effect, the error state as well
  // as the pop-up.
  state.dispose();
  test::spin(150);
  EXPECT_FALSE(state.isError());
  EXPECT_TRUE(NotificationPopup::recorded().empty());
}
