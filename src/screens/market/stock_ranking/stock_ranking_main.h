#pragma once
// The view of the "Stock Ranking" window, in parts that Home reuses over a
// controller of its own:
//   StockRankingBar   the title-bar part: the ranking-type segments and the
//                     table / tiles switch
//   StockRankingBody  the ranked stocks as a table or as a list of tiles,
//                     following the rows, the mode and the store's quotes
//   StockTile         one tile: code, marks, name and change chip over five
//                     value cards ("Last", "Low", "High", "Vol", "Freq")

#include "core/model/market_models.h"
#include "core/model/stock_model.h"
#include "screens/market/stock_ranking/ctrl_stock_ranking.h"
#include "ui/window/app_widget_view.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace tiller {

class AppGenerateButton;
class HorizontalTableWidget;
class IconView;
class ReusableSegmentedControl;

class StockRankingBar : public QWidget {
  Q_OBJECT
 public:
  explicit StockRankingBar(CtrlStockRanking& controller, QWidget* parent = nullptr);
  ReusableSegmentedControl* segments() const { return segments_; }
  AppGenerateButton* modeButton() const { return mode_; }
  IconView* modeIcon() const { return modeIcon_; }

 private:
  QPointer<CtrlStockRanking> c_;
  ReusableSegmentedControl* segments_;
  AppGenerateButton* mode_;
  IconView* modeIcon_;
  SubscriptionBag subs_;
};

class StockTile : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kHeight = 78;
  explicit StockTile(std::function<void(const QString& code)> onTap, QWidget* parent = nullptr);

  void setQuote(const QuoteModel& quote);
  const QuoteModel& quote() const { return quote_; }
  const StockModel& stock() const { return stock_; }
  // The five value cards as (label, text), in order.
  std::vector<std::pair<QString, QString>> values() const;
  QSize sizeHint() const override { return QSize(340, kHeight); }

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void enterEvent(QEnterEvent*) override;
  void leaveEvent(QEvent*) override;

 private:
  std::function<void(const QString&)> onTap_;
  QuoteModel quote_;
  StockModel stock_;
  bool hovered_ = false;
};

class StockRankingBody : public QWidget {
  Q_OBJECT
 public:
  explicit StockRankingBody(CtrlStockRanking& controller, QWidget* parent = nullptr);
  ~StockRankingBody() override;

  HorizontalTableWidget* table() const { return table_; }
  QScrollArea* tileList() const { return tileScroll_; }
  const std::vector<StockTile*>& tiles() const { return tiles_; }
  bool showsTiles() const;

 private:
  void refreshRows();
  void refreshQuotes();
  void refreshMode();

  QPointer<CtrlStockRanking> c_;
  QStackedWidget* stack_;
  HorizontalTableWidget* table_;
  QScrollArea* tileScroll_;
  QVBoxLayout* tileColumn_;
  std::vector<StockTile*> tiles_;
  std::vector<QString> codes_;
  SubscriptionBag subs_;
};

class StockRankingMain : public AppWidgetViewOf<CtrlStockRanking> {
  Q_OBJECT
 public:
  using AppWidgetViewOf::AppWidgetViewOf;

  StockRankingBar* rankingBar() const { return bar_; }
  StockRankingBody* rankingBody() const { return body_; }

 protected:
  QWidget* appBar() override;
  QWidget* body() override;

 private:
  StockRankingBar* bar_ = nullptr;
  StockRankingBody* body_ = nullptr;
};

}  // namespace tiller
