// The user's watchlists: the built-in group, which group is selected, how a
// reply of group codes replaces the groups, what a save sends, and that the
// groups belong to the signed-in user only.
#include "core/bridge/watchlist_requests.h"
#include "core/service/auth_service.h"
#include "core/service/watchlist_service.h"
#include "support/fresh_terminal.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

namespace tiller {
namespace {

using namespace Qt::StringLiterals;

const QStringList kBuiltIn{"BSBK", "BBRI", "BBCA", "BDKR", "GOTO"};

struct RecordedWatchlistRequests : WatchlistRequests {
  void stockGroupListRequest(const QString& loginId) override { names.push_back(loginId); }
  void stockGroupListMemberRequest(const QStringList& groupNames, const QString& loginId) override {
    members.push_back({loginId, groupNames});
  }
  bool stockGroupListMemberUpdateRequest(const QString& defaultGroupName, const QString& loginId,
                                         const StockGroupMap& groups) override {
    if (offline) return false;
    saves.push_back({defaultGroupName, loginId, groups});
    return true;
  }
  bool offline = false;
  struct Save {
    QString defaultGroupName;
    QString loginId;
    StockGroupMap groups;
  };
  std::vector<QString> names;
  std::vector<std::pair<QString, QStringList>> members;
  std::vector<Save> saves;
};

class WatchlistServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::resetTerminalState();
    requests = std::make_shared<RecordedWatchlistRequests>();
    registry().put<WatchlistRequests>(requests);
    users = std::make_shared<UserService>();
    registry().put<UserService>(users);
    auth = users->authService.get();
    service = users->watchlistService.get();
  }
  void TearDown() override {
    users.reset();
    test::resetTerminalState();
  }
  void signIn(const QString& id = "ANDI") {
    LoginOrder login;
    login.loginId = id;
    auth->currentLogin.set(login);
  }
  static std::vector<StockGroupModel> names(std::initializer_list<std::pair<const char*, bool>> entries) {
    std::vector<StockGroupModel> out;
    for (const auto& [name, flagged] : entries) out.push_back({name, flagged});
    return out;
  }

  std::shared_ptr<RecordedWatchlistRequests> requests;
  std::shared_ptr<UserService> users;
  AuthService* auth = nullptr;
  WatchlistService* service = nullptr;
};

TEST_F(WatchlistServiceTest, StartsWithTheBuiltInGroupRegisteredByUserService) {
  EXPECT_EQ(registry().find<WatchlistService>(), service);
  EXPECT_EQ(WatchlistService::find(), service);
  EXPECT_EQ(service->stockGroups.entries(), (StockGroupMap{{"Default", kBuiltIn}}));
  EXPECT_EQ(service->selectedGroup(), "");
  EXPECT_EQ(service->defaultWatchList(), kBuiltIn);
  users.reset();
  registry().remove<UserService>();
  EXPECT_FALSE(registry().isRegistered<WatchlistService>());
}

TEST_F(WatchlistServiceTest, NothingIsAskedOrTakenWhileSignedOut) {
  service->requestStockGroupNames();
  service->requestStockGroupMembers({"A"});
  service->onGetStockGroupNames(names({{"A", true}}));
  service->onGetStockGroupMembers({{"A", {"TLKM"}}});
  EXPECT_TRUE(requests->names.empty());
  EXPECT_TRUE(requests->members.empty());
  EXPECT_EQ(service->stockGroups.entries(), (StockGroupMap{{"Default", kBuiltIn}}));
  EXPECT_EQ(service->selectedGroup(), "");
  EXPECT_FALSE(service->saveGroups({{"A", {"TLKM"}}}));
  EXPECT_TRUE(requests->saves.empty());
  EXPECT_EQ(WatchlistService::_loginId(), "");
}

