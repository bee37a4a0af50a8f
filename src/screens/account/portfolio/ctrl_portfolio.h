#pragma once
// The "Portfolio" window: the holdings and cash of one linked account as
// the broker values them, with a quick sell of the chosen positions.
//
// Every figure is the server's: the window shows the last reply for the
// account it shows (a reply for another account is dropped) and does no
// arithmetic on it but the lot count. It asks again on "Reload", on a pull
// of the page and whenever a PIN is validated anew; one restartable
// time-out waits for each request.
//
// Quick sell: the chosen rows go to a confirmation that asks the regular
// board's quote of each code while it is open and releases it after. What
// it shows is what is sent, for the account it names: one day order per
// row on the regular board at the best bid, a sell of the row's lots or,
// for a negative balance, a buy back. A row with no best bid is skipped and
// named.

#include <QWidget>  // before focus_node.h, which needs it complete

#include "core/base/rx.h"
#include "core/base/state_utils.h"
#include "core/model/account_records.h"
#include "core/model/login_order.h"
#include "core/model/parameter_window.h"
#include "market/live_holds.h"
#include "order/window_handlers.h"
#include "ui/inputs/focus_node.h"
#include "ui/window/app_widget_controller.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class QTimer;

namespace tiller {

class AuthService;
class HandleStreamDataController;

class Ctrlportfolio : public AppWidgetController, public PortfolioWindow {
  Q_OBJECT
 public:
  inline static const QString kPage = QStringLiteral("Portfolio");
  inline static const QString kOrderPage = QStringLiteral("Order");
  inline static const QString kRequestFailed = QStringLiteral("Request Failed");
  inline static const QString kNegativeBalance =
      QStringLiteral("Your balance is negative. If you quick sell this stock code, it will be buy back.");
  inline static const QString kUnderOneLot =
      QStringLiteral("Your balance is under 1 lot. This stock code can't be quick sold.");
  inline static const QString kNothingChosen = QStringLiteral("You don't have selected StockCode to sell");
  // The warning's title as each layout words it.
  inline static const QString kQuickSellWide = QStringLiteral("Qucik Sell");
  inline static const QString kQuickSellNarrow = QStringLiteral("Quick Sell");
  inline static const QString kNoBidSkipped = QStringLiteral("No best bid on the regular board, not sent: ");
  inline static const QString kRegularBoard = QStringLiteral("RG");

  // One position of the open confirmation and what it would send now.
  struct QuickSellLine {
    QString stockCode;
    qint64 lots = 0;                // with the balance's sign
    bool buyBack = false;           // a negative balance is bought back
    std::optional<qint64> bid;      // the regular board's best bid; none: skipped
  };
  // What the confirmation was opened for.
  struct QuickSell {
    LinkAccount account;
    std::vector<ArrayPortfolio> rows;
  };

  explicit Ctrlportfolio(QString tag);
  ~Ctrlportfolio() override;

  // --- life cycle (page registry)
  void onInit() override;
  void onInActive() override;
  void onClose() override;
  void focusAction() override;
  bool keyboardHandler(const QKeyEvent& event) override;

  // --- replies (order channel)
  void onReqPortfolioSuccess(const PortfolioModel& reply) override;
  void onReqPortfolioFailed(const QString& message) override;

  // --- what the view calls
  QString accountId() const;
  void reqPortfolio();
  void onSwitchAccount(const LinkAccount& account);
  // The check box of the row at index in the positions.
  void handleChangeTapBox(int index);
  void selectAllStockCode(bool value);
  // The "Quick Sell" button of the wide or the narrow layout.
  void onQuickSell(bool wideLayout);
  // The confirmation's "Quick Sell" (and Enter): the orders, then the close.
  void processQuickSellOrders();
  void closeQuickSell();
  // The information icon.
  void showInformation();
  // "Buy" and "Sell" of a row's code menu: the "Order" window with the row.
  void onTapBuy(const ArrayPortfolio& row);
  void onTapSell(const ArrayPortfolio& row);

  // --- what the view shows
  const std::vector<ArrayPortfolio>& rows() const;
  bool isChecked(int index) const;
  // Lots of a share count at the current lot size, truncated toward zero.
  static qint64 lotsOf(qint64 shares, int lotSize);
  qint64 lotsOf(const ArrayPortfolio& row) const;
  static bool isKnownStock(const QString& code);
  // The regular board's best bid of a code in the live quotes; none while
  // there is no quote or it has no bid.
  std::optional<qint64> regularBid(const QString& code) const;
  const QuickSell& quickSell() const { return quickSell_; }
  std::vector<QuickSellLine> quickSellLines() const;
  bool isQuickSellOpen() const { return isWidgetDialogIdOpen(quickSellDialogId); }
  QStringList quickSellHeldKeys() const { return holds_.keys(); }

  AuthService* authService = nullptr;
  HandleStreamDataController* streamData = nullptr;
  Rx<StateUtils> loadState;
  Rx<bool> isPortfolioExpanded{true};
  Rx<bool> isSettlementExpanded{true};
  Rx<PortfolioModel> portfolio;
  Rx<LinkAccount> selectedAccount;
  FocusNode pinFocus;
  Subscription pinListener;
  // Index of a row in portfolio.list -> its check box; no entry: cleared.
  RxMap<int, bool> checkedRows;
  // The rows chosen for the quick sell, in the order they were chosen.
  RxList<ArrayPortfolio> quickSellRows;
  Rx<bool> isSelectAll{false};
  QString quickSellDialogId;
  QString informationDialogId;

  // The in-window dialogs, built by the view; without one a dialog still
  // opens, with no content (headless).
  std::function<WidgetDialog()> quickSellDialog;
  std::function<WidgetDialog()> informationDialog;
  // Opens a menu entry with arguments: the main window's menu unless replaced.
  std::function<void(const QString& name, const WindowArguments& arguments)> clickMenu;

 private:
  void onRequestTimeout();
  void clearSelection();
  void endQuickSell();
  void openOrder(const ArrayPortfolio& row, bool buy);

  QTimer* requestTimer_ = nullptr;
  QuickSell quickSell_;
  LiveHolds holds_;
  Subscription checkedListener_;
  Subscription dialogListener_;
};

}  // namespace tiller
