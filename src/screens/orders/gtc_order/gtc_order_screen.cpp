#include "screens/orders/gtc_order/gtc_order_screen.h"

#include "core/model/parameter_window.h"
#include "core/service/order_service.h"
#include "screens/market/order_form/order_title_bar.h"
#include "screens/market/order_form/order_widgets.h"
#include "screens/market/pin_gate/pin_gate.h"
#include "screens/market/quote/change_price_widget.h"
#include "screens/market/quote/ctrl_quote.h"
#include "screens/market/quote/quote_main.h"
#include "screens/market/quote/stock_notation_dialog.h"
#include "screens/orders/gtc_order/gtc_order_form.h"
#include "screens/orders/gtc_order/gtc_order_table.h"
#include "screens/orders/order/form_rows.h"
#include "screens/orders/order/order_window_parts.h"
#include "screens/orders/order/view_support.h"
#include "shell/pickers/appbar_pickers.h"
#include "ui/controls/app_buttons.h"
#include "ui/controls/small_controls.h"
#include "ui/dialogs/dialog_widgets.h"
#include "ui/selectors/dropdown_selector.h"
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

GtcOrderScreen::GtcOrderScreen(QString tag, QWidget* parent) : AppWidgetViewOf(std::move(tag), parent) {}

GtcOrderScreen::~GtcOrderScreen() = default;

QWidget* GtcOrderScreen::viewBuilder() {
  holdController();  // the fields point into the controller (text controllers, focus nodes)
  installDialogs();
  GtcOrderController* c = controller();
  gate_ = PinGate::accountPinCheck([this](QWidget* e) { return frameAround(e); }, AppWidgetView::viewBuilder(),
                                   c ? &c->pinNode : nullptr, true);
  return gate_;
}

// ------------------------------------------------------------------ title bar

QWidget* GtcOrderScreen::appBar() {
  GtcOrderController* c = controller();
  auto* bar = new QWidget;
  bar->setObjectName(QStringLiteral("gtcAppBar"));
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
  QPointer<GtcOrderController> self = c;
  al->addWidget(order_view::accountSelector(c->selectedAccount, [self](const LinkAccount& a) {
    if (self) self->onSwitchAccount(a);
  }));
  titleAccount_->setFixedWidth(kAccountWidth + 16);
  row->addWidget(titleAccount_);
  placeTitleControls();
  return bar;
}

void GtcOrderScreen::placeTitleControls() {
  if (!titleSwitcher_) return;
  const qint64 columns = ParameterWindow::getWidthScale(width());
  titleGap_->setVisible(columns >= 3);
  titleSwitcher_->setVisible(columns >= 2);
  titleAccount_->setVisible(columns >= 3);
}

void GtcOrderScreen::resizeEvent(QResizeEvent* e) {
  AppWidgetView::resizeEvent(e);
  placeTitleControls();
}

// ------------------------------------------------------------------ body

QWidget* GtcOrderScreen::body() {
  body_ = new WidthSwitchedBody(
      kWideFrom,
      [this](bool wide) {
        layoutSubs_.clear();
        listPanel_ = nullptr;
        filter_ = nullptr;
        return wide ? size2x() : defaultSize();
      },
      [this](QWidget* old) { retire(old); });
  body_->setObjectName(QStringLiteral("gtcBody"));
  return body_;
}

bool GtcOrderScreen::isWide() const { return body_ && body_->isWide(); }

