/*
 * Keeps one account's order rows together with two records of what is ticked: checkedOrders, by
 * row position, for painting the boxes, and selectedOrders, the rows themselves, for amending and
 * withdrawing. Data comes in through the order service's map, whose listener runs followOrderMap
 * to take the account's list and start both records afresh. Taps go through handleChange or
 * selectedAllOrder, which must change both records together. onAmend and onWithdraw then work from
 * selectedOrders, once hasOpenOrders has found an Open row in the list.
 */
#include "screens/orders/order_list/ctrl_order_list_widget.h"

#include "core/base/global_variables.h"
#include "core/bridge/notification.h"
#include "core/model/array_stock_code.h"
#include "core/service/auth_service.h"
#include "core/service/order_service.h"
#include "market/market_info_message_handler.h"
#include "order/order_message_handler.h"
#include "order/order_packages.h"

#include <QKeyEvent>
#include <QPointer>
#include <QVariant>

#include <algorithm>

namespace tiller {

namespace {

const std::vector<ArrayOrderListModel>& noRows() {
  static const std::vector<ArrayOrderListModel> none;
  return none;
}

// The board a withdraw goes to: the row's own, the regular board when its
// text names no board.
BoardEnum withdrawBoard(const QString& board) {
  const auto b = Board::fromName(board);
  return b && *b != BoardEnum::ALL ? *b : BoardEnum::RG;
}

// The side of an order row, as the order window sends it: the selling
// commands sell, every other command buys.
TypeTransaction sideOf(const ArrayOrderListModel& row) {
  return OrderCommand::isSell(row.command) ? TypeTransaction::SELL : TypeTransaction::BUY;
}

// The status counts as well as the id: a row that a table cell still holds from before its order
// changed status no longer matches, and handleChange ignores the tap.
bool sameOrder(const ArrayOrderListModel& a, const ArrayOrderListModel& b) {
  return a.orderId == b.orderId && a.status == b.status;
}

}  // namespace

CtrlOrderListWidget::CtrlOrderListWidget(QString tag) : AppWidgetController(std::move(tag)) {
  authService = AuthService::find();
  orderService = OrderService::find();
  // A single shot that each press restarts: a second Amend within the 300 ms begins the wait
  // again, and one order window opens, for the order picked last.
  amendTimer_.setSingleShot(true);
  amendTimer_.setInterval(kAmendDelayMs);
  connect(&amendTimer_, &QTimer::timeout, this, [this] { openAmend(); });
}

CtrlOrderListWidget::~CtrlOrderListWidget() = default;

QString CtrlOrderListWidget::accountId() const { return selectedAccount().accountId.value_or(QString()); }

const std::vector<ArrayOrderListModel>& CtrlOrderListWidget::rows() const {
  const auto& list = orderListData().list;
  return list ? *list : noRows();
}

bool CtrlOrderListWidget::isChecked(int position) const {
  const bool* tick = checkedOrders.find(position);
  return tick && *tick;
}

void CtrlOrderListWidget::onInit() {
  // The account must be set first, because followOrderMap below picks the list by accountId().
  if (authService) selectedAccount.set(authService->selectedAccount());
  if (orderService) {
    orderListMap = &orderService->dataOrderList;
    mapListener_ = orderListMap->listen([this](const auto&) { followOrderMap(); });
    followOrderMap();
  }
  // Select All follows the ticks: with Open rows 0 and 2 it turns true once both are ticked and
  // false when either is unticked. The test for an empty map is needed because all_of over nothing
  // is true.
  checkedListener_ = checkedOrders.listen([this](const RxMap<int, bool>::Entries& ticks) {
    isSelectAll.set(!ticks.empty() && std::all_of(ticks.begin(), ticks.end(), [](const auto& e) { return e.second; }));
  });
  focusNode.requestFocus();
  if (authService) {
    pinListener = authService->pinActionHandler([this] {
      requestOrderList();
      if (orderListMap) orderListData.set(orderListMap->valueOr(accountId()));
    });
  }
  AppWidgetController::onInit();
  GlobalVariables::isShowDialogTNC.set(GlobalVariables::termsApprovalRequired());
}

void CtrlOrderListWidget::onInActive() {
  checkedOrders.clear();
  selectedOrders.clear();
  AppWidgetController::onInActive();
}

void CtrlOrderListWidget::onClose() {
  checkedOrders.clear();
  selectedOrders.clear();
  pinListener.cancel();
  mapListener_.cancel();
  checkedListener_.cancel();
  amendTimer_.stop();
  AppWidgetController::onClose();
}

void CtrlOrderListWidget::followOrderMap() {
  if (!orderListMap) return;
  orderListData.set(orderListMap->valueOr(accountId()));
  const auto& list = orderListData().list;
  if (!list) return;
  // Rows that are Open, Rejected, Open give the entries 0 and 2, both false: the keys are
  // positions in the full list, not a count of the Open rows.
  RxMap<int, bool>::Entries ticks;
  for (size_t i = 0; i < list->size(); ++i)
    if ((*list)[i].isOpen()) ticks.emplace_back(int(i), false);
  // Once onInit has attached checkedListener_, assigning these false ticks also takes Select All
  // back to false.
  checkedOrders.assign(std::move(ticks));
  selectedOrders.assign({});
}

void CtrlOrderListWidget::requestOrderList() { OrderMessageHandler::reqOrderListMessage(accountId()); }

void CtrlOrderListWidget::onSwitchAccount(const LinkAccount& account) {
  if (account.accountId == selectedAccount().accountId) return;
  selectedAccount.set(account);
  selectedOrders.assign({});
  isSelectAll.set(false);
  requestOrderList();
}

void CtrlOrderListWidget::handleChange(const ArrayOrderListModel& row) {
  const auto& all = rows();
  if (all.empty() || !row.isOpen()) return;
  // The order is looked up afresh, since the row passed in is a copy made when its table cell was
  // built. The position and the row that goes into the selection are those of the current list.
  const auto it = std::find_if(all.begin(), all.end(), [&](const auto& r) { return sameOrder(r, row); });
  if (it == all.end()) return;
  const int position = int(it - all.begin());
  const bool ticked = !isChecked(position);
  checkedOrders.put(position, ticked);
  // The new tick decides the direction, which keeps both records in step: ticking row 2 and then
  // row 0 selects them in that order, and unticking row 2 leaves row 0 alone.
  selectedOrders.update([&](std::vector<ArrayOrderListModel>& selected) {
    if (ticked)
      selected.push_back(*it);
    else
      std::erase_if(selected, [&](const auto& r) { return sameOrder(r, *it); });
  });
}

void CtrlOrderListWidget::selectedAllOrder(bool value) {
  const auto& all = rows();
  if (!value) {
    checkedOrders.update([](RxMap<int, bool>::Entries& ticks) {
      for (auto& t : ticks) t.second = false;
    });
    selectedOrders.assign({});
    return;
  }
  if (all.empty()) {
    NotificationPopup::snackbarWarning(kNoOrders, kListTitle);
    // The view sets isSelectAll to true before it calls; false here unticks the box again, as
    // there was nothing to select.
    isSelectAll.set(false);
    selectedOrders.refresh();
    return;
  }
  std::vector<ArrayOrderListModel> selected;
  // The ticks are changed in a copy and assigned once, so listeners get one finished set instead
  // of a change per row. A position can lack an entry, as after onInActive has emptied the map,
  // and is then added.
  RxMap<int, bool>::Entries ticks = checkedOrders.entries();
  for (size_t i = 0; i < all.size(); ++i) {
    if (!all[i].isOpen()) continue;
    const int position = int(i);
    auto t = std::find_if(ticks.begin(), ticks.end(), [&](const auto& e) { return e.first == position; });
    if (t == ticks.end())
      ticks.emplace_back(position, true);
    else
      t->second = true;
    selected.push_back(all[i]);
  }
  if (selected.empty()) {
    NotificationPopup::snackbarWarning(kNoOpenOrders, kListTitle);
    isSelectAll.set(false);
    selectedOrders.assign({});
    return;
  }
  checkedOrders.assign(std::move(ticks));
  selectedOrders.assign(std::move(selected));
}

void CtrlOrderListWidget::requestRejectNote(const QString& orderId) {
  OrderMessageHandler::requestrejectedMessage(accountId(), orderId);
}

void CtrlOrderListWidget::realtimeOrderListT(const QString& noticeAccount, const ArrayOrderListModel& row) {
  // The stored list's listeners (this window's included) take the change.
  mergeNoticeInOrderList(accountId(), row, noticeAccount);
}

bool CtrlOrderListWidget::keyboardHandler(const QKeyEvent& event) {
  if (event.type() != QEvent::KeyPress || !isWidgetDialogOpen()) return false;
  switch (event.key()) {
    case Qt::Key_Escape:
    case Qt::Key_Enter:
    case Qt::Key_Return:
      // Enter closes too: the withdraw is confirmed only by its button.
      closeWithdrawDialog();
      return true;
    default:
      return false;
  }
}

bool CtrlOrderListWidget::hasOpenOrders(const QString& title) const {
  const auto& all = rows();
  if (all.empty()) {
    NotificationPopup::snackbarWarning(kNoOrders, title);
    return false;
  }
  if (std::none_of(all.begin(), all.end(), [](const auto& r) { return r.isOpen(); })) {
    NotificationPopup::snackbarWarning(kNoOpenOrders, title);
    return false;
  }
  return true;
}

void CtrlOrderListWidget::onAmend() {
  if (!hasOpenOrders(kAmendTitle)) return;
  if (selectedOrders.empty()) {
    NotificationPopup::snackbarWarning(kSelectToAmend, kAmendTitle);
    return;
  }
  if (selectedOrders.size() > 1) {
    NotificationPopup::snackbarWarning(kOnlyOneAmend, kAmendTitle);
    return;
  }
  const ArrayOrderListModel& order = selectedOrders.at(0);
  MarketInfoMessageHandler::subscribeorUnsubscribeQuoteRequest(BindType::REQUESTONLY,
                                                               {ArrayStockCode{order.stockCode, order.board}});
  // A copy, because a list change during the wait empties selectedOrders.
  pendingAmend_ = order;
  amendTimer_.start();
}

void CtrlOrderListWidget::openAmend() {
  if (!pendingAmend_ || isClosed()) return;
  WindowArguments arguments;
  arguments.insert(QStringLiteral("typeOrder"), kAmendTab);
  arguments.insert(QStringLiteral("dataAmendWithdraw"), QVariant::fromValue(*pendingAmend_));
  arguments.insert(QStringLiteral("accountId"), accountId());
  // The arguments hold their own copy of the order by now. Dropping the pending one before
  // clickMenu means a further timeout finds nothing to open.
  pendingAmend_.reset();
  if (clickMenu) clickMenu(kOrderPage, arguments);
}

void CtrlOrderListWidget::onWithdraw() {
  if (!hasOpenOrders(kWithdrawTitle)) return;
  if (selectedOrders.empty()) {
    NotificationPopup::snackbarWarning(kSelectToWithdraw, kWithdrawTitle);
    return;
  }
  QPointer<CtrlOrderListWidget> self(this);
  dialogId = showWidgetDialog(WidgetDialog([self](const QString& id) -> QWidget* {
    return self && self->withdrawDialogBuilder ? self->withdrawDialogBuilder(id) : nullptr;
  }));
}

void CtrlOrderListWidget::confirmWithdraw() {
  const QString account = accountId();
  // The loop runs over a copy, so a change of the selection while the requests go out can't
  // disturb it.
  const std::vector<ArrayOrderListModel> orders = selectedOrders();
  for (const ArrayOrderListModel& order : orders) {
    OrderMessageHandler::reqWithdrawMessage(account, withdrawBoard(order.board), sideOf(order), order.idxId,
                                            order.orderId, order.price, order.stockCode);
  }
  // Emptied before the dialog closes, so a second run of this method finds no order to send.
  selectedOrders.assign({});
  closeWithdrawDialog();
  isSelectAll.set(false);
}

// Closing alone leaves the ticks and the selection as they are, so a dismissed withdraw can be
// opened again with the same orders.
void CtrlOrderListWidget::closeWithdrawDialog() { closeWidgetDialogId(dialogId); }

}  // namespace tiller
