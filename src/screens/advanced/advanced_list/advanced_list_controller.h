#pragma once
// What the "Break Order List" and "Trailing Order List" windows share: one
// account's list for a chosen status, asked for when a PIN is validated,
// narrowed here by board and exact stock code, with the cancel of an Open row.
//
// The service keeps only the last reply, whichever window asked for it, and
// a reply names its account but not the status it was asked with. Every new
// reply for the account shown is shown, whoever asked for it, so that an
// order placed or cancelled in another window shows here too. This window
// remembers the account and status of each of its requests still owed an
// answer: a reply answers the oldest of them for its account whose status
// holds every row of it. A reply that answers none of them comes from a
// window that asks for every status (the order windows), so its rows of the
// chosen status are shown. A reply to a request for another account, or to
// an earlier request for another status, is not shown. The rows the window
// took stay its own; a cancel goes out for the account of the rows shown.

#include "core/model/advanced_order_models.h"
#include "screens/advanced/advanced_list/list_filter_controller.h"

#include <QKeyEvent>

#include <algorithm>
#include <deque>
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

  // Connection down (or a layout switch): replies still owed may never come.
  void onInActive() override {
    owed_.clear();
    Base::onInActive();
  }

  void onClose() override {
    listSubscription.cancel();
    owed_.clear();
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
  bool isAwaitingReply() const { return !owed_.empty(); }

  // Asks for the list of the selected account and status; nothing without a PIN.
  void sendList() override {
    if (!this->orderService || this->orderService->getPin().isEmpty()) return;
    requestedAccount_ = accountId();
    requestedStatus_ = statusIndex();
    owed_.push_back({requestedAccount_, requestedStatus_});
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
    const std::vector<Row> rows = m.list.value_or(std::vector<Row>{});
    auto holdsAll = [&rows](int status) {
      return std::all_of(rows.begin(), rows.end(),
                         [status](const Row& r) { return AdvancedListFilter::admits(status, r.status); });
    };
    // Replies come in the order of their requests: the ones owed before the
    // request answered here were lost.
    int askedStatus = AdvancedListFilter::All;
    const auto answered = std::find_if(owed_.begin(), owed_.end(), [&](const Asked& a) {
      return a.account == m.accountId && holdsAll(a.status);
    });
    if (answered != owed_.end()) {
      askedStatus = answered->status;
      owed_.erase(owed_.begin(), answered + 1);
    }
    if (m.accountId != requestedAccount_) return;
    if (askedStatus != AdvancedListFilter::All && askedStatus != requestedStatus_) return;
    std::vector<Row> kept;
    for (const Row& r : rows)
      if (AdvancedListFilter::admits(requestedStatus_, r.status)) kept.push_back(r);
    this->showRows(std::move(kept));
  }

  void closeOldestDialog() {
    const auto& open = this->dialogViews.entries();
    if (open.empty()) return;
    this->closeWidgetDialogId(open.front().first);
  }

  struct Asked {
    QString account;
    int status = AdvancedListFilter::All;
  };

  QString requestedAccount_;
  int requestedStatus_ = AdvancedListFilter::All;
  // This window's requests not answered yet, oldest first.
  std::deque<Asked> owed_;
};

}  // namespace tiller