order_view::OrderBodyParts GtcOrderScreen::bodyParts() {
  GtcOrderController* c = controller();
  QPointer<GtcOrderController> self = c;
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

QWidget* GtcOrderScreen::defaultSize() {
  order_view::OrderBodyParts parts = bodyParts();
  parts.switcher = orderTypeSwitcherWidget(layoutSubs_);
  parts.forms = gtcOrderWidget();
  return order_view::narrowOrderBody(parts);
}

QWidget* GtcOrderScreen::size2x() {
  GtcOrderController* c = controller();
  order_view::OrderBodyParts parts = bodyParts();
  parts.forms = gtcOrderWidget();
  listPanel_ = orderListExpansionWidget();
  parts.listPanel = listPanel_;
  return order_view::wideOrderBody(parts, c->isListExpanded, layoutSubs_, kListCollapsed);
}

QWidget* GtcOrderScreen::orderTypeSwitcherWidget(SubscriptionBag& bag) {
  QPointer<GtcOrderController> self = controller();
  return order_view::sideSwitcher(controller()->tabIndex, [self](int i) {
    if (self) self->onSwitchTab(i);
  }, bag);
}

QWidget* GtcOrderScreen::gtcOrderWidget() {
  QPointer<GtcOrderScreen> view = this;
  QPointer<GtcOrderController> self = controller();
  tabs_ = order_view::sideFormHost(
      controller()->tabIndex,
      [self](bool sell) -> QWidget* {
        return self ? new GtcOrderFormWidget(self, sell ? TypeTransaction::SELL : TypeTransaction::BUY) : nullptr;
      },
      [view](QWidget* old) {
        if (view) view->retire(old);
      },
      layoutSubs_);
  tabs_->setObjectName(QStringLiteral("gtcTabs"));
  return tabs_;
}

QWidget* GtcOrderScreen::currentPage() const {
  if (!tabs_ || !tabs_->layout()->count()) return nullptr;
  return tabs_->layout()->itemAt(0)->widget();
}

QWidget* GtcOrderScreen::orderListExpansionWidget() {
  GtcOrderController* c = controller();
  QPointer<GtcOrderController> self = c;
  DropdownSelector::Options fo;
  fo.items = GtcOrderController::tabTitles;
  // The selector shows the filter the lists use, also after a layout switch.
  fo.selectedIndex = c->listFilter();
  fo.height = 28;
  fo.fixedWidth = 100;
  fo.onChanged = [self](int i, const QString&) {
    if (self) self->listFilter = i;
  };
  filter_ = new DropdownSelector(fo);
  filter_->setObjectName(QStringLiteral("gtcListFilter"));
  QPointer<DropdownSelector> shown = filter_;
  layoutSubs_.add(c->listFilter.listen([shown](int i) {
    if (!shown || shown->selectedIndex() == i) return;
    DropdownSelector::Options o = shown->options();
    o.selectedIndex = i;
    shown->rebuild(std::move(o));
  }));
  return order_view::listPanel(
      QStringLiteral("GTC Order List"), filter_, [self] { if (self) self->requestGTCOrderList(); },
      GtcOrderTable::widget(c, 0), c->isListExpanded, layoutSubs_);
}

// ------------------------------------------------------------------ dialogs

void GtcOrderScreen::installDialogs() {
  GtcOrderController* c = controller();
  if (!c) return;
  QPointer<GtcOrderController> self = c;
  auto& d = c->dialogBuilders;
  d.orderConfirmation = [self] {
    WidgetDialog w([self](const QString& id) -> QWidget* {
      return self ? new GtcOrderConfirmationDialog(self, id) : nullptr;
    });
    w.width = [](double) { return std::optional<double>(360); };
    return w;
  };
  d.cancelConfirmation = [self](const ArrayGTCOrderListModel& row) {
    WidgetDialog w([self, row](const QString& id) -> QWidget* {
      if (!self) return nullptr;
      return new CancelGtcOrderConfirmationDialog(
          self->selectedAccount(), row, [self, id] { if (self) self->closeWidgetDialogId(id); },
          [self](const QString& gtcId) { if (self) self->onGtcCancelOrderAction(gtcId); });
    });
    w.width = [](double) { return std::optional<double>(360); };
    w.height = [](double available) { return std::optional<double>(std::clamp(available, 360.0, 400.0)); };
    return w;
  };
  d.loading = [] {
    WidgetDialog w([](const QString&) { return DialogWidgets::loading(); });
    w.width = [](double) { return std::optional<double>(200); };
    w.height = [](double) { return std::optional<double>(200); };
    w.isDismissable = false;
    return w;
  };
  auto table = [self](QWidget* (*make)(GtcOrderController*, const QString&)) {
    return [self, make] {
      WidgetDialog w([self, make](const QString& id) -> QWidget* { return self ? make(self, id) : nullptr; });
      w.width = [](double available) { return std::optional<double>(available * 0.9); };
      w.height = [](double) { return std::optional<double>(300); };
      return w;
    };
  };
  d.orderList = table(&GtcOrderFormWidget::showDialogGTCOrderList);
  d.stockBalance = table(&GtcOrderFormWidget::showDialogStockBalance);
  d.notationInfo = StockNotationInfoDialog::builderFor(c);
  auto picker = [self](bool effective) {
    return [self, effective] {
      WidgetDialog w([self, effective](const QString& id) -> QWidget* {
        return self ? GtcOrderFormWidget::datePicker(self, id, effective) : nullptr;
      });
      w.width = [](double) { return std::optional<double>(300); };
      return w;
    };
  };
  d.effectiveDatePicker = picker(true);
  d.dueDatePicker = picker(false);
}

}  // namespace tiller
