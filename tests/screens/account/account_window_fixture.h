#pragma once
// The account windows on the desk of a terminal signed in against the
// exchange: the order windows' fixture (PIN typing, account choice, snack
// bars), the account screens provided, and the order-channel requests of
// package 3 (password and PIN change, by kind: "1" PIN, "0" password), 6
// (account information), 12 to 15 (cash withdrawal) and 17 to 20 (exercise)
// that the exchange received, by the account their prefix names.

#include "core/wire/byte_to_object.h"
#include "core/wire/encoder_message.h"
#include "screens/account/account_screens.h"
#include "screens/orders/order/order_window_fixture.h"
#include "support/qt_print.h"
#include "ui/controls/flat_tile_button.h"
#include "ui/ui_events.h"

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace tiller::test {

class AccountWindowTest : public OrderWindowTest {
 protected:
  harness::LiveTerminalOptions terminalOptions() const override {
    harness::LiveTerminalOptions o = OrderWindowTest::terminalOptions();
    auto seen = seen_;
    o.onExchangeStarted = [seen](exchange::Exchange& ex) {
      for (quint16 id : {3, 6, 12, 13, 14, 15, 17, 18, 19, 20}) {
        const exchange::PackageHandler* original = ex.handlers().find(exchange::Channel::Order, id);
        ASSERT_NE(original, nullptr);
        ex.handlers().add(exchange::Channel::Order, id,
                          [seen, id, reply = *original](exchange::RequestContext& ctx, const exchange::Request& r) {
                            (*seen)[id].push_back(id == 3 ? changeKind(r) : prefixAccount(r));
                            reply(ctx, r);
                          });
      }
    };
    return o;
  }
  void SetUp() override {
    OrderWindowTest::SetUp();
    if (HasFatalFailure()) return;
    provideAccountScreens();
    NotificationPopup::clearRecorded();
  }

  // The account named by a request's prefix (client IP, login id, PIN, account id).
  static QString prefixAccount(const exchange::Request& r) {
    ByteToObject in(r.package, EncoderMessage::kHeaderSize);
    for (int i = 0; i < 3; ++i) in.readString();
    return in.readString();
  }
  // The kind of a change request (client IP, login id, then the kind byte).
  static QString changeKind(const exchange::Request& r) {
    ByteToObject in(r.package, EncoderMessage::kHeaderSize);
    in.readString();
    in.readString();
    return QString::number(in.encrypt1());
  }
  // The requests of a package received so far, by the account each named.
  const std::vector<QString>& received(quint16 packageId) const { return (*seen_)[packageId]; }

  // Picks an account in a view's account selector with the mouse: the field, then the entry.
  void pickAccount(QWidget* in, const QString& accountId) {
    auto* selector = in->findChild<DropdownSelector*>("accountSelector");
    ASSERT_NE(selector, nullptr);
    const int position = accountPosition(accountId);
    ASSERT_GE(position, 0);
    click(selector->field());
    ASSERT_TRUE(waitUntil([&] { return selector->isListOpen() && selector->entry(position); }));
    click(selector->entry(position));
    ASSERT_TRUE(waitUntil([&] { return !selector->isListOpen(); }));
  }

  // The last snack bar shown with this title, if any.
  static std::optional<SnackbarRequest> snackbar(const QString& title) {
    std::optional<SnackbarRequest> found;
    for (const auto& r : NotificationPopup::recorded())
      if (r.title == title) found = r;
    return found;
  }

 private:
  std::shared_ptr<std::map<quint16, std::vector<QString>>> seen_ =
      std::make_shared<std::map<quint16, std::vector<QString>>>();
};

}  // namespace tiller::test
