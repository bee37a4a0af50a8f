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

namespace {

QWidget* tradingLimitOf(GtcOrderController* c) {
  QPointer<GtcOrderController> self = c;
  return order_view::tradingLimit(
      [self]() -> std::optional<TradingLimitModel> {
        if (!self || !self->orderService) return std::nullopt;
        return self->orderService->getTradingLimit(self->selectedAccount().accountId, self->selectedStockCode());
      },
      [c](SubscriptionBag& bag, std::function<void()> redraw) {
        if (c->orderService)
          bag.add(c->orderService->listTradingLimitData.listen([redraw](const auto&) { redraw(); }));
        bag.add(c->quoteChanged.listen([redraw] { redraw(); }));
        bag.add(c->selectedAccount.listen([redraw](const LinkAccount&) { redraw(); }));
      });
}

QWidget* accountSelectorOf(GtcOrderController* c) {
  QPointer<GtcOrderController> self = c;
  return order_view::accountSelector(c->selectedAccount, [self](const LinkAccount& a) {
    if (self) self->onSwitchAccount(a);
  });
}

}  // namespace

QWidget* GtcOrderScreen::defaultSize() {
  GtcOrderController* c = controller();
  auto* w = new QWidget;
  w->setObjectName(QStringLiteral("narrowLayout"));
  auto* col = new QVBoxLayout(w);
  col->setContentsMargins(6, 6, 6, 6);
  col->setSpacing(6);
  col->addWidget(OrderWidgets::quoteInfoWidget(*c->quoteController()));
  col->addWidget(accountSelectorOf(c));
  col->addWidget(tradingLimitOf(c));
  col->addWidget(orderTypeSwitcherWidget(layoutSubs_));
  col->addWidget(gtcOrderWidget(), 1);
  return w;
}

QWidget* GtcOrderScreen::size2x() {
  GtcOrderController* c = controller();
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
  tl->addWidget(accountSelectorOf(c));
  tl->addWidget(tradingLimitOf(c));
  ll->addWidget(order_view::panelCard(top));
  ll->addWidget(gtcOrderWidget(), 1);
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
  rl->addWidget(scroll, 1);
  listPanel_ = orderListExpansionWidget();
  rl->addWidget(listPanel_);
  QPointer<QWidget> panel = listPanel_;
  QPointer<QWidget> column = right;
  auto size = [c, panel, column] {
    if (!panel || !column) return;
    panel->setFixedHeight(c->isListExpanded() ? std::max(kListCollapsed, column->height() / 2) : kListCollapsed);
  };
  follow(layoutSubs_, c->isListExpanded, [size](bool) { size(); });
  onResize(right, size);
  row->addWidget(right, 1);
  return w;
}

QWidget* GtcOrderScreen::orderTypeSwitcherWidget(SubscriptionBag& bag) {
  GtcOrderController* c = controller();
  QPointer<GtcOrderController> self = c;
  auto* holder = new ThemedHolder([self] {
    const ThemeColors t = GlobalStyle::themeColors();
    auto* bar = new SwitchButtonBar(GtcOrderController::tabTitles, {t.buy, t.sell}, self ? self->tabIndex() : 0,
                                    [self](int i) {
                                      if (self) self->onSwitchTab(i);
                                    });
    bar->setObjectName(QStringLiteral("typeSwitcher"));
    bar->setFixedHeight(34);
    return bar;
  });
  QPointer<ThemedHolder> h = holder;
  bag.add(c->tabIndex.listen([h](int i) {
    if (h) static_cast<SwitchButtonBar*>(h->child())->setSelectedIndex(i);
  }));
  return holder;
}

QWidget* GtcOrderScreen::gtcOrderWidget() {
  GtcOrderController* c = controller();
  // One form at a time: the forms' fields share the controller's focus nodes.
  tabs_ = new QWidget;
  tabs_->setObjectName(QStringLiteral("gtcTabs"));
  auto* l = new QVBoxLayout(tabs_);
  l->setContentsMargins(0, 0, 0, 0);
  QPointer<QWidget> host = tabs_;
  QPointer<GtcOrderScreen> view = this;
  QPointer<GtcOrderController> self = c;
  auto page = std::make_shared<QPointer<QWidget>>();
  auto shownTab = std::make_shared<int>(-1);
  follow(layoutSubs_, c->tabIndex, [host, view, self, page, shownTab](int i) {
    if (!host || !view || !self || (*page && *shownTab == i)) return;
    view->retire(*page);
    QWidget* next = new GtcOrderFormWidget(
        self, i == GtcOrderController::SellTab ? TypeTransaction::SELL : TypeTransaction::BUY);
    *page = next;
    *shownTab = i;
    host->layout()->addWidget(next);
  });
  return tabs_;
}

QWidget* GtcOrderScreen::currentPage() const {
  if (!tabs_ || !tabs_->layout()->count()) return nullptr;
  return tabs_->layout()->itemAt(0)->widget();
}

QWidget* GtcOrderScreen::orderListExpansionWidget() {
  GtcOrderController* c = controller();
  QPointer<GtcOrderController> self = c;
  auto* panel = new QWidget;
  panel->setObjectName(QStringLiteral("listPanel"));
  auto* col = new QVBoxLayout(panel);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);

  // The header: a click anywhere but its controls opens or closes the panel.
  auto* headerContent = new QWidget;
  auto* hl = new QHBoxLayout(headerContent);
  hl->setContentsMargins(8, 0, 4, 0);
  hl->setSpacing(8);
  auto* title = order_view::colored(
      QStringLiteral("GTC Order List"),
      [self] {
        return self && self->isListExpanded() ? GlobalStyle::theme().primary : GlobalStyle::themeColors().textPrimary;
      },
      13, 600);
  hl->addWidget(title);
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
  hl->addWidget(filter_);
  auto* refresh = new AnimatedRefreshIcon([self] {
    if (self) self->requestGTCOrderList();
  }, 20);
  refresh->setObjectName(QStringLiteral("refreshList"));
  hl->addWidget(refresh);
  hl->addStretch(1);
  auto* arrow = new IconView(IconKind::ChevronDown, 20);
  hl->addWidget(arrow);
  auto* header = new AppGenerateButton(headerContent, [self] {
    if (self) self->isListExpanded = !self->isListExpanded();
  });
  header->setObjectName(QStringLiteral("listHeader"));
  header->setFill([] { return GlobalStyle::themeColors().card; });
  header->setRadius(4);
  header->setBoxSize(std::nullopt, 36);
  header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  header->layout()->setAlignment(headerContent, Qt::Alignment());
  headerContent->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  col->addWidget(header);

  QWidget* table = GtcOrderTable::widget(c, 0);
  col->addWidget(table, 1);
  QPointer<QWidget> tp = table;
  QPointer<IconView> ap = arrow;
  QPointer<QWidget> tt = title;
  follow(layoutSubs_, c->isListExpanded, [tp, ap, tt](bool open) {
    if (tp) tp->setVisible(open);
    if (ap) ap->setKind(open ? IconKind::ChevronUp : IconKind::ChevronDown);
    if (tt) tt->update();
  });
  return panel;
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
      return self ? new CancelGtcOrderConfirmationDialog(self, row, id) : nullptr;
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
