// The "Stock Sector" window: industries in the order of their first sector
// with stocks, sectors of one industry together, sectors and industries
// without stocks left out; a store that cannot be read keeps the tables in
// memory; the window opens on the exchange's master data with no request.
#include "core/store/local_storage.h"
#include "core/store/local_store_service.h"
#include "screens/market/stock_sector/stock_sector_main.h"
#include "shell/pages/cus_nav_route.h"
#include "support/screen_fixture.h"
#include "ui/controls/small_controls.h"

#include <gtest/gtest.h>

namespace tiller::test {
namespace {

SectorModel sector(qint64 id, const char* name, std::optional<QString> industry) {
  SectorModel s;
  s.sectorId = id;
  s.sectorName = QString(name);
  s.industryName = industry;
  return s;
}

StockModel stock(const char* code, std::optional<qint64> sectorId) {
  StockModel s;
  s.code = QString(code);
  s.sectorId = sectorId;
  return s;
}

class StockSectorScreen : public ScreenFixture {
 protected:
  ScopedPageFactory page{StockSectorController::kPage, PageFactory::of<StockSectorController, StockSectorMain>()};
};

TEST(StockSectorGrouping, IndustriesFollowTheirFirstSectorWithStocks) {
  StockSectorController c("Stock Sector.Primary");
  c.sectorItems.set({sector(1, "Banks", "Finance"), sector(2, "Coal", "Energy"), sector(3, "Empty", "Health"),
                     sector(4, "Insurance", "Finance"), sector(5, "Nameless", std::nullopt)});
  c.stockItems.set({stock("BBCA", 1), stock("ADRO", 2), stock("NOSE", std::nullopt), stock("BBRI", 1),
                    stock("LIFE", 4), stock("ODD", 5)});
  c.stocksBySector = c.stockBySectorID();
  c.sectorsByIndustry = c.groupSectorsByIndustry();
  QStringList industries;
  for (const auto& [name, sectors] : c.sectorsByIndustry) {
    QStringList ids;
    for (const SectorModel& s : sectors) ids << QString::number(*s.sectorId);
    industries << name + ":" + ids.join(",");
  }
  // Finance's two sectors together at the first one's place; Health has no
  // stocks; a sector without an industry name goes under "".
  EXPECT_EQ(industries, (QStringList{"Finance:1,4", "Energy:2", ":5"}));
  ASSERT_NE(c.stocksBySector.find(1), nullptr);
  EXPECT_EQ(c.stocksBySector.find(1)->size(), 2u);
  EXPECT_EQ(StockSectorMain::industrySubtitle(3, 2), "3 Stocks / Sub Category 2");
}

TEST_F(StockSectorScreen, OpensOnTheStoredTablesAndAFailedReadKeepsThem) {
  const auto before = heldKeys();
  ASSERT_TRUE(LocalStorage::sectorListDB && !LocalStorage::sectorListDB->isEmpty());
  const QString tag = openPage(StockSectorController::kPage);
  ASSERT_FALSE(tag.isEmpty());
  auto* v = qobject_cast<StockSectorMain*>(terminal->pageView(tag));
  ASSERT_NE(v, nullptr);
  auto* c = v->controller();
  EXPECT_FALSE(v->industryCards().empty());
  EXPECT_EQ(v->industryCards().size(), c->sectorsByIndustry.size());
  for (ExpansionCard* card : v->industryCards()) EXPECT_FALSE(card->isExpanded());
  closePage(tag);
  EXPECT_EQ(heldKeys(), before);

  // The stored sector table goes: the next window keeps the table in memory.
  const ListSectorModel held = *LocalStorage::sectorListDB;
  LocalStorage::localStore->removeEntry(QString::fromLatin1(StoreKey::SectorList));
  const QString again = openPage(StockSectorController::kPage);
  ASSERT_FALSE(again.isEmpty());
  ASSERT_TRUE(LocalStorage::sectorListDB);
  EXPECT_EQ(*LocalStorage::sectorListDB, held);
  auto* c2 = qobject_cast<StockSectorMain*>(terminal->pageView(again))->controller();
  EXPECT_FALSE(c2->sectorsByIndustry.empty());
  closePage(again);
}

}  // namespace
}  // namespace tiller::test
