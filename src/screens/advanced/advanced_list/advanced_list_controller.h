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

#include "core/model/advanced_order_models.h"
#include "screens/advanced/advanced_list/list_filter_controller.h"

#include <QKeyEvent>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace tiller {

template <class RowT>
class AdvancedListController : public ListFilterController<RowT> {
  using Base = ListFilterController<RowT>;

 public:
  using Row = RowT;
  using Model = RowList<Row>;
  using Base::accountId;
  using Base::filterDatasHOrderList;
  using Base::stockFilter;

  explicit AdvancedListController(QString tag) : Base(std::move(tag)) {}

  // --- life cycle (page registry)
  void onInit() override {
    if (this->authService) this->selectedAccount = this->authService->selectedAccount();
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

  // The break and trailing lists ask again whenever the window is activated.
  void onActive() override {
    this->registerPinAction();
    this->checkFocus();
    AppWidgetController::onActive();
  }

  void onClose() override {
    listSubscription.cancel();
    Base::onClose();
  }

  // The id a cancel names: the order id, or a GTC order's id.
  static QString rowId(const Row& r) {
    if constexpr (requires { r.gtcId; })
      return r.gtcId;
    else
      return r.orderId;
  }

  // The account and status of this window's last request.
  const QString& requestedAccount() const { return requestedAccount_; }
  int requestedStatus() const { return requestedStatus_; }
  bool isAwaitingReply() const { return awaiting_; }

  // Asks for the list of the selected account and status; nothing without a PIN.
  void sendList() override {
    if (!this->orderService || this->orderService->getPin().isEmpty()) return;
    requestedAccount_ = accountId();
    requestedStatus_ = statusIndex();
    awaiting_ = true;
    request(requestedAccount_, requestedStatus_);
  }
  // The refresh icon.
  void refresh() { sendList(); }

  void changeStatus(int index) {
    if (index == statusIndex()) return;
    statusIndex = index;
    sendList();
  }

  // The cancel button of an Open row: the confirmation over the window.
  void showDialogCancel(const Row& row) {
    if (!cancelDialogBuilder) return;
    cancelRow = row;
    cancelDialogId = this->showWidgetDialog(cancelDialogBuilder(row));
  }
  // The confirmation's Confirm: for the account the rows were asked for.
  // Returns whether it sent (a row without an id is refused).
  bool cancelOrder(const Row& row) {
    if (!cancelDialogId.isEmpty()) this->closeWidgetDialogId(cancelDialogId);
    cancelDialogId.clear();
    cancelRow.reset();
    return cancel(requestedAccount_, rowId(row));
  }

  bool keyboardHandler(const QKeyEvent& event) override {
    if (event.type() != QEvent::KeyPress || !this->isWidgetDialogOpen()) return false;
    if (event.key() == Qt::Key_Escape) {
      closeOldestDialog();
      return true;
    }
    // Enter reaches the dialog's focused button; other keys do nothing.
    return event.key() != Qt::Key_Return && event.key() != Qt::Key_Enter;
  }

  // --- state the view follows
  Rx<Model>* sourceList = nullptr;
  Rx<int> statusIndex{AdvancedListFilter::All};
  Subscription listSubscription;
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

 private:
  void takeReply(const Model& m) {
    if (!awaiting_ || m.accountId != requestedAccount_) return;
    if (m.list && std::any_of(m.list->begin(), m.list->end(), [this](const Row& r) {
          return !AdvancedListFilter::admits(requestedStatus_, r.status);
        }))
      return;
    awaiting_ = false;
    this->showRows(m.list.value_or(std::vector<Row>{}));
  }

  void closeOldestDialog() {
    const auto& open = this->dialogViews.entries();
    if (open.empty()) return;
    this->closeWidgetDialogId(open.front().first);
  }

  QString requestedAccount_;
  int requestedStatus_ = AdvancedListFilter::All;
  bool awaiting_ = false;
};

}  // namespace tiller
