#pragma once
// What the controllers of the order windows (Order, GTC Order, Break Order,
// Trailing Order) share: the embedded quote that follows the form's stock and
// the account in view, the PIN listener, the record of the data the window
// uses, the in-window dialogs by id, the deferred focus, the search key and
// the Max buttons. Each window keeps its own form, checks and sending.

#include "core/base/enums.h"
#include "core/base/rx.h"
#include "core/model/account_models.h"
#include "core/model/login_order.h"
#include "core/model/market_models.h"
#include "ui/window/app_widget_controller.h"

#include <functional>
#include <memory>

class QKeyEvent;

namespace tiller {

class AuthService;
class CtrlQuote;
class FocusNode;
class OrderService;
class TextController;

class OrderFrameController : public AppWidgetController {
  Q_OBJECT
 public:
  ~OrderFrameController() override;

  // The embedded quote follows the window's activation.
  void onActive() override;
  void onInActive() override;

  // --- the embedded quote, under quoteTag(), following the form's stock
  QString quoteTag() const;
  QString accountId() const;
  QString stockCode() const;
  QString board() const;
  const QuoteModel& currentQuote() const;
  CtrlQuote* quoteController() const { return quote_.get(); }

  AuthService* authService = nullptr;
  OrderService* orderService = nullptr;
  Rx<LinkAccount> selectedAccount;
  QuoteModel lastQuote;
  Rx<int> tabIndex{0};
  Rx<bool> isSearchOpen{false};
  Rx<bool> isListExpanded{false};
  QString confirmDialogId;
  QString notationDialogId;
  // Raised with the quote's new stock (the view shows it).
  Signal<> quoteChanged;

 protected:
  explicit OrderFrameController(QString tag);

  // The text of a number field as a number: separators dropped, 0 when it does not parse.
  static qint64 fieldValue(const QString& text);
  static bool isEnter(const QKeyEvent& e);
  bool hasValidPin() const;

  // Makes the embedded quote (on its own last stock) and registers it; its
  // callbacks reach the window while it lives. Taps left empty keep the
  // quote's own handling.
  void openQuote(std::function<void(const QuoteModel&)> onUpdate, std::function<void(qint64)> onBidTap = {},
                 std::function<void(qint64)> onOfferTap = {});
  // action runs, while the window lives, whenever a PIN is validated.
  void listenPin(std::function<void()> action);
  // The order service's record of the account and stock the window uses.
  void recordDataUsed();
  // The close every order window makes: the record, the quote, the terms flag, the PIN listener.
  void closeFrame();

  QString openDialog(const std::function<WidgetDialog()>& builder);
  void closeDialogId(QString& id);
  // After this turn, while the window still has the focus: withPin when a
  // PIN is valid, else the PIN field.
  void focusSoon(std::function<void()> withPin, FocusNode& pinNode);
  // The search key (`): opens or closes the title bar's search and focuses it.
  bool toggleSearch(const QKeyEvent& event, TextController& search, FocusNode& searchNode);
  // "Max Cash" / "Max Limit" on price (buy when buy, else the sell count) and
  // "Max Stock Balance": the lots go into lots, a warning when below one.
  void fillMaxCashLimit(MaxTypeEnum type, bool buy, qint64 price, TextController& lots);
  void fillMaxStockBalance(TextController& lots);

  // Shared with the registry: the views built on it outlive its registration by a turn.
  std::shared_ptr<CtrlQuote> quote_;

 private:
  Subscription pinListener_;
};

}  // namespace tiller
