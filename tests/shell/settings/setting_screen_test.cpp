// The settings page signed in against the exchange: the switch and the
// choices of minutes, what each change stores under "idSaved", and the PIN
// validation that follows the choice.
#include "core/base/global_variables.h"
#include "core/base/service_registry.h"
#include "core/service/auth_service.h"
#include "core/store/local_storage.h"
#include "core/store/local_store_service.h"
#include "harness/live_terminal.h"
#include "shell/pages/cus_nav_route.h"
#include "shell/settings/setting_screen.h"
#include "support/screen_fixture.h"
#include "ui/controls/app_buttons.h"
#include "ui/controls/toggle_switch.h"
#include "ui/theme/global_style.h"
#include "ui/ui_events.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace tiller::test {
namespace {

using harness::LiveTerminal;

// These tests drive the settings page against a signed-in terminal and compare three things: what
// the page shows, the run's global values and the record in the store. Most of them set global
// state first, then call open(), which fills tag and view. The helpers that read the page use view
// unchecked, so open() must come before them, while stored() reads the store directly. Globals and
// store are shared, so each test sets the values it relies on, or clicks the switch into the state
// it needs.
class SettingsPage : public ScreenFixture {
 protected:
  ScopedPageFactory settings{"Settings", PageFactory::of<CtrlSetting, SettingScreen>()};
  SettingScreen* view = nullptr;
  QString tag;

