/*
 * Builds the "Order" window: the PIN gate around the framed view, the title bar, a body that is
 * rebuilt when its width crosses kWideFrom, and the dialogs the controller opens. The controller
 * holds the state that must survive a rebuild, such as the chosen tab, the chosen list and whether
 * the list is expanded; widgets write to it and follow it. Subscriptions are split by lifetime:
 * subs_ serves the title bar, and layoutSubs_ serves the current body layout and is emptied before
 * the next one is built. viewBuilder must come first, because it holds the controller that the
 * other parts point into.
 */
#include "screens/orders/order/order_screen.h"

#include "core/base/service_registry.h"
#include "core/model/parameter_window.h"
#include "screens/common/change_price_widget.h"
#include "screens/common/order_form/form_rows.h"
#include "screens/common/order_form/order_widgets.h"
#include "screens/common/order_form/stock_balance_table.h"
#include "screens/common/order_frame/order_title_bar.h"
#include "screens/common/order_frame/order_window_parts.h"
#include "screens/common/pin_gate.h"
#include "screens/common/stock_notation_dialog.h"
#include "screens/common/view_support.h"
#include "screens/market/quote/quote_main.h"
#include "screens/orders/order/amend_withdraw_form.h"
#include "screens/orders/order/order_form.h"
#include "screens/orders/order/order_form_rows.h"
#include "screens/orders/order/order_window_tables.h"
#include "shell/pickers/appbar_pickers.h"
#include "ui/controls/app_buttons.h"
#include "ui/controls/card_container.h"
#include "ui/controls/small_controls.h"
#include "ui/dialogs/dialog_widgets.h"
#include "ui/inputs/date_time_pickers.h"
#include "ui/theme/global_style.h"
#include "ui/theme/icons.h"
#include "ui/window/width_switched_body.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tiller {

using order_view::follow;
using order_view::text;
using order_view::ThemedHolder;

using order_view::panelCard;

OrderScreen::OrderScreen(QString tag, QWidget* parent) : AppWidgetViewOf(std::move(tag), parent) {}

OrderScreen::~OrderScreen() = default;

// Before body() has run there is no switched body, and the window counts as narrow; activeBody
// returns null in the same case.
bool OrderScreen::isWide() const { return body_ && body_->isWide(); }

QWidget* OrderScreen::activeBody() const { return body_ ? body_->current() : nullptr; }

QWidget* OrderScreen::viewBuilder() {
  holdController();  // the fields point into the controller (text controllers, focus nodes)
  installDialogs();
  OrderController* c = controller();
  // The base view is built as an argument here, so it exists before the gate does. The gate is
  // also given the controller's PIN focus node, or null without a controller.
  gate_ = PinGate::accountPinCheck([this](QWidget* e) { return frameAround(e); }, AppWidgetView::viewBuilder(),
                                   c ? &c->pinFocusNode : nullptr, true);
  return gate_;
}

// ------------------------------------------------------------------ title bar

QWidget* OrderScreen::appBar() {
  OrderController* c = controller();
  // The picker works directly on the controller's search text, focus node, open flag and board
  // list through these pointers, so the controller has to outlive the picker.
  OrderStockPicker spec;
  spec.owner = c;
  spec.quote = c->quoteController();
  spec.search = &c->searchTextCtrl;
  spec.focus = &c->searchFocusNode;
  spec.isSearchOpen = &c->isSearchOpen;
  spec.boardListType = &c->boardType;
  spec.quoteChanged = &c->quoteChanged;
  // These callbacks capture the plain c, unlike the QPointer captures further down. They rely on
  // the hold taken in viewBuilder.
  spec.code = [c] { return c->stockCode(); };
  spec.board = [c] { return c->board(); };
  spec.onChanged = [c](const StockModel& stock, const QString& board) {
    c->onSwitchQuote(stock.code.value_or(QString()), board);
  };
  spec.onTapNotation = [c](const StockModel& stock) { c->showNotationInfoDialog(stock); };
  // The picker and the title's type switcher subscribe through subs_, not layoutSubs_, because the
  // title bar stays when the body changes layout; in the other bag they would stop following the
  // controller at the first switch.
  picker_ = orderStockPicker(spec, subs_);
  title_ = order_view::orderTitleBar(QStringLiteral("orderAppBar"), picker_, orderTypeSwitcherWidget(subs_),
                                     kSideControlWidth, order_view::accountSelector(c), kSideControlWidth);
  // Places the controls for the width the window has now; resizeEvent repeats this for each later
  // width.
  order_view::placeTitleControls(title_, width());
  return title_.bar;
}

