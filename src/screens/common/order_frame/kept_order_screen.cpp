/*
 * Puts the window together from pieces of order_view and ties each to the controller's values.
 * viewBuilder comes first: it takes hold of the controller, has the window install its dialogs and
 * puts the view behind the PIN gate. The title bar listens through subs_, while the body listens
 * through layoutSubs_, which is emptied each time the width calls for another layout. User actions
 * go back to the controller through guarded pointers, and the controller's values then drive the
 * widgets.
 */
#include "screens/common/order_frame/kept_order_screen.h"

#include "screens/common/order_form/form_rows.h"
#include "screens/common/order_frame/kept_order_parts.h"
#include "screens/common/order_frame/order_title_bar.h"
#include "screens/common/pin_gate.h"
#include "screens/common/stock_notation_dialog.h"
#include "shell/pickers/appbar_pickers.h"
#include "ui/window/width_switched_body.h"

#include <QLayout>

namespace tiller {

KeptOrderScreen::KeptOrderScreen(QString tag, QWidget* parent, Names names)
    : AppWidgetViewOf(std::move(tag), parent), names_(std::move(names)) {}

KeptOrderScreen::~KeptOrderScreen() = default;

QWidget* KeptOrderScreen::viewBuilder() {
  holdController();  // the fields point into the controller (text controllers, focus nodes)
  installDialogs();
  KeptOrderController* c = controller();
  gate_ = PinGate::accountPinCheck([this](QWidget* e) { return frameAround(e); }, AppWidgetView::viewBuilder(),
                                   c ? &c->pinNode : nullptr, true);
  return gate_;
}

// ------------------------------------------------------------------ title bar

QWidget* KeptOrderScreen::appBar() {
  KeptOrderController* c = controller();
  // The picker's spec carries plain pointers and lambdas into the controller. They are usable only
  // because orderStockPicker checks spec.owner before it touches them, so owner has to be the same
  // object the fields belong to.
  OrderStockPicker spec;
  spec.owner = c;
  spec.quote = c->quoteController();
  spec.search = &c->searchInputCtrl;
  spec.focus = &c->searchNode;
  spec.isSearchOpen = &c->isSearchOpen;
  spec.boardListType = &c->boardButtonType;
  spec.quoteChanged = &c->quoteChanged;
  spec.code = [c] { return c->stockCode(); };
  spec.board = [c] { return c->board(); };
  // A board chosen in the picker is not used: the right-issue check decides it.
  spec.onChanged = [c](const StockModel& stock, const QString&) { c->onSwitchQuote(stock.code.value_or(QString())); };
  spec.onTapNotation = [c](const StockModel& stock) { c->showNotationInfoDialog(stock); };
  // Picker and title switch listen through subs_, not layoutSubs_: the first change of layout
  // would otherwise drop their listeners while both are still on screen.
  picker_ = orderStockPicker(spec, subs_);
  QPointer<KeptOrderController> self = c;
  title_ = order_view::orderTitleBar(names_.appBar, picker_, orderTypeSwitcherWidget(subs_), kSwitchWidth,
                                     order_view::accountSelector(c->selectedAccount,
                                                                 [self](const LinkAccount& a) {
                                                                   if (self) self->onSwitchAccount(a);
                                                                 }),
                                     kAccountWidth);
  // Places the controls for the width the window has now; without this they would wait for the
  // next resize.
  order_view::placeTitleControls(title_, width());
  return title_.bar;
}

void KeptOrderScreen::resizeEvent(QResizeEvent* e) {
  AppWidgetView::resizeEvent(e);
  // A resize that comes before appBar() finds title_ empty, and placeTitleControls then returns at
  // once.
  order_view::placeTitleControls(title_, width());
}

// ------------------------------------------------------------------ body

QWidget* KeptOrderScreen::body() {
  body_ = new WidthSwitchedBody(
      kWideFrom,
      [this](bool wide) {
        // The old layout's listeners go before the new layout is built, because both use the same
        // bag: clearing it later would cut off the new widgets. listPanel_ is reset here since
        // only size2x() sets it again, which leaves it null when narrow.
        layoutSubs_.clear();
        listPanel_ = nullptr;
        forgetLayout();
        return wide ? size2x() : defaultSize();
      },
      [this](QWidget* old) { retire(old); });
  body_->setObjectName(names_.body);
  return body_;
}

// False until body() has run.
bool KeptOrderScreen::isWide() const { return body_ && body_->isWide(); }

// Makes the pieces both layouts need, with new widgets on each call, because a layout takes its
// widgets over and they go with it. The caller still has to fill forms, and switcher (narrow) or
// listPanel (wide).
order_view::OrderBodyParts KeptOrderScreen::bodyParts() {
  KeptOrderController* c = controller();
  QPointer<KeptOrderController> self = c;
  order_view::OrderBodyParts parts;
  parts.quote = c->quoteController();
  parts.accountSelector = order_view::accountSelector(c->selectedAccount, [self](const LinkAccount& a) {
    if (self) self->onSwitchAccount(a);
  });
  parts.tradingLimit = order_view::tradingLimitOf(
      c->orderService, c->selectedAccount, [self] { return self ? self->stockCode() : QString(); }, c->quoteChanged);
  return parts;
}

QWidget* KeptOrderScreen::defaultSize() {
  order_view::OrderBodyParts parts = bodyParts();
  // Only the narrow column has a switch of its own; wideOrderBody places none.
  parts.switcher = orderTypeSwitcherWidget(layoutSubs_);
  parts.forms = formsWidget(false);
  return order_view::narrowOrderBody(parts);
}

QWidget* KeptOrderScreen::size2x() {
  order_view::OrderBodyParts parts = bodyParts();
  parts.forms = formsWidget(true);
  // Kept as a member too, so that listPanel() can give it out until the next layout change.
  listPanel_ = makeListPanel();
  parts.listPanel = listPanel_;
  return order_view::wideOrderBody(parts, controller()->isListExpanded, layoutSubs_, kListCollapsed);
}

// The bag decides how long the switch follows tabIndex: subs_ for the one in the title bar,
// layoutSubs_ for the one in the narrow body.
QWidget* KeptOrderScreen::orderTypeSwitcherWidget(SubscriptionBag& bag) {
  QPointer<KeptOrderController> self = controller();
  return order_view::sideSwitcher(controller()->tabIndex, [self](int i) {
    if (self) self->onSwitchTab(i);
  }, bag);
}

// withListPanel is captured, so a form made later by a change of side still learns which layout it
// stands in.
QWidget* KeptOrderScreen::formsWidget(bool withListPanel) {
  QPointer<KeptOrderScreen> view = this;
  tabs_ = order_view::sideFormHost(
      controller()->tabIndex,
      [view, withListPanel](bool sell) -> QWidget* {
        return view ? view->makeForm(sell ? TypeTransaction::SELL : TypeTransaction::BUY, withListPanel) : nullptr;
      },
      [view](QWidget* old) {
        if (view) view->retire(old);
      },
      layoutSubs_);
  // With an empty name the holder keeps "formHost", the name sideFormHost gave it.
  if (!names_.tabs.isEmpty()) tabs_->setObjectName(names_.tabs);
  return tabs_;
}

// Looks at the first item of the holder's layout, so it relies on a retired form having left that
// layout before its successor was added. Null before the forms exist.
QWidget* KeptOrderScreen::currentPage() const {
  if (!tabs_ || !tabs_->layout()->count()) return nullptr;
  return tabs_->layout()->itemAt(0)->widget();
}

// ------------------------------------------------------------------ dialogs

WidgetDialog KeptOrderScreen::tableDialog(std::function<QWidget*(const QString&)> make) {
  WidgetDialog w(std::move(make));
  // With 800 pixels available the dialog is 720 wide; the height is 300 whatever is available.
  w.width = [](double available) { return std::optional<double>(available * 0.9); };
  w.height = [](double) { return std::optional<double>(300); };
  return w;
}

// Stores builders, not dialogs: each opening makes a new WidgetDialog. The controller is checked
// again when the content is made, and the content is null if it has gone by then.
void KeptOrderScreen::installSharedDialogs(KeptOrderController::KeptDialogs& d,
                                           std::function<std::optional<double>(double)> pickerWidth) {
  KeptOrderController* c = controller();
  QPointer<KeptOrderController> self = c;
  d.stockBalance = [self] {
    return tableDialog([self](const QString& id) -> QWidget* {
      return self ? order_view::keptStockBalanceDialog(self, id) : nullptr;
    });
  };
  d.notationInfo = StockNotationInfoDialog::builderFor(c);
  // Works in two steps: picker(true) returns the builder for the effective date and picker(false)
  // the one for the due date. Each builder holds its own copy of pickerWidth.
  auto picker = [self, pickerWidth](bool effective) {
    return [self, effective, pickerWidth] {
      WidgetDialog w([self, effective](const QString& id) -> QWidget* {
        return self ? order_view::keptDatePicker(self, id, effective) : nullptr;
      });
      w.width = pickerWidth;
      return w;
    };
  };
  d.effectiveDatePicker = picker(true);
  d.dueDatePicker = picker(false);
}

}  // namespace tiller
