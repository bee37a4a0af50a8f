#pragma once
// What the "Break Order List" and "Trailing Order List" windows share: one
// account's list for a chosen status, asked for when a PIN is validated,
// narrowed here by board and exact stock code, with the cancel of an Open row.
//
// The service keeps only the last reply, whichever window asked for it. This
// window remembers the account and status of its own request and takes a
// reply only while that request is outstanding and only for that account;
// the rows it took stay its own, so another window's list for another
// account or status never shows here (a reply holding a row of another
// status answers someone else's request, and the window waits on). A cancel
// goes out for the account of the rows shown.

#include <QWidget>  // before focus_node.h, which needs it complete

#include "core/base/global_variables.h"
#include "core/base/rx.h"
#include "core/model/advanced_order_models.h"
#include "core/model/login_order.h"
#include "core/service/auth_service.h"
#include "core/service/order_service.h"
#include "core/text/string_formatters.h"
#include "ui/inputs/focus_node.h"
#include "ui/inputs/text_controller.h"
#include "ui/window/app_widget_controller.h"

#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace tiller {

template <class RowT>
class AdvancedListController : public AppWidgetController {
 public:
  using Row = RowT;
  using Model = RowList<Row>;

  explicit AdvancedListController(QString tag) : AppWidgetController(std::move(tag)) {
    authService = AuthService::find();
    orderService = OrderService::find();
  }

  // --- life cycle (page registry)
  void onInit() override {
    if (authService) selectedAccount = authService->selectedAccount();
    sourceList = sourceRx();
    if (Rx<Model>* s = sourceList) {
      QPointer<AppWidgetController> self(this);
      listSubscription = s->listen([this, self](const Model& m) {
        if (self) takeReply(m);
      });
    }
    filterDatasHOrderList(stockFilter());
    AppWidgetController::onInit();
  }

  void onActive() override {
    pinSubscription.cancel();
    QPointer<AppWidgetController> self(this);
    if (authService) pinSubscription = authService->pinActionHandler([this, self] {
      if (self) sendList();
    });
    checkFocus();
    AppWidgetController::onActive();
  }

  void onClose() override {
    pinSubscription.cancel();
    listSubscription.cancel();
    AppWidgetController::onClose();
  }

  // The id a cancel names: the order id, or a GTC order's id.
  static QString rowId(const Row& r) {
    if constexpr (requires { r.gtcId; })
      return r.gtcId;
    else
      return r.orderId;
  }

  QString accountId() const { return selectedAccount().accountId.value_or(QString()); }
  // The account and status of this window's last request.
  const QString& requestedAccount() const { return requestedAccount_; }
  int requestedStatus() const { return requestedStatus_; }
  bool isAwaitingReply() const { return awaiting_; }

  // Asks for the list of the selected account and status; nothing without a PIN.
  void sendList() {
    if (!orderService || orderService->getPin().isEmpty()) return;
    requestedAccount_ = accountId();
    requestedStatus_ = statusIndex();
    awaiting_ = true;
    request(requestedAccount_, requestedStatus_);
  }
  // The refresh icon.
  void refresh() { sendList(); }

  // filteredRows from the rows of the last reply taken: exact stock code (the
  // argument, else stockFilter), and the board unless it is "ALL".
  void filterDatasHOrderList(const QString& stockCode) {
    const QString code = !stockCode.isEmpty() ? stockCode : stockFilter();
    const QString board = StringFormatters::formatAllBoardInttoBoard(boardFilter());
    const bool anyBoard = board == QLatin1String("ALL");
    std::vector<Row> out;
    for (const Row& r : shownRows_) {
      if (!code.isEmpty() && r.stockCode != code) continue;
      if (!anyBoard && r.board != board) continue;
      if (!keepRow(r)) continue;
      out.push_back(r);
    }
    filteredRows.set(std::move(out));
  }

  void changeStatus(int index) {
    if (index == statusIndex()) return;
    statusIndex = index;
    sendList();
  }

