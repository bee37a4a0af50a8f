#include "screens/advanced/advanced_order_screen.h"

#include "core/model/parameter_window.h"
#include "core/service/order_service.h"
#include "screens/advanced/advanced_order_form.h"
#include "screens/advanced/tables/advanced_order_cancel.h"
#include "screens/market/order_form/order_widgets.h"
#include "screens/market/pin_gate/pin_gate.h"
#include "screens/market/quote/change_price_widget.h"
#include "screens/market/quote/ctrl_quote.h"
#include "screens/market/quote/quote_main.h"
#include "screens/market/quote/stock_notation_dialog.h"
#include "screens/orders/order/form_rows.h"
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

  // The quote's change, without arrow, at the picker's end.
  auto* chip = new QWidget;
  chip->setFixedWidth(96);
  auto* cl = new QHBoxLayout(chip);
  cl->setContentsMargins(0, 0, 0, 0);
  CtrlQuote* quote = c->quoteController();
  auto chipValues = [](const QuoteModel& q) {
    return ChangePriceWidget::Values{q.change, q.changePercent, std::nullopt, false, 0.9};
  };
  auto* change = new ChangePriceWidget(chipValues(quote->quote()));
  change->setObjectName(QStringLiteral("changeChip"));
  cl->addWidget(change);
  QPointer<ChangePriceWidget> changePointer = change;
  subs_.add(quote->quote.listen([changePointer, chipValues](const QuoteModel& q) {
    if (changePointer) changePointer->setValues(chipValues(q));
  }));

  auto params = [c, chip] {
    AppbarSearchStock::Params p;
    p.controller = &c->searchInputCtrl;
    p.code = c->selectedStockCode();
    p.board = c->board();
    p.boardListType = c->boardButtonType();
    p.trailing = chip;
    p.isSearch = c->isSearchOpen();
    p.focusNode = &c->searchNode;
    QPointer<AdvancedOrderController> self = c;
    // A board chosen in the picker is not used: the right-issue check decides it.
    p.onChanged = [self](const StockModel& stock, const QString&) {
      if (self) self->onSwitchQuote(stock.code.value_or(QString()));
    };
    p.onTapNotation = [self](const StockModel& stock) {
      if (self) self->showNotationInfoDialog(stock);
    };
    p.onSearchChanged = [self](bool open) {
      if (!self) return;
      self->isSearchOpen = open;
      self->searchNode.requestFocus();
    };
    return p;
  };
  picker_ = new AppbarSearchStock(params());
  picker_->setObjectName(QStringLiteral("stockPicker"));
  row->addWidget(picker_, 1);
  QPointer<AppbarSearchStock> picker = picker_;
  auto refresh = [picker, params] {
    if (picker) picker->rebuild(params());
  };
  subs_.add(c->quoteChanged.listen([refresh] { refresh(); }));
  subs_.add(c->isSearchOpen.listen([refresh](bool) { refresh(); }));
  subs_.add(c->boardButtonType.listen([refresh](const QString&) { refresh(); }));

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

namespace {

QWidget* tradingLimitOf(AdvancedOrderController* c) {
  QPointer<AdvancedOrderController> self = c;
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

QWidget* accountSelectorOf(AdvancedOrderController* c) {
  QPointer<AdvancedOrderController> self = c;
  return order_view::accountSelector(c->selectedAccount, [self](const LinkAccount& a) {
    if (self) self->onSwitchAccount(a);
  });
}

}  // namespace

QWidget* AdvancedOrderScreen::defaultSize() {
  AdvancedOrderController* c = controller();
  auto* w = new QWidget;
  w->setObjectName(QStringLiteral("narrowLayout"));
  auto* col = new QVBoxLayout(w);
  col->setContentsMargins(6, 6, 6, 6);
  col->setSpacing(6);
  col->addWidget(OrderWidgets::quoteInfoWidget(*c->quoteController()));
  col->addWidget(accountSelectorOf(c));
  col->addWidget(tradingLimitOf(c));
  col->addWidget(orderTypeSwitcherWidget(layoutSubs_));
  col->addWidget(formsWidget(false), 1);
  return w;
}

QWidget* AdvancedOrderScreen::size2x() {
  AdvancedOrderController* c = controller();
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
  ll->addWidget(formsWidget(true), 1);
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

QWidget* AdvancedOrderScreen::orderTypeSwitcherWidget(SubscriptionBag& bag) {
  AdvancedOrderController* c = controller();
  QPointer<AdvancedOrderController> self = c;
  auto* holder = new ThemedHolder([self] {
    const ThemeColors t = GlobalStyle::themeColors();
    auto* bar = new SwitchButtonBar(AdvancedOrderController::tabTitles, {t.buy, t.sell}, self ? self->tabIndex() : 0,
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

QWidget* AdvancedOrderScreen::formsWidget(bool withListPanel) {
  AdvancedOrderController* c = controller();
  // One form at a time: the forms' fields share the controller's focus nodes.
  tabs_ = new QWidget;
  tabs_->setObjectName(QStringLiteral("advancedTabs"));
  auto* l = new QVBoxLayout(tabs_);
  l->setContentsMargins(0, 0, 0, 0);
  QPointer<QWidget> host = tabs_;
  QPointer<AdvancedOrderScreen> view = this;
  auto page = std::make_shared<QPointer<QWidget>>();
  auto shownTab = std::make_shared<int>(-1);
  follow(layoutSubs_, c->tabIndex, [host, view, page, shownTab, withListPanel](int i) {
    if (!host || !view || (*page && *shownTab == i)) return;
    view->retire(*page);
    QWidget* next = view->makeForm(
        i == AdvancedOrderController::SellTab ? TypeTransaction::SELL : TypeTransaction::BUY, withListPanel);
    *page = next;
    *shownTab = i;
    host->layout()->addWidget(next);
  });
  return tabs_;
}

QWidget* AdvancedOrderScreen::currentPage() const {
  if (!tabs_ || !tabs_->layout()->count()) return nullptr;
  return tabs_->layout()->itemAt(0)->widget();
}

QWidget* AdvancedOrderScreen::orderListExpansionWidget() {
  AdvancedOrderController* c = controller();
  QPointer<AdvancedOrderController> self = c;
  auto* panel = new QWidget;
  panel->setObjectName(QStringLiteral("listPanel"));
  auto* col = new QVBoxLayout(panel);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);

  // The header: a click anywhere but its refresh mark opens or closes the panel.
  auto* headerContent = new QWidget;
  auto* hl = new QHBoxLayout(headerContent);
  hl->setContentsMargins(8, 0, 4, 0);
  hl->setSpacing(8);
  auto* title = order_view::colored(
      listTitle(),
      [self] {
        return self && self->isListExpanded() ? GlobalStyle::theme().primary : GlobalStyle::themeColors().textPrimary;
      },
      13, 600);
  hl->addWidget(title);
  auto* refresh = new AnimatedRefreshIcon([self] {
    if (self) self->requestOrderList();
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

  QWidget* table = makeListTable(0);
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
