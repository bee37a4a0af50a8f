#pragma once
// The view of "Home" and its stock card:
//   WatchlistWidget   one watchlist stock: code and change, name, the "Last",
//                     "Low" and "High" tiles, four figures, BUY and SELL
//   HomeScreen        one scrolling column: the index cards, the watchlist
//                     cards, and the embedded stock ranking (its bar and its
//                     body, as the Stock Ranking window draws them)

#include "core/model/market_models.h"
#include "screens/market/home/home_controller.h"
#include "ui/window/app_widget_view.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

class QHBoxLayout;

namespace tiller {

class AppGenerateButton;
class CardIndex;
class StockRankingBar;
class StockRankingBody;

class WatchlistWidget : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWidth = 240, kHeight = 206;
  WatchlistWidget(const QuoteModel& quote, std::function<void(const QuoteModel&)> onBuy,
                  std::function<void(const QuoteModel&)> onSell, std::function<void(const QuoteModel&)> onOpen,
                  QWidget* parent = nullptr);
  void setQuote(const QuoteModel& quote);
  const QuoteModel& quote() const { return q_; }
  AppGenerateButton* buyButton() const { return buy_; }
  AppGenerateButton* sellButton() const { return sell_; }
  // The three tiles and the four figures as (label, text), in order.
  std::vector<std::pair<QString, QString>> values() const;
  // The code, the tiles' and the figures' numbers as the card last drew
  // them: shrunk to fit, cut with an ellipsis only below the smallest size.
  const std::vector<QString>& shownTexts() const { return shown_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  QuoteModel q_;
  QString name_;
  std::function<void(const QuoteModel&)> onOpen_;
  AppGenerateButton* buy_;
  AppGenerateButton* sell_;
  std::vector<QString> shown_;
};

class HomeScreen : public AppWidgetViewOf<HomeController> {
  Q_OBJECT
 public:
  using AppWidgetViewOf::AppWidgetViewOf;

  const std::vector<CardIndex*>& indexCards() const { return indexCards_; }
  const std::vector<WatchlistWidget*>& watchlistCards() const { return stockCards_; }
  StockRankingBar* rankingBar() const { return rankingBar_; }
  StockRankingBody* rankingBody() const { return rankingBody_; }

 protected:
  bool useAppBar() const override;
  QWidget* body() override;

 private:
  QWidget* titleShowMore(const QString& title, std::function<void()> onShowAll);
  void refreshIndices();
  void refreshStocks();
  QPointer<QWidget> indexRow_, stockRow_;
  std::vector<CardIndex*> indexCards_;
  std::vector<WatchlistWidget*> stockCards_;
  StockRankingBar* rankingBar_ = nullptr;
  StockRankingBody* rankingBody_ = nullptr;
  SubscriptionBag subs_;
};

}  // namespace tiller
