// The PIN gate against the exchange: a wrong PIN and the right one, one
// validation opening every gated window, the PIN expiry closing them all,
// and the one restartable wait of a PIN request.
#include "core/base/global_variables.h"
#include "core/store/local_storage.h"
#include "screens/orders/order/order_window_fixture.h"
#include "shell/pages/cus_nav_route.h"
#include "ui/inputs/focus_node.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace tiller::test {
namespace {

// A window that shows account data: its body behind the gate, no terms step.
class GateProbeController : public AppWidgetController {
 public:
  using AppWidgetController::AppWidgetController;
  FocusNode pinFocus;
};

class GateProbeView : public AppWidgetViewOf<GateProbeController> {
 public:
  using AppWidgetViewOf::AppWidgetViewOf;
  PinGate* gate = nullptr;

 protected:
  QWidget* viewBuilder() override {
    gate = PinGate::accountPinCheck([this](QWidget* e) { return frameAround(e); }, AppWidgetView::viewBuilder(),
                                    &controller()->pinFocus);
    return gate;
  }
  QWidget* body() override { return new QLabel(QStringLiteral("account data")); }
};

class PinGateTest : public OrderWindowTest {
 protected:
  ScopedExtraPage probe{CusPage(QStringLiteral("Gate Probe"), std::nullopt,
                                PageFactory::of<GateProbeController, GateProbeView>())};

  PinGate* probeGate(const QString& probeTag) const {
    auto* v = dynamic_cast<GateProbeView*>(terminal->pageView(probeTag));
    return v ? v->gate : nullptr;
  }
};

TEST_F(PinGateTest, AWrongPinLeavesTheBoxEmptyAndTheRightOneOpensTheWindow) {
  ASSERT_FALSE(openOrder().isEmpty());
  PinGate* gate = view()->gate();
  ASSERT_EQ(gate->state(), PinGateState::PinEntry);
  EXPECT_NE(gate->card(), nullptr);
  EXPECT_FALSE(gate->content()->isVisible());

  typePin(gate->pinField(), QStringLiteral("111111"));
  EXPECT_EQ(gate->state(), PinGateState::Waiting);  // the sixth digit sends it
  EXPECT_EQ(gate->pinField(), nullptr);
  ASSERT_TRUE(waitUntil([&] { return gate->state() == PinGateState::PinEntry; }));
  EXPECT_FALSE(auth().isPinValid());
  EXPECT_TRUE(auth().pinState().isError);
  ASSERT_NE(gate->pinField(), nullptr);
  EXPECT_EQ(gate->pinField()->digits().size(), 0);

  ASSERT_TRUE(unlock());
  EXPECT_TRUE(gate->content()->isVisible());
  // The loads after the PIN: both lists, the limit and the balance of the stock shown.
  OrderController* c = controller();
  ASSERT_TRUE(waitUntil([&] {
    return orders().dataOrderList.contains(kAccount) && orders().dataTradeList().list &&
           orders().getTradingLimit(kAccount, c->stockCode()) &&
           orders().getSingleStockBalance(kAccount, c->stockCode());
  }));
  EXPECT_EQ(orders().dataTradeList().accountId, kAccount);
}

TEST_F(PinGateTest, OneValidationOpensEveryGateAndTheExpiryClosesThemAll) {
  ASSERT_FALSE(openOrder().isEmpty());
  const QString probeTag = openPage(QStringLiteral("Gate Probe"));
  ASSERT_FALSE(probeTag.isEmpty());
  PinGate* other = probeGate(probeTag);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->state(), PinGateState::PinEntry);

  // Typed into the probe's gate: the spinner shows in both, then both open.
  LocalStorage::savedWithPinTo = true;
  GlobalVariables::selectedTimeoutPIN.set(5);
  auth().pinMinute = std::chrono::milliseconds(100);  // a PIN good for half a second
  typePin(other->pinField(), pin());
  EXPECT_EQ(view()->gate()->state(), PinGateState::Waiting);
  EXPECT_EQ(other->state(), PinGateState::Waiting);
  ASSERT_TRUE(waitUntil([&] { return view()->gate()->state() == PinGateState::Open; }));
  EXPECT_EQ(other->state(), PinGateState::Open);

  // The PIN expires: every gate asks again.
  ASSERT_TRUE(waitUntil([&] { return !auth().isPinValid(); }));
  EXPECT_EQ(view()->gate()->state(), PinGateState::PinEntry);
  EXPECT_EQ(other->state(), PinGateState::PinEntry);
  EXPECT_NE(other->pinField(), nullptr);
  closePage(probeTag);
}

