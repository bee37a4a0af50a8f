// Watchlists end to end through the real connection and the in-process
// exchange: the groups of the users file, a save that is there at the next
// sign-in, the favourites window told of the save, and a user who asks for
// another user's groups refused.
#include "core/service/watchlist_service.h"
#include "exchange/watchlists.h"
#include "market/market_info_message_handler.h"
#include "market/market_window_handlers.h"
#include "market/stock_group_packages.h"
#include "order_fixture.h"
#include "support/live_exchange.h"

#include <algorithm>

namespace tiller::test {
namespace {

using namespace Qt::StringLiterals;
using Group = exchange::Watchlists::Group;

// The tests sign a user in, send watchlist requests over a live connection and compare the
// service's groups with what the exchange stores. Most requests go through WatchlistService; the
// test of another user's groups calls MarketInfoMessageHandler directly to name a different login.
// Replies arrive asynchronously, so a test waits for a visible effect (a group replacement, a
// snackbar, a call on the fake window) before it compares. Signing in comes first, and newRun must
// have built the services before that.
const QStringList kBuiltIn{"BSBK", "BBRI", "BBCA", "BDKR", "GOTO"};

// Counts the outcomes of a save instead of showing them. It receives them only in tests that enter
// it in navigation->pages under StockFavoriteWindow::kPage.
struct FakeFavoriteWindow : QObject, StockFavoriteWindow {
  void onSaveSuccess() override { ++successes; }
  void onSaveFailed(const QString& m) override { failures.push_back(m); }
  int successes = 0;
  std::vector<QString> failures;
};

class WatchlistEndToEnd : public LiveExchange {
 protected:
  void SetUp() override {
    LiveExchange::SetUp();
    prepareLiveTerminal(connection.get());
    installOrderChannel(connection.get());
    installMarketReader(*connection);
    installWatchlistPackages();
    navigation = std::make_shared<FakeNavigation>();
    registry().put<NavigationHelper>(navigation);
    ASSERT_TRUE(connectAndWait());
    newRun();
  }
  void TearDown() override {
    // The handlers are reached through a static call and not through a fixture member, so they are
    // removed by id here and do not carry over into the next test.
    for (int id : {35, 36, 37}) ErrorPopup::removeFailureHandler(id);
    registry().reset();
    users.reset();
    LocalStorage::reset();
    LiveExchange::TearDown();
  }
  // The user's services anew, as at the next start of the terminal.
  void newRun() {
    // auth and service are plain pointers into users, so all three change together; a pointer kept
    // from before newRun must not be used afterwards.
    users = std::make_shared<UserService>();
    registry().put<UserService>(users);
    auth = users->authService.get();
    service = users->watchlistService.get();
  }
  // Signs in and forgets the greeting.
  bool signInAs(const QString& loginId) {
    // The password comes from the exchange's own record. The result of find is dereferenced
    // unchecked, so loginId must be an account the exchange knows.
    const exchange::UserRecord user = *exchange->accounts().find(loginId);
    const bool in = signIn(*auth, user.loginId, user.password);
    // Later waits count snackbars from zero; a greeting left in the record would satisfy them one
    // message too early.
    NotificationPopup::clearRecorded();
    return in;
  }
  // Asks for the groups and waits for the reply of their codes.
  bool load() {
    int replaced = 0;
    // Listening starts before the request so that the reply cannot be missed. The subscription is
    // declared after the counter it captures and is therefore destroyed before it.
    Subscription s = service->stockGroups.listen([&](const auto&) { ++replaced; });
    service->requestStockGroupNames();
    return waitUntil([&] { return replaced > 0; });
  }
  // The count is cumulative since the last clearRecorded, and more than n also ends the wait.
  // Tests that need the exact messages compare snackbars() afterwards.
  bool waitForSnackbars(size_t n) { return waitUntil([&] { return NotificationPopup::recorded().size() >= n; }); }
  static std::vector<QString> snackbars() {
    std::vector<QString> out;
    for (const SnackbarRequest& r : NotificationPopup::recorded()) out.push_back(r.title + ": " + r.message);
    return out;
  }