  void open() {
    tag = openPage("Settings");
    ASSERT_FALSE(tag.isEmpty());
    view = qobject_cast<SettingScreen*>(terminal->pageView(tag));
    ASSERT_NE(view, nullptr);
  }
  QStringList shownChoices() const {
    QStringList out;
    // Hidden rows are still children of the page and findChildren would list them, so visibility
    // is asked first. isVisibleTo(view) leaves aside whether the page itself is on screen.
    if (!view->choiceRows()->isVisibleTo(view)) return out;
    for (QLabel* l : view->choiceRows()->findChildren<QLabel*>("choiceTitle")) out << l->text();
    return out;
  }
  // The boxes and listPINTO are matched by position: the box at index i stands for the minutes at
  // index i, so both must keep the same order. The first checked box wins, and -1 means that none
  // is checked.
  int checkedMinutes() const {
    for (size_t i = 0; i < view->choices().size(); ++i)
      if (view->choices()[i]->isChecked()) return GlobalVariables::listPINTO[i];
    return -1;
  }
  // The boxes are found by object name, so 10 looks for "choice10". The result is null when no box
  // has that name.
  AppCheckBox* choice(int minutes) const { return view->findChild<AppCheckBox*>(QStringLiteral("choice%1").arg(minutes)); }
  static std::optional<SaveIdModel> stored() { return LocalStorage::readIdSaved(); }
};

TEST_F(SettingsPage, TheSwitchShowsTheFourChoicesWithTheCurrentOneChecked) {
  LocalStorage::savedWithPinTo = false;
  GlobalVariables::selectedTimeoutPIN.set(30);
  open();
  EXPECT_FALSE(view->timeOutSwitch()->value());
  EXPECT_TRUE(shownChoices().isEmpty());
  EXPECT_TRUE(view->findChild<QLabel*>("settingsHeading")->isVisibleTo(view));
  EXPECT_EQ(view->findChild<QLabel*>("settingsHeading")->text(), "PIN time out (Minutes)");

  click(view->timeOutSwitch());
  EXPECT_TRUE(LocalStorage::savedWithPinTo);
  EXPECT_EQ(shownChoices(), (QStringList{"5 Minutes", "10 Minutes", "30 Minutes", "60 Minutes"}));
  EXPECT_EQ(checkedMinutes(), 30);
  closePage(tag);
}

// Switched from the status bar while the page stays open (the single-page
// layout keeps it): its texts must not keep the other theme's colour.
TEST_F(SettingsPage, ATextFollowsAThemeSwitchWhileThePageIsOpen) {
  // The theme is shared by the whole program, so the old value is kept here and put back at the
  // end of the test.
  const bool wasDark = AppTheme::isDark();
  AppTheme::setDark(true);
  GlobalVariables::selectedTimeoutPIN.set(30);
  LocalStorage::savedWithPinTo = true;
  open();
  // Several labels are named "choiceTitle"; findChild returns one of them, which stands for the
  // rest.
  auto colourOf = [this](const char* name) {
    return view->findChild<QLabel*>(name)->palette().color(QPalette::WindowText);
  };
  const QColor dark = GlobalStyle::themeColors().textPrimary;
  EXPECT_EQ(colourOf("settingsHeading"), dark);

  AppTheme::setDark(false);
  const QColor light = GlobalStyle::themeColors().textPrimary;
  // If both themes had the same text colour, the checks below would pass even for a label that
  // never changed.
  ASSERT_NE(light, dark);
  EXPECT_EQ(colourOf("settingsHeading"), light);
  EXPECT_EQ(colourOf("choiceTitle"), light);
  AppTheme::setDark(wasDark);
  closePage(tag);
}

TEST_F(SettingsPage, CheckingAChoiceStoresItForTheSignedInUserAndKeepsTheRest) {
  open();
  // The switch may already be on, and another click would then turn it off and hide the choices.
  if (!view->timeOutSwitch()->value()) click(view->timeOutSwitch());
  // Starts from the record if there is one, otherwise from one built from the run's values.
  SaveIdModel seeded = stored().value_or(LocalStorage::idSavedFromRun());
  seeded.lastChange = 1234567;
  seeded.loginId = "SOMEONE";
  seeded.isSave = true;
  seeded.tnc2Agree = false;
  // Written behind the open page's back: the seeded fields can only survive if the click merges
  // its change into the stored record.
  registry().find<LocalStoreService>()->writeDB(QString::fromLatin1(StoreKey::IdSaved), seeded.toJson());

  click(choice(10));
  EXPECT_EQ(GlobalVariables::selectedTimeoutPIN(), 10);
  EXPECT_EQ(checkedMinutes(), 10);
  const auto record = stored();
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(record->pinTime, 10);
  EXPECT_EQ(record->withPinTo, true);
  // The signed-in user goes into loginIdsetTO, while the seeded loginId "SOMEONE" stays as it was.
  EXPECT_EQ(record->loginIdsetTO, "ANDI");
  EXPECT_EQ(record->lastChange, 1234567);
  EXPECT_EQ(record->loginId, "SOMEONE");
  EXPECT_EQ(record->isSave, true);
  EXPECT_EQ(record->tnc2Agree, false);

  // The checked row tapped again stays checked and stores nothing.
  registry().find<LocalStoreService>()->removeEntry(QString::fromLatin1(StoreKey::IdSaved));
  click(choice(10));
  EXPECT_TRUE(choice(10)->isChecked());
  EXPECT_EQ(checkedMinutes(), 10);
  // The record was removed just before the click, so any write would show up here as a value.
  EXPECT_FALSE(stored().has_value());

  // Off: stored as off, the minutes kept.
  click(view->timeOutSwitch());
  EXPECT_FALSE(LocalStorage::savedWithPinTo);
  EXPECT_TRUE(shownChoices().isEmpty());
  ASSERT_TRUE(stored().has_value());
  EXPECT_EQ(stored()->withPinTo, false);
  // With the record gone, the 10 cannot come from the store; it comes from the minutes the run
  // still holds.
  EXPECT_EQ(stored()->pinTime, 10);
  closePage(tag);
}

TEST_F(SettingsPage, WithoutASavedRecordTheFirstChangeWritesACompleteOne) {
  registry().find<LocalStoreService>()->removeEntry(QString::fromLatin1(StoreKey::IdSaved));
  // With no record to merge into, these run values have to supply the fields that the click itself
  // does not set.
  LocalStorage::savedWithPinTo = true;
  LocalStorage::savedLoginId = "ANDI";
  LocalStorage::savedIsSave = true;
  LocalStorage::savedLastChange = 42;
  GlobalVariables::globalTNC2Aggre.set(true);
  open();
  click(choice(5));
  const auto record = stored();
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(record->isSave, true);
  EXPECT_EQ(record->loginId, "ANDI");
  EXPECT_EQ(record->lastChange, 42);
  EXPECT_EQ(record->withPinTo, true);
  // The 5 comes from the click, unlike the fields seeded above.
  EXPECT_EQ(record->pinTime, 5);
  EXPECT_EQ(record->loginIdsetTO, "ANDI");
  EXPECT_EQ(record->tnc2Agree, true);
  EXPECT_EQ(record->isPrimaryConfigIP, LocalStorage::userPreferencesDB.isUseCustomHost);
  closePage(tag);
}

TEST_F(SettingsPage, TheNextPinValidationFollowsTheSwitch) {
  open();
  // The PIN is read from the exchange's own account, so the validation matches whatever the
  // account holds.
  const QString pin = terminal->exchange().accounts().find("ANDI")->pin;
  if (view->timeOutSwitch()->value()) click(view->timeOutSwitch());
  terminal->auth().validatePin(std::nullopt, pin);
  ASSERT_TRUE(LiveTerminal::waitUntil([&] { return terminal->auth().isPinValid(); }));
  EXPECT_FALSE(terminal->auth().pinExpiryRunning());

  click(view->timeOutSwitch());
  terminal->auth().validatePin(std::nullopt, pin);
  // The PIN is already valid from the first validation, so waiting for isPinValid() would return
  // at once; the running expiry is what shows the second answer.
  ASSERT_TRUE(LiveTerminal::waitUntil([&] { return terminal->auth().pinExpiryRunning(); }));
  closePage(tag);
}

}  // namespace
}  // namespace tiller::test
