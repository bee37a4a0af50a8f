/*
 * Checks the stored preferences and the saved login record, first as plain JSON conversions, then
 * through LocalStorage. The model tests compare toJson byte for byte and give fromJson one altered
 * member at a time. The SavedLoginTest cases use the fixture: startRun opens a store in a
 * temporary folder and loads from it, and a further initDb loads again from the same open store.
 * What was loaded sits in static members of LocalStorage and GlobalVariables, so values carry over
 * within a test until something resets them.
 */
#include "core/store/ordered_json.h"
#include "core/store/user_preferences_model.h"
#include "core/store/store_fixture.h"

#include "support/qt_print.h"

#include <gtest/gtest.h>

using namespace tiller;
using namespace Qt::StringLiterals;
using tiller::test::StoreFixture;

namespace {

// A record that reads without error, used as the base for single changes. Flags are stored as 0 or
// 1 and the menu as one comma-joined string. The height is the integer 900 on purpose: it is
// written back as 900.0.
const char* kFull =
    R"({"isSidebarModeGrid":1,"isDarkTheme":0,"isUseCustomHost":1,"customHost":"srv:8088","windowsWidth":1500.5,)"
    R"("windowsHeight":900,"lastStock":"BBRI","lastBoard":"RG","lastAccountId":"A1","mainMenu":"Order,Portfolio"})";

// kFull with one member replaced (or removed when value is nullptr).
json::Json fullWith(const char* key, const char* value) {
  // Both texts are dereferenced unchecked, so they must be valid JSON. The value is JSON text, not
  // a plain string: 800 gives a number, and a string needs its own quotes inside.
  json::Json m = *json::parseObject(kFull);
  if (value)
    m[key] = *json::parse(value);
  else
    m.erase(key);
  return m;
}

}  // namespace

TEST(UserPreferencesModel, DefaultsAndExactLayout) {
  // Must come before the model is constructed, because a default model takes its customHost from
  // here.
  currentHost() = u"primary.example:8088"_s;
  const UserPreferencesModel p;
  EXPECT_FALSE(p.isSidebarModeGrid);
  EXPECT_TRUE(p.isDarkTheme);
  EXPECT_FALSE(p.isUseCustomHost);
  EXPECT_EQ(p.customHost, "primary.example:8088");
  EXPECT_EQ(p.windowsWidth, 1280);
  EXPECT_EQ(p.windowsHeight, 720);
  EXPECT_TRUE(p.mainMenu.isEmpty());
  EXPECT_EQ(json::write(p.toJson()),
            QByteArray(R"({"isSidebarModeGrid":0,"isDarkTheme":1,"isUseCustomHost":0,)"
                       R"("customHost":"primary.example:8088","windowsWidth":1280.0,"windowsHeight":720.0,)"
                       R"("lastStock":"","lastBoard":"","lastAccountId":"","mainMenu":""})"));
  // This is a plain TEST without the fixture's TearDown, so it clears the global state itself.
  GlobalVariables::reset();

  auto full = UserPreferencesModel::fromJson(*json::parseObject(kFull));
  ASSERT_TRUE(full);
  EXPECT_EQ(json::write(full->toJson()),
            QByteArray(R"({"isSidebarModeGrid":1,"isDarkTheme":0,"isUseCustomHost":1,"customHost":"srv:8088",)"
                       R"("windowsWidth":1500.5,"windowsHeight":900.0,"lastStock":"BBRI","lastBoard":"RG",)"
                       R"("lastAccountId":"A1","mainMenu":"Order,Portfolio"})"));
}

