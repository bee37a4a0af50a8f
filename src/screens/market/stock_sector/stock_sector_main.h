#pragma once
// The view of the "Stock Sector" window: one collapsed card per industry,
// its sector cards inside, and a tile per stock of each sector (a double
// click opens its quote; the information button its notation dialog).

#include "screens/market/stock_sector/stock_sector_controller.h"
#include "ui/window/app_widget_view.h"

#include <functional>

namespace tiller {

class ExpansionCard;

class StockSectorTile : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kHeight = 46;
  StockSectorTile(StockModel stock, QString sectorName, std::function<void()> onDoubleTap,
                  std::function<void()> onInfo, QWidget* parent = nullptr);
  const StockModel& stock() const { return stock_; }
  bool hasInfo() const;
  QRect infoRect() const;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  StockModel stock_;
  QString sectorName_;
  std::function<void()> onDoubleTap_, onInfo_;
};

class StockSectorMain : public AppWidgetViewOf<StockSectorController> {
  Q_OBJECT
 public:
  bool showTitle() const override { return true; }
  using AppWidgetViewOf::AppWidgetViewOf;
  // The industry cards, in order.
  const std::vector<ExpansionCard*>& industryCards() const { return industries_; }
  // The text under an industry's name: "<N> Stocks / Sub Category <M>".
  static QString industrySubtitle(int stocks, int sectors);

 protected:
  QWidget* body() override;

 private:
  std::vector<ExpansionCard*> industries_;
};

}  // namespace tiller
