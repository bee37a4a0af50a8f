#pragma once
// The controller of the "Stock Ranking" window: the stocks the server ranks
// as most active, top gainers or top losers ("Top Active" 1, "Top Gainer" 8,
// "Top Losser" 6), in the server's order, with their live quotes on the
// regular board, as a table or as tiles.
//
// Home embeds one of its own (in tile mode) with the title-bar part and the
// body of the Stock Ranking window: an owner creates it with a tag of its
// own, registers it, forwards its activation and deactivation and removes it
// when it closes.
//
// The ranking of a type comes from StockRankingDataService, which hands
// every reply of a type to every window that listens for the type. A request
// (at each activation and type switch) clears the rows; the reply fills
// them and the window holds the "QT.<code>.RG" key of every ranked code
// while it is active. A new ranking releases the keys of the codes it no
// longer holds, and deactivation releases them all.

#include "core/base/rx.h"
#include "core/model/market_models.h"
#include "core/model/parameter_window.h"
#include "market/live_holds.h"
#include "ui/window/app_widget_controller.h"

#include <QString>

#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace tiller {

class HandleStreamDataController;
class StockRankingDataService;

class CtrlStockRanking : public AppWidgetController {
  Q_OBJECT
 public:
  inline static const QString kPage = QStringLiteral("Stock Ranking");
  inline static const QString kBoard = QStringLiteral("RG");
  enum RankingType { TopActive = 1, TopLoser = 6, TopGainer = 8 };
  // The selector's segments, in order.
  inline static const std::vector<std::pair<int, QString>> rankingTypes{
      {TopActive, QStringLiteral("Top Active")},
      {TopGainer, QStringLiteral("Top Gainer")},
      {TopLoser, QStringLiteral("Top Losser")}};

  explicit CtrlStockRanking(QString tag);
  ~CtrlStockRanking() override;

  StockRankingDataService* rankingService = nullptr;
  HandleStreamDataController* streamData = nullptr;
  // The ranked codes shown, in the server's order.
  RxList<ArrayStockRankingModel> rankingRows;
  Rx<int> rankingType{TopActive};
  Rx<bool> isTileMode{false};
  // The last regular-board quote seen of each ranked code (the table keeps
  // showing it when the store has let the quote go).
  std::map<QString, QuoteModel> quoteCache;
  Subscription rankingSubscription;
  // Opens a menu entry by name with arguments: the main window's menu unless replaced.
  std::function<void(const QString& name, const WindowArguments& arguments)> clickMenu;

  void onActive() override;
  void onInActive() override;
  void onClose() override;

  void requestData();
  void switchTab();
  void retrieveData(const std::vector<ArrayStockRankingModel>& rows);
  void unbindStockRanking();
  // A segment of the selector: another type is requested; the same does nothing.
  void onSelectType(int type);
  // Opens a new "Quote" window on the code.
  void onDoubleTapStockCode(const QString& code);

  // The table's quote of a code: the store's on the regular board (kept in
  // the cache), else the cached one, else an empty quote.
  QuoteModel getQuoteModel(const QString& code);
  // The tiles' quotes, one per row: the store's first quote of the code on
  // any board, or an empty one; the row's code either way.
  std::vector<QuoteModel> listQuoteData() const;

  bool isActive() const { return active_; }
  // The real-time keys this window holds now, sorted.
  QStringList heldKeys() const { return holds_.keys(); }

 private:
  LiveHolds holds_;
  bool active_ = false;
};

}  // namespace tiller
