/*
 * Builds the parts of an order form around a KeptOrderController: buttons, fields, the action
 * panel and the contents of its dialogs. Order values stay in the controller; the widgets read
 * them from it and send presses and choices back. The press callbacks hold the controller in a
 * QPointer, which turns null when it is deleted, so a late press does nothing. Most functions also
 * use c directly while building, so it must be alive then.
 */
#include "screens/common/order_frame/kept_order_parts.h"

#include "screens/common/order_form/form_rows.h"
#include "screens/common/order_form/stock_balance_table.h"
#include "screens/common/order_frame/kept_order_controller.h"
#include "screens/common/view_support.h"
#include "screens/market/quote/ctrl_quote.h"
#include "ui/controls/app_buttons.h"
#include "ui/inputs/quantity_fields.h"
#include "ui/theme/global_style.h"
#include "ui/theme/theme_follow.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace tiller::order_view {

QWidget* keptMaxButtons(KeptOrderController* c, TypeTransaction side) {
  QPointer<KeptOrderController> self = c;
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
    // Both buttons call getMaxCashLimit and differ only in the MaxTypeEnum they pass; a sale has
    // neither.
    auto* cash = smallButton(QStringLiteral("Max\nCash"), [self] { if (self) self->getMaxCashLimit(MaxTypeEnum::MAXCASH); },
                             primary, 48);
    cash->setObjectName(QStringLiteral("maxCash"));
    auto* limit = smallButton(QStringLiteral("Max\nLimit"),
                              [self] { if (self) self->getMaxCashLimit(MaxTypeEnum::MAXLIMIT); }, primary, 48);
    limit->setObjectName(QStringLiteral("maxLimit"));
    xl->addWidget(cash);
    xl->addWidget(limit);
  }
  return maxes;
}

QWidget* keptAutoOrderField(KeptOrderController* c, SubscriptionBag& bag) {
  QPointer<KeptOrderController> self = c;
  // The field gets the addresses of the controller's own stepNode and stepInputCtrl, not copies,
  // so the controller has to outlive the field's use of them. The two callbacks are guarded by
  // self, but these two pointers are not.
  auto* step = new CheckboxTextField(c->isAutoOrder(), &c->stepNode, &c->stepInputCtrl,
                                     [self](bool on) { if (self) self->setAutoOrder(on); }, {},
                                     [self] { if (self) self->stepInputCtrl.selectAll(); });
  step->setObjectName(QStringLiteral("automaticOrder"));
  QPointer<CheckboxTextField> sp = step;
  // The other direction of the tick: setAutoOrder carries a click to the controller, and this
  // carries a change of isAutoOrder back to the box. sp covers a field deleted before the bag is.
  follow(bag, c->isAutoOrder, [sp](bool on) {
    if (sp) sp->setTicked(on);
  });
  return step;
}

QWidget* keptExpiryDates(KeptOrderController* c, SubscriptionBag& bag) {
  QPointer<KeptOrderController> self = c;
  return expiryDates(
      bag, c->effectiveDate, c->dueDate, [self] { if (self) self->showEffectiveDatePicker(); },
      [self] { if (self) self->showDueDatePicker(); });
}

