// The server choice and the connection overlay.
#include "core/base/app_env.h"
#include "core/base/global_variables.h"
#include "core/store/local_storage.h"
#include "harness/user_input.h"
#include "shell/frame/connection/connection_form.h"
#include "shell/frame/connection/connection_widget.h"
#include "shell/frame/widgets/layers.h"
#include "support/fresh_terminal.h"
#include "support/live_exchange.h"
#include "support/qt_print.h"
#include "support/qt_wait.h"
#include "ui/controls/app_buttons.h"
#include "ui/inputs/text_fields.h"

#include <QLineEdit>

#include <gtest/gtest.h>

#include <optional>

namespace tiller::test {
namespace {

using harness::typeInto;

// Each test starts from reset terminal state with the environment loaded, and records in handed
// the host that the form passes on.
class ConnectionFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetTerminalState();
    // The environment may already be loaded by an earlier test in the same process, so it is
    // loaded only when needed. A failed load ends SetUp here, and the test body does not run.
    if (!AppEnv::isLoaded()) {
      ASSERT_TRUE(AppEnv::init());
    }
    defaultHost = ConnectionForm::defaultHost();
  }
  void TearDown() override { resetTerminalState(); }
  std::unique_ptr<ConnectionForm> form(bool compact = false) {
    // The callback writes into the fixture through this, so a form must not outlive its test. The
    // second callback does nothing, as no test here depends on it.
    auto f = std::make_unique<ConnectionForm>([this](const QString& h) { handed = h; }, [] {}, compact);
    f->show();
    spin(5);  // its first frame is behind it when a user starts
    return f;
  }
  QString defaultHost;
  // Empty means that the form has passed nothing on, which differs from passing on an empty text.
  std::optional<QString> handed;
};

TEST_F(ConnectionFormTest, PrimaryShowsTheDefaultHostAndCannotBeEdited) {
  EXPECT_EQ(defaultHost, AppEnv::read().value());
  auto f = form();
  EXPECT_FALSE(f->isCustom());
  EXPECT_EQ(f->hostText(), defaultHost);
  EXPECT_FALSE(f->hostField()->lineEdit()->isEnabled());
  f->selectCustom();
  EXPECT_TRUE(f->hostField()->lineEdit()->isEnabled());
}

TEST_F(ConnectionFormTest, SwitchingBackToCustomBringsBackTheHostTypedBefore) {
  // Set before the form is built, so that the form finds a stored host. The stored and typed hosts
  // differ, which lets the last check tell which of the two came back; Save is not clicked, so the
  // form itself has to remember the typed text.
  LocalStorage::userPreferencesDB.customHost = "10.0.0.9:8088";
  auto f = form();
  f->selectCustom();
  EXPECT_EQ(f->hostText(), "10.0.0.9:8088");
  typeInto(f->hostField()->lineEdit(), "10.1.2.3:7000");
  f->selectPrimary();
  EXPECT_EQ(f->hostText(), defaultHost);
  f->selectCustom();
  EXPECT_EQ(f->hostText(), "10.1.2.3:7000");
}

TEST_F(ConnectionFormTest, SavingTheChoiceStoresItAndHandsTheHostOn) {
  struct Case {
    const char* what;
    bool custom;
    QString typed;  // empty: nothing typed
    bool expectUseCustom;
    QString expectCustomHost;
    bool handsDefault;
  };
  // "<default>" is a marker, replaced by defaultHost when the text is typed, because that host is
  // known only at run time. The second case shows that choosing custom with the default host sets
  // the flag without overwriting the stored custom host.
  const Case cases[] = {
      {"primary keeps the custom host", false, "", false, "10.0.0.9:8088", true},
      {"custom with the default host keeps the old custom host", true, "<default>", true, "10.0.0.9:8088", true},
      {"custom with a new host stores it", true, "10.7.7.7:9000", true, "10.7.7.7:9000", false},
  };
  for (const Case& c : cases) {
    // Every case starts from the same stored choice, since the one before may have changed it.
    // Starting with the flag true means the primary case passes only if saving really clears it.
    LocalStorage::userPreferencesDB.isUseCustomHost = true;
    LocalStorage::userPreferencesDB.customHost = "10.0.0.9:8088";
    // Without this, the host from the previous case would satisfy the check even if this Save
    // passed nothing on.
    handed.reset();
    auto f = form();
    if (c.custom)
      f->selectCustom();
    else
      f->selectPrimary();
    if (!c.typed.isEmpty()) typeInto(f->hostField()->lineEdit(), c.typed == "<default>" ? defaultHost : c.typed);
    harness::click(f->saveButton());
    EXPECT_EQ(LocalStorage::userPreferencesDB.isUseCustomHost, c.expectUseCustom) << c.what;
    EXPECT_EQ(LocalStorage::userPreferencesDB.customHost, c.expectCustomHost) << c.what;
    ASSERT_TRUE(handed.has_value()) << c.what;
    // handsDefault also keeps the marker out of the comparison: in the second case typed still
    // holds "<default>", not the host that was entered.
    EXPECT_EQ(*handed, c.handsDefault ? defaultHost : c.typed) << c.what;
  }
}

