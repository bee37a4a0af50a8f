/*
 * Builds the order form's widgets on top of one OrderController. The menus, the estimate and the
 * trading limit fill themselves once while being built and then follow the controller through
 * listeners, whose subscriptions go into the bag of the widget they refresh. User choices travel
 * the other way, through calls such as chooseOrderType and onSwitchAccount. Callbacks hold the
 * controller by QPointer and do nothing once it is gone. The dialog helpers at the end wrap the
 * shared DialogWidgets and give the results fixed object names.
 */
#include "screens/orders/order/order_parts.h"

#include "core/service/auth_service.h"
#include "core/service/order_service.h"
#include "core/text/string_formatters.h"
#include "screens/orders/order/order_controller.h"
#include "screens/orders/order/view_support.h"
#include "ui/controls/app_buttons.h"
#include "ui/controls/card_container.h"
#include "ui/controls/progress_indicator.h"
#include "ui/dialogs/dialog_widgets.h"
#include "ui/selectors/dropdown_selector.h"
#include "ui/selectors/popup_menus.h"
#include "ui/theme/color_formatters.h"
#include "ui/theme/icons.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace tiller::order_parts {

using order_view::bagOf;
using order_view::colored;
using order_view::text;

namespace {

// The colour is handed over as a function, so the card can ask for the theme's current colour
// instead of keeping the one in force when it was built.
QWidget* card(QWidget* child, QMargins padding = QMargins(8, 6, 8, 6)) {
  CardContainer::Options o;
  o.colorRole = [] { return GlobalStyle::themeColors().card; };
  o.padding = padding;
  return new CardContainer(child, o);
}

}  // namespace

// Bound in both directions: a choice in the menu goes to chooseOrderType, and a change of
// orderTypeIndex from elsewhere moves the menu's selection.
QWidget* orderTypeMenu(OrderController* c) {
  QPointer<OrderController> self = c;
  auto* menu = new DropdownMenuCustom(c->orderTypeIndex(), 32, StringFormatters::typeOrder, [self](int i, const QString&) {
    if (self) self->chooseOrderType(i);
  });
  menu->setObjectName(QStringLiteral("orderTypeMenu"));
  QPointer<DropdownMenuCustom> m = menu;
  bagOf(menu).add(c->orderTypeIndex.listen([m](int i) {
    if (m) m->setSelectedIndex(i);
  }));
  return menu;
}

// The list of expiries depends on the order type, so the menu inside a lasting holder is replaced
// as a whole on a change, where orderTypeMenu only moves its selection. The holder is what the
// caller places, and it stays the same widget throughout.
QWidget* expiryMenu(OrderController* c) {
  auto* holder = new QWidget;
  holder->setObjectName(QStringLiteral("expiryMenu"));
  auto* l = new QVBoxLayout(holder);
  l->setContentsMargins(0, 0, 0, 0);
  QPointer<OrderController> self = c;
  auto build = [self, l, holder] {
    if (!self) return;
    // takeAt hands the layout item to the caller, so it is deleted here, but its widget is not
    // deleted with it. The old menu goes through deleteLater because build can run from inside
    // that menu's own callback: chooseExpiry may change expiryIndex, which calls build while the
    // menu is still on the call stack.
    while (auto* item = l->takeAt(0)) {
      if (item->widget()) item->widget()->deleteLater();
      delete item;
    }
    const QStringList all = StringFormatters::typeExpiryOrder;
    // mid(0, 2) keeps the entries at index 0 and 1. The cut is at the end of the list, so an index
    // means the same expiry in the short list and in the full one.
    const QStringList items = self->orderTypeIndex() == OrderController::MarketOrder ? all : all.mid(0, 2);
    l->addWidget(new DropdownMenuCustom(self->expiryIndex(), 32, items, [self](int i, const QString&) {
      if (self) self->chooseExpiry(i);
    }));
    holder->update();
  };
  build();
  // build keeps l and holder as plain pointers, so these subscriptions must not outlive the
  // holder; that is why they go into the holder's own bag.
  auto& bag = bagOf(holder);
  bag.add(c->orderTypeIndex.listen([build](int) { build(); }));
  bag.add(c->expiryIndex.listen([build](int) { build(); }));
  return holder;
}

