// The holiday window against the exchange: the holidays of the master-data
// load in stored order, read again at each activation, and nothing held.
#include "core/base/service_registry.h"
#include "core/store/local_storage.h"
#include "core/store/local_store_service.h"
#include "exchange/master_data.h"
#include "harness/live_terminal.h"
#include "shell/desk/mdi_controller_wrapper.h"
#include "shell/holiday/holiday_screen.h"
#include "shell/pages/cus_nav_route.h"
#include "support/screen_fixture.h"

#include <gtest/gtest.h>

namespace tiller::test {
namespace {

using harness::LiveTerminal;

class HolidayPage : public ScreenFixture {
 protected:
  ScopedPageFactory holiday{"Holiday", PageFactory::of<HolidayController, HolidayScreen>()};

  HolidayList* list(const QString& tag) { return terminal->pageView(tag)->findChild<HolidayList*>("holidayList"); }
  HolidayController* controller(const QString& tag) {
    return dynamic_cast<HolidayController*>(findWindowController(tag));
  }
};

TEST_F(HolidayPage, ShowsTheExchangeHolidaysInStoredOrder) {
  const auto before = heldKeys();
  const QString tag = openPage("Holiday");
  ASSERT_FALSE(tag.isEmpty());
  HolidayList* l = list(tag);
  ASSERT_NE(l, nullptr);
  const auto& table = terminal->exchange().masterData().tables.holidays;
  ASSERT_TRUE(LiveTerminal::waitUntil([&] { return l->rows().size() == table.size(); }));
  EXPECT_EQ(l->rows()[0].weekday, "Wednesday");
  EXPECT_EQ(l->rows()[0].date, "2025/01/01");
  EXPECT_EQ(l->rows()[0].description, "Tahun Baru Masehi");
  for (size_t i = 0; i < table.size(); ++i) EXPECT_EQ(l->rows()[i].description, table[i].desc);  // past ones too
  ASSERT_TRUE(LocalStorage::holidaysDB.has_value());
  EXPECT_EQ(LocalStorage::holidaysDB->holidays->size(), table.size());
  closePage(tag);
  EXPECT_TRUE(holdsReturnTo(before));
}

TEST_F(HolidayPage, ReadsTheStoreAgainAtEveryActivation) {
  const QString tag = openPage("Holiday");
  HolidayList* l = list(tag);
  ASSERT_TRUE(LiveTerminal::waitUntil([&] { return !l->rows().empty(); }));

  // A later load saves another table: it shows at the next activation.
  LocalStorage::saveHoliday(ListHolidaysModel{std::vector<HolidaysModel>{{20250817, QStringLiteral("Kemerdekaan")},
                                                                           {20250101, std::nullopt}}});
  terminal->desk().inActiveAllWindows();
  terminal->desk().activeAllWindows();
  ASSERT_EQ(l->rows().size(), 2u);
  EXPECT_EQ(l->rows()[0].weekday, "Sunday");
  EXPECT_EQ(l->rows()[1].description, "-");

  // No table in the store: the list empties and the run's table is cleared.
  registry().find<LocalStoreService>()->removeEntry(QString::fromLatin1(StoreKey::Holidays));
  terminal->desk().inActiveAllWindows();
  terminal->desk().activeAllWindows();
  EXPECT_FALSE(LocalStorage::holidaysDB.has_value());
  EXPECT_EQ(controller(tag)->holidays.size(), 2u);  // nothing read: the list is not replaced
  closePage(tag);

  const QString again = openPage("Holiday");
  EXPECT_TRUE(list(again)->rows().empty());
  EXPECT_FALSE(LocalStorage::holidaysDB.has_value());
}

TEST(HolidayRows, AMissingDateIsTodayAndAMissingDescriptionADash) {
  const HolidayRow none = HolidayRow::of(HolidaysModel{});
  EXPECT_EQ(none.date, QDate::currentDate().toString("yyyy/MM/dd"));
  EXPECT_EQ(none.description, "-");
  EXPECT_EQ(HolidayRow::of(HolidaysModel{20260817, QStringLiteral("x")}).weekday, "Monday");
}

}  // namespace
}  // namespace tiller::test
