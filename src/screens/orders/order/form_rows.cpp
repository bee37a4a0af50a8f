/*
 * Builds the rows, menus, boxes and dialog bodies that order pages are put together from. Several
 * parts come in two layers: a general one that takes callbacks or an observable value, and one
 * that binds it to an OrderController. Menu choices go to the controller through callbacks, and
 * the menus then follow its observable values, so a change made elsewhere shows as well.
 * Subscriptions are kept in a bag tied to the part's widget or handed in by the caller.
 */
#include "screens/orders/order/form_rows.h"

#include "core/service/auth_service.h"
#include "core/service/order_service.h"
#include "screens/market/order_form/order_widgets.h"
#include "screens/orders/order/order_controller.h"
#include "screens/orders/order/view_support.h"
#include "ui/controls/app_buttons.h"
#include "ui/controls/card_container.h"
#include "ui/dialogs/dialog_widgets.h"
#include "ui/theme/global_style.h"
#include "ui/inputs/date_time_pickers.h"
#include "ui/inputs/form_label.h"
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

// Gives owner its layout and returns the inner column for the caller to fill, so owner must not
// have a layout yet. The page is resized with the scroll area, and with the horizontal bar
// switched off it offers a bar for up and down only.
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

// The label has a fixed width and the field takes the rest of the row, so the fields of rows with
// the same labelWidth start at the same place.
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

QuantityTextField* numberField(TextController* text, FocusNode* focus, TextFormFieldType type, const QString& name) {
  QuantityTextField::Options o;
  o.type = type;
  // A tap selects the whole number, so typing replaces it. The pointer is kept bare, so the text
  // controller must outlive the field.
  o.onTap = [text] { text->selectAll(); };
  auto* field = new QuantityTextField(text, focus, o);
  field->setObjectName(name);
  field->setFixedHeight(kRowHeight);
  return field;
}

// Each line of label becomes its own centred text, so a label with one newline gives two stacked
// texts in one button. The colour is handed on as a function, from which the fill and the splash
// derive their fainter shades.
AppGenerateButton* smallButton(const QString& label, std::function<void()> onTap, std::function<QColor()> color,
                               int width) {
  auto* content = new QWidget;
  auto* v = new QVBoxLayout(content);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  for (const QString& line : label.split(QLatin1Char('\n'))) {
    auto* t = colored(line, color, 10, 600);
    t->setAlignment(Qt::AlignCenter);
    v->addWidget(t);
  }
  auto* b = new AppGenerateButton(content, std::move(onTap));
  b->setFill([color] { return withOpacity(color(), 12); });
  b->setSplashColor([color] { return withOpacity(color(), 20); });
  b->setRadius(4);
  b->setInnerPadding(QMargins(4, 2, 4, 2));
  b->setBoxSize(width, kRowHeight);
  return b;
}

QWidget* panelCard(QWidget* child) {
  CardContainer::Options o;
  o.colorRole = [] { return GlobalStyle::themeColors().card; };
  o.padding = QMargins(8, 6, 8, 6);
  return new CardContainer(child, o);
}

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

// read is called on each rebuild, so the figures are those of the moment the panel is made anew.
// watch gets the holder's bag and a redraw callback and decides which changes count.
QWidget* estimate(std::function<EstimateInput()> read, const Watch& watch) {
  // The panel takes its figures and colours when made: made anew on each change.
  auto* holder = new ThemedHolder([read] {
    const EstimateInput in = read();
    return OrderWidgets::stockEstimation(in.price, in.side, in.lots);
  });
  holder->setObjectName(QStringLiteral("estimate"));
  QPointer<ThemedHolder> h = holder;
  watch(bagOf(holder), [h] {
    if (h) h->rebuild();
  });
  return holder;
}

// The side is asked again on each redraw, and amendOrder is watched because the side may come from
// the loaded row, as on the Amend page. side() runs only while the controller exists, which lets a
// caller capture the controller as a bare pointer.
QWidget* estimate(OrderController* c, std::function<TypeTransaction()> side) {
  QPointer<OrderController> self = c;
  return estimate(
      [self, side] { return self ? EstimateInput{self->price(), side(), self->quantity()} : EstimateInput{}; },
      [c](SubscriptionBag& bag, std::function<void()> redraw) {
        bag.add(c->price.listen([redraw](qint64) { redraw(); }));
        bag.add(c->quantity.listen([redraw](qint64) { redraw(); }));
        bag.add(c->amendOrder.listen([redraw](const ArrayOrderListModel&) { redraw(); }));
      });
}