TEST(UserPreferencesModel, ReadingRules) {
  struct Case {
    const char* key;
    const char* value;  // nullptr: member removed
    bool readable;
    std::function<bool(const UserPreferencesModel&)> check;
  };
  // A flag is true only for the number 1: true, "1", 2 and a missing member all read as false, so
  // a record without isDarkTheme is light although a default model is dark. A missing or empty
  // mainMenu gives a list holding one empty string, not an empty list. A missing window size falls
  // back to 1280 or 720, but a size of the wrong type refuses the whole record, as does a missing
  // customHost, lastStock or lastAccountId.
  const Case cases[] = {
      {"isDarkTheme", "0", true, [](auto& p) { return !p.isDarkTheme; }},
      {"isDarkTheme", "1", true, [](auto& p) { return p.isDarkTheme; }},
      {"isDarkTheme", "true", true, [](auto& p) { return !p.isDarkTheme; }},
      {"isDarkTheme", "\"1\"", true, [](auto& p) { return !p.isDarkTheme; }},
      {"isDarkTheme", "2", true, [](auto& p) { return !p.isDarkTheme; }},
      {"isDarkTheme", nullptr, true, [](auto& p) { return !p.isDarkTheme; }},
      {"isSidebarModeGrid", nullptr, true, [](auto& p) { return !p.isSidebarModeGrid; }},
      {"mainMenu", "\"Order,Portfolio\"", true,
       [](auto& p) { return p.mainMenu == QStringList{"Order", "Portfolio"}; }},
      {"mainMenu", "\"\"", true, [](auto& p) { return p.mainMenu == QStringList{""}; }},
      {"mainMenu", nullptr, true, [](auto& p) { return p.mainMenu == QStringList{""}; }},
      {"mainMenu", "[\"Order\"]", false, nullptr},
      {"windowsWidth", nullptr, true, [](auto& p) { return p.windowsWidth == 1280; }},
      {"windowsHeight", nullptr, true, [](auto& p) { return p.windowsHeight == 720; }},
      {"windowsWidth", "800", true, [](auto& p) { return p.windowsWidth == 800; }},
      {"windowsWidth", "\"800\"", false, nullptr},
      {"customHost", nullptr, false, nullptr},
      {"customHost", "null", false, nullptr},
      {"customHost", "5", false, nullptr},
      {"lastStock", nullptr, false, nullptr},
      {"lastBoard", "1", false, nullptr},
      {"lastAccountId", nullptr, false, nullptr},
  };
  for (const auto& c : cases) {
    auto p = UserPreferencesModel::fromJson(fullWith(c.key, c.value));
    // This has to stop the test on a mismatch: rows marked unreadable carry an empty check, and
    // calling an empty std::function throws.
    ASSERT_EQ(p.has_value(), c.readable) << c.key << " = " << (c.value ? c.value : "(none)");
    if (p) {
      EXPECT_TRUE(c.check(*p)) << c.key << " = " << (c.value ? c.value : "(none)");
    }
  }
}

TEST(SaveIdModel, AllMembersAlwaysWrittenAndTypesChecked) {
  // Unset members are written as null instead of being left out, so the layout is the same for an
  // empty record and a full one.
  EXPECT_EQ(json::write(SaveIdModel{}.toJson()),
            QByteArray(R"({"isSave":null,"loginId":null,"lastChange":null,"withPinTo":null,"pinTime":null,)"
                       R"("loginIdsetTO":null,"tnc2Agree":null,"isPrimaryConfigIP":null})"));
  // The members are filled by position, so reordering them in the model changes the meaning of
  // this line. The lastChange value needs more than 32 bits.
  const SaveIdModel full{true, u"alice"_s, 1714600000000, false, 10, u"alice"_s, true, false};
  EXPECT_EQ(json::write(full.toJson()),
            QByteArray(R"({"isSave":true,"loginId":"alice","lastChange":1714600000000,"withPinTo":false,)"
                       R"("pinTime":10,"loginIdsetTO":"alice","tnc2Agree":true,"isPrimaryConfigIP":false})"));
  EXPECT_EQ(SaveIdModel::fromJson(full.toJson()), full);
  EXPECT_EQ(SaveIdModel::fromJson(json::Json::object()), SaveIdModel{});

  // One wrong member refuses the whole record. Flags here must be real booleans, so 1 and 0 fail,
  // unlike the preferences, which store numbers.
  const char* wrongTypes[] = {
      R"({"isSave":1})",      R"({"loginId":5})",      R"({"lastChange":"1"})",   R"({"lastChange":1.5})",
      R"({"withPinTo":"y"})", R"({"pinTime":true})",   R"({"loginIdsetTO":[]})", R"({"tnc2Agree":0})",
      R"({"isPrimaryConfigIP":{}})",
  };
  for (const char* text : wrongTypes) EXPECT_FALSE(SaveIdModel::fromJson(*json::parseObject(text))) << text;
}

class SavedLoginTest : public StoreFixture {};