void OrderScreen::resizeEvent(QResizeEvent* e) {
  AppWidgetView::resizeEvent(e);
  order_view::placeTitleControls(title_, width());
}

// ------------------------------------------------------------------ body

QWidget* OrderScreen::body() {
  // The two layouts are never kept side by side: the body asks for a new one when the width class
  // changes and passes the old one to retire.
  body_ = new WidthSwitchedBody(
      kWideFrom,
      [this](bool wide) {
        // Drops the listeners that point at the outgoing layout. This has to come before the
        // build, since both builders put their own subscriptions into the same bag and a later
        // clear would remove those as well.
        layoutSubs_.clear();
        return wide ? size2x() : defaultSize();
      },
      [this](QWidget* old) { retire(old); });
  body_->setObjectName(QStringLiteral("orderBody"));
  return body_;
}

// The narrow layout is one column in which the form takes the spare height. It carries its own
// type switcher, subscribed through layoutSubs_ so that it ends with the layout; the one in the
// title follows the same tabIndex, so the two agree.
QWidget* OrderScreen::defaultSize() {
  OrderController* c = controller();
  auto* w = new QWidget;
  w->setObjectName(QStringLiteral("narrowLayout"));
  auto* col = new QVBoxLayout(w);
  col->setContentsMargins(6, 6, 6, 6);
  col->setSpacing(6);
  col->addWidget(OrderWidgets::quoteInfoWidget(*c->quoteController()));
  col->addWidget(order_view::accountSelector(c));
  col->addWidget(order_view::tradingLimit(c));
  col->addWidget(orderTypeSwitcherWidget(layoutSubs_));
  col->addWidget(orderWidget(), 1);
  // This layout has no order and trade lists, so the pointer is reset; otherwise listPanel() would
  // still return the panel of a retired wide layout.
  listPanel_ = nullptr;
  return w;
}

// The wide layout has two columns of equal stretch: account, limit and form on the left, the quote
// above the list panel on the right. The quote takes the height the panel leaves, up to
// kCellHeight.
QWidget* OrderScreen::size2x() {
  OrderController* c = controller();
  auto* w = new QWidget;
  w->setObjectName(QStringLiteral("wideLayout"));
  auto* row = new QHBoxLayout(w);
  row->setContentsMargins(6, 6, 6, 6);
  row->setSpacing(6);

  auto* left = new QWidget;
  auto* ll = new QVBoxLayout(left);
  ll->setContentsMargins(0, 0, 0, 0);
  ll->setSpacing(6);
  auto* top = new QWidget;
  auto* tl = new QVBoxLayout(top);
  tl->setContentsMargins(0, 0, 0, 0);
  tl->setSpacing(6);
  tl->addWidget(order_view::accountSelector(c));
  tl->addWidget(order_view::tradingLimit(c));
  ll->addWidget(panelCard(top));
  ll->addWidget(orderWidget(), 1);
  row->addWidget(left, 1);

  auto* right = new QWidget;
  right->setObjectName(QStringLiteral("rightColumn"));
  auto* rl = new QVBoxLayout(right);
  rl->setContentsMargins(0, 0, 0, 0);
  rl->setSpacing(6);
  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("quoteCard"));
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidget(new QuoteBody(*c->quoteController()));
  scroll->setMaximumHeight(int(ParameterWindow::kCellHeight));
  rl->addWidget(scroll, 1);
  listPanel_ = tradeOrderListExpansionWidget();
  rl->addWidget(listPanel_);
  QPointer<QWidget> panel = listPanel_;
  QPointer<QWidget> column = right;
  auto size = [c, panel, column] {
    if (!panel || !column) return;
    // Expanded, the panel takes half the column but never less than its collapsed height: a column
    // of 600 gives 300, while one of 60 would give 30 and so gets 38. Collapsed, it is 38 whatever
    // the column's height.
    panel->setFixedHeight(c->isListExpanded() ? std::max(kListCollapsed, column->height() / 2) : kListCollapsed);
  };
  follow(layoutSubs_, c->isListExpanded, [size](bool) { size(); });
  // Half of the column is a different number after each resize, so the height is worked out again
  // here and not only when the panel is opened or closed.
  onResize(right, size);
  row->addWidget(right, 1);
  return w;
}