// Which group a names reply selects, and which names it asks the codes of.
TEST_F(WatchlistServiceTest, NamesReplySelectsTheLastFlaggedGroupAndAsksForEveryGroup) {
  struct Case {
    const char* what;
    QString selectedBefore;
    std::vector<StockGroupModel> reply;
    QString selected;
    QStringList asked;
  };
  const Case cases[] = {
      {"two flagged: the later wins", "", names({{"A", true}, {"B", false}, {"C", true}}), "C", {"A", "B", "C"}},
      {"a flag replaces an earlier choice", "B", names({{"A", true}, {"B", false}}), "A", {"A", "B"}},
      {"none flagged, nothing chosen: the first", "", names({{"A", false}, {"B", false}}), "A", {"A", "B"}},
      {"none flagged: an earlier choice stays, even when gone", "Gone", names({{"A", false}}), "Gone", {"A"}},
      {"no groups: the choice stays, no names asked", "B", {}, "B", {}},
      {"no groups, nothing chosen", "", {}, "", {}},
  };
  signIn();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    requests->members.clear();
    service->selectedGroup.set(c.selectedBefore);
    service->onGetStockGroupNames(c.reply);
    EXPECT_EQ(service->selectedGroup(), c.selected);
    ASSERT_EQ(requests->members.size(), 1u);  // also for no names: a count of 0
    EXPECT_EQ(requests->members[0].first, "ANDI");
    EXPECT_EQ(requests->members[0].second, c.asked);
  }
  service->requestStockGroupNames();
  EXPECT_EQ(requests->names, std::vector<QString>{"ANDI"});
  EXPECT_EQ(WatchlistService::_loginId(), "ANDI");
}

TEST_F(WatchlistServiceTest, MembersReplyReplacesTheGroupsWithTheBuiltInGroupFirst) {
  signIn();
  int told = 0;
  Subscription s = service->stockGroups.listen([&](const auto&) { ++told; });
  service->onGetStockGroupMembers({{"Banks", {"BBCA", "BMRI"}}, {"Mining", {"ADRO"}}});
  EXPECT_EQ(service->stockGroups.entries(),
            (StockGroupMap{{"Default", kBuiltIn}, {"Banks", {"BBCA", "BMRI"}}, {"Mining", {"ADRO"}}}));
  EXPECT_EQ(told, 1);

  // A server group named like the built-in one takes its codes in first place;
  // groups missing from the reply are gone.
  service->onGetStockGroupMembers({{"Banks", {"BBRI"}}, {"Default", {"TLKM", "ASII"}}});
  EXPECT_EQ(service->stockGroups.entries(), (StockGroupMap{{"Default", {"TLKM", "ASII"}}, {"Banks", {"BBRI"}}}));
  EXPECT_EQ(told, 2);

  service->selectedGroup.set("Banks");
  EXPECT_EQ(service->defaultWatchList(), QStringList{"BBRI"});
  service->selectedGroup.set("Mining");  // no longer held
  EXPECT_EQ(service->defaultWatchList(), kBuiltIn);
}

TEST_F(WatchlistServiceTest, LogOutGivesTheNextUserOnlyTheBuiltInGroup) {
  signIn();
  service->onGetStockGroupNames(names({{"Banks", true}}));
  service->onGetStockGroupMembers({{"Banks", {"BBCA"}}});
  ASSERT_EQ(service->stockGroups.size(), 2u);
  auth->logOut();
  EXPECT_EQ(service->stockGroups.entries(), (StockGroupMap{{"Default", kBuiltIn}}));
  EXPECT_EQ(service->selectedGroup(), "");
  EXPECT_EQ(service->defaultWatchList(), kBuiltIn);
  // A reply of the user who left does not reach the next one.
  service->onGetStockGroupMembers({{"Banks", {"BBCA"}}});
  EXPECT_EQ(service->stockGroups.size(), 1u);
}

