/*
 * Builds the Buy or Sell page of the order window, and the dialog that shows a new order before it
 * is sent. Both are layers over OrderController: a tap calls the controller or sets one of its
 * flags, the observable changes, and a subscription carries the new value back to the control. The
 * page keeps its subscriptions in subs_, while a Randomize row keeps them in a bag of its own. The
 * order button only calls submit(); the dialog reads pendingOrder while it is being built, so that
 * must be filled first.
 */
#include "screens/orders/order/order_form.h"

#include "core/service/order_service.h"
#include "core/text/string_formatters.h"
#include "screens/common/order_form/form_rows.h"
#include "screens/common/order_form/order_widgets.h"
#include "screens/common/view_support.h"
#include "screens/orders/order/order_controller.h"
#include "screens/orders/order/order_form_rows.h"
#include "ui/controls/app_buttons.h"
#include "ui/dialogs/dialog_widgets.h"
#include "ui/inputs/quantity_fields.h"
#include "ui/inputs/text_fields.h"
#include "ui/theme/global_style.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tiller {

using order_view::colored;
using order_view::follow;
using order_view::kRowHeight;
using order_view::labelled;
using order_view::smallButton;
using order_view::text;

namespace {

// Two label columns: 80 for the price and quantity rows, 120 for the options panel. Rows of one
// group have to share a width, or their fields no longer line up.
constexpr int kLabelWidth = 80;
constexpr int kOptionLabelWidth = 120;

// Anything other than SELL reads as BUY, the same fallback as in sideColor, so the name and the
// colour of a side cannot disagree.
QString sideName(TypeTransaction side) { return side == TypeTransaction::SELL ? QStringLiteral("SELL") : QStringLiteral("BUY"); }

// Returns a function instead of a colour, so the theme is read each time the colour is asked for
// and not fixed when the button is built.
std::function<QColor()> sideColor(TypeTransaction side) {
  if (side == TypeTransaction::SELL) return [] { return GlobalStyle::themeColors().sell; };
  return [] { return GlobalStyle::themeColors().buy; };
}

// A check box on an observable flag; tapping asks onToggle.
AppCheckBox* checkOn(SubscriptionBag& subs, Rx<bool>& flag, std::function<void(bool)> onToggle) {
  // The flag decides what the box shows, not the click. With the flag false, a click makes Qt tick
  // the box and pass checked = true; the handler puts the box back to false and calls
  // onToggle(true). If the callback sets the flag, the listener below ticks the box; if it leaves
  // the flag alone, the box stays clear. The flag is captured by reference and must outlive the
  // box.
  auto* box = BasicButton::checkBox(nullptr, flag());
  QPointer<AppCheckBox> b = box;
  // Connected to clicked, which Qt emits for user action and not for setChecked(). The
  // setChecked() calls here and in the listener therefore cannot run onToggle again.
  QObject::connect(box, &QAbstractButton::clicked, box, [b, &flag, onToggle](bool checked) {
    if (b) b->setChecked(flag());  // the box shows the controller's flag
    onToggle(checked);
  });
  // Also catches changes that did not start at this box, such as the controller clearing the flag
  // itself.
  subs.add(flag.listen([b](bool v) {
    if (b) b->setChecked(v);
  }));
  return box;
}

}  // namespace

