#include "screens/advanced/advanced_order_form.h"

#include "core/text/string_formatters.h"
#include "screens/advanced/advanced_order_controller.h"
#include "screens/market/order_form/order_widgets.h"
#include "screens/market/order_form/stock_balance_table.h"
#include "screens/market/quote/ctrl_quote.h"
#include "screens/orders/order/form_rows.h"
#include "screens/orders/order/view_support.h"
#include "ui/controls/app_buttons.h"
#include "ui/inputs/quantity_fields.h"
#include "ui/selectors/dropdown_selector.h"
#include "ui/theme/global_style.h"
#include "ui/theme/theme_follow.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tiller {

using order_view::colored;
using order_view::follow;
using order_view::kRowHeight;
using order_view::smallButton;

AdvancedOrderForm::AdvancedOrderForm(AdvancedOrderController* controller, TypeTransaction side, bool withListPanel,
                                     QWidget* parent)
    : QWidget(parent), c_(controller), side_(side), withListPanel_(withListPanel) {
  setObjectName(side == TypeTransaction::SELL ? QStringLiteral("sellForm") : QStringLiteral("buyForm"));
  column_ = order_view::scrollingColumn(this, QStringLiteral("advancedFormPage"));
}

void AdvancedOrderForm::addRow(const QString& label, QWidget* field, QWidget* trailing) {
  column_->addWidget(order_view::formRow(label, field, trailing));
}

DropdownSelector* AdvancedOrderForm::selector(Rx<int>& value, const QStringList& items, const QString& name,
                                              std::optional<int> width, int first,
                                              std::function<void(int)> onChosen) {
  DropdownSelector::Options o;
  o.items = items;
  o.selectedIndex = value() - first;
  o.height = kRowHeight;
  o.fixedWidth = width;
  Rx<int>* target = &value;
  QPointer<AdvancedOrderController> self = c_;
  o.onChanged = [self, target, first, onChosen](int i, const QString&) {
    if (!self) return;  // the value lives in the controller
    if (onChosen)
      onChosen(i + first);
    else
      *target = i + first;
  };
  auto* box = new DropdownSelector(o);
  box->setObjectName(name);
  QPointer<DropdownSelector> shown = box;
  // The choice made elsewhere (the other side's form, a reset) shows here too.
  subs_.add(value.listen([shown, first](int code) {
    const int i = code - first;
    if (!shown || shown->selectedIndex() == i) return;
    DropdownSelector::Options next = shown->options();
    next.selectedIndex = i;
    shown->rebuild(std::move(next));
  }));
  return box;
}

void AdvancedOrderForm::addQuantityRow() {
  AdvancedOrderController* c = c_;
  QPointer<AdvancedOrderController> self = c;
  quantity_ = order_view::numberField(&c->lotInputCtrl, &c->lotNode, TextFormFieldType::volume,
                                      QStringLiteral("quantityField"));
  auto* maxes = new QWidget;
  auto* xl = new QHBoxLayout(maxes);
  xl->setContentsMargins(0, 0, 0, 0);
  xl->setSpacing(4);
  const auto primary = [] { return GlobalStyle::theme().primary; };
  if (side_ == TypeTransaction::SELL) {
    auto* b = smallButton(QStringLiteral("Max\nStock Balance"), [self] { if (self) self->getMaxStockBalance(); },
                          primary, 84);
    b->setObjectName(QStringLiteral("maxStockBalance"));
    xl->addWidget(b);
  } else {
    auto* cash = smallButton(QStringLiteral("Max\nCash"), [self] { if (self) self->getMaxCashLimit(MaxTypeEnum::MAXCASH); },
                             primary, 48);
    cash->setObjectName(QStringLiteral("maxCash"));
    auto* limit = smallButton(QStringLiteral("Max\nLimit"),
                              [self] { if (self) self->getMaxCashLimit(MaxTypeEnum::MAXLIMIT); }, primary, 48);
    limit->setObjectName(QStringLiteral("maxLimit"));
    xl->addWidget(cash);
    xl->addWidget(limit);
  }
  addRow(QStringLiteral("Quantity"), quantity_, maxes);
}