// What the favourites window sends: groups with codes, and every held group it
// no longer sends with codes as an empty group, so the server drops it.
TEST_F(WatchlistServiceTest, GroupsToSave) {
  const StockGroupMap held{{"Default", kBuiltIn}, {"Banks", {"BBCA"}}, {"Mining", {"ADRO"}}, {"Telco", {"TLKM"}}};
  struct Case {
    const char* what;
    StockGroupMap edited;
    StockGroupMap sent;
  };
  const Case cases[] = {
      {"unchanged", held, held},
      {"an emptied server group is sent empty",
       {{"Default", kBuiltIn}, {"Banks", {}}, {"Mining", {"ADRO"}}, {"Telco", {"TLKM"}}},
       {{"Default", kBuiltIn}, {"Mining", {"ADRO"}}, {"Telco", {"TLKM"}}, {"Banks", {}}}},
      {"a deleted group is sent empty",
       {{"Default", kBuiltIn}, {"Mining", {"ADRO"}}, {"Telco", {"TLKM"}}},
       {{"Default", kBuiltIn}, {"Mining", {"ADRO"}}, {"Telco", {"TLKM"}}, {"Banks", {}}}},
      {"a rename sends the new name and the old one empty",
       {{"Default", kBuiltIn}, {"Perbankan", {"BBCA"}}, {"Mining", {"ADRO"}}, {"Telco", {"TLKM"}}},
       {{"Default", kBuiltIn}, {"Perbankan", {"BBCA"}}, {"Mining", {"ADRO"}}, {"Telco", {"TLKM"}}, {"Banks", {}}}},
      {"a new group without codes is not sent", [&] { auto e = held; e.push_back({"New", {}}); return e; }(), held},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(WatchlistService::groupsToSave(c.edited, held), c.sent);
  }
}

TEST_F(WatchlistServiceTest, SaveSendsWithTheSelectionAsDefaultAndHoldsWhatTheServerKeeps) {
  signIn();
  service->onGetStockGroupNames(names({{"Banks", true}, {"Mining", false}}));
  service->onGetStockGroupMembers({{"Banks", {"BBCA"}}, {"Mining", {"ADRO"}}});
  ASSERT_TRUE(service->saveGroups({{"Default", kBuiltIn}, {"Banks", {}}, {"Mining", {"ADRO", "PTBA"}}}));
  ASSERT_EQ(requests->saves.size(), 1u);
  const StockGroupMap sent{{"Default", kBuiltIn}, {"Mining", {"ADRO", "PTBA"}}, {"Banks", {}}};
  EXPECT_EQ(requests->saves[0].defaultGroupName, "Banks");
  EXPECT_EQ(requests->saves[0].loginId, "ANDI");
  EXPECT_EQ(requests->saves[0].groups, sent);
  // The emptied group is sent empty, so the server drops it: it is not held either.
  EXPECT_EQ(service->stockGroups.entries(), (StockGroupMap{{"Default", kBuiltIn}, {"Mining", {"ADRO", "PTBA"}}}));
}

// A save that could not go out (no connection) is not taken as saved: the
// groups stay as the server has them.
TEST_F(WatchlistServiceTest, ASaveThatCouldNotBeSentLeavesTheHeldGroups) {
  signIn();
  service->onGetStockGroupNames(names({{"Banks", true}}));
  service->onGetStockGroupMembers({{"Banks", {"BBCA"}}});
  const StockGroupMap held = service->stockGroups.entries();
  requests->offline = true;
  EXPECT_FALSE(service->saveGroups({{"Default", kBuiltIn}, {"Banks", {"BBCA", "BBRI"}}}));
  EXPECT_TRUE(requests->saves.empty());
  EXPECT_EQ(service->stockGroups.entries(), held);
}

// Names travel one byte per character: anything else would be stored under
// another name. New names never clash with a held group.
TEST_F(WatchlistServiceTest, GroupNamesAreLatin1AndNewOnesNeverClash) {
  EXPECT_TRUE(WatchlistService::isGroupNameAllowed(u"Caf\u00e9 \u00dcbersicht"_s));
  EXPECT_FALSE(WatchlistService::isGroupNameAllowed(u"Saham \u20ac"_s));  // the euro sign is not Latin-1
  EXPECT_FALSE(WatchlistService::isGroupNameAllowed(u"\u8cb7\u3044"_s));
  EXPECT_FALSE(WatchlistService::isGroupNameAllowed("  "));
  EXPECT_FALSE(WatchlistService::isGroupNameAllowed(""));
  EXPECT_FALSE(service->isNewGroupNameAllowed("Default"));
  EXPECT_TRUE(service->isNewGroupNameAllowed("Banks"));

  signIn();
  EXPECT_FALSE(service->saveGroups({{u"Saham \u20ac"_s, {"BBCA"}}}));
  EXPECT_TRUE(requests->saves.empty());
  EXPECT_EQ(service->stockGroups.entries(), (StockGroupMap{{"Default", kBuiltIn}}));
}

}  // namespace
}  // namespace tiller
