// Users double-click buttons by habit. A double-click on a control that
// opens a dialog shows that dialog, as one click does: the second press
// lands on what the first click opened (its backdrop, or its box under the
// point) and reaches nothing there. For the in-window dialogs of the pages,
// a barrier dialog (a window of its own over the desk), a drop-down list
// and a popup menu, with the real widgets against the exchange, each
// double-click at the control's point of its window. A later single tap
// outside still closes what opened; a confirmation that a double-click
// opened still sends.
#include "exchange/order_desk.h"
#include "exchange/trading/advanced_orders.h"
#include "order/order_message_handler.h"
#include "screens/account/portfolio/ctrl_portfolio.h"
#include "screens/account/portfolio/portfolio_main.h"
#include "screens/advanced/break_order_list/ctrl_break_order_list.h"
#include "screens/advanced/historical_gtc/ctrl_historical_gtc.h"
#include "screens/advanced/trailing_order_list/ctrl_trailing_order_list.h"
#include "screens/desk_dialogs_fixture.h"
#include "screens/market/running_trade/ctrl_running_trade.h"
#include "screens/orders/order/order_form.h"
#include "screens/orders/order_list/ctrl_order_list_widget.h"
#include "screens/orders/order_list/order_list_widgets.h"
#include "support/opening_double_click.h"
#include "ui/controls/flat_tile_button.h"
#include "ui/controls/small_controls.h"
#include "ui/dialogs/barrier_dialog.h"
#include "ui/selectors/dropdown_selector.h"
#include "ui/selectors/overlay_layer.h"
#include "ui/selectors/popup_menus.h"
#include "ui/tables/horizontal_table_widget.h"
#include "ui/ui_events.h"

#include <QTableView>

#include <gtest/gtest.h>

#include <functional>

namespace tiller::test {
namespace {

class DoubleClickDialogs;

// What a user double-clicks: a control, at a point of it.
struct Aim {
  QWidget* control = nullptr;
  QPoint at;
};

struct Opener {
  const char* name;
  // Opens the page and makes the control ready to open its dialog.
  std::function<Aim(DoubleClickDialogs&)> prepare;
  // What the dialog shows: the object name of its content, or its class.
  const char* content;
  // After a double-click opened it: the dialog's own action and what it did
  // at the exchange (none for dialogs that only inform).
  std::function<void(DoubleClickDialogs&, QWidget* dialog)> act;
};

class DoubleClickDialogs : public DeskDialogsTest, public ::testing::WithParamInterface<Opener> {
 public:
  // What is on show over the page, holding the opener's content: an
  // in-window dialog, a barrier dialog, a popup or a drop-down list;
  // nullptr when none.
  QWidget* shownDialog() const {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const char* content = GetParam().content;
    const auto holds = [&](QWidget* d) { return d->inherits(content) || d->findChild<QWidget*>(content); };
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* b = qobject_cast<BarrierDialog*>(w); b && b->isVisible() && holds(b)) return b;
    if (QWidget* popup = QApplication::activePopupWidget(); popup && holds(popup)) return popup;
    for (auto* layer : terminal->deskWindow().findChildren<OverlayLayer*>())
      if (layer->isVisible() && holds(layer)) return layer;
    if (!view()) return nullptr;
    for (QWidget* panel : view()->findChildren<QWidget*>())
      if (panel->objectName().startsWith(QLatin1String("widgetDialog-")) && panel->isVisible() && holds(panel))
        return panel;
    return nullptr;
  }
  // A point of the page's window beside any dialog's box (and inside the
  // edges that resize a desk window).
  void tapOutside() { click(view(), QPoint(12, view()->height() - 10)); }

  // The gated page, unlocked; fails the test when it does not open.
  void openGated(const QString& page) {
    tag = openUnlockedPage(page);
    ASSERT_FALSE(tag.isEmpty()) << page.toStdString() << " did not open";
  }
  // The point of a table's action cell (the first column) of a row.
  static Aim actionCell(HorizontalTableWidget* table, int row) {
    QTableView* left = table->leftView();
    return {left->viewport(), left->visualRect(left->model()->index(row, 0)).center()};
  }
  HorizontalTableWidget* listTable() const { return view()->findChild<HorizontalTableWidget*>("listTable"); }
  // A buy order of one lot resting well under the bid; its id.
  QString restingOrder() {
    auto& desk = terminal->exchange().orders();
    const size_t before = desk.orderList(kAccount).size();
    qint64 price = marketQuote().bidPrice;
    for (int s = 0; s < 10; ++s) price -= step(price - 1);
    OrderMessageHandler::reqOrderMessage(kAccount, BoardEnum::RG, TypeTransaction::BUY, OrderExpiry::DayOrder, price,
                                         QStringLiteral("BBCA"), 1);
    EXPECT_TRUE(waitUntil([&] { return desk.orderList(kAccount).size() == before + 1; }));
    return desk.orderList(kAccount).empty() ? QString() : desk.orderList(kAccount).front().orderId;
  }