// Value is price times lots times lot size, worked out here; fee and nett come from the order
// service, which is given the lots as they are. With a price of 1000, 5 lots and a lot size of
// 100, the value is 1000 * 5 * 100 = 500000.
QWidget* estimate(OrderController* c, std::function<TypeTransaction()> side) {
  auto* w = new QWidget;
  w->setObjectName(QStringLiteral("estimate"));
  auto* g = new QGridLayout(w);
  g->setContentsMargins(0, 0, 0, 0);
  g->setHorizontalSpacing(8);
  g->setVerticalSpacing(2);
  auto* value = text(QString(), 12, 600);
  auto* fee = text(QString(), 12, 600);
  auto* nett = text(QString(), 12, 600);
  for (auto* v : {value, fee, nett}) v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  g->addWidget(text(QStringLiteral("Value"), 12, 400, 70), 0, 0);
  g->addWidget(value, 0, 1);
  g->addWidget(text(QStringLiteral("Fee"), 12, 400, 70), 1, 0);
  g->addWidget(fee, 1, 1);
  g->addWidget(text(QStringLiteral("Nett"), 12, 400, 70), 2, 0);
  g->addWidget(nett, 2, 1);
  QPointer<OrderController> self = c;
  QPointer<ElidedLabel> vp = value, fp = fee, np = nett;
  auto refresh = [self, side, vp, fp, np] {
    // Checking one label is enough for all three, since they sit in the same grid widget and go
    // away together.
    if (!self || !vp) return;
    OrderService* s = self->orderService;
    const qint64 p = self->price(), q = self->quantity();
    // Without an order service the value is still shown, with 100 shares to the lot, while fee and
    // nett show as 0.
    const qint64 lot = s ? s->lotSize() : 100;
    // The side is asked for at each refresh and not stored, so a side() whose answer changes is
    // picked up by the next one.
    const TypeTransaction t = side();
    vp->setText(StringFormatters::formatCurrency(p * q * lot));
    fp->setText(StringFormatters::formatCurrency(s ? s->calculateFee(p, q, t) : 0));
    np->setText(StringFormatters::formatCurrency(s ? s->calculateNett(p, q, t) : 0));
  };
  refresh();
  auto& bag = bagOf(w);
  bag.add(c->price.listen([refresh](qint64) { refresh(); }));
  bag.add(c->quantity.listen([refresh](qint64) { refresh(); }));
  // A side() that depends on the order being amended can change its answer without price or lots
  // moving, so this change refreshes too.
  bag.add(c->amendOrder.listen([refresh](const ArrayOrderListModel&) { refresh(); }));
  return card(w);
}

// The accounts and the selected row are read once, when the selector is built. Without an auth
// service the list is empty, and if the controller's account is not among the linked ones the
// first row counts as selected.
QWidget* accountSelector(OrderController* c) {
  QStringList items;
  std::vector<LinkAccount> accounts;
  if (c->authService) accounts = c->authService->listLinkedAccount();
  int selected = 0;
  for (size_t i = 0; i < accounts.size(); ++i) {
    items << accounts[i].accountId.value_or(QString()) + QStringLiteral(" - ") + accounts[i].accountName.value_or(QString());
    if (accounts[i] == c->selectedAccount()) selected = int(i);
  }
  DropdownSelector::Options o;
  o.items = items;
  o.selectedIndex = selected;
  QPointer<OrderController> self = c;
  // The callback keeps its own copy of accounts, so index i refers to the same row as in items
  // even if the service's list changes later.
  o.onChanged = [self, accounts](int i, const QString&) {
    if (!self || i < 0 || i >= int(accounts.size())) return;
    // The service is told first, so code reached from onSwitchAccount that reads the service's
    // selected account already sees the new one.
    if (self->authService) self->authService->selectedAccount = accounts[size_t(i)];
    self->onSwitchAccount(accounts[size_t(i)]);
  };
  auto* selector = new DropdownSelector(o);
  selector->setObjectName(QStringLiteral("accountSelector"));
  return selector;
}

