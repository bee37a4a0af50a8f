#include "screens/orders/gtc_order/gtc_order_form.h"

#include "core/service/order_service.h"
#include "core/text/string_formatters.h"
#include "screens/market/order_form/order_widgets.h"
#include "screens/market/order_form/stock_balance_table.h"
#include "screens/orders/gtc_order/gtc_order_controller.h"
#include "screens/orders/gtc_order/gtc_order_table.h"
#include "screens/orders/order/form_rows.h"
#include "screens/orders/order/view_support.h"
#include "ui/controls/app_buttons.h"
#include "ui/dialogs/dialog_widgets.h"
#include "ui/inputs/date_time_pickers.h"
#include "ui/inputs/quantity_fields.h"
#include "ui/theme/global_style.h"
#include "ui/theme/theme_follow.h"
#include "screens/market/quote/ctrl_quote.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tiller {

using order_view::colored;
using order_view::follow;
using order_view::kRowHeight;
using order_view::smallButton;
using order_view::text;
using order_view::autoOrderValue;
using order_view::formRow;

namespace {

QString sideName(TypeTransaction side) {
  return side == TypeTransaction::SELL ? QStringLiteral("SELL") : QStringLiteral("BUY");
}

std::function<QColor()> sideColor(TypeTransaction side) {
  if (side == TypeTransaction::SELL) return [] { return GlobalStyle::themeColors().sell; };
  return [] { return GlobalStyle::themeColors().buy; };
}

QString dateText(QDate d) { return d.isValid() ? d.toString(QStringLiteral("yyyy/MM/dd")) : QString(); }

QWidget* column() {
  auto* body = new QWidget;
  auto* col = new QVBoxLayout(body);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(2);
  return body;
}

}  // namespace