TEST_F(PinGateTest, APinRequestWithoutReplyTimesOutOnceAndTheBoxComesBack) {
  GlobalVariables::requestTimeOut = std::chrono::milliseconds(400);
  ASSERT_FALSE(openOrder().isEmpty());
  PinGate* gate = view()->gate();
  terminal->exchange().faults().replyDelayMs = -1;
  typePin(gate->pinField(), pin());
  ASSERT_EQ(gate->state(), PinGateState::Waiting);
  ASSERT_TRUE(waitUntil([&] { return gate->state() == PinGateState::PinEntry; }));
  EXPECT_EQ(snackbars(AuthService::kPinTimeoutTitle), 1);
  EXPECT_EQ(auth().pinState().message, "Can't get response from server");
  spin(600);
  EXPECT_EQ(snackbars(AuthService::kPinTimeoutTitle), 1);
}

TEST_F(PinGateTest, ANewPinRequestRestartsTheWaitAndItsReplyStopsIt) {
  GlobalVariables::requestTimeOut = std::chrono::milliseconds(400);
  ASSERT_FALSE(openOrder().isEmpty());
  auth().beginPinRequest();
  spin(250);
  auth().beginPinRequest();  // a second request: the first wait no longer counts
  spin(250);
  EXPECT_TRUE(auth().pinState().isLoading);
  EXPECT_EQ(snackbars(AuthService::kPinTimeoutTitle), 0);
  ASSERT_TRUE(waitUntil([&] { return !auth().pinState().isLoading; }));
  EXPECT_EQ(snackbars(AuthService::kPinTimeoutTitle), 1);

  // A request answered in time: the wait ends with the reply, nothing is reported.
  typePin(view()->gate()->pinField(), pin());
  EXPECT_TRUE(auth().pinRequestWaiting());
  ASSERT_TRUE(waitUntil([&] { return auth().isPinValid(); }));
  EXPECT_FALSE(auth().pinRequestWaiting());
  spin(500);
  EXPECT_EQ(snackbars(AuthService::kPinTimeoutTitle), 1);
}

TEST_F(PinGateTest, WithoutALinkedAccountNoWindowOpensEvenWithAPin) {
  ASSERT_FALSE(openOrder().isEmpty());
  const QString probeTag = openPage(QStringLiteral("Gate Probe"));
  ASSERT_TRUE(unlock());
  LoginOrder noAccounts = auth().currentLogin();
  noAccounts.account = std::vector<LinkAccount>{};
  auth().currentLogin.set(noAccounts);
  EXPECT_EQ(view()->gate()->state(), PinGateState::NoLinkedAccount);
  EXPECT_EQ(probeGate(probeTag)->state(), PinGateState::NoLinkedAccount);
  EXPECT_EQ(pinGateState(&auth(), true), PinGateState::NoLinkedAccount);
  closePage(probeTag);
}

TEST_F(PinGateTest, TheTermsStepComesFirstOnlyWhereItApplies) {
  GlobalVariables::termsApprovalRequired = true;
  ASSERT_FALSE(openOrder().isEmpty());  // copies the flag into the terms card's
  const QString probeTag = openPage(QStringLiteral("Gate Probe"));
  EXPECT_TRUE(GlobalVariables::isShowDialogTNC());
  EXPECT_EQ(view()->gate()->state(), PinGateState::Terms);
  EXPECT_EQ(probeGate(probeTag)->state(), PinGateState::PinEntry);  // no terms step there

  GlobalVariables::isShowDialogTNC = false;
  GlobalVariables::isDialogTNCPINOpen = true;
  ASSERT_EQ(view()->gate()->state(), PinGateState::TermsPin);
  // The terms PIN approves the terms: the flags go and the window opens.
  typePin(view()->gate()->pinField(), pin());
  ASSERT_TRUE(waitUntil([&] { return view()->gate()->state() == PinGateState::Open; }));
  EXPECT_EQ(GlobalVariables::lastApprovalTnc, 1);
  EXPECT_FALSE(GlobalVariables::isDialogTNCPINOpen());
  EXPECT_EQ(probeGate(probeTag)->state(), PinGateState::Open);
  closePage(probeTag);
}

}  // namespace
}  // namespace tiller::test