void AdvancedOrderForm::addAutoOrderRow() {
  AdvancedOrderController* c = c_;
  QPointer<AdvancedOrderController> self = c;
  auto* step = new CheckboxTextField(c->isAutoOrder(), &c->stepNode, &c->stepInputCtrl,
                                     [self](bool on) { if (self) self->setAutoOrder(on); }, {},
                                     [self] { if (self) self->stepInputCtrl.selectAll(); });
  step->setObjectName(QStringLiteral("automaticOrder"));
  QPointer<CheckboxTextField> sp = step;
  follow(subs_, c->isAutoOrder, [sp](bool on) {
    if (sp) sp->setTicked(on);
  });
  addRow(QStringLiteral("Automatic\nOrder"), step);
}

void AdvancedOrderForm::addExpiryRow() {
  AdvancedOrderController* c = c_;
  QPointer<AdvancedOrderController> self = c;
  QWidget* dates = order_view::expiryDates(
      subs_, c->effectiveDate, c->dueDate, [self] { if (self) self->showEffectiveDatePicker(); },
      [self] { if (self) self->showDueDatePicker(); });
  dates->setToolTip(QStringLiteral(
      "Expiry can only choose up to 30 days ahead. The left form represents the effective date, and the right "
      "form represents the due date. If no date is selected in the popup form, it will be set to the current date"));
  addRow(QStringLiteral("Expiry"), dates);
}

void AdvancedOrderForm::addActionPanel(const QString& listLabel, std::function<qint64()> price,
                                       const Watch& priceWatch) {
  AdvancedOrderController* c = c_;
  QPointer<AdvancedOrderController> self = c;
  const TypeTransaction side = side_;
  auto* card = new QWidget;
  auto* cl = new QVBoxLayout(card);
  cl->setContentsMargins(0, 0, 0, 0);
  cl->setSpacing(6);
  cl->addWidget(order_view::estimate(
      [self, side, price] {
        return self ? order_view::EstimateInput{price(), side, self->orderLots()} : order_view::EstimateInput{};
      },
      [c, priceWatch](SubscriptionBag& bag, std::function<void()> redraw) {
        priceWatch(bag, redraw);
        bag.add(c->orderLots.listen([redraw](qint64) { redraw(); }));
      }));
  auto* divider = new QWidget;
  divider->setObjectName(QStringLiteral("formDivider"));
  divider->setAttribute(Qt::WA_StyledBackground);
  divider->setFixedHeight(1);
  followTheme(divider, "divider", [divider] {
    divider->setStyleSheet(QStringLiteral("background:%1;").arg(GlobalStyle::themeColors().border.name(QColor::HexArgb)));
  });
  cl->addWidget(divider);
  auto* bottom = new QWidget;
  auto* bl = new QHBoxLayout(bottom);
  bl->setContentsMargins(0, 0, 0, 0);
  bl->setSpacing(6);
  const auto neutral = [] { return GlobalStyle::themeColors().textPrimary; };
  if (!withListPanel_) {
    auto* list = smallButton(listLabel, [self] { if (self) self->showOrderListDialog(); }, neutral, 64);
    list->setObjectName(QStringLiteral("orderListButton"));
    bl->addWidget(list);
  }
  if (side == TypeTransaction::SELL) {
    auto* balance = smallButton(QStringLiteral("Stock\nBalance"), [self] { if (self) self->showStockBalanceDialog(); },
                                neutral, 56);
    balance->setObjectName(QStringLiteral("stockBalanceButton"));
    bl->addWidget(balance);
  }
  const bool sell = side == TypeTransaction::SELL;
  auto* buttonText = colored(sell ? QStringLiteral("SELL") : QStringLiteral("BUY"), [] { return QColor(Qt::white); },
                             14, 700);
  buttonText->setAlignment(Qt::AlignCenter);
  orderButton_ = new AppGenerateButton(buttonText, [self] { if (self) self->showOrderConfirmationDialog(); });
  orderButton_->setObjectName(QStringLiteral("orderButton"));
  if (sell)
    orderButton_->setFill([] { return GlobalStyle::themeColors().sell; });
  else
    orderButton_->setFill([] { return GlobalStyle::themeColors().buy; });
  orderButton_->setSplashColor([] { return withOpacity(QColor(Qt::white), 15); });
  orderButton_->setRadius(4);
  orderButton_->setBoxSize(std::nullopt, kRowHeight);
  orderButton_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  bl->addWidget(orderButton_, 1);
  cl->addWidget(bottom);
  column_->addWidget(order_view::panelCard(card));
  column_->addStretch(1);
}