// A choice is only reported to onSwitch; the account itself is not set here. When account changes,
// by that choice or from elsewhere, the listener looks up its place among the linked accounts and
// shows it.
QWidget* accountSelector(Rx<LinkAccount>& account, std::function<void(const LinkAccount&)> onSwitch) {
  DropdownSelector* menu = OrderWidgets::dropDownLinkAccount(
      [onSwitch](int, const LinkAccount& chosen) {
        if (onSwitch) onSwitch(chosen);
      },
      account().accountId);
  // Another selector of the window, or the window's arguments, may switch it.
  QPointer<DropdownSelector> m = menu;
  bagOf(menu).add(account.listen([m](const LinkAccount& shown) {
    if (!m) return;
    AuthService* auth = AuthService::find();
    const auto accounts = auth ? auth->listLinkedAccount() : std::vector<LinkAccount>{};
    show(m, OrderWidgets::accountIndex(accounts, shown.accountId), m->options().items);
  }));
  return menu;
}

QWidget* accountSelector(OrderController* c) {
  QPointer<OrderController> self = c;
  return accountSelector(c->selectedAccount, [self](const LinkAccount& account) {
    if (self) self->onSwitchAccount(account);
  });
}

QWidget* tradingLimit(std::function<std::optional<TradingLimitModel>()> read, const Watch& watch) {
  auto* holder = new ThemedHolder([read] { return OrderWidgets::tradingLimitWidget(read()); });
  QPointer<ThemedHolder> h = holder;
  watch(bagOf(holder), [h] {
    if (h) h->rebuild();
  });
  return holder;
}

QWidget* tradingLimit(OrderController* c) {
  QPointer<OrderController> self = c;
  return tradingLimit(
      [self]() -> std::optional<TradingLimitModel> {
        if (!self || !self->orderService) return std::nullopt;
        return self->orderService->getTradingLimit(self->selectedAccount().accountId, self->stockCode());
      },
      [c](SubscriptionBag& bag, std::function<void()> redraw) {
        if (c->orderService)
          bag.add(c->orderService->listTradingLimitData.listen([redraw](const auto&) { redraw(); }));
        // The limit is looked up by account and stock, so a change of either calls for a redraw
        // just as new limit data does.
        bag.add(c->quoteChanged.listen([redraw] { redraw(); }));
        bag.add(c->selectedAccount.listen([redraw](const LinkAccount&) { redraw(); }));
      });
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
  // The items on offer depend on the order type, so a change of type must renew the list as well
  // as the index. Both listeners read both values from the controller, and the second call changes
  // nothing when the first has already shown the final state.
  auto refresh = [self, m] {
    if (self && m) show(m, self->expiryIndex(), OrderWidgets::expiryItems(self->orderTypeIndex()));
  };
  auto& bag = bagOf(menu);
  bag.add(c->orderTypeIndex.listen([refresh](int) { refresh(); }));
  bag.add(c->expiryIndex.listen([refresh](int) { refresh(); }));
  return menu;
}

QWidget* confirmationRow(const QString& label, const QString& value, QWidget* trailing) {
  // A trailing widget takes the place of the value: with one given, value is not passed on.
  return DialogWidgets::formLabel(label, trailing, trailing ? std::nullopt : std::optional<QString>(value));
}

AppGenerateButton* fillConfirmation(QWidget* host, std::function<void()> close, std::function<void()> confirm,
                                    const QString& title, QWidget* body) {
  auto* l = new QVBoxLayout(host);
  l->setContentsMargins(0, 0, 0, 0);
  // close serves both the button bar and the frame, so it is copied here first and moved only on
  // the next line; the other way round the bar could get an emptied function.
  ActionBar* actions = DialogWidgets::action2Button(close, std::move(confirm));
  l->addWidget(DialogWidgets::container(std::move(close), body, title, actions));
  return actions->confirmButton();
}

void fillConfirmation(QWidget* host, OrderController* c, const QString& dialogId, const QString& title,
                      QWidget* body) {
  QPointer<OrderController> self = c;
  fillConfirmation(
      host,
      [self, dialogId] {
        if (self) self->closeWidgetDialogId(dialogId);
      },
      [self] {
        // Confirming does not close the dialog from here; the close callback does that, by the
        // dialog's id.
        if (self) self->confirmOrder();
      },
      title, body);
}

