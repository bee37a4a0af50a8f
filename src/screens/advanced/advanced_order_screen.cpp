#include "screens/advanced/advanced_order_screen.h"

#include "core/model/parameter_window.h"
#include "core/service/order_service.h"
#include "screens/advanced/advanced_order_form.h"
#include "screens/advanced/tables/advanced_order_cancel.h"
#include "screens/market/order_form/order_title_bar.h"
#include "screens/market/order_form/order_widgets.h"
#include "screens/market/pin_gate/pin_gate.h"
#include "screens/market/quote/change_price_widget.h"
#include "screens/market/quote/ctrl_quote.h"
#include "screens/market/quote/quote_main.h"
#include "screens/market/quote/stock_notation_dialog.h"
#include "screens/orders/order/form_rows.h"
#include "screens/orders/order/order_window_parts.h"
#include "screens/orders/order/view_support.h"
#include "shell/pickers/appbar_pickers.h"
#include "ui/controls/app_buttons.h"
#include "ui/controls/small_controls.h"
#include "ui/dialogs/dialog_widgets.h"
#include "ui/theme/global_style.h"
#include "ui/theme/icons.h"
#include "ui/window/width_switched_body.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace tiller {

using order_view::follow;
using order_view::ThemedHolder;

AdvancedOrderScreen::AdvancedOrderScreen(QString tag, QWidget* parent) : AppWidgetViewOf(std::move(tag), parent) {}

AdvancedOrderScreen::~AdvancedOrderScreen() = default;

QWidget* AdvancedOrderScreen::viewBuilder() {
  holdController();  // the fields point into the controller (text controllers, focus nodes)
  installDialogs();
  AdvancedOrderController* c = controller();
  gate_ = PinGate::accountPinCheck([this](QWidget* e) { return frameAround(e); }, AppWidgetView::viewBuilder(),
                                   c ? &c->pinNode : nullptr, true);
  return gate_;
}

// ------------------------------------------------------------------ title bar

QWidget* AdvancedOrderScreen::appBar() {
  AdvancedOrderController* c = controller();
  auto* bar = new QWidget;
  bar->setObjectName(QStringLiteral("advancedAppBar"));
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);

  OrderStockPicker spec;
  spec.owner = c;
  spec.quote = c->quoteController();
  spec.search = &c->searchInputCtrl;
  spec.focus = &c->searchNode;
  spec.isSearchOpen = &c->isSearchOpen;
  spec.boardListType = &c->boardButtonType;
  spec.quoteChanged = &c->quoteChanged;
  spec.code = [c] { return c->selectedStockCode(); };
  spec.board = [c] { return c->board(); };
  // A board chosen in the picker is not used: the right-issue check decides it.
  spec.onChanged = [c](const StockModel& stock, const QString&) { c->onSwitchQuote(stock.code.value_or(QString())); };
  spec.onTapNotation = [c](const StockModel& stock) { c->showNotationInfoDialog(stock); };
  picker_ = orderStockPicker(spec, subs_);
  row->addWidget(picker_, 1);

  titleGap_ = new QWidget;
  titleGap_->setFixedWidth(16);
  row->addWidget(titleGap_);
  titleSwitcher_ = orderTypeSwitcherWidget(subs_);
  titleSwitcher_->setObjectName(QStringLiteral("titleTypeSwitcher"));
  titleSwitcher_->setFixedWidth(kSwitchWidth);
  row->addWidget(titleSwitcher_);
  titleAccount_ = new QWidget;
  titleAccount_->setObjectName(QStringLiteral("titleAccount"));
  auto* al = new QHBoxLayout(titleAccount_);
  al->setContentsMargins(16, 0, 0, 0);
  QPointer<AdvancedOrderController> self = c;
  al->addWidget(order_view::accountSelector(c->selectedAccount, [self](const LinkAccount& a) {
    if (self) self->onSwitchAccount(a);
  }));
  titleAccount_->setFixedWidth(kAccountWidth + 16);
  row->addWidget(titleAccount_);
  placeTitleControls();
  return bar;
}

void AdvancedOrderScreen::placeTitleControls() {
  if (!titleSwitcher_) return;
  const qint64 columns = ParameterWindow::getWidthScale(width());
  titleGap_->setVisible(columns >= 3);
  titleSwitcher_->setVisible(columns >= 2);
  titleAccount_->setVisible(columns >= 3);
}

void AdvancedOrderScreen::resizeEvent(QResizeEvent* e) {
  AppWidgetView::resizeEvent(e);
  placeTitleControls();
}

// ------------------------------------------------------------------ body

QWidget* AdvancedOrderScreen::body() {
  body_ = new WidthSwitchedBody(
      kWideFrom,
      [this](bool wide) {
        layoutSubs_.clear();
        listPanel_ = nullptr;
        return wide ? size2x() : defaultSize();
      },
      [this](QWidget* old) { retire(old); });
  body_->setObjectName(QStringLiteral("advancedBody"));
  return body_;
}

bool AdvancedOrderScreen::isWide() const { return body_ && body_->isWide(); }