  QString orderId;  // the order a case acts on
};

const Opener kOpeners[] = {
    // With an order ticked: the withdraw confirmation, whose button withdraws it.
    {"OrderListWithdraw",
     [](DoubleClickDialogs& t) -> Aim {
       t.openGated(CtrlOrderListWidget::kPage);
       auto* view = qobject_cast<OrderListWidgets*>(t.view());
       if (!view) return {};
       t.orderId = t.restingOrder();
       auto* list = dynamic_cast<CtrlOrderListWidget*>(findWindowController(t.tag));
       const auto rowOf = [&] {
         const auto& rows = list->rows();
         for (size_t i = 0; i < rows.size(); ++i)
           if (rows[i].orderId == t.orderId) return int(i);
         return -1;
       };
       if (!t.waitUntil([&] { return rowOf() >= 0 && rowOf() < view->table()->itemCount(); })) return {};
       const Aim tick = DoubleClickDialogs::actionCell(view->table(), rowOf());
       click(tick.control, tick.at);
       if (list->selectedOrders.empty()) return {};
       return {view->withdrawButton(), view->withdrawButton()->rect().center()};
     },
     "withdrawConfirmation",
     [](DoubleClickDialogs& t, QWidget* dialog) {
       click(dialog->findChild<QWidget*>("dialogConfirm"));
       EXPECT_TRUE(t.waitUntil([&] {
         const auto* order = t.terminal->exchange().orders().order(t.orderId);
         return order && order->row.status == OrderStatus::Withdrawn;
       })) << "not withdrawn at the exchange";
     }},
    // BUY: the order's confirmation, whose button sends it.
    {"OrderBuy",
     [](DoubleClickDialogs& t) -> Aim {
       if (t.openOrder({{"stockCode", "BBCA"}}).isEmpty() || !t.unlock()) return {};
       const qint64 bid = t.marketQuote().bidPrice;
       t.controller()->priceTextCtrl.setText(StringFormatters::formatCurrency(bid - 10 * t.step(bid - 1)));
       t.controller()->quantityController.setText(QStringLiteral("1"));
       auto* form = t.view()->findChild<OrderFormWidget*>("buyForm");
       if (!form) return {};
       scrollTo(form->orderButton());
       return {form->orderButton(), form->orderButton()->rect().center()};
     },
     "orderConfirmation",
     [](DoubleClickDialogs& t, QWidget* dialog) {
       const size_t before = t.terminal->exchange().orders().orderList(DoubleClickDialogs::kAccount).size();
       click(dialog->findChild<QWidget*>("confirmButton"));
       EXPECT_TRUE(t.waitUntil([&] { return t.terminal->exchange().orders().orderList(DoubleClickDialogs::kAccount).size() == before + 1; }))
           << "no order at the exchange";
     }},
    // Sell, a stock the account does not hold: "Max Stock Balance" warns in a barrier dialog.
    {"OrderMaxStockBalanceWarning",
     [](DoubleClickDialogs& t) -> Aim {
       QWidget* max = t.maxStockBalanceOfAStockNotHeld();
       if (!max) return {};
       return {max, max->rect().center()};
     },
     "tiller::NotificationDialog", {}},
    // An Open break order's cancel button (it opens on the press).
    {"BreakOrderListCancel",
     [](DoubleClickDialogs& t) -> Aim {
       t.openGated(CtrlBreakOrderList::kPage);
       if (t.tag.isEmpty()) return {};
       BreakOrderRequest r;
       r.stockCode = QStringLiteral("BBCA");
       r.lots = 1;
       r.price = t.marketQuote().lastPrice;
       r.priceConditionType = ConditionPrice::Last;
       r.priceComparator = BreakCondition::PriceBelow;
       r.conditionPrice = r.price / 2;
       const QDate today = QDate::currentDate();
       r.effectiveDate = today.toString("yyyyMMdd").toLongLong();
       r.dueDate = today.addDays(5).toString("yyyyMMdd").toLongLong();
       OrderMessageHandler::reqBreakOrderMessage(DoubleClickDialogs::kAccount, r);
       auto& desk = t.terminal->exchange().advancedOrders();
       if (!t.waitUntil([&] { return desk.breakList(DoubleClickDialogs::kAccount, AdvancedListFilter::Open).size() == 1; })) return {};
       click(t.view()->findChild<AnimatedRefreshIcon*>("refreshList"));
       if (!t.waitUntil([&] { return t.listTable()->itemCount() == 1; })) return {};
       return DoubleClickDialogs::actionCell(t.listTable(), 0);
     },
     "cancelAdvancedOrder", {}},
    // An Open GTC order's cancel button (the user's standing orders).
    {"HistoricalGtcCancel",
     [](DoubleClickDialogs& t) -> Aim {
       t.openGated(CtrlHistoricalGtc::kPage);
       auto* c = dynamic_cast<CtrlHistoricalGtc*>(findWindowController(t.tag));
       if (!c) return {};
       int row = -1;
       t.waitUntil([&] {
         const auto rows = c->filteredRows();
         for (size_t i = 0; i < rows.size(); ++i)
           if (rows[i].status == AdvancedOrderStatus::Open && int(i) < t.listTable()->itemCount()) return (row = int(i)) >= 0;
         return false;
       });
       return row < 0 ? Aim{} : DoubleClickDialogs::actionCell(t.listTable(), row);
     },
     "cancelGtcConfirmation", {}},
    // The information mark beside Portfolio's quick sell.
    {"PortfolioInformation",
     [](DoubleClickDialogs& t) -> Aim {
       t.openGated(Ctrlportfolio::kPage);
       auto* c = dynamic_cast<Ctrlportfolio*>(findWindowController(t.tag));
       auto* view = qobject_cast<PortfolioMain*>(t.view());
       if (!c || !view || !t.waitUntil([&] { return c->portfolio().list.has_value(); })) return {};
       QWidget* info = view->activeBody()->findChild<QWidget*>("informationButton");
       if (!info || !t.waitUntil([&] { return info->isVisible(); })) return {};
       return {info, info->rect().center()};
     },
     "informationDialog", {}},
    // Running Trade's filter.
    {"RunningTradeFilter",
     [](DoubleClickDialogs& t) -> Aim {
       t.tag = t.openPage(CtrlRunningTrade::kPage, {}, Layout::Desk, QRectF(0, 0, 764, 499));
       QWidget* filter = t.view() ? t.view()->findChild<QWidget*>("filterButton") : nullptr;
       if (!filter || !t.waitUntil([&] { return filter->isVisible(); })) return {};
       return {filter, filter->rect().center()};
     },
     "filterDialog", {}},
    // Break Order List's status: its list opens below the field.
    {"StatusDropDown",
     [](DoubleClickDialogs& t) -> Aim {
       t.openGated(CtrlBreakOrderList::kPage);
       auto* status = t.view() ? t.view()->findChild<DropdownSelector*>("statusFilter") : nullptr;
       if (!status) return {};
       return {status->field(), status->field()->rect().center()};
     },
     "dropdownList", {}},
    // Trailing Order List's board chip: its menu pops up.
    {"BoardChipMenu",
     [](DoubleClickDialogs& t) -> Aim {
       t.openGated(CtrlTrailingOrderList::kPage);
       auto* chip = t.view() ? t.view()->findChild<BoardPopupMenuButton*>("boardFilter") : nullptr;
       if (!chip) return {};
       return {chip, chip->rect().center()};
     },
     "QMenu", {}},
};

TEST_P(DoubleClickDialogs, ADoubleClickShowsWhatOneClickOpens) {
  const Opener& o = GetParam();
  Aim aim = o.prepare(*this);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_NE(aim.control, nullptr) << "the page or its control did not get ready";
  ASSERT_EQ(shownDialog(), nullptr);

  const OpeningDoubleClick twice = doubleClickOpening(aim.control, aim.at, [&] { return shownDialog(); });
  ASSERT_TRUE(twice.sent);
  ASSERT_TRUE(twice.firstOpened) << "the first click opened nothing";
  spin(50);  // whatever the second click set going has run
  EXPECT_EQ(twice.pressesInside, 0) << "the second press reached the dialog";
  ASSERT_TRUE(twice.opened && shownDialog() == twice.opened) << "the second press closed it";

  // A later single tap beside it still closes it (and goes no further).
  tapOutside();
  EXPECT_TRUE(waitUntil([&] { return shownDialog() == nullptr; })) << "a tap outside left it open";

  if (o.act) {
    doubleClick(aim.control, aim.at);
    QWidget* dialog = shownDialog();
    ASSERT_NE(dialog, nullptr) << "the second double-click showed nothing";
    o.act(*this, dialog);
  }
  closePage(tag);
}

INSTANTIATE_TEST_SUITE_P(Pages, DoubleClickDialogs, ::testing::ValuesIn(kOpeners),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tiller::test
