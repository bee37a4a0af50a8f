#pragma once
// The controller of the "Stock Sector" window: the listed stocks by industry
// and sector, from the stock and sector tables of the local store. No
// request, no live data; the grouping is made once, when the window opens.
//
// Industries come in the order of their first sector that has stocks; a
// sector no stock names, and an industry without such sectors, are left out.

#include "core/base/ordered_map.h"
#include "core/base/rx.h"
#include "core/model/parameter_window.h"
#include "core/model/sector_model.h"
#include "core/model/stock_model.h"
#include "ui/window/app_widget_controller.h"

#include <functional>
#include <vector>

namespace tiller {

class StockSectorController : public AppWidgetController {
  Q_OBJECT
 public:
  inline static const QString kPage = QStringLiteral("Stock Sector");

  explicit StockSectorController(QString tag);

  RxList<SectorModel> sectorItems;
  OrderedMap<QString, std::vector<SectorModel>> sectorsByIndustry;
  RxList<StockModel> stockItems;
  OrderedMap<qint64, std::vector<StockModel>> stocksBySector;
  QString notationDialogId;
  std::function<void(const QString& name, const WindowArguments& arguments)> clickMenu;

  void onInit() override;
  bool keyboardHandler(const QKeyEvent& event) override;

  OrderedMap<qint64, std::vector<StockModel>> stockBySectorID() const;
  OrderedMap<QString, std::vector<SectorModel>> groupSectorsByIndustry() const;
  void showNotationInfoDialog(const QString& code);
  // Opens a new "Quote" window on the stock.
  void onDoubleTapStockCode(const QString& code);
};

}  // namespace tiller
