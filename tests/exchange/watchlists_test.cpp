// How the exchange applies a watchlist save to a user's stored groups.
#include "exchange/watchlists.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

namespace tiller::exchange {
namespace {

using Group = Watchlists::Group;
using Groups = std::vector<Group>;

// A save is a merge by group name: groups not mentioned in it stay as they are, and known ones
// keep their place. A group is removed only by sending it without codes.
TEST(ExchangeWatchlists, SaveStoresGroupsWithCodesDropsEmptyOnesAndMovesTheDefault) {
  const Groups stored{{"Banks", true, {"BBCA"}}, {"Mining", false, {"ADRO"}}, {"Telco", false, {"TLKM"}}};
  struct Case {
    const char* what;
    Groups sent;
    Groups after;
  };
  // A rename has no form of its own. It is sent as the new name with the codes plus the old name
  // empty, so the group moves to the end. The default moves only when a stored group is flagged:
  // the blank name below is flagged and changes nothing.
  const Case cases[] = {
      {"codes change in place", {{"Mining", false, {"PTBA", "ADRO"}}},
       {{"Banks", true, {"BBCA"}}, {"Mining", false, {"PTBA", "ADRO"}}, {"Telco", false, {"TLKM"}}}},
      {"a new group comes last", {{"Retail", false, {"ACES"}}},
       {{"Banks", true, {"BBCA"}}, {"Mining", false, {"ADRO"}}, {"Telco", false, {"TLKM"}}, {"Retail", false, {"ACES"}}}},
      {"a group sent empty is dropped", {{"Mining", false, {}}},
       {{"Banks", true, {"BBCA"}}, {"Telco", false, {"TLKM"}}}},
      {"a rename", {{"Tambang", false, {"ADRO"}}, {"Mining", false, {}}},
       {{"Banks", true, {"BBCA"}}, {"Telco", false, {"TLKM"}}, {"Tambang", false, {"ADRO"}}}},
      {"the flagged group becomes the only default", {{"Banks", false, {"BBCA"}}, {"Telco", true, {"TLKM"}}},
       {{"Banks", false, {"BBCA"}}, {"Mining", false, {"ADRO"}}, {"Telco", true, {"TLKM"}}}},
      {"with none flagged the default stays", {{"Banks", false, {"BBRI"}}},
       {{"Banks", true, {"BBRI"}}, {"Mining", false, {"ADRO"}}, {"Telco", false, {"TLKM"}}}},
      {"a dropped default leaves none", {{"Banks", false, {}}},
       {{"Mining", false, {"ADRO"}}, {"Telco", false, {"TLKM"}}}},
      {"a blank name is not stored", {{" ", true, {"BBCA"}}, {"", false, {"BBRI"}}}, stored},
      {"a repeated name takes the later codes", {{"Telco", false, {"EXCL"}}, {"Telco", false, {"ISAT"}}},
       {{"Banks", true, {"BBCA"}}, {"Mining", false, {"ADRO"}}, {"Telco", false, {"ISAT"}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A save changes the list in place, so each case starts from its own copy.
    Groups groups = stored;
    Watchlists::save(groups, c.sent);
    EXPECT_EQ(groups, c.after);
  }
}

}  // namespace
}  // namespace tiller::exchange