// Used for both the title bar and the narrow layout; the caller passes the bag that matches the
// lifetime of the place the switcher goes to. A tap only calls onTypeSwitcher, and the selection
// follows tabIndex.
QWidget* OrderScreen::orderTypeSwitcherWidget(SubscriptionBag& bag) {
  OrderController* c = controller();
  QPointer<OrderController> self = c;
  // The builder reads the colours and the current tab each time it runs, so a bar made again later
  // starts on the right tab and not on the first.
  auto* holder = new ThemedHolder([self] {
    const ThemeColors t = GlobalStyle::themeColors();
    auto* bar = new SwitchButtonBar(OrderController::tabTitles, {t.buy, t.sell, t.unchanged, t.information},
                                    self ? self->tabIndex() : 0, [self](int i) {
                                      if (self) self->onTypeSwitcher(i);
                                    });
    bar->setObjectName(QStringLiteral("typeSwitcher"));
    bar->setFixedHeight(34);
    return bar;
  });
  QPointer<ThemedHolder> h = holder;
  bag.add(c->tabIndex.listen([h](int i) {
    // The bar is fetched from the holder at each change because the holder may have replaced it.
    // The cast holds only as long as the builder above returns a SwitchButtonBar.
    if (h) static_cast<SwitchButtonBar*>(h->child())->setSelectedIndex(i);
  }));
  return holder;
}

// Builds the host for the form and lets tabIndex decide which page is in it. Each switch makes a
// new page, so anything that should outlast a switch has to live in the controller.
QWidget* OrderScreen::orderWidget() {
  OrderController* c = controller();
  // One page at a time: the pages' fields share the controller's focus nodes.
  tabs_ = new QWidget;
  tabs_->setObjectName(QStringLiteral("orderTabs"));
  auto* l = new QVBoxLayout(tabs_);
  l->setContentsMargins(0, 0, 0, 0);
  QPointer<QWidget> host = tabs_;
  QPointer<OrderScreen> view = this;
  QPointer<OrderController> self = c;
  // The page and its tab are kept in shared pointers so that copies of the callback work on the
  // same state. The start value -1 matches no tab.
  auto page = std::make_shared<QPointer<QWidget>>();
  auto shownTab = std::make_shared<int>(-1);
  follow(layoutSubs_, c->tabIndex, [host, view, self, page, shownTab](int i) {
    // A repeat of the tab already shown keeps its page. If that page has been destroyed in the
    // meantime, the QPointer is null and the page is built again.
    if (!host || !view || !self || (*page && *shownTab == i)) return;
    // The old page is retired before the new one is constructed, so that two pages do not use the
    // same focus nodes at once.
    view->retire(*page);
    QWidget* next = nullptr;
    switch (i) {
      case OrderController::SellTab: next = new OrderFormWidget(self, TypeTransaction::SELL); break;
      case OrderController::AmendTab: next = new AmendWithdrawFormWidget(self, TypeTransaction::AMEND); break;
      case OrderController::WithdrawTab: next = new AmendWithdrawFormWidget(self, TypeTransaction::WITHDRAW); break;
      // Buy also serves as the fallback for an index that none of the cases names.
      default: next = new OrderFormWidget(self, TypeTransaction::BUY); break;
    }
    *page = next;
    *shownTab = i;
    host->layout()->addWidget(next);
  });
  return tabs_;
}

