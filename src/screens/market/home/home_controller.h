#pragma once
// The controller of "Home", the start page of the single-page layout (it has
// no menu entry): the default indices as cards, the stocks of the watchlist
// group "Default" as cards with BUY and SELL, and a stock ranking of its own
// in tiles.
//
// While active it holds "ID.<index>" of the default indices and
// "QT.<code>.RG" of every code of "Default"; the cards show the same group
// that is bound (the built-in codes until the server's groups arrive). The
// embedded ranking is a CtrlStockRanking registered under stockRankingTag();
// Home forwards its activation and removes it from the registry when it
// closes, so a later Home starts a fresh one.

#include "core/base/rx.h"
#include "core/model/market_models.h"
#include "core/model/parameter_window.h"
#include "market/live_holds.h"
#include "ui/window/app_widget_controller.h"

#include <functional>
#include <memory>
#include <vector>

namespace tiller {

class CtrlStockRanking;
class HandleStreamDataController;
class WatchlistService;

class HomeController : public AppWidgetController {
  Q_OBJECT
 public:
  inline static const QString kPage = QStringLiteral("Home");
  inline static const QString kBoard = QStringLiteral("RG");
  // The tag prefix of the embedded ranking; no window is named so.
  inline static const QString kRankingPrefix = QStringLiteral("HomeStockRanking");

  explicit HomeController(QString tag);
  ~HomeController() override;

  HandleStreamDataController* streamData = nullptr;
  WatchlistService* watchlist = nullptr;
  std::vector<QString> indexCodeList;
  RxList<QuoteModel> watchlistQuotes;
  // The codes of the group "Default": what is bound and shown.
  std::vector<QString> defaultCodes;
  std::shared_ptr<CtrlStockRanking> stockRankingController;
  // Opens a menu entry by name with arguments: the main window's menu unless replaced.
  std::function<void(const QString& name, const WindowArguments& arguments)> clickMenu;

  QString stockRankingTag() const { return kRankingPrefix + QLatin1Char('.') + tag; }

  void onInit() override;
  void onActive() override;
  void onInActive() override;
  void onClose() override;

  void loadIndexList();
  void onTapWidgetStock(const QuoteModel& quote);
  // transaction: 0 BUY, 1 SELL.
  void onTapOrderStock(const QuoteModel& quote, int transaction);
  void onTapWidgetIndex(const QString& indexCode);
  void onShowAllIndex();
  void onShowAllWatchlist();
  void onShowAllRanking();

  // The index cards: every index quote of the store, in its order.
  std::vector<IndexQuoteModel> indexQuotes() const;
  bool isActive() const { return active_; }
  QStringList heldKeys() const;

 private:
  void open(const QString& name, const WindowArguments& arguments);
  void requestDataQuote(bool bind);
  void onServerDataStockUpdated();
  void onQuoteDataUpdate();
  QStringList groupCodes() const;
  LiveHolds quoteHolds_, indexHolds_;
  bool active_ = false;
  Subscription groupSub_, quoteSub_;
};

}  // namespace tiller