order_view::OrderBodyParts AdvancedOrderScreen::bodyParts() {
  AdvancedOrderController* c = controller();
  QPointer<AdvancedOrderController> self = c;
  order_view::OrderBodyParts parts;
  parts.quote = c->quoteController();
  parts.accountSelector = order_view::accountSelector(c->selectedAccount, [self](const LinkAccount& a) {
    if (self) self->onSwitchAccount(a);
  });
  parts.tradingLimit = order_view::tradingLimitOf(
      c->orderService, c->selectedAccount, [self] { return self ? self->selectedStockCode() : QString(); },
      c->quoteChanged);
  return parts;
}

QWidget* AdvancedOrderScreen::defaultSize() {
  order_view::OrderBodyParts parts = bodyParts();
  parts.switcher = orderTypeSwitcherWidget(layoutSubs_);
  parts.forms = formsWidget(false);
  return order_view::narrowOrderBody(parts);
}

QWidget* AdvancedOrderScreen::size2x() {
  order_view::OrderBodyParts parts = bodyParts();
  parts.forms = formsWidget(true);
  AdvancedOrderController* c = controller();
  QPointer<AdvancedOrderController> self = c;
  listPanel_ = order_view::listPanel(
      listTitle(), nullptr, [self] { if (self) self->requestOrderList(); }, makeListTable(0), c->isListExpanded,
      layoutSubs_);
  parts.listPanel = listPanel_;
  return order_view::wideOrderBody(parts, c->isListExpanded, layoutSubs_, kListCollapsed);
}

QWidget* AdvancedOrderScreen::orderTypeSwitcherWidget(SubscriptionBag& bag) {
  QPointer<AdvancedOrderController> self = controller();
  return order_view::sideSwitcher(controller()->tabIndex, [self](int i) {
    if (self) self->onSwitchTab(i);
  }, bag);
}

QWidget* AdvancedOrderScreen::formsWidget(bool withListPanel) {
  QPointer<AdvancedOrderScreen> view = this;
  tabs_ = order_view::sideFormHost(
      controller()->tabIndex,
      [view, withListPanel](bool sell) -> QWidget* {
        return view ? view->makeForm(sell ? TypeTransaction::SELL : TypeTransaction::BUY, withListPanel) : nullptr;
      },
      [view](QWidget* old) {
        if (view) view->retire(old);
      },
      layoutSubs_);
  return tabs_;
}

QWidget* AdvancedOrderScreen::currentPage() const {
  if (!tabs_ || !tabs_->layout()->count()) return nullptr;
  return tabs_->layout()->itemAt(0)->widget();
}

// ------------------------------------------------------------------ dialogs

void AdvancedOrderScreen::installDialogs() {
  AdvancedOrderController* c = controller();
  if (!c) return;
  QPointer<AdvancedOrderController> self = c;
  QPointer<AdvancedOrderScreen> view = this;
  auto& d = c->dialogBuilders;
  d.orderConfirmation = [view] {
    WidgetDialog w([view](const QString& id) -> QWidget* { return view ? view->makeConfirmation(id) : nullptr; });
    w.width = [](double) { return std::optional<double>(380); };
    return w;
  };
  d.cancelConfirmation = [self](const QString& orderId) {
    WidgetDialog w([self, orderId](const QString& id) -> QWidget* {
      if (!self) return nullptr;
      return AdvancedOrderCancel::confirmation(
          orderId, [self, orderId] { if (self) self->cancelListedOrder(orderId); },
          [self, id] { if (self) self->closeWidgetDialogId(id); });
    });
    w.width = [](double) { return std::optional<double>(360); };
    w.height = [](double) { return std::optional<double>(200); };
    return w;
  };
  auto sized = [](std::function<QWidget*(const QString&)> make) {
    WidgetDialog w(std::move(make));
    w.width = [](double available) { return std::optional<double>(available * 0.9); };
    w.height = [](double) { return std::optional<double>(300); };
    return w;
  };
  d.orderList = [self, view, sized] {
    return sized([self, view](const QString& id) -> QWidget* {
      if (!self || !view) return nullptr;
      auto* w = DialogWidgets::container(
          [self, id] {
            if (self) self->closeWidgetDialogId(id);
          },
          view->makeListTable(4), view->listTitle());
      w->setObjectName(QStringLiteral("orderListDialog"));
      return w;
    });
  };
  d.stockBalance = [self, sized] {
    return sized([self](const QString& id) -> QWidget* {
      return self ? AdvancedOrderForm::stockBalanceDialog(self, id) : nullptr;
    });
  };
  d.notationInfo = StockNotationInfoDialog::builderFor(c);
  auto picker = [self](bool effective) {
    return [self, effective] {
      WidgetDialog w([self, effective](const QString& id) -> QWidget* {
        return self ? AdvancedOrderForm::datePicker(self, id, effective) : nullptr;
      });
      w.width = [](double available) { return std::optional<double>(std::clamp(available, 310.0, 400.0)); };
      return w;
    };
  };
  d.effectiveDatePicker = picker(true);
  d.dueDatePicker = picker(false);
}

}  // namespace tiller