TEST_F(SavedLoginTest, StartUpTakesTheRecordOrKeepsTheStartValues) {
  startRun();
  // With no record in the store the start values stay: 60 minutes, and both flags on.
  EXPECT_EQ(GlobalVariables::selectedTimeoutPIN(), 60);
  EXPECT_TRUE(GlobalVariables::globalTNC2Aggre());
  EXPECT_TRUE(LocalStorage::savedWithPinTo);

  // A record with every member absent: the documented fallbacks.
  LocalStorage::localStore->writeDB(StoreKey::IdSaved, SaveIdModel{}.toJson());
  LocalStorage::initDb();
  // An empty record is not the same as no record: the timeout becomes 30 instead of 60 and the
  // agreement flag turns false.
  EXPECT_EQ(GlobalVariables::selectedTimeoutPIN(), 30);
  EXPECT_FALSE(GlobalVariables::globalTNC2Aggre());
  EXPECT_TRUE(LocalStorage::savedWithPinTo);
  EXPECT_FALSE(LocalStorage::savedIsSave);
  EXPECT_EQ(LocalStorage::savedLastChange, 0);
  EXPECT_EQ(LocalStorage::savedLoginIdsetTO, QString());

  LocalStorage::localStore->writeDB(StoreKey::IdSaved,
                                    SaveIdModel{true, u"bob"_s, 7, false, 10, u"Bob"_s, true, true}.toJson());
  LocalStorage::initDb();
  // The two names differ in letter case, bob and Bob, so mixing up loginId and loginIdsetTO would
  // show.
  EXPECT_EQ(LocalStorage::savedLoginId, "bob");
  EXPECT_TRUE(LocalStorage::savedIsSave);
  EXPECT_EQ(LocalStorage::savedLastChange, 7);
  EXPECT_FALSE(LocalStorage::savedWithPinTo);
  EXPECT_EQ(GlobalVariables::selectedTimeoutPIN(), 10);
  EXPECT_EQ(LocalStorage::savedLoginIdsetTO, "Bob");
  EXPECT_TRUE(GlobalVariables::globalTNC2Aggre());

  // A record of the wrong shape counts as absent.
  GlobalVariables::reset();
  // write takes finished text and so gets round the model's types; that is how a string can end up
  // in pinTime.
  LocalStorage::localStore->write(StoreKey::IdSaved, uR"({"pinTime":"ten"})"_s);
  LocalStorage::initDb();
  EXPECT_FALSE(LocalStorage::idSavedDB);
  // The reset above replaced the 10 of the previous record, so 60 shows that the unreadable record
  // changed nothing.
  EXPECT_EQ(GlobalVariables::selectedTimeoutPIN(), 60);
}

TEST_F(SavedLoginTest, LoginRemembersOrForgetsButKeepsTheLastChange) {
  startRun();
  // The last member of the saved record follows this preference: true here, false in the next
  // test, which leaves it alone.
  LocalStorage::userPreferencesDB.isUseCustomHost = true;
  LocalStorage::saveLoginOnSend(u"alice"_s, true, 1000);
  auto r = LocalStorage::readIdSaved();
  ASSERT_TRUE(r);
  EXPECT_EQ(*r, (SaveIdModel{true, u"alice"_s, 1000, true, 60, QString(), true, true}));

  LocalStorage::saveLoginOnSend(u"alice"_s, false, 2000);
  r = LocalStorage::readIdSaved();
  EXPECT_EQ(r->isSave, false);
  // Comparing an optional with a value fails when it is unset, so the id has to be stored as an
  // empty string, not as null.
  EXPECT_EQ(r->loginId, QString());
  // Forgetting does not move the time: the 2000 passed in is dropped and 1000 from the remembered
  // login stays.
  EXPECT_EQ(r->lastChange, 1000);
  EXPECT_EQ(LocalStorage::savedLoginId, QString());
  EXPECT_FALSE(LocalStorage::savedIsSave);
}

TEST_F(SavedLoginTest, PinTimeoutResetsOnlyForAnotherUser) {
  startRun();
  LocalStorage::savedWithPinTo = false;
  GlobalVariables::selectedTimeoutPIN.set(10);
  LocalStorage::savePinTimeoutSetting(u"Alice"_s);
  EXPECT_EQ(LocalStorage::readIdSaved()->pinTime, 10);
  EXPECT_EQ(LocalStorage::readIdSaved()->withPinTo, false);
  EXPECT_EQ(LocalStorage::readIdSaved()->loginIdsetTO, "Alice");

  // The same user in another letter case keeps the choice.
  EXPECT_FALSE(LocalStorage::resetPinTimeoutForLogin(u" alice "_s));
  EXPECT_EQ(GlobalVariables::selectedTimeoutPIN(), 10);
  EXPECT_FALSE(LocalStorage::savedWithPinTo);

  // Another user starts from 30 minutes, switched on.
  EXPECT_TRUE(LocalStorage::resetPinTimeoutForLogin(u"carol"_s));
  EXPECT_EQ(GlobalVariables::selectedTimeoutPIN(), 30);
  EXPECT_TRUE(LocalStorage::savedWithPinTo);
  // The reset reaches the store too, under the new user's name, and not just the values in memory.
  auto r = LocalStorage::readIdSaved();
  EXPECT_EQ(r->pinTime, 30);
  EXPECT_EQ(r->withPinTo, true);
  EXPECT_EQ(r->loginIdsetTO, "carol");
  EXPECT_FALSE(r->isPrimaryConfigIP);
}