// The side is fixed for the life of the page. It picks the Max buttons, the Stock Balance button,
// the estimate's side, and the name and colour of the order button. c_ and side_ are set before
// the body runs, which optionsPanel() relies on because it reads both.
OrderFormWidget::OrderFormWidget(OrderController* controller, TypeTransaction side, QWidget* parent)
    : QWidget(parent), c_(controller), side_(side) {
  setObjectName(side == TypeTransaction::SELL ? QStringLiteral("sellForm") : QStringLiteral("buyForm"));
  QVBoxLayout* col = order_view::scrollingColumn(this, QStringLiteral("orderFormPage"));
  OrderController* c = controller;

  // 1: order type and expiry.
  auto* menus = new QWidget;
  auto* ml = new QHBoxLayout(menus);
  ml->setContentsMargins(0, 0, 0, 0);
  ml->setSpacing(8);
  ml->addWidget(order_view::orderTypeMenu(c), 1);
  ml->addWidget(order_view::expiryMenu(c), 1);
  col->addWidget(menus);

  // 2: price.
  price_ = order_view::priceField(c);
  col->addWidget(labelled(QStringLiteral("Price"), price_, kLabelWidth));
  QPointer<QuantityTextField> priceField = price_;
  // A market order (index 1) disables the price field and a limit order (index 0) enables it
  // again. Only the field's enabled state changes here; the price text is left as it is.
  follow(subs_, c->orderTypeIndex, [priceField](int type) {
    if (priceField) priceField->setFieldEnabled(type != OrderController::MarketOrder);
  });

  // 3: lots and the Max buttons.
  quantity_ = order_view::lotsField(c);
  auto* maxes = new QWidget;
  auto* xl = new QHBoxLayout(maxes);
  xl->setContentsMargins(0, 0, 0, 0);
  xl->setSpacing(4);
  const auto primary = [] { return GlobalStyle::theme().primary; };
  // A sale is bounded by the shares held, so it gets one button for the stock balance. A purchase
  // is bounded by money, so it gets two, which differ only in the MaxTypeEnum they pass to the
  // same method.
  if (side == TypeTransaction::SELL) {
    auto* b = smallButton(QStringLiteral("Max\nStock Balance"), [c] { c->getMaxStockBalance(); }, primary, 84);
    b->setObjectName(QStringLiteral("maxStockBalance"));
    xl->addWidget(b);
  } else {
    auto* cash = smallButton(QStringLiteral("Max\nCash"), [c] { c->getMaxCashLimit(MaxTypeEnum::MAXCASH); }, primary, 48);
    cash->setObjectName(QStringLiteral("maxCash"));
    auto* limit =
        smallButton(QStringLiteral("Max\nLimit"), [c] { c->getMaxCashLimit(MaxTypeEnum::MAXLIMIT); }, primary, 48);
    limit->setObjectName(QStringLiteral("maxLimit"));
    xl->addWidget(cash);
    xl->addWidget(limit);
  }
  col->addWidget(labelled(QStringLiteral("Quantity"), quantity_, kLabelWidth, maxes));

  // 4: prevent same order, and the options switch.
  auto* prevent = new QWidget;
  auto* pl = new QHBoxLayout(prevent);
  pl->setContentsMargins(0, 0, 0, 0);
  pl->setSpacing(6);
  // This flag is written straight to the controller, with no method between. The time, price step
  // and automatic order boxes go through a setter instead, so the controller can act on the change
  // or refuse it.
  pl->addWidget(checkOn(subs_, c->isPreventSameOrder, [c](bool v) { c->isPreventSameOrder = v; }));
  pl->addWidget(text(QStringLiteral("Prevent same order"), 12, 500, 85), 1);
  auto* moreLabel = colored(QStringLiteral("Show More"), primary, 12, 600);
  moreLabel->setAlignment(Qt::AlignCenter);
  // The open state lives in the controller, not in the page, so every form built on the same
  // controller opens and closes its panel together. The panel and the label text change in the
  // subscription below, not in this callback.
  auto* more = new AppGenerateButton(moreLabel, [c] { c->isShowMore = !c->isShowMore(); });
  more->setObjectName(QStringLiteral("showMore"));
  more->setFill(QColor(Qt::transparent));
  // A faint tint: the label is in the primary colour and must stay readable on hover.
  more->setSplashColor(AppGenerateButton::ColorFn([] { return withOpacity(GlobalStyle::theme().primary, 10); }));
  more->setInnerPadding(QMargins(8, 4, 8, 4));
  more->setBoxSize(86, 26);
  pl->addWidget(more);
  col->addWidget(prevent);

  // 5: the options panel.
  options_ = optionsPanel();
  col->addWidget(options_);
  QPointer<QWidget> panel = options_;
  QPointer<ElidedLabel> moreText = moreLabel;
  follow(subs_, c->isShowMore, [panel, moreText](bool open) {
    if (panel) panel->setVisible(open);
    if (moreText) moreText->setText(open ? QStringLiteral("Show Less") : QStringLiteral("Show More"));
  });

  // 6: the estimate.
  col->addWidget(order_view::estimate(c, [side] { return side; }));

  // 7: the list buttons and the order button.
  auto* bottom = new QWidget;
  auto* bl = new QHBoxLayout(bottom);
  bl->setContentsMargins(0, 0, 0, 0);
  bl->setSpacing(6);
  auto* group = new QWidget;
  auto* gl = new QHBoxLayout(group);
  gl->setContentsMargins(0, 0, 0, 0);
  gl->setSpacing(1);
  const auto neutral = [] { return GlobalStyle::themeColors().textPrimary; };
  auto* orders = smallButton(QStringLiteral("Order\nList"), [c] { c->showOrderListDialog(); }, neutral, 52);
  orders->setObjectName(QStringLiteral("orderListButton"));
  gl->addWidget(orders);
  // Only the Sell page offers the stock balance list, placed between the order and trade lists.
  if (side == TypeTransaction::SELL) {
    auto* balance =
        smallButton(QStringLiteral("Stock\nBalance"), [c] { c->showStockBalanceDialog(); }, neutral, 56);
    balance->setObjectName(QStringLiteral("stockBalanceButton"));
    gl->addWidget(balance);
  }
  auto* trades = smallButton(QStringLiteral("Trade\nList"), [c] { c->showTradeListDialog(); }, neutral, 52);
  trades->setObjectName(QStringLiteral("tradeListButton"));
  gl->addWidget(trades);
  bl->addWidget(group);
  auto* buttonText = colored(sideName(side), [] { return QColor(Qt::white); }, 14, 700);
  buttonText->setAlignment(Qt::AlignCenter);
  // Nothing is sent from here: submit() runs the checks and then opens the confirmation, and the
  // order goes out only from there. Enter in the lots field takes the same route.
  orderButton_ = new AppGenerateButton(buttonText, [c] { c->submit(); });
  orderButton_->setObjectName(QStringLiteral("orderButton"));
  const auto color = sideColor(side);
  orderButton_->setFill(color);
  orderButton_->setSplashColor([] { return withOpacity(QColor(Qt::white), 15); });
  orderButton_->setRadius(4);
  // Only the height is fixed. The width is left open, and together with the Expanding policy and
  // the stretch of 1 below, the button takes the room the list buttons leave.
  orderButton_->setBoxSize(std::nullopt, kRowHeight);
  orderButton_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  bl->addWidget(orderButton_, 1);
  col->addWidget(bottom);
  // Takes up the spare height, so the rows stay together at the top when the window is taller than
  // the form.
  col->addStretch(1);
}