  std::shared_ptr<FakeNavigation> navigation;
  FakeFavoriteWindow favorites;
  std::shared_ptr<UserService> users;
  AuthService* auth = nullptr;
  WatchlistService* service = nullptr;
};

TEST_F(WatchlistEndToEnd, FirstLoadBringsTheUsersGroupsAfterTheBuiltInOne) {
  ASSERT_TRUE(signInAs("ANDI"));
  ASSERT_TRUE(load());
  EXPECT_EQ(service->stockGroups.entries(),
            (StockGroupMap{{"Default", kBuiltIn},
                           {"Perbankan", {"BBCA", "BBRI", "BMRI", "BBNI", "BRIS"}},
                           {"Tambang", {"ADRO", "PTBA", "ITMG", "ANTM", "MDKA"}},
                           {"Konsumer", {"ICBP", "INDF", "UNVR", "MYOR"}}}));
  EXPECT_EQ(service->selectedGroup(), "Perbankan");  // the server's default
  // The default list holds the codes of the selected group, here the five of Perbankan.
  EXPECT_EQ(service->defaultWatchList(), (QStringList{"BBCA", "BBRI", "BMRI", "BBNI", "BRIS"}));
}

TEST_F(WatchlistEndToEnd, ASavedGroupIsReadBackAtTheNextSignIn) {
  ASSERT_TRUE(signInAs("ANDI"));
  ASSERT_TRUE(load());
  // The page is registered before the save, so that the outcome finds the window when it arrives.
  navigation->pages[StockFavoriteWindow::kPage] = &favorites;

  // The favourites window's edit: one group renamed, one emptied, one new
  // (with a Latin-1 name) that becomes the default.
  const QString favourite = u"Pilihan Caf\u00e9"_s;
  // saveGroups takes only names and codes, so the default is chosen here first; it reaches the
  // exchange as the true flag on this group.
  service->selectedGroup.set(favourite);
  ASSERT_TRUE(service->saveGroups({{"Default", kBuiltIn},
                                   {"Perbankan", {"BBCA", "BBRI", "BMRI", "BBNI", "BRIS"}},
                                   {"Energi", {"ADRO", "PTBA", "ITMG", "ANTM", "MDKA"}},
                                   {"Konsumer", {}},
                                   {favourite, {"TLKM", "ASII"}}}));
  ASSERT_TRUE(waitUntil([&] { return favorites.successes == 1; }));
  EXPECT_TRUE(favorites.failures.empty());
  // The save replaces the whole set: Tambang, not in the map, is gone, and Konsumer, sent with no
  // codes, is not stored. Five groups passed therefore leave four. Comparing vectors checks their
  // order too, with Perbankan ahead of Default.
  EXPECT_EQ(exchange->watchlists().groups("ANDI"),
            (std::vector<Group>{{"Perbankan", false, {"BBCA", "BBRI", "BMRI", "BBNI", "BRIS"}},
                                {"Default", false, kBuiltIn},
                                {"Energi", false, {"ADRO", "PTBA", "ITMG", "ANTM", "MDKA"}},
                                {favourite, true, {"TLKM", "ASII"}}}));

  // Logging out drops the groups held locally, so what the next run shows can only have come from
  // the exchange.
  auth->logOut();
  EXPECT_EQ(service->stockGroups.entries(), (StockGroupMap{{"Default", kBuiltIn}}));
  newRun();
  ASSERT_TRUE(signInAs("ANDI"));
  ASSERT_TRUE(load());
  EXPECT_EQ(service->stockGroups.entries(),
            (StockGroupMap{{"Default", kBuiltIn},
                           {"Perbankan", {"BBCA", "BBRI", "BMRI", "BBNI", "BRIS"}},
                           {"Energi", {"ADRO", "PTBA", "ITMG", "ANTM", "MDKA"}},
                           {favourite, {"TLKM", "ASII"}}}));
  EXPECT_EQ(service->selectedGroup(), favourite);
  EXPECT_EQ(service->defaultWatchList(), (QStringList{"TLKM", "ASII"}));
}

TEST_F(WatchlistEndToEnd, AnotherUserCannotReadOrChangeTheGroups) {
  // Taken before SITI signs in, to show at the end that none of the three refused requests altered
  // the groups.
  const std::vector<Group> andis = exchange->watchlists().groups("ANDI");
  ASSERT_TRUE(signInAs("SITI"));
  navigation->pages[StockFavoriteWindow::kPage] = &favorites;

  // Each refused read records two snackbars and the refused update one. The record is not cleared
  // in between, so the waits are for 2, 4 and 5. Waiting after each request also keeps the
  // messages in a known order.
  MarketInfoMessageHandler::stockGroupListRequest("ANDI");
  ASSERT_TRUE(waitForSnackbars(2));
  // The lower-case login checks that a different spelling of the name does not get round the
  // refusal.
  MarketInfoMessageHandler::stockGroupListMemberRequest({"Perbankan"}, "andi");
  ASSERT_TRUE(waitForSnackbars(4));
  MarketInfoMessageHandler::stockGroupListMemberUpdateRequest("Mine", "ANDI", {{"Mine", {"BBCA"}}});
  // The window's call and the snackbar are separate effects of one refusal, so each has its own
  // wait.
  ASSERT_TRUE(waitUntil([&] { return favorites.failures.size() == 1; }));
  ASSERT_TRUE(waitForSnackbars(5));
  EXPECT_EQ(snackbars(), (std::vector<QString>{"Watchlist Request Failed: Record Not Found", "Failed: Record Not Found",
                                               "Watchlist Request Failed: Record Not Found", "Failed: Record Not Found",
                                               "Failed: Record Not Found"}));
  EXPECT_EQ(favorites.failures[0], "Record Not Found");
  EXPECT_EQ(favorites.successes, 0);
  EXPECT_EQ(exchange->watchlists().groups("ANDI"), andis);
  EXPECT_EQ(service->stockGroups.entries(), (StockGroupMap{{"Default", kBuiltIn}}));

  // Her own groups, nobody else's.
  ASSERT_TRUE(load());
  EXPECT_EQ(service->stockGroups.entries(), (StockGroupMap{{"Default", kBuiltIn},
                                                           {"Telko", {"TLKM", "ISAT", "EXCL", "TOWR"}},
                                                           {"Teknologi", {"GOTO", "BUKA", "EMTK"}}}));
  EXPECT_EQ(service->selectedGroup(), "Teknologi");
}

// A refused names request leaves the groups and asks for no codes.
TEST_F(WatchlistEndToEnd, ARefusedLoadChangesNothing) {
  ASSERT_TRUE(signInAs("BUDI"));
  // The error is used up by one request: the load at the end of this test gets a normal reply.
  exchange->sessionHandlers().answerWithError(35, 1);
  int replaced = 0;
  Subscription s = service->stockGroups.listen([&](const auto&) { ++replaced; });
  service->requestStockGroupNames();
  ASSERT_TRUE(waitForSnackbars(2));
  // Gives a codes request sent by mistake time to be answered; without the pause, replaced could
  // be 0 merely because the reply was still on its way.
  spin(50);
  EXPECT_EQ(snackbars(), (std::vector<QString>{"Watchlist Request Failed: DB Error", "Failed: DB Error"}));
  EXPECT_EQ(replaced, 0);

  // BUDI has no groups on the server: the built-in group alone, nothing selected.
  ASSERT_TRUE(load());
  EXPECT_EQ(service->stockGroups.entries(), (StockGroupMap{{"Default", kBuiltIn}}));
  EXPECT_EQ(service->selectedGroup(), "");
}

// A name longer than its field's length can count is never sent with that
// length wrapped: the save is refused, and the groups stay as they were.
TEST_F(WatchlistEndToEnd, AGroupNameTooLongForItsFieldIsNeitherSentNorTakenAsSaved) {
  ASSERT_TRUE(signInAs("ANDI"));
  ASSERT_TRUE(load());
  const StockGroupMap before = service->stockGroups.entries();
  const std::vector<Group> onServer = exchange->watchlists().groups("ANDI");
  int sent = 0;
  // Subscribed after sign-in and load, so their frames are not counted; frames with other commands
  // are ignored.
  Subscription counting = exchange->stomp().frameReceived.listen([&](const exchange::Session*, const StompFrame& f) {
    if (f.command == "SEND") ++sent;
  });

  // A 16-bit length ends at 65535; 70000 would wrap to 70000 - 65536 = 4464.
  const QString tooLong(70000, QChar(u'g'));
  EXPECT_FALSE(service->saveGroups({{"Default", kBuiltIn}, {tooLong, {"TLKM"}}}));
  // A frame sent despite the refusal would reach the exchange within this pause and be counted.
  spin(100);
  EXPECT_EQ(sent, 0);
  EXPECT_EQ(service->stockGroups.entries(), before);
  EXPECT_EQ(exchange->watchlists().groups("ANDI"), onServer);
  // The false result does not say why the save was refused, so the log line is checked for the
  // length as the cause.
  EXPECT_TRUE(std::any_of(WLog::lines().begin(), WLog::lines().end(), [](const QString& line) {
    return line.contains("Market request not sent: A text of 70000 characters is longer than the 65535");
  }));
}

}  // namespace
}  // namespace tiller::test
