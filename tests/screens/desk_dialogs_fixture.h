#pragma once
// The Order window's fixture with the screens of every page and the
// terminal's warnings shown as the terminal shows them (barrier dialogs over
// the desk's window); what it offers is open to the steps of a test's table.

#include "screens/orders/order/order_form.h"
#include "screens/orders/order/order_window_fixture.h"
#include "ui/notify/snackbar.h"

namespace tiller::test {

class DeskDialogsTest : public OrderWindowTest {
 protected:
  void SetUp() override {
    OrderWindowTest::SetUp();
    if (HasFatalFailure()) return;
    provideOtherScreens();
    snackbars_.setHostWindow(&terminal->deskWindow());
    snackbars_.install();
  }
  void TearDown() override {
    snackbars_.uninstall();
    OrderWindowTest::TearDown();
  }

 public:
  // What the table's steps use.
  using OrderWindowTest::controller;
  using OrderWindowTest::kAccount;
  using OrderWindowTest::marketQuote;
  using OrderWindowTest::openOrder;
  using OrderWindowTest::openUnlockedPage;
  using OrderWindowTest::step;
  using OrderWindowTest::tag;
  using OrderWindowTest::unlock;
  using OrderWindowTest::waitUntil;
  using ScreenFixture::openPage;
  using ScreenFixture::terminal;

  QWidget* view() const { return terminal->pageView(tag); }
  // An Order window selling a stock the account does not hold (BBRI),
  // unlocked: its "Max Stock Balance", which warns in a barrier dialog,
  // scrolled into view; nullptr when it did not get there.
  QWidget* maxStockBalanceOfAStockNotHeld() {
    if (openOrder({{"stockCode", "BBRI"}}).isEmpty() || !unlock()) return nullptr;
    controller()->onTypeSwitcher(OrderController::SellTab);
    auto* form = view()->findChild<OrderFormWidget*>("sellForm");
    QWidget* max = form ? form->findChild<QWidget*>("maxStockBalance") : nullptr;
    if (max) scrollTo(max);
    return max;
  }

 private:
  SnackbarHost snackbars_;
};

}  // namespace tiller::test