// Builds a new panel on each call and adds its subscriptions to subs_, so it is meant to run once,
// from the constructor. The card has no parent until the caller puts it into the layout.
QWidget* OrderFormWidget::optionsPanel() {
  OrderController* c = c_;
  auto* card = new QWidget;
  card->setObjectName(QStringLiteral("optionsPanel"));
  auto* l = new QVBoxLayout(card);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(6);

  // The tick and the text are separate: the text is edited in the controller's own text
  // controller, while the tick is only requested through setAutoOrder(). The subscription below
  // then shows what the flag really became. The price step field works the same way.
  auto* autoField = new CheckboxTextField(c->isAutoOrder(), &c->automaticbuyNode, &c->automaticbuyorsellController,
                                          [c](bool on) { c->setAutoOrder(on); });
  autoField->setObjectName(QStringLiteral("automaticOrder"));
  QPointer<CheckboxTextField> af = autoField;
  follow(subs_, c->isAutoOrder, [af](bool on) {
    if (af) af->setTicked(on);
  });
  // The label depends on the side, so side_ must already be set when the panel is built.
  l->addWidget(labelled(StringFormatters::automaticorderName(side_), autoField, kOptionLabelWidth));

  auto* stepField = new CheckboxTextField(c->isPriceStep(), &c->pricestepNode, &c->pricestepTextediting,
                                          [c](bool on) { c->setPriceStep(on); });
  stepField->setObjectName(QStringLiteral("priceStep"));
  QPointer<CheckboxTextField> sf = stepField;
  follow(subs_, c->isPriceStep, [sf](bool on) {
    if (sf) sf->setTicked(on);
  });
  l->addWidget(labelled(QStringLiteral("Price Step"), stepField, kOptionLabelWidth));

  // Time order: one box like the fields above, its check box at the left
  // edge and the time, which opens the picker while on.
  auto* inner = new QWidget;
  auto* tl = new QHBoxLayout(inner);
  tl->setContentsMargins(0, 0, 0, 0);
  tl->setSpacing(6);
  // The check box sits inside the button that opens the picker, so the row has two targets: the
  // box asks for the time order on or off, the rest of the button calls showTimePicker().
  tl->addWidget(checkOn(subs_, c->isTimeOrder, [c](bool on) { c->setTimeOrder(on); }));
  auto* shown = text(QStringLiteral("-"), 12, 600);
  shown->setAlignment(Qt::AlignCenter);
  tl->addWidget(shown, 1);
  auto* timeBox = new AppGenerateButton(inner, [c] { c->showTimePicker(); });
  timeBox->setObjectName(QStringLiteral("timeOrderBox"));
  timeBox->setFill([] { return GlobalStyle::themeColors().inputFill; });
  timeBox->setBorder([] { return std::optional<Border>(Border{GlobalStyle::themeColors().border, 1.0, false}); });
  timeBox->layout()->setAlignment(inner, Qt::Alignment());  // the check box at the left edge
  timeBox->setInnerPadding(QMargins(6, 0, 6, 0));
  timeBox->setBoxSize(std::nullopt, 40);
  timeBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  QWidget* time = timeBox;
  QPointer<ElidedLabel> st = shown;
  // The text depends on two observables, so both subscriptions below call this one function. With
  // the option on and a time of 09:05:00 it shows "09:05:00"; with the option off it shows "-",
  // whatever time orderTime still holds.
  auto showTime = [c, st] {
    if (st) st->setText(c->isTimeOrder() ? c->orderTime().toString(QStringLiteral("HH:mm:ss")) : QStringLiteral("-"));
  };
  follow(subs_, c->isTimeOrder, [showTime](bool) { showTime(); });
  subs_.add(c->orderTime.listen([showTime](const QDateTime&) { showTime(); }));
  l->addWidget(labelled(QStringLiteral("Time Order"), time, kOptionLabelWidth));

  l->addWidget(labelled(QStringLiteral("N-Split"),
                        widgetTextFieldRandomize(&c->nsplitTextediting, c->isRandomSplit,
                                                 [c](bool v) { c->isRandomSplit = v; }),
                        kOptionLabelWidth));
  // Uses the twoLen field type, where N-Split above keeps the default threeLen.
  l->addWidget(labelled(QStringLiteral("Split Delay"),
                        widgetTextFieldRandomize(&c->splitdelayTextediting, c->isRandomDelay,
                                                 [c](bool v) { c->isRandomDelay = v; }, TextFormFieldType::twoLen),
                        kOptionLabelWidth));
  return card;
}

