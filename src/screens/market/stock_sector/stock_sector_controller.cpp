/*
 * Loads the stock and sector tables from the local store when the window opens and groups them
 * into two ordered maps, stocks by sector ID and sectors by industry name, from which the view
 * builds its cards. The stock map must be filled first, because the sector grouping drops a sector
 * that has no entry in it. The tiles call back here: a double click goes on to the main window's
 * menu, and the information button opens a dialog whose ID is kept for Escape.
 */
#include "screens/market/stock_sector/stock_sector_controller.h"

#include "core/store/local_storage.h"
#include "screens/common/stock_notation_dialog.h"
#include "shell/main/main_controller.h"
#include "shell/menu/menu_group_data.h"

#include <QKeyEvent>

namespace tiller {

StockSectorController::StockSectorController(QString tag) : AppWidgetController(std::move(tag)) {
  // The main controller is looked up at each click, so a click without one does nothing.
  clickMenu = [](const QString& name, const WindowArguments& arguments) {
    if (auto* main = MainController::find(); main && main->menuGroupData) main->menuGroupData->clickMenu(name, arguments);
  };
}

void StockSectorController::onInit() {
  // A failed read keeps the tables held in memory.
  LocalStorage::reloadSectorList();
  LocalStorage::reloadStockList();
  if (LocalStorage::stockListDB) {
    stockItems.set(LocalStorage::stockListDB->listStocks());
    stocksBySector = stockBySectorID();
  }
  if (LocalStorage::sectorListDB) {
    sectorItems.set(LocalStorage::sectorListDB->listSector());
    sectorsByIndustry = groupSectorsByIndustry();
  }
  AppWidgetController::onInit();
}

OrderedMap<qint64, std::vector<StockModel>> StockSectorController::stockBySectorID() const {
  OrderedMap<qint64, std::vector<StockModel>> out;
  for (const StockModel& s : stockItems) {
    // A stock without a sector ID has no group and is skipped. The pointer from find refers to the
    // list inside the map, so push_back extends it in place.
    if (!s.sectorId) continue;
    if (auto* list = out.find(*s.sectorId)) list->push_back(s);
    else out.insert(*s.sectorId, {s});
  }
  return out;
}

OrderedMap<QString, std::vector<SectorModel>> StockSectorController::groupSectorsByIndustry() const {
  OrderedMap<QString, std::vector<SectorModel>> out;
  for (const SectorModel& s : sectorItems) {
    if (!s.sectorId || !stocksBySector.contains(*s.sectorId)) continue;
    const QString industry = s.industryName.value_or(QString());
    if (auto* list = out.find(industry)) list->push_back(s);
    else out.insert(industry, {s});
  }
  return out;
}

void StockSectorController::showNotationInfoDialog(const QString& code) {
  const StockModel stock = LocalStorage::stockListDB ? LocalStorage::stockListDB->getStock(code) : StockModel{};
  QPointer<StockSectorController> self(this);
  notationDialogId = showWidgetDialog(StockNotationInfoDialog::inWindow(stock, [self](const QString& id) {
    if (self) self->closeWidgetDialogId(id);
  }));
}

void StockSectorController::onDoubleTapStockCode(const QString& code) {
  if (clickMenu) clickMenu(QStringLiteral("Quote"), WindowArguments{{QStringLiteral("stockCode"), code}});
}

bool StockSectorController::keyboardHandler(const QKeyEvent& event) {
  if (event.type() != QEvent::KeyPress || event.key() != Qt::Key_Escape) return false;
  // An unhandled Escape returns false, leaving the key to others.
  if (notationDialogId.isEmpty() || !isWidgetDialogIdOpen(notationDialogId)) return false;
  closeWidgetDialogId(notationDialogId);
  notationDialogId.clear();
  return true;
}

}  // namespace tiller
