#pragma once
// What the advanced and historical list windows share: one linked account's
// list, asked for when a PIN is validated (sendList), whose rows the window
// took are narrowed here by board and exact stock code into filteredRows.
// Filters never ask the server for anything; the account does.

#include <QWidget>  // before focus_node.h, which needs it complete

#include "core/base/global_variables.h"
#include "core/base/rx.h"
#include "core/model/login_order.h"
#include "core/service/auth_service.h"
#include "core/service/order_service.h"
#include "core/text/string_formatters.h"
#include "ui/inputs/focus_node.h"
#include "ui/inputs/text_controller.h"
#include "ui/window/app_widget_controller.h"

#include <QPointer>
#include <QTimer>

#include <functional>
#include <vector>

namespace tiller {

template <class RowT>
class ListFilterController : public AppWidgetController {
 public:
  using Row = RowT;
  // Opens or closes the board chip's list; set by the view.
  struct SelectorHandle {
    std::function<bool()> isOpen;
    std::function<void(bool open)> setOpen;
  };

  explicit ListFilterController(QString tag) : AppWidgetController(std::move(tag)) {
    authService = AuthService::find();
    orderService = OrderService::find();
  }

  void onClose() override {
    pinSubscription.cancel();
    AppWidgetController::onClose();
  }

  QString accountId() const { return selectedAccount().accountId.value_or(QString()); }

  // Asks for the list of the selected account; nothing without a PIN.
  virtual void sendList() = 0;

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
    filtered(out);
    filteredRows.set(std::move(out));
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

  // The window's lists (board chip, drop-downs) report opening and closing.
  void setDropdownOpen(bool open) { dropdownOpen = open; }

  // Ctrl+B: the board chip's list opens, or closes, unless a dialog or
  // another list is open. Returns whether it acted (the key is consumed).
  bool toggleBoardList() {
    if (isWidgetDialogOpen() || dropdownOpen) return false;
    if (boardSelectorKey.setOpen) boardSelectorKey.setOpen(!(boardSelectorKey.isOpen && boardSelectorKey.isOpen()));
    return true;
  }

  void focusAction() override {
    if (focusPinBox() && isFocus() && authService && !authService->isPinValid()) pinFocus.requestFocus();
    AppWidgetController::focusAction();
  }

  // --- state the view follows
  AuthService* authService = nullptr;
  OrderService* orderService = nullptr;
  FocusNode pinFocus;
  Rx<LinkAccount> selectedAccount;
  Rx<std::vector<Row>> filteredRows;
  Rx<QString> stockFilter;
  TextController stockSearchController;
  Rx<int> boardFilter{GlobalVariables::allgtc};
  SelectorHandle boardSelectorKey;
  bool dropdownOpen = false;
  Subscription pinSubscription;

 protected:
  // sendList at once when a PIN is validated already, and for every new PIN.
  void registerPinAction() {
    pinSubscription.cancel();
    QPointer<AppWidgetController> self(this);
    if (authService) pinSubscription = authService->pinActionHandler([this, self] {
      if (self) sendList();
    });
  }
  // The rows of a reply the window takes as its own; the filters apply.
  void showRows(std::vector<Row> rows) {
    shownRows_ = std::move(rows);
    filterDatasHOrderList(stockFilter());
  }
  // Called with the rows about to be shown, before filteredRows announces them.
  virtual void filtered(const std::vector<Row>&) {}
  // Whether the PIN box takes the keyboard when the window gains the focus.
  virtual bool focusPinBox() const { return false; }
  // A further client filter of the window's own.
  virtual bool keepRow(const Row&) const { return true; }

 private:
  std::vector<Row> shownRows_;
};

}  // namespace tiller
