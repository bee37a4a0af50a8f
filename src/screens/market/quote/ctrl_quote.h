#pragma once
// The controller of the "Quote" window: one stock on one board, its live
// quote and, in four tabs, its order book, trade book, chart and broker
// summary. The order windows embed one of their own under a quote tag
// (quoteTagFor), drive its stock with changeQuote, forward their activation
// and take quote updates and double-clicked prices through the callbacks.
// Otherwise a double-clicked price opens the "Order" menu entry with it: a
// window on the desk, the page in the single-page layout.
//
// It holds the real-time keys of what is on screen while it is active: the
// quote and the current tab's stream. It keeps the set of keys it holds and
// releases exactly those on a stock switch, a tab switch, deactivation and
// close; a switch while inactive only changes what the next activation binds.

#include "core/base/rx.h"
#include "core/model/market_models.h"
#include "core/model/stock_model.h"
#include "market/live_holds.h"
#include "ui/inputs/focus_node.h"
#include "ui/inputs/text_controller.h"
#include "ui/window/app_widget_controller.h"

#include <QStringList>

#include <functional>

namespace tiller {

class CtrlQuote : public AppWidgetController {
  Q_OBJECT
 public:
  enum Tab { OrderBookTab = 0, TradeBookTab = 1, ChartTab = 2, BrokerSummaryTab = 3 };
  inline static const QString kPage = QStringLiteral("Quote");
  inline static const QString kDefaultBoard = QStringLiteral("RG");
  // The prefix of an embedded controller's tag; no page is named so.
  inline static const QString kEmbeddedPrefix = QStringLiteral("EmbeddedQuote");
  static QString quoteTagFor(const QString& ownerTag) { return kEmbeddedPrefix + QLatin1Char('.') + ownerTag; }

  explicit CtrlQuote(QString tag);
  ~CtrlQuote() override;

  Rx<QString> board{kDefaultBoard};
  Rx<QString> stockCode;
  Rx<QuoteModel> quote;
  Rx<OrderBookModel> orderBook;
  Rx<TradeBookModel> tradeBook;
  Rx<BrokerSummaryModel> brokerSummary;
  // Set by an owning order window: every accepted quote update.
  std::function<void(const QuoteModel&)> quoteUpdateCallback;
  // The tab the tab bar asks for; every change runs onSwitchTab.
  Rx<int> tabController{0};
  // The tab whose stream is bound.
  Rx<int> selectedTab{0};
  TextController searchController;
  Rx<bool> searchOpen{false};
  FocusNode searchFocus;
  inline static const QStringList tabTitles{QStringLiteral("Order Book"), QStringLiteral("Trade Book"),
                                            QStringLiteral("Chart"), QStringLiteral("Broker Summary")};
  Rx<qint64> dailyChartNumber{0};
  // Set by an owning order window: replace opening the order window.
  std::function<void(qint64 price)> bidTapCallback;
  std::function<void(qint64 price)> offerTapCallback;

  void onInit() override;
  void onClose() override;
  void onActive() override;
  void onInActive() override;
  void onArgumentUpdated() override;
  void focusAction() override;
  bool keyboardHandler(const QKeyEvent& event) override;

  void changeQuote(const QString& code, const QString& newBoard);
  void onSwitchTab(int index);
  void onDoubleTapBid(qint64 price);
  void onDoubleTapOffer(qint64 price);
  void showNotationInfoDialog();
  // The chart page reports another symbol: without its double quotes, and
  // only when it is a code of the master list, it becomes the stock on "RG".
  void onChartSymbol(const QString& symbol);

  bool isActive() const { return active_; }
  // The real-time keys this window holds now, sorted.
  QStringList heldKeys() const { return holds_.keys(); }
  // The master record of the shown stock (empty when the list lacks it).
  StockModel stockRecord() const;
  // The id of the open notation dialog, or empty.
  QString notationDialogId() const { return notationDialog_; }

  // The "Order" window's arguments for a double-click on a price.
  WindowArguments orderArguments(qint64 price, bool bidSide, bool ctrlHeld) const;

 private:
  void resolveStock();
  void writeBackArgument();
  void savePreferences();
  void startStoreListeners();
  void requestDataQuote(bool bind);
  void requestDataTab(bool bind);
  void openOrder(qint64 price, bool bidSide);
  ArrayStockCode item() const { return {stockCode(), board()}; }

  LiveHolds holds_;
  bool active_ = false;
  QString notationDialog_;
  Subscription quoteSub_, orderBookSub_, tradeBookSub_, brokerSummarySub_, tabSub_;
};

}  // namespace tiller