// Static, so there is no subs_ to use: the subscriptions go into the bag that belongs to the row.
// The text controller and the flag are held by pointer and reference, so both must outlive the
// row.
QWidget* OrderFormWidget::widgetTextFieldRandomize(TextController* controller, Rx<bool>& flag,
                                                   std::function<void(bool)> onChanged,
                                                   TextFormFieldType textFiledType) {
  auto* row = new QWidget;
  auto* bag = &order_view::bagOf(row);
  auto* l = new QHBoxLayout(row);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(6);
  AppTextFormField::Options o;
  o.textFiledType = textFiledType;
  // A tap selects the whole number, so typing replaces it instead of adding digits to it.
  o.onTap = [controller] { controller->selectAll(); };
  auto* field = new AppTextFormField(controller, o);
  // The field and the Randomize tile share the width 8 to 9. In a row 176 wide, 170 remain after
  // the spacing of 6, giving about 80 and 90 where the size limits of the two allow it.
  l->addWidget(field, 8);
  auto* tile = new QWidget;
  auto* tl = new QHBoxLayout(tile);
  tl->setContentsMargins(0, 0, 0, 0);
  tl->setSpacing(4);
  tl->addWidget(checkOn(*bag, flag, [onChanged](bool v) { onChanged(v); }));
  // Bold in the primary colour while ticked, faint while clear.
  auto* on = colored(QStringLiteral("Randomize"), [] { return GlobalStyle::theme().primary; }, 12, 700);
  auto* off = text(QStringLiteral("Randomize"), 12, 400, 45);
  // Into the layout first: a parentless label made visible becomes a window.
  tl->addWidget(on, 1);
  tl->addWidget(off, 1);
  QPointer<ElidedLabel> onp = on, offp = off;
  // Two labels take turns because they differ in weight and colour as well as in state. Exactly
  // one is shown after each change, so the text keeps its place beside the box.
  follow(*bag, flag, [onp, offp](bool ticked) {
    if (onp) onp->setVisible(ticked);
    if (offp) offp->setVisible(!ticked);
  });
  l->addWidget(tile, 9);
  return row;
}