  void changeBoard(int code) {
    if (code == boardFilter()) return;
    boardFilter = code;
    filterDatasHOrderList(stockFilter());
  }

  void changeStockCode(const QString& code) {
    if (code != stockFilter()) {
      stockFilter = code;
      // An empty code takes the filter away: filter from all rows.
      filterDatasHOrderList(code);
    }
    QPointer<AppWidgetController> self(this);
    QTimer::singleShot(0, this, [this, self] {
      if (self) stockSearchController.selectAll();
    });
  }

  void onSwitchAccount(const LinkAccount& account) {
    if (account.accountId == selectedAccount().accountId) return;
    selectedAccount = account;
    sendList();
  }

  // The cancel button of an Open row: the confirmation over the window.
  void showDialogCancel(const Row& row) {
    if (!cancelDialogBuilder) return;
    cancelRow = row;
    cancelDialogId = showWidgetDialog(cancelDialogBuilder(row));
  }
  // The confirmation's Confirm: for the account the rows were asked for.
  // Returns whether it sent (a row without an id is refused).
  bool cancelOrder(const Row& row) {
    if (!cancelDialogId.isEmpty()) closeWidgetDialogId(cancelDialogId);
    cancelDialogId.clear();
    cancelRow.reset();
    return cancel(requestedAccount_, rowId(row));
  }

  void focusAction() override {
    if (focusPinBox() && isFocus() && authService && !authService->isPinValid()) pinFocus.requestFocus();
    AppWidgetController::focusAction();
  }

  bool keyboardHandler(const QKeyEvent& event) override {
    if (event.type() != QEvent::KeyPress || !isWidgetDialogOpen()) return false;
    if (event.key() == Qt::Key_Escape) {
      closeOldestDialog();
      return true;
    }
    // Enter reaches the dialog's focused button; other keys do nothing.
    return event.key() != Qt::Key_Return && event.key() != Qt::Key_Enter;
  }

  // --- state the view follows
  AuthService* authService = nullptr;
  OrderService* orderService = nullptr;
  FocusNode pinFocus;
  Rx<LinkAccount> selectedAccount;
  Rx<Model>* sourceList = nullptr;
  Rx<std::vector<Row>> filteredRows;
  Rx<QString> stockFilter;
  TextController stockSearchController;
  Rx<int> boardFilter{GlobalVariables::allgtc};
  Rx<int> statusIndex{AdvancedListFilter::All};
  Subscription pinSubscription, listSubscription;
  // The cancel confirmation of a row, built by the view.
  std::function<WidgetDialog(const Row&)> cancelDialogBuilder;
  QString cancelDialogId;
  // The row whose cancel is being confirmed.
  std::optional<Row> cancelRow;

 protected:
  // What each window gives: its list in the service, its request and cancel.
  virtual Rx<Model>* sourceRx() const = 0;
  virtual void request(const QString& accountId, int status) = 0;
  virtual bool cancel(const QString& accountId, const QString& orderId) = 0;
  // Whether the PIN box takes the keyboard when the window gains the focus.
  virtual bool focusPinBox() const { return false; }
  // A further client filter of the window's own.
  virtual bool keepRow(const Row&) const { return true; }

 private:

  void takeReply(const Model& m) {
    if (!awaiting_ || m.accountId != requestedAccount_) return;
    if (m.list && std::any_of(m.list->begin(), m.list->end(), [this](const Row& r) {
          return !AdvancedListFilter::admits(requestedStatus_, r.status);
        }))
      return;
    awaiting_ = false;
    shownRows_ = m.list.value_or(std::vector<Row>{});
    filterDatasHOrderList(stockFilter());
  }

  void closeOldestDialog() {
    const auto& open = dialogViews.entries();
    if (open.empty()) return;
    closeWidgetDialogId(open.front().first);
  }

  std::vector<Row> shownRows_;
  QString requestedAccount_;
  int requestedStatus_ = AdvancedListFilter::All;
  bool awaiting_ = false;
};

}  // namespace tiller