// Takes the first item of the layout, which is the shown page only because orderWidget retires the
// old page before adding the next. There is none before the first layout is built.
QWidget* OrderScreen::currentPage() const {
  if (!tabs_ || !tabs_->layout()->count()) return nullptr;
  return tabs_->layout()->itemAt(0)->widget();
}

// A header with the list switcher and an arrow, above a stack of the two tables. This method shows
// or hides the tables; the panel's height is set by size2x, which follows the same isListExpanded
// flag.
QWidget* OrderScreen::tradeOrderListExpansionWidget() {
  OrderController* c = controller();
  auto* panel = new QWidget;
  panel->setObjectName(QStringLiteral("listPanel"));
  auto* col = new QVBoxLayout(panel);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);

  auto* header = new QWidget;
  header->setFixedHeight(36);
  auto* hl = new QHBoxLayout(header);
  hl->setContentsMargins(4, 2, 4, 2);
  QPointer<OrderController> self = c;
  auto* switcher = new ThemedHolder([self] {
    const QColor primary = GlobalStyle::theme().primary;
    // Choosing a list shows it, and so does choosing the one already chosen: both expand the panel.
    auto* bar = new SwitchButtonBar(
        {QStringLiteral("Order List"), QStringLiteral("Trade List")}, {primary, primary},
        self ? self->listTabIndex() : 0,
        [self](int i) {
          if (self) self->listTabIndex = i;
        },
        [self](int) {
          if (self) self->isListExpanded = true;
        });
    bar->setObjectName(QStringLiteral("listSwitcher"));
    bar->setFixedSize(220, 30);
    return bar;
  });
  QPointer<ThemedHolder> sw = switcher;
  follow(layoutSubs_, c->listTabIndex, [sw](int i) {
    if (sw) static_cast<SwitchButtonBar*>(sw->child())->setSelectedIndex(i);
  });
  hl->addWidget(switcher);
  hl->addStretch(1);
  auto* arrow = new IconView(IconKind::ChevronUp, 20);
  // The arrow only flips the flag in the controller. The icon, the tables and the panel's height
  // react to the flag, so expanding through the switcher has the same effect as using the arrow.
  auto* expand = AppButtons::circleButton(arrow, [self] {
    if (self) self->isListExpanded = !self->isListExpanded();
  }, 28);
  expand->setObjectName(QStringLiteral("expandList"));
  hl->addWidget(expand);
  col->addWidget(header);

  auto* tables = new QStackedWidget;
  tables->setObjectName(QStringLiteral("listTables"));
  // The order of the pages must match the switcher's labels, since listTabIndex is used for both:
  // 0 is the order list and 1 the trade list.
  tables->addWidget(order_view::dayOrderTable(c));
  tables->addWidget(order_view::dayTradeTable(c));
  col->addWidget(tables, 1);
  QPointer<QStackedWidget> tp = tables;
  QPointer<IconView> ap = arrow;
  follow(layoutSubs_, c->listTabIndex, [tp](int i) {
    if (tp) tp->setCurrentIndex(i);
  });
  follow(layoutSubs_, c->isListExpanded, [tp, ap](bool open) {
    // Collapsed, the tables are hidden and the header of 36 pixels fits into the panel's 38.
    if (tp) tp->setVisible(open);
    if (ap) ap->setKind(open ? IconKind::ChevronDown : IconKind::ChevronUp);
  });
  return panel;
}