namespace {

// The info mark shares the fixed 80 of the label column, so a row with a note keeps its field in
// line with the others. With a note the space after the mark takes the slack, which keeps the mark
// right beside the text; without one the names take the full width.
QWidget* formRowWith(const QString& label, QWidget* field, QWidget* trailing, const InfoNote* note) {
  constexpr int kLabelWidth = 80;
  auto* w = new QWidget;
  auto* l = new QHBoxLayout(w);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(6);
  auto* names = new QWidget;
  names->setFixedWidth(kLabelWidth);
  auto* row = new QHBoxLayout(names);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(4);
  auto* nl = new QVBoxLayout;
  nl->setSpacing(0);
  nl->addStretch(1);
  for (const QString& line : label.split(QLatin1Char('\n'))) nl->addWidget(text(line, 12, 500, 80));
  nl->addStretch(1);
  row->addLayout(nl, note ? 0 : 1);
  if (note) {
    row->addWidget(FormLabel::infoMark(note->title, note->text), 0, Qt::AlignVCenter);
    row->addStretch(1);
  }
  l->addWidget(names);
  l->addWidget(field, 1);
  if (trailing) l->addWidget(trailing);
  return w;
}

}  // namespace

QWidget* formRow(const QString& label, QWidget* field, QWidget* trailing) {
  return formRowWith(label, field, trailing, nullptr);
}

QWidget* formRow(const QString& label, QWidget* field, const InfoNote& note) {
  return formRowWith(label, field, nullptr, &note);
}

AppGenerateButton* dateBox(SubscriptionBag& bag, Rx<QDate>& date, std::function<void()> onTap, const QString& name) {
  auto* shown = text(QString(), 12, 600);
  shown->setAlignment(Qt::AlignCenter);
  auto* box = new AppGenerateButton(shown, std::move(onTap));
  box->setObjectName(name);
  box->setFill([] { return GlobalStyle::themeColors().inputFill; });
  box->setBorder([] { return std::optional<Border>(Border{GlobalStyle::themeColors().border, 1.0, false}); });
  box->setRadius(4);
  box->setBoxSize(std::nullopt, kRowHeight);
  box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  QPointer<ElidedLabel> s = shown;
  // The label is made empty and gets its text here. An invalid date turns into an empty text, so
  // the box is then blank.
  follow(bag, date, [s](const QDate& d) {
    if (s) s->setText(d.toString(QStringLiteral("dd/MM/yyyy")));
  });
  return box;
}

// Both boxes have the same stretch and so the same share of the width. They put their
// subscriptions into the one bag, so they stop following their dates together.
QWidget* expiryDates(SubscriptionBag& bag, Rx<QDate>& effective, Rx<QDate>& due, std::function<void()> onEffective,
                     std::function<void()> onDue) {
  auto* dates = new QWidget;
  auto* dl = new QHBoxLayout(dates);
  dl->setContentsMargins(0, 0, 0, 0);
  dl->setSpacing(6);
  dl->addWidget(dateBox(bag, effective, std::move(onEffective), QStringLiteral("effectiveDateBox")), 1);
  dl->addWidget(text(QStringLiteral("-"), 12, 600));
  dl->addWidget(dateBox(bag, due, std::move(onDue), QStringLiteral("dueDateBox")), 1);
  return dates;
}

QWidget* expiryPicker(bool effective, QDate initial, QDate first, QDate last, std::function<void(QDate)> set,
                      std::function<void()> close) {
  // The date is stored before close() runs, since closing may take away the picker that runs this
  // callback. The picker also gets close on its own, a way out that leaves the date as it was.
  auto ok = [set, close](QDate day) {
    set(day);
    close();
  };
  auto* picker = new AppDatePicker(effective ? QStringLiteral("Start Date") : QStringLiteral("End Date"), ok, close,
                                   initial, first, last);
  picker->setObjectName(effective ? QStringLiteral("effectiveDatePicker") : QStringLiteral("dueDatePicker"));
  return picker;
}

QWidget* autoOrderValue(bool active, qint64 step, const QString& stepLabel) {
  auto* w = new QWidget;
  auto* l = new QHBoxLayout(w);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(0);
  l->addStretch(1);
  if (active) {
    l->addWidget(colored(QStringLiteral("Active"), [] { return GlobalStyle::themeColors().rise; }, 12, 700));
    // stepLabel brings the opening bracket and only the closing one is added here: a label of
    // "(Step " with step 5 reads "(Step 5)".
    l->addWidget(text(stepLabel + QString::number(step) + QLatin1Char(')'), 12, 700));
  } else {
    l->addWidget(colored(QStringLiteral("Inactive"), [] { return GlobalStyle::themeColors().fall; }, 12, 700));
  }
  return w;
}

}  // namespace tiller::order_view
