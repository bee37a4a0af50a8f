#include "screens/orders/order/form_rows.h"

#include "core/service/auth_service.h"
#include "core/service/order_service.h"
#include "screens/market/order_form/order_widgets.h"
#include "screens/orders/order/order_controller.h"
#include "screens/orders/order/view_support.h"
#include "ui/dialogs/dialog_widgets.h"
#include "ui/inputs/quantity_fields.h"
#include "ui/selectors/dropdown_selector.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tiller::order_view {

namespace {

// Shows index of items in menu; a menu that already shows them is left alone,
// so the menu's own choice never rebuilds it under its callback.
void show(DropdownSelector* menu, int index, const QStringList& items) {
  if (!menu || (menu->selectedIndex() == index && menu->options().items == items)) return;
  DropdownSelector::Options o = menu->options();
  o.items = items;
  o.selectedIndex = index;
  menu->rebuild(std::move(o));
}

}  // namespace

QVBoxLayout* scrollingColumn(QWidget* owner, const QString& pageName) {
  auto* outer = new QVBoxLayout(owner);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  outer->addWidget(scroll);
  auto* page = new QWidget;
  if (!pageName.isEmpty()) page->setObjectName(pageName);
  scroll->setWidget(page);
  auto* col = new QVBoxLayout(page);
  col->setContentsMargins(10, 8, 10, 8);
  col->setSpacing(8);
  return col;
}

QWidget* labelled(const QString& label, QWidget* field, int labelWidth, QWidget* trailing) {
  auto* row = new QWidget;
  auto* l = new QHBoxLayout(row);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(6);
  auto* name = text(label, 12, 500, 80);
  name->setFixedWidth(labelWidth);
  l->addWidget(name);
  l->addWidget(field, 1);
  if (trailing) l->addWidget(trailing);
  return row;
}

namespace {

// A number field on text and focus; a tap selects its whole text.
QuantityTextField* numberField(TextController* text, FocusNode* focus, TextFormFieldType type, const QString& name) {
  QuantityTextField::Options o;
  o.type = type;
  o.onTap = [text] { text->selectAll(); };
  auto* field = new QuantityTextField(text, focus, o);
  field->setObjectName(name);
  field->setFixedHeight(kRowHeight);
  return field;
}

}  // namespace

QuantityTextField* priceField(OrderController* c) {
  QuantityTextField* field =
      numberField(&c->priceTextCtrl, &c->priceFocusNode, TextFormFieldType::price, QStringLiteral("priceField"));
  field->setStepRule(QuantityTextField::priceFractionSteps());
  return field;
}

QuantityTextField* lotsField(OrderController* c) {
  return numberField(&c->quantityController, &c->quantityFocusNode, TextFormFieldType::volume,
                     QStringLiteral("quantityField"));
}

QWidget* estimate(OrderController* c, std::function<TypeTransaction()> side) {
  QPointer<OrderController> self = c;
  // The panel takes its figures and colours when made: made anew on each change.
  auto* holder = new ThemedHolder([self, side] {
    return self ? OrderWidgets::stockEstimation(self->price(), side(), self->quantity()) : new QWidget;
  });
  holder->setObjectName(QStringLiteral("estimate"));
  QPointer<ThemedHolder> h = holder;
  auto rebuild = [h] {
    if (h) h->rebuild();
  };
  auto& bag = bagOf(holder);
  bag.add(c->price.listen([rebuild](qint64) { rebuild(); }));
  bag.add(c->quantity.listen([rebuild](qint64) { rebuild(); }));
  bag.add(c->amendOrder.listen([rebuild](const ArrayOrderListModel&) { rebuild(); }));
  return holder;
}

QWidget* accountSelector(OrderController* c) {
  QPointer<OrderController> self = c;
  DropdownSelector* menu = OrderWidgets::dropDownLinkAccount(
      [self](int, const LinkAccount& account) {
        if (self) self->onSwitchAccount(account);
      },
      c->selectedAccount().accountId);
  // Another selector of the window, or the window's arguments, may switch it.
  QPointer<DropdownSelector> m = menu;
  bagOf(menu).add(c->selectedAccount.listen([m](const LinkAccount& account) {
    if (!m) return;
    AuthService* auth = AuthService::find();
    const auto accounts = auth ? auth->listLinkedAccount() : std::vector<LinkAccount>{};
    show(m, OrderWidgets::accountIndex(accounts, account.accountId), m->options().items);
  }));
  return menu;
}

QWidget* tradingLimit(OrderController* c) {
  QPointer<OrderController> self = c;
  auto* holder = new ThemedHolder([self] {
    std::optional<TradingLimitModel> limit;
    if (self && self->orderService)
      limit = self->orderService->getTradingLimit(self->selectedAccount().accountId, self->stockCode());
    return OrderWidgets::tradingLimitWidget(limit);
  });
  QPointer<ThemedHolder> h = holder;
  auto rebuild = [h] {
    if (h) h->rebuild();
  };
  auto& bag = bagOf(holder);
  if (c->orderService) bag.add(c->orderService->listTradingLimitData.listen([rebuild](const auto&) { rebuild(); }));
  bag.add(c->quoteChanged.listen([rebuild] { rebuild(); }));
  bag.add(c->selectedAccount.listen([rebuild](const LinkAccount&) { rebuild(); }));
  return holder;
}

QWidget* orderTypeMenu(OrderController* c) {
  QPointer<OrderController> self = c;
  DropdownSelector* menu = OrderWidgets::typeOrderMenu(
      [self](int i) {
        if (self) self->chooseOrderType(i);
      },
      c->orderTypeIndex());
  QPointer<DropdownSelector> m = menu;
  bagOf(menu).add(c->orderTypeIndex.listen([m](int i) {
    if (m) show(m, i, m->options().items);
  }));
  return menu;
}

QWidget* expiryMenu(OrderController* c) {
  QPointer<OrderController> self = c;
  DropdownSelector* menu = OrderWidgets::typeExpiryOrderMenu(
      [self](int i) {
        if (self) self->chooseExpiry(i);
      },
      c->expiryIndex(), c->orderTypeIndex());
  QPointer<DropdownSelector> m = menu;
  auto refresh = [self, m] {
    if (self && m) show(m, self->expiryIndex(), OrderWidgets::expiryItems(self->orderTypeIndex()));
  };
  auto& bag = bagOf(menu);
  bag.add(c->orderTypeIndex.listen([refresh](int) { refresh(); }));
  bag.add(c->expiryIndex.listen([refresh](int) { refresh(); }));
  return menu;
}

QWidget* confirmationRow(const QString& label, const QString& value, QWidget* trailing) {
  return DialogWidgets::formLabel(label, trailing, trailing ? std::nullopt : std::optional<QString>(value));
}

void fillConfirmation(QWidget* host, OrderController* c, const QString& dialogId, const QString& title,
                      QWidget* body) {
  QPointer<OrderController> self = c;
  auto close = [self, dialogId] {
    if (self) self->closeWidgetDialogId(dialogId);
  };
  auto* l = new QVBoxLayout(host);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(DialogWidgets::container(close, body, title, DialogWidgets::action2Button(close, [self] {
                                          if (self) self->confirmOrder();
                                        })));
}

}  // namespace tiller::order_view