// ------------------------------------------------------------------ dialogs

void OrderScreen::installDialogs() {
  OrderController* c = controller();
  if (!c) return;
  QPointer<OrderController> self = c;
  auto& d = c->dialogBuilders;
  d.orderConfirmation = [self] {
    WidgetDialog w([self](const QString& id) -> QWidget* { return self ? new OrderConfirmationDialog(id, self) : nullptr; });
    // Only the width is given here; no height is set for the confirmation dialogs.
    w.width = [](double) { return std::optional<double>(360); };
    return w;
  };
  d.amendWithdrawConfirmation = [self] {
    WidgetDialog w([self](const QString& id) -> QWidget* {
      return self ? new AmendWithdrawConfirmationDialog(id, self) : nullptr;
    });
    w.width = [](double) { return std::optional<double>(360); };
    return w;
  };
  d.loading = [] {
    WidgetDialog w([](const QString&) { return DialogWidgets::loading(); });
    w.width = [](double) { return std::optional<double>(200); };
    w.height = [](double) { return std::optional<double>(200); };
    // The user cannot dismiss the loading card, so whoever opens it has to close it once the wait
    // is over.
    w.isDismissable = false;
    return w;
  };
  // Turns a function that makes the content into a complete dialog builder, so the three table
  // dialogs share one size: nine tenths of the available width, such as 900 of 1000, and a height
  // of 300.
  auto table = [self](std::function<QWidget*(OrderController*, const QString&)> make) {
    return [self, make] {
      WidgetDialog w([self, make](const QString& id) -> QWidget* { return self ? make(self, id) : nullptr; });
      w.width = [](double available) { return std::optional<double>(available * 0.9); };
      w.height = [](double) { return std::optional<double>(300); };
      return w;
    };
  };
  d.orderList = table(order_view::dayOrderDialog);
  d.tradeList = table(order_view::dayTradeDialog);
  // The account is read when the dialog's content is made, so each opening shows the account
  // selected at that moment.
  d.stockBalance = table([](OrderController* c, const QString& id) {
    QPointer<OrderController> self = c;
    return StockBalanceTable::showDialog(
        QStringLiteral("Stock Balance"), c->selectedAccount().accountId.value_or(QString()),
        [self](const ArrayStockBalanceModel& row) {
          if (self) self->onSelectStockBalance(row);
        },
        [self, id] {
          if (self) self->closeWidgetDialogId(id);
        });
  });
  d.notationInfo = StockNotationInfoDialog::builderFor(c);
  d.timePicker = [self] {
    WidgetDialog w([self](const QString& id) -> QWidget* {
      if (!self) return nullptr;
      // The spinner starts from the controller's pickedTime and writes back on each change, so OK
      // needs no value of its own. If the spinner is not moved, pickedTime stays as it was, date
      // included.
      auto* spinner = new AppTimePickerSpinner(self->pickedTime.time(), [self](QTime t) {
        // The time is joined to the controller's current day: choosing 09:30 at 14:00 gives 09:30
        // of that same day, not of the next.
        if (self) self->pickedTime = QDateTime(self->now().date(), t);
      });
      auto* ok = AppButtons::solidPrimaryButton(AppButtons::label(QStringLiteral("OK"), QColor(Qt::white)), [self] {
        if (self) self->acceptPickedTime();
      });
      ok->setObjectName(QStringLiteral("timePickerOk"));
      auto* body = new QWidget;
      auto* l = new QVBoxLayout(body);
      l->setContentsMargins(0, 0, 0, 0);
      l->addWidget(spinner);
      return DialogWidgets::container([self, id] {
        if (self) self->closeWidgetDialogId(id);
      }, body, QStringLiteral("Select Time Order"), ok);
    });
    w.width = [](double) { return std::optional<double>(300); };
    return w;
  };
}

}  // namespace tiller