// ------------------------------------------------------------ confirmation

QWidget* OrderConfirmationDialog::activeWidget(bool active, const QString& value) {
  auto* w = new QWidget;
  auto* l = new QHBoxLayout(w);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(6);
  if (active && !value.isEmpty()) {
    auto* v = text(value, 12, 500);
    v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->addWidget(v, 1);
  } else {
    l->addStretch(1);
  }
  const auto color = active ? std::function<QColor()>([] { return GlobalStyle::themeColors().rise; })
                            : std::function<QColor()>([] { return GlobalStyle::themeColors().fall; });
  auto* badgeText = colored(active ? QStringLiteral("Active") : QStringLiteral("InActive"), color, 11, 600);
  badgeText->setAlignment(Qt::AlignCenter);
  // The button serves only as a tinted, rounded box: it has an empty callback and takes no focus,
  // so Tab does not stop on it.
  auto* badge = new AppGenerateButton(badgeText, {});
  badge->setFill([color] { return withOpacity(color(), 12); });
  badge->setInnerPadding(QMargins(8, 2, 8, 2));
  badge->setBoxSize(64, 22);
  badge->setFocusPolicy(Qt::NoFocus);
  l->addWidget(badge);
  return w;
}

// The rows are a snapshot: they are filled once and follow no observable, so later changes in the
// form do not alter an open dialog. Account, stock, board, price and lots come from pendingOrder;
// the option values are the texts the form holds at this moment.
OrderConfirmationDialog::OrderConfirmationDialog(QString dialogId, OrderController* controller, QWidget* parent)
    : QWidget(parent), id_(std::move(dialogId)), c_(controller) {
  setObjectName(QStringLiteral("orderConfirmation"));
  const PendingOrder& o = controller->pendingOrder;
  auto* body = new QWidget;
  auto* col = new QVBoxLayout(body);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(2);
  col->addWidget(order_view::confirmationRow(QStringLiteral("Account"), OrderWidgets::accountText(o.account)));
  col->addWidget(order_view::confirmationRow(QStringLiteral("Stock"), o.stockCode));
  col->addWidget(order_view::confirmationRow(QStringLiteral("Board"), o.board));
  col->addWidget(order_view::confirmationRow(QStringLiteral("Price"), StringFormatters::formatCurrency(o.price)));
  col->addWidget(order_view::confirmationRow(QStringLiteral("Qty"), StringFormatters::formatCurrency(o.lots)));
  const OrderOptions& opt = o.options;
  col->addWidget(order_view::confirmationRow(QStringLiteral("Prevent Same Order"), QString(),
                                        activeWidget(opt.prevSameOrder)));
  col->addWidget(order_view::confirmationRow(
      QStringLiteral("Automatic Order"), QString(),
      activeWidget(opt.activAutoOrder, QStringLiteral("Value : ") + controller->automaticbuyorsellController.text())));
  col->addWidget(order_view::confirmationRow(
      QStringLiteral("Price Step"), QString(),
      activeWidget(opt.activPriceStep, QStringLiteral("Value : ") + controller->pricestepTextediting.text())));
  // timeOrder is tested against 0 because it is a number here and not a flag like the other
  // options; any non-zero value counts as active.
  col->addWidget(order_view::confirmationRow(
      QStringLiteral("Time Order"), QString(),
      activeWidget(opt.timeOrder != 0, controller->orderTime().toString(QStringLiteral("HH:mm:ss")))));
  col->addWidget(order_view::confirmationRow(
      QStringLiteral("Randomize Split"), QString(),
      activeWidget(opt.randomSplit, QStringLiteral("N split : ") + controller->nsplitTextediting.text())));
  col->addWidget(order_view::confirmationRow(
      QStringLiteral("Randomize Delay"), QString(),
      activeWidget(opt.brandomizeDelay, QStringLiteral("Split delay : ") + controller->splitdelayTextediting.text())));
  // Uses id_ and not dialogId, which was moved from in the initialiser list and no longer holds
  // the id. The title follows the pending order's side, for example "SELL Confirmation".
  order_view::fillConfirmation(this, controller, id_, sideName(o.transaction) + QStringLiteral(" Confirmation"),
                               body);
}

}  // namespace tiller