QWidget* AdvancedOrderForm::stockBalanceDialog(AdvancedOrderController* c, const QString& dialogId) {
  QPointer<AdvancedOrderController> self = c;
  return StockBalanceTable::showDialog(
      QStringLiteral("Stocks Balance"), c->accountId(),
      [self](const ArrayStockBalanceModel& r) {
        if (self) self->onSelectStockBalance(r);
      },
      [self, dialogId] {
        if (self) self->closeWidgetDialogId(dialogId);
      });
}

QWidget* AdvancedOrderForm::datePicker(AdvancedOrderController* c, const QString& dialogId, bool effective) {
  QPointer<AdvancedOrderController> self = c;
  auto close = [self, dialogId] {
    if (self) self->closeWidgetDialogId(dialogId);
  };
  auto set = [self, effective](QDate day) {
    if (!self) return;
    if (effective)
      self->setEffectiveDate(day);
    else
      self->setDueDate(day);
  };
  return effective ? order_view::expiryPicker(true, c->effectiveDate(), c->firstEffectiveDate(),
                                              c->lastEffectiveDate(), set, close)
                   : order_view::expiryPicker(false, c->dueDate(), c->firstDueDate(), c->lastDueDate(), set, close);
}

// ------------------------------------------------------------ confirmation

QWidget* AdvancedOrderConfirmation::row(const QString& label, const QString& value, QWidget* trailing) {
  return order_view::confirmationRow(label, value, trailing);
}

AdvancedOrderConfirmation::AdvancedOrderConfirmation(AdvancedOrderController* controller, QString dialogId,
                                                     const QString& title, const std::vector<QWidget*>& rows,
                                                     QWidget* parent)
    : QWidget(parent), c_(controller), id_(std::move(dialogId)) {
  setObjectName(QStringLiteral("orderConfirmation"));
  const PendingAdvancedOrder& o = controller->pending;
  auto* body = new QWidget;
  auto* col = new QVBoxLayout(body);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(2);
  col->addWidget(row(QStringLiteral("Account"), OrderWidgets::accountText(o.account)));
  col->addWidget(row(QStringLiteral("Stock"), o.stockCode));
  col->addWidget(row(QStringLiteral("Board"), o.board));
  for (QWidget* r : rows) col->addWidget(r);
  QPointer<AdvancedOrderController> self = controller;
  const QString id = id_;
  confirm_ = order_view::fillConfirmation(
      this,
      [self, id] {
        if (self) self->closeWidgetDialogId(id);
      },
      [self] {
        if (self) self->confirmOrder();
      },
      title, body);
  QPointer<AppGenerateButton> button = confirm_;
  auto ready = [self, button] {
    if (self && button) button->setEnable(self->canConfirm());
  };
  ready();
  if (CtrlQuote* quote = controller->quoteController())
    subs_.add(quote->quote.listen([ready](const QuoteModel&) { ready(); }));
}

}  // namespace tiller
