#pragma once
// What the "Break Order" and "Trailing Order" windows share: the embedded
// quote and the stock in view, the account, the Buy/Sell side, the lots with
// their Max buttons, the dates, the automatic order, the stock-balance
// dialog, the list panel, the cancel of a listed row, the PIN action, the
// focus and the keys. Each window adds its own fields and its request.
//
// Sending: the confirmation shows a snapshot of the order (account, stock,
// board, side and the window's own values) and Confirm sends exactly that
// snapshot, once the quote of its stock has arrived. The board follows the
// right-issue check, as the GTC window's does. Fewer than 1 lot, or a price
// of 0 or below, is refused before the confirmation opens. These requests
// have no time-out and no waiting dialog: the order channel's snack bar
// answers them. The list is asked for again after each send and cancel, so
// that the panel shows what was just done, and again once the connection is
// back when that list never came (askListOwed).

#include "screens/orders/order_frame/kept_order_controller.h"

#include <QString>

#include <functional>

namespace tiller {

// What every advanced order's confirmation shows and sends (the step is shown only, never sent).
using PendingAdvancedOrder = PendingKeptOrder;

class AdvancedOrderController : public KeptOrderController {
  Q_OBJECT
 public:
  // The in-window dialogs, built by the view (the controller has no widget code).
  struct DialogBuilders : KeptDialogs {
    std::function<WidgetDialog(const QString& orderId)> cancelConfirmation;
  };

  explicit AdvancedOrderController(QString tag);
  ~AdvancedOrderController() override;

  // --- life cycle (page registry)
  void onInit() override;
  void onReady() override;
  void onClose() override;
  bool keyboardHandler(const QKeyEvent& event) override;

  // --- what the view calls
  void onSwitchAccount(const LinkAccount& account) override;
  void onSwitchQuote(const QString& code) override;
  void requestSingleStockBalance();
  void setAutoOrder(bool on) override;
  // The BUY/SELL button: the checks, then the confirmation of a snapshot of the form.
  void showOrderConfirmationDialog();
  // The window's price (formPrice) and its lots must exceed zero.
  virtual bool validateOrder();
  // The Confirm of the confirmation: sends the snapshot, then asks for the list.
  void confirmOrder();
  // The cancel button of an Open row, and the Confirm of its confirmation.
  void showCancelDialog(const QString& orderId);
  void cancelListedOrder(const QString& orderId);

  // --- state the view follows
  DialogBuilders dialogBuilders;
  PendingAdvancedOrder pending;

 protected:
  KeptDialogs& keptDialogs() override { return dialogBuilders; }
  const PendingKeptOrder& pendingKept() const override { return pending; }
  // Takes the window's own values into its snapshot beside pending.
  virtual void takeSnapshot() = 0;
  // Sends the snapshot; the cancel of a listed row; both return whether they sent.
  virtual void sendSnapshot() = 0;
  virtual bool sendCancel(const QString& orderId) = 0;
  // settleListOn with the window's list in the order service.
  virtual void followList() = 0;

 private:
  void onPinValidated();
};

}  // namespace tiller