KeptActionPanel keptActionPanel(KeptOrderController* c, TypeTransaction side, const QString& listLabel, int listWidth,
                                std::function<qint64()> price,
                                const std::function<void(SubscriptionBag&, std::function<void()>)>& priceWatch,
                                std::function<void()> onOrder) {
  QPointer<KeptOrderController> self = c;
  auto* card = new QWidget;
  auto* cl = new QVBoxLayout(card);
  cl->setContentsMargins(0, 0, 0, 0);
  cl->setSpacing(6);
  // The input is read afresh from price() and orderLots each time it is asked for; once the
  // controller is gone, a default EstimateInput takes its place.
  cl->addWidget(estimate(
      [self, side, price] { return self ? EstimateInput{price(), side, self->orderLots()} : EstimateInput{}; },
      [c, priceWatch](SubscriptionBag& bag, std::function<void()> redraw) {
        // Both inputs have to call redraw: priceWatch stands for whatever price() reads, and the
        // listener below for the lots. Without either one, an old estimate would stay on screen.
        priceWatch(bag, redraw);
        bag.add(c->orderLots.listen([redraw](qint64) { redraw(); }));
      }));
  auto* divider = new QWidget;
  divider->setObjectName(QStringLiteral("formDivider"));
  divider->setAttribute(Qt::WA_StyledBackground);
  divider->setFixedHeight(1);
  followTheme(divider, "divider", [divider] {
    // HexArgb writes the alpha in front of the colour, so a translucent border colour stays
    // translucent; the plain name() would drop it.
    divider->setStyleSheet(QStringLiteral("background:%1;").arg(GlobalStyle::themeColors().border.name(QColor::HexArgb)));
  });
  cl->addWidget(divider);
  auto* bottom = new QWidget;
  auto* bl = new QHBoxLayout(bottom);
  bl->setContentsMargins(0, 0, 0, 0);
  bl->setSpacing(6);
  const auto neutral = [] { return GlobalStyle::themeColors().textPrimary; };
  if (!listLabel.isEmpty()) {
    auto* list = smallButton(listLabel, [self] { if (self) self->showOrderListDialog(); }, neutral, listWidth);
    list->setObjectName(QStringLiteral("orderListButton"));
    bl->addWidget(list);
  }
  const bool sell = side == TypeTransaction::SELL;
  if (sell) {
    auto* balance = smallButton(QStringLiteral("Stock\nBalance"), [self] { if (self) self->showStockBalanceDialog(); },
                                neutral, 56);
    balance->setObjectName(QStringLiteral("stockBalanceButton"));
    bl->addWidget(balance);
  }
  auto* buttonText = colored(sell ? QStringLiteral("SELL") : QStringLiteral("BUY"), [] { return QColor(Qt::white); },
                             14, 700);
  buttonText->setAlignment(Qt::AlignCenter);
  // onOrder comes from the caller but runs only while the controller lives. It is called without a
  // test, so it must not be empty: an empty std::function throws when called.
  auto* button = new AppGenerateButton(buttonText, [self, onOrder] { if (self) onOrder(); });
  button->setObjectName(QStringLiteral("orderButton"));
  if (sell)
    button->setFill([] { return GlobalStyle::themeColors().sell; });
  else
    button->setFill([] { return GlobalStyle::themeColors().buy; });
  button->setSplashColor([] { return withOpacity(QColor(Qt::white), 15); });
  button->setRadius(4);
  button->setBoxSize(std::nullopt, kRowHeight);
  button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  bl->addWidget(button, 1);
  cl->addWidget(bottom);
  return {panelCard(card), button};
}

QWidget* keptStockBalanceDialog(KeptOrderController* c, const QString& dialogId) {
  QPointer<KeptOrderController> self = c;
  // The account is read once, when the dialog is built, so a later change of account does not
  // change whose balances an open dialog shows.
  return StockBalanceTable::showDialog(
      QStringLiteral("Stocks Balance"), c->accountId(),
      [self](const ArrayStockBalanceModel& r) {
        if (self) self->onSelectStockBalance(r);
      },
      [self, dialogId] {
        if (self) self->closeWidgetDialogId(dialogId);
      });
}

QWidget* keptDatePicker(KeptOrderController* c, const QString& dialogId, bool effective) {
  QPointer<KeptOrderController> self = c;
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
  // One flag picks the date, its range and, in set, the setter, so these stay together. The range
  // is read once, as the picker opens.
  return effective ? expiryPicker(true, c->effectiveDate(), c->firstEffectiveDate(), c->lastEffectiveDate(), set, close)
                   : expiryPicker(false, c->dueDate(), c->firstDueDate(), c->lastDueDate(), set, close);
}

void enableWhenQuoted(KeptOrderController* c, AppGenerateButton* confirm, SubscriptionBag& bag) {
  QPointer<KeptOrderController> self = c;
  QPointer<AppGenerateButton> button = confirm;
  auto ready = [self, button] {
    if (self && button) button->setEnable(self->canConfirm());
  };
  // Sets the button once straight away, since the listener below acts only when a quote is
  // reported. Without a quote controller this first answer stands, as nothing here asks canConfirm
  // again.
  ready();
  if (CtrlQuote* quote = c->quoteController())
    bag.add(quote->quote.listen([ready](const QuoteModel&) { ready(); }));
}

}  // namespace tiller::order_view