// Names are in row 0 and their figures in row 1 of the same column. The figures stay "0" as long
// as there is no order service, and go back to zero when the service has no limit for the account
// and stock.
QWidget* tradingLimit(OrderController* c) {
  auto* w = new QWidget;
  w->setObjectName(QStringLiteral("tradingLimit"));
  auto* g = new QGridLayout(w);
  g->setContentsMargins(0, 0, 0, 0);
  g->setHorizontalSpacing(8);
  g->setVerticalSpacing(0);
  const QStringList names{QStringLiteral("Cash T+2"), QStringLiteral("RTL"), QStringLiteral("Ratio")};
  std::vector<ElidedLabel*> values;
  for (int i = 0; i < names.size(); ++i) {
    g->addWidget(text(names[i], 10, 400, 60), 0, i);
    auto* v = text(QStringLiteral("0"), 12, 600);
    values.push_back(v);
    g->addWidget(v, 1, i);
  }
  QPointer<OrderController> self = c;
  QPointer<ElidedLabel> cash = values[0], rtl = values[1], ratio = values[2];
  auto refresh = [self, cash, rtl, ratio] {
    if (!self || !cash || !self->orderService) return;
    const auto limit = self->orderService->getTradingLimit(self->selectedAccount().accountId, self->stockCode());
    cash->setText(StringFormatters::formatCurrency(limit ? limit->cashT2 : 0));
    rtl->setText(StringFormatters::formatCurrency(limit ? limit->rtl : 0));
    ratio->setText(StringFormatters::divideByParams(limit ? limit->ratio : 0, 100, true) + QStringLiteral("%"));
  };
  refresh();
  auto& bag = bagOf(w);
  // The limit is looked up by account and stock, so it must be read again when new limits arrive,
  // when the quote changes and when the account changes. The first listener needs the service to
  // be there at build time.
  if (c->orderService) bag.add(c->orderService->listTradingLimitData.listen([refresh](const auto&) { refresh(); }));
  bag.add(c->quoteChanged.listen([refresh] { refresh(); }));
  bag.add(c->selectedAccount.listen([refresh](const LinkAccount&) { refresh(); }));
  return w;
}

QWidget* quoteInfo(OrderController* c) {
  auto* w = new QWidget;
  w->setObjectName(QStringLiteral("quoteInfo"));
  auto* l = new QHBoxLayout(w);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(text(QStringLiteral("Last"), 11, 400, 60));
  auto* last = text(QStringLiteral("0"), 13, 700);
  l->addWidget(last, 1);
  return card(w);
}

QWidget* quoteBody(OrderController* c) {
  auto* w = text(QStringLiteral("Quote"), 12, 400, 40);
  w->setObjectName(QStringLiteral("quoteBody"));
  w->setAlignment(Qt::AlignCenter);
  return w;
}

QWidget* changeChip(OrderController* c) {
  auto* w = text(QString(), 11, 600);
  w->setObjectName(QStringLiteral("changeChip"));
  return w;
}

QWidget* dialogContainer(const QString& title, QWidget* body, std::function<void()> onClose, QWidget* actions) {
  DialogContainer* d = DialogWidgets::container(std::move(onClose), body, title, actions);
  d->closeButton()->setObjectName(QStringLiteral("dialogClose"));
  return d;
}

// The value is passed on only when there is no trailing widget; with one, the label gets no value
// text.
QWidget* formLabel(const QString& label, const QString& value, QWidget* trailing) {
  return DialogWidgets::formLabel(label, trailing, trailing ? std::nullopt : std::optional<QString>(value));
}

QWidget* action2Button(std::function<void()> onCancel, std::function<void()> onConfirm) {
  ActionBar* bar = DialogWidgets::action2Button(std::move(onCancel), std::move(onConfirm));
  bar->cancelButton()->setObjectName(QStringLiteral("dialogCancel"));
  bar->confirmButton()->setObjectName(QStringLiteral("dialogConfirm"));
  return bar;
}

QWidget* loading() {
  QWidget* w = DialogWidgets::loading();
  w->setObjectName(QStringLiteral("loadingDialog"));
  return w;
}

}  // namespace tiller::order_parts
