#pragma once
// What the "Historical Order List" and "Historical Trade List" windows share:
// one account's rows over a From/To range of days, narrowed by board and
// stock, with the totals of the rows shown (summaryvalue), the date pickers
// and their keys (Ctrl+F, Ctrl+T, Ctrl+B, Ctrl+backquote).
//
// The service keeps only the last reply of each list, whichever window asked.
// This window remembers the accounts of the requests it still owes a reply
// (owed_, in the order sent, as the server answers them) and shows a reply
// only when it answers its latest request: a late reply for the previous
// account or range, or another window's reply for another account, never
// shows here. The rows it took stay its own; shownAccount() is theirs.

#include "core/model/advanced_order_models.h"
#include "screens/advanced/advanced_list/list_filter_controller.h"

#include <QDate>
#include <QKeyEvent>

#include <algorithm>
#include <deque>
#include <functional>
#include <vector>

namespace tiller {

template <class RowT, class TotalsT>
class HistoricalListController : public ListFilterController<RowT> {
  using Base = ListFilterController<RowT>;

 public:
  using Row = RowT;
  using Totals = TotalsT;
  using Model = RowList<Row>;

  static QString dateText(QDate d) { return d.toString(QStringLiteral("yyyy/MM/dd")); }
  static QDate parseDate(const QString& slashed) { return QDate::fromString(slashed, QStringLiteral("yyyy/MM/dd")); }
  // "2026/12/01" -> 20261201; 0 when it is no number.
  static qint64 dateNumber(const QString& slashed) {
    return QString(slashed).remove(QLatin1Char('/')).toLongLong();
  }

  HistoricalListController(QString tag, QString fromPickerTitle)
      : Base(std::move(tag)), fromPickerTitle(std::move(fromPickerTitle)) {}

  void onInit() override {
    if (this->authService) this->selectedAccount = this->authService->selectedAccount();
    if (Rx<Model>* s = sourceRx()) {
      QPointer<AppWidgetController> self(this);
      listSubscription = s->listen([this, self](const Model& m) {
        if (self) takeReply(m);
      });
    }
    const QString today = dateText(QDate::currentDate());
    historySelectedDatFrom.setText(today);
    historySelectedDatTo.setText(today);
    summaryvalue.set(totalsOf({}));
    // Registered once: activating the window asks for nothing.
    this->registerPinAction();
    AppWidgetController::onInit();
  }

  void onClose() override {
    listSubscription.cancel();
    Base::onClose();
  }

  // Asks for the selected account's rows of the range; nothing without a PIN.
  void sendList() override {
    if (!this->orderService || this->orderService->getPin().isEmpty()) return;
    owed_.push_back(this->accountId());
    request(this->accountId(), dateNumber(historySelectedDatFrom.text()), dateNumber(historySelectedDatTo.text()));
  }

  bool isAwaitingReply() const { return !owed_.empty(); }
  // The account of the rows shown.
  const QString& shownAccount() const { return shownAccount_; }

  // The pickers: From between 1 January 2000 and To, To between From and today.
  void openDialogFormDate() { fromDialogId = this->showWidgetDialog(pickerDialog(true)); }
  void openDialogToDate() { toDialogId = this->showWidgetDialog(pickerDialog(false)); }
  // A picker's OK: the date into its field, a new request, the picker closed.
  void setHistoryDate(bool from, QDate date) {
    (from ? historySelectedDatFrom : historySelectedDatTo).setText(dateText(date));
    sendList();
    closePickers();
  }
  void closePickers() {
    if (!fromDialogId.isEmpty()) this->closeWidgetDialogId(fromDialogId);
    if (!toDialogId.isEmpty()) this->closeWidgetDialogId(toDialogId);
    fromDialogId.clear();
    toDialogId.clear();
  }

  bool keyboardHandler(const QKeyEvent& event) override {
    if (event.type() != QEvent::KeyPress) return false;
    const bool dialogOpen = this->isWidgetDialogOpen();
    if (dialogOpen && event.key() == Qt::Key_Escape) {
      closePickers();
      return true;
    }
    if (!(event.modifiers() & Qt::ControlModifier)) return false;
    const bool free = !dialogOpen && !this->dropdownOpen;
    switch (event.key()) {
      case Qt::Key_F:
        if (free) openDialogFormDate();
        return free;
      case Qt::Key_T:
        if (free) openDialogToDate();
        return free;
      case Qt::Key_B:
        return this->toggleBoardList();
      case Qt::Key_QuoteLeft:
        if (free) {
          searchFocus.requestFocus();
          QPointer<AppWidgetController> self(this);
          QTimer::singleShot(0, this, [this, self] {
            if (self) this->stockSearchController.selectAll();
          });
        }
        return false;  // the search box sees the key too
      default:
        return false;
    }
  }

  // --- state the view follows
  TextController historySelectedDatFrom, historySelectedDatTo;
  Rx<Totals> summaryvalue;
  Rx<int> totalCount{0};
  QString fromDialogId, toDialogId;
  FocusNode searchFocus;
  Subscription listSubscription;
  // The content of a date picker, made by the view (an empty dialog headless).
  std::function<WidgetDialog(bool from)> datePickerBuilder;
  const QString fromPickerTitle;

 protected:
  virtual Rx<Model>* sourceRx() const = 0;
  virtual void request(const QString& accountId, qint64 fromDate, qint64 toDate) = 0;
  virtual Totals totalsOf(const std::vector<Row>& rows) const = 0;

  // The totals follow the rows shown in the same step; panels rebuild even
  // when the figures did not change.
  void filtered(const std::vector<Row>& rows) override {
    totalCount = int(rows.size());
    Totals t = totalsOf(rows);
    if (summaryvalue() == t)
      summaryvalue.refresh();
    else
      summaryvalue.set(std::move(t));
  }

 private:
  WidgetDialog pickerDialog(bool from) { return datePickerBuilder ? datePickerBuilder(from) : WidgetDialog{}; }

  void takeReply(const Model& m) {
    // Replies come in the order asked; those owed before this one are dropped.
    auto it = std::find(owed_.begin(), owed_.end(), m.accountId);
    if (it == owed_.end()) return;
    owed_.erase(owed_.begin(), it + 1);
    if (!owed_.empty()) return;
    shownAccount_ = m.accountId;
    this->showRows(m.list.value_or(std::vector<Row>{}));
  }

  std::deque<QString> owed_;
  QString shownAccount_;
};

}  // namespace tiller