// The overlay over a window on a live connection.
class ConnectionOverlayTest : public LiveExchange {
 protected:
  void SetUp() override {
    // The base class goes first because the overlay below is built on its connection.
    LiveExchange::SetUp();
    LocalStorage::reset();
    window.resize(900, 600);
    auto* stack = new LayerStack(&window);
    stack->resize(window.size());
    content = new QWidget;
    stack->addLayer(content);
    overlay = new ConnectionWidget(connection.get(), content, [this] { ++serverChanges; });
    // Added after the content, which it is to cover.
    stack->addLayer(overlay);
    window.show();
  }
  void TearDown() override {
    LocalStorage::reset();
    LiveExchange::TearDown();
  }
  QWidget window;
  QWidget* content = nullptr;
  ConnectionWidget* overlay = nullptr;
  int serverChanges = 0;
};

TEST_F(ConnectionOverlayTest, CoversTheWindowUntilConnectedAndOffersRetryOnlyWhenDown) {
  EXPECT_TRUE(overlay->isVisible());
  EXPECT_EQ(overlay->title(), "DISCONNECT");
  ASSERT_TRUE(connectAndWait());
  EXPECT_FALSE(overlay->isVisible());

  // Refusing comes before dropping; otherwise the connection could be back at once and the overlay
  // might never reach DISCONNECT.
  exchange->setRefuseSockets(true);
  exchange->dropSockets();
  ASSERT_TRUE(waitUntil([&] { return overlay->isVisible() && overlay->title() == "CONNECTING"; }));
  // isVisibleTo asks whether the button would show within the overlay, so the answer is about the
  // button and not about whether the window is on screen.
  EXPECT_FALSE(overlay->retryButton()->isVisibleTo(overlay));
  EXPECT_FALSE(overlay->backdrop().isNull());
  ASSERT_TRUE(waitUntil([&] { return overlay->title() == "DISCONNECT"; }));
  EXPECT_TRUE(overlay->retryButton()->isVisibleTo(overlay));
  EXPECT_FALSE(overlay->statusText().isEmpty());

  exchange->setRefuseSockets(false);
  harness::click(overlay->retryButton());
  EXPECT_TRUE(waitUntil([&] { return !overlay->isVisible(); }));
  // Retrying the same server is not a server change, so the handler must not have run.
  EXPECT_EQ(serverChanges, 0);
}

TEST_F(ConnectionOverlayTest, AServerChangeReconnectsThenRunsTheHandlerOnce) {
  ASSERT_TRUE(connectAndWait());
  exchange->setRefuseSockets(true);
  exchange->dropSockets();
  ASSERT_TRUE(waitUntil([&] { return overlay->isVisible(); }));
  harness::click(overlay->settingsButton());
  EXPECT_EQ(overlay->title(), "CONFIG");
  // A fatal check, because the form is dereferenced further down.
  ASSERT_NE(overlay->form(), nullptr);

  // A host text without a host part: the connection stays closed, the settings open.
  overlay->changeServer(":");
  EXPECT_EQ(connection->state(), StompState::DISCONNECT);
  EXPECT_TRUE(overlay->isSettingsOpen());

  exchange->setRefuseSockets(false);
  spin(5);  // the form as a user first sees it
  overlay->form()->selectCustom();
  // The text typed is the address of the same test exchange, so the reconnection can succeed and
  // still counts as a change made through the settings.
  typeInto(overlay->form()->hostField()->lineEdit(), exchange->hostPort());
  harness::click(overlay->form()->saveButton());
  EXPECT_FALSE(overlay->isSettingsOpen());
  EXPECT_EQ(currentHost(), exchange->hostPort());
  EXPECT_TRUE(LocalStorage::userPreferencesDB.isUseCustomHost);
  ASSERT_TRUE(waitUntil([&] { return connection->state() == StompState::CONNECTED; }));
  // One run in all: the earlier attempt with ":" must not have added another.
  EXPECT_EQ(serverChanges, 1);
  // Later reconnections are not server changes. The reconnection can be
  // quicker than a poll, so the drop is seen through the state's listener.
  bool dropped = false;
  // dropped stays true once set, so even a very short drop is caught. The listener refers to this
  // local, and sub is declared after it so that sub is destroyed first.
  Subscription sub = connection->state.listen([&](StompState s) { dropped |= s != StompState::CONNECTED; });
  exchange->dropSockets();
  // The drop has to be seen before waiting for CONNECTED, or the next wait could pass at once on
  // the old connection.
  ASSERT_TRUE(waitUntil([&] { return dropped; }));
  ASSERT_TRUE(waitUntil([&] { return connection->state() == StompState::CONNECTED; }));
  EXPECT_EQ(serverChanges, 1);
}

}  // namespace
}  // namespace tiller::test