GtcOrderFormWidget::GtcOrderFormWidget(GtcOrderController* controller, TypeTransaction side, QWidget* parent)
    : QWidget(parent), c_(controller), side_(side) {
  setObjectName(side == TypeTransaction::SELL ? QStringLiteral("sellForm") : QStringLiteral("buyForm"));
  QVBoxLayout* col = order_view::scrollingColumn(this, QStringLiteral("gtcFormPage"));
  GtcOrderController* c = controller;
  QPointer<GtcOrderController> self = c;

  // 1: price, in the exchange's price steps.
  price_ = order_view::numberField(&c->priceInputCtrl, &c->priceNode, TextFormFieldType::price,
                                   QStringLiteral("priceField"));
  price_->setStepRule(QuantityTextField::priceFractionSteps());
  col->addWidget(formRow(QStringLiteral("Price"), price_));

  // 2: lots and the Max buttons.
  quantity_ = order_view::numberField(&c->lotInputCtrl, &c->lotNode, TextFormFieldType::volume,
                                      QStringLiteral("quantityField"));
  auto* maxes = new QWidget;
  auto* xl = new QHBoxLayout(maxes);
  xl->setContentsMargins(0, 0, 0, 0);
  xl->setSpacing(4);
  const auto primary = [] { return GlobalStyle::theme().primary; };
  if (side == TypeTransaction::SELL) {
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
  col->addWidget(formRow(QStringLiteral("Quantity"), quantity_, maxes));

  // 3: the dates.
  QWidget* dates = order_view::expiryDates(
      subs_, c->effectiveDate, c->dueDate, [self] { if (self) self->showEffectiveDatePicker(); },
      [self] { if (self) self->showDueDatePicker(); });
  col->addWidget(formRow(QStringLiteral("Expiry"), dates));

  // 4: automatic order with its step.
  auto* step = new CheckboxTextField(c->isAutoOrder(), &c->stepNode, &c->stepInputCtrl,
                                     [self](bool on) { if (self) self->setAutoOrder(on); }, {},
                                     [self] { if (self) self->stepInputCtrl.selectAll(); });
  step->setObjectName(QStringLiteral("automaticOrder"));
  QPointer<CheckboxTextField> sp = step;
  follow(subs_, c->isAutoOrder, [sp](bool on) {
    if (sp) sp->setTicked(on);
  });
  col->addWidget(formRow(QStringLiteral("Automatic\nOrder"), step));

  // 5: the estimate, then the list buttons and the order button.
  auto* card = new QWidget;
  auto* cl = new QVBoxLayout(card);
  cl->setContentsMargins(0, 0, 0, 0);
  cl->setSpacing(6);
  cl->addWidget(order_view::estimate(
      [self, side] {
        return self ? order_view::EstimateInput{self->orderPrice(), side, self->orderLots()} : order_view::EstimateInput{};
      },
      [c](SubscriptionBag& bag, std::function<void()> redraw) {
        bag.add(c->orderPrice.listen([redraw](qint64) { redraw(); }));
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
  auto* list = smallButton(QStringLiteral("Order\nList"), [self] { if (self) self->showOrderListDialog(); }, neutral, 52);
  list->setObjectName(QStringLiteral("orderListButton"));
  bl->addWidget(list);
  if (side == TypeTransaction::SELL) {
    auto* balance = smallButton(QStringLiteral("Stock\nBalance"), [self] { if (self) self->showStockBalanceDialog(); },
                                neutral, 56);
    balance->setObjectName(QStringLiteral("stockBalanceButton"));
    bl->addWidget(balance);
  }
  auto* buttonText = colored(sideName(side), [] { return QColor(Qt::white); }, 14, 700);
  buttonText->setAlignment(Qt::AlignCenter);
  orderButton_ = new AppGenerateButton(buttonText, [self] { if (self) self->submit(); });
  orderButton_->setObjectName(QStringLiteral("orderButton"));
  orderButton_->setFill(sideColor(side));
  orderButton_->setSplashColor([] { return withOpacity(QColor(Qt::white), 15); });
  orderButton_->setRadius(4);
  orderButton_->setBoxSize(std::nullopt, kRowHeight);
  orderButton_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  bl->addWidget(orderButton_, 1);
  cl->addWidget(bottom);
  col->addWidget(order_view::panelCard(card));
  col->addStretch(1);
}

QWidget* GtcOrderFormWidget::showDialogGTCOrderList(GtcOrderController* c, const QString& dialogId) {
  QPointer<GtcOrderController> self = c;
  auto* w = DialogWidgets::container(
      [self, dialogId] {
        if (self) self->closeWidgetDialogId(dialogId);
      },
      GtcOrderTable::widget(c, 4), QStringLiteral("GTC Order List"));
  w->setObjectName(QStringLiteral("gtcListDialog"));
  return w;
}

QWidget* GtcOrderFormWidget::showDialogStockBalance(GtcOrderController* c, const QString& dialogId) {
  QPointer<GtcOrderController> self = c;
  return StockBalanceTable::showDialog(
      QStringLiteral("Stocks Balance"), c->accountId(),
      [self](const ArrayStockBalanceModel& r) {
        if (self) self->onSelectStockBalance(r);
      },
      [self, dialogId] {
        if (self) self->closeWidgetDialogId(dialogId);
      });
}

QWidget* GtcOrderFormWidget::datePicker(GtcOrderController* c, const QString& dialogId, bool effective) {
  QPointer<GtcOrderController> self = c;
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

// ------------------------------------------------------------ confirmations

GtcOrderConfirmationDialog::GtcOrderConfirmationDialog(GtcOrderController* controller, QString dialogId,
                                                       QWidget* parent)
    : QWidget(parent), c_(controller), id_(std::move(dialogId)) {
  setObjectName(QStringLiteral("gtcOrderConfirmation"));
  const PendingGtcOrder& o = controller->pendingOrder;
  QWidget* body = column();
  auto* col = body->layout();
  col->addWidget(order_view::confirmationRow(QStringLiteral("Account"), OrderWidgets::accountText(o.account)));
  col->addWidget(order_view::confirmationRow(QStringLiteral("Stock"), o.stockCode));
  col->addWidget(order_view::confirmationRow(QStringLiteral("Board"), o.board));
  col->addWidget(order_view::confirmationRow(QStringLiteral("Price"), StringFormatters::formatCurrency(o.price)));
  col->addWidget(order_view::confirmationRow(QStringLiteral("Qty"), StringFormatters::formatCurrency(o.lots)));
  col->addWidget(order_view::confirmationRow(QStringLiteral("Auto Order"), QString(),
                                             autoOrderValue(o.autoOrder, o.autoStep)));
  col->addWidget(order_view::confirmationRow(QStringLiteral("Effective Date"), dateText(o.effectiveDate)));
  col->addWidget(order_view::confirmationRow(QStringLiteral("Due Date"), dateText(o.dueDate)));
  QPointer<GtcOrderController> self = controller;
  const QString id = id_;
  confirm_ = order_view::fillConfirmation(
      this,
      [self, id] {
        if (self) self->closeWidgetDialogId(id);
      },
      [self] {
        if (self) self->confirmOrder();
      },
      sideName(o.side) + QStringLiteral(" Confirmation"), body);
  // Confirm waits for the quote of the stock that goes out.
  QPointer<AppGenerateButton> button = confirm_;
  auto ready = [self, button] {
    if (self && button) button->setEnable(self->canConfirm());
  };
  ready();
  if (CtrlQuote* quote = controller->quoteController())
    subs_.add(quote->quote.listen([ready](const QuoteModel&) { ready(); }));
}

}  // namespace tiller
