/*
 * Builds the speed-order window's widgets and wires them to its controller. User input goes from
 * pickers, selectors and fields into controller methods; changes come back through listeners on
 * the controller's and the order service's values, which rebuild or update the widgets. Callbacks
 * from the body's widgets guard the controller with a QPointer. The account can be chosen in the
 * title bar and in the body, and both selectors follow the same account value.
 */
#include "screens/orders/speed_order/speed_order_screen.h"

#include "core/model/parameter_window.h"
#include "core/service/auth_service.h"
#include "core/service/order_service.h"
#include "screens/common/change_price_widget.h"
#include "screens/common/order_form/order_widgets.h"
#include "screens/common/order_frame/order_title_bar.h"
#include "screens/common/pin_gate.h"
#include "screens/common/view_support.h"
#include "screens/market/quote/ctrl_quote.h"
#include "screens/orders/speed_order/speed_order_table.h"
#include "shell/pickers/appbar_pickers.h"
#include "ui/controls/card_container.h"
#include "ui/inputs/form_label.h"
#include "ui/inputs/quantity_fields.h"
#include "ui/selectors/dropdown_selector.h"
#include "ui/theme/color_formatters.h"
#include "ui/theme/global_style.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tiller {

using order_view::ThemedHolder;

SpeedOrderScreen::SpeedOrderScreen(QString tag, QWidget* parent) : AppWidgetViewOf(std::move(tag), parent) {}

SpeedOrderScreen::~SpeedOrderScreen() = default;

QWidget* SpeedOrderScreen::viewBuilder() {
  holdController();  // the fields point into the controller
  SpeedOrderController* c = controller();
  // The gate gets the base view as its content and frameAround as the way to frame it. It also
  // gets the controller's pinFocus, so focusAction can put the cursor in the PIN field; without a
  // controller it gets none.
  gate_ = PinGate::accountPinCheck([this](QWidget* e) { return frameAround(e); }, AppWidgetView::viewBuilder(),
                                   c ? &c->pinFocus : nullptr, true);
  return gate_;
}

// ------------------------------------------------------------------ title bar

QWidget* SpeedOrderScreen::appBar() {
  SpeedOrderController* c = controller();
  auto* bar = new QWidget;
  bar->setObjectName(QStringLiteral("speedOrderAppBar"));
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);

  // The picker works directly on the controller's own text, focus and search state. That is how
  // the back quote and Escape, handled in keyboardHandler, open and close the same search that the
  // picker shows.
  OrderStockPicker spec;
  spec.owner = c;
  spec.quote = c->quoteController();
  spec.search = &c->searchController;
  spec.focus = &c->searchFocus;
  spec.isSearchOpen = &c->isSearchOpen;
  spec.boardListType = &c->boardType;
  spec.quoteChanged = &c->quoteChanged;
  // Code and board are passed as functions, so the picker can read the current values after a
  // switch instead of keeping those from build time.
  spec.code = [c] { return c->selectedStockCode(); };
  spec.board = [c] { return c->quoteController()->board(); };
  spec.onChanged = [c](const StockModel& stock, const QString& board) {
    // A stock without a code is passed on as an empty string. The controller, not the picker,
    // settles the final board.
    c->onSwitchQuote(stock.code.value_or(QString()), board);
  };
  picker_ = orderStockPicker(spec, subs_);
  row->addWidget(picker_, 1);

  titleAccount_ = new QWidget;
  titleAccount_->setObjectName(QStringLiteral("titleAccount"));
  auto* al = new QHBoxLayout(titleAccount_);
  al->setContentsMargins(16, 0, 0, 0);
  al->addWidget(switchAccountWidget());
  // The fixed width adds the 16 pixels of left margin, so the selector itself keeps the full
  // kAccountWidth.
  titleAccount_->setFixedWidth(kAccountWidth + 16);
  row->addWidget(titleAccount_);
  // Sets the visibility for the present width at once; later changes come through resizeEvent.
  placeTitleControls();
  return bar;
}

void SpeedOrderScreen::placeTitleControls() {
  // The title bar shows its selector only from a width scale of 3; the one in the body doesn't
  // depend on the width. The null check covers a resize that comes before the title bar is built.
  if (titleAccount_) titleAccount_->setVisible(ParameterWindow::getWidthScale(width()) >= 3);
}

void SpeedOrderScreen::resizeEvent(QResizeEvent* e) {
  AppWidgetView::resizeEvent(e);
  placeTitleControls();
}

// ------------------------------------------------------------------ body

QWidget* SpeedOrderScreen::switchAccountWidget() {
  SpeedOrderController* c = controller();
  QPointer<SpeedOrderController> self = c;
  DropdownSelector* menu = OrderWidgets::dropDownLinkAccount(
      [self](int, const LinkAccount& chosen) {
        // Choosing the account already in use does nothing, which spares an unbind, a bind and new
        // requests. For another account the controller reads the choice back from the sign-in
        // service, so only the event is passed on, not the chosen value.
        if (self && chosen.accountId != self->account().accountId) self->onSwitchAccount();
      },
      c->account().accountId);
  // The window's other selector may switch it.
  QPointer<DropdownSelector> m = menu;
  // Keeps the two selectors in step: a choice in one changes the controller's account, and this
  // listener moves the other. It sits in the menu's own bag, so it belongs to the menu and not to
  // the screen.
  order_view::bagOf(menu).add(c->account.listen([m](const LinkAccount& account) {
    if (!m) return;
    AuthService* auth = AuthService::find();
    const auto accounts = auth ? auth->listLinkedAccount() : std::vector<LinkAccount>{};
    // The present options are copied and only the index is changed, so the callback and the look
    // survive the rebuild.
    DropdownSelector::Options o = m->options();
    o.selectedIndex = OrderWidgets::accountIndex(accounts, account.accountId);
    m->rebuild(std::move(o));
  }));
  return menu;
}

QWidget* SpeedOrderScreen::tradingLimitWidget() {
  SpeedOrderController* c = controller();
  QPointer<SpeedOrderController> self = c;
  // The strip is built by a function that reads the values afresh, so a rebuild needs no data
  // handed to it.
  auto* holder = new ThemedHolder([self] {
    return OrderWidgets::figureStrip(
        [self] {
          std::vector<FormFigure> out;
          // Without a controller or an order service the strip gets no figures at all, rather than
          // zeros.
          if (!self || !self->orderService) return out;
          OrderService& orders = *self->orderService;
          const QString stock = self->selectedStockCode();
          const auto balance = orders.getSingleStockBalance(self->accountId(), stock);
          // Limit and balance come from the service for the current account and stock, while RTL
          // comes from the speed-order book. A missing balance counts as 0 shares.
          for (const auto& f : SpeedOrderLadder::limitFigures(orders.getTradingLimit(self->accountId(), stock),
                                                              self->speedOrderBook().rtl,
                                                              balance ? balance->balance : 0, orders.lotSize()))
            out.push_back({f.label, f.text, ColorFormatters::compareToZero(f.sign)});
          return out;
        },
        {5, 6, 3, 4});
  });
  holder->setObjectName(QStringLiteral("speedTradingLimit"));
  QPointer<ThemedHolder> h = holder;
  // The QPointer makes a late notification harmless once the holder has been deleted.
  auto rebuild = [h] {
    if (h) h->rebuild();
  };
  auto& bag = order_view::bagOf(holder);
  // The figures have several sources, and each needs its own listener: leaving one out would let
  // its figure go stale until another source changed.
  if (c->orderService) {
    bag.add(c->orderService->listTradingLimitData.listen([rebuild](const auto&) { rebuild(); }));
    bag.add(c->orderService->singleStockBalance.listen([rebuild](const auto&) { rebuild(); }));
  }
  bag.add(c->account.listen([rebuild](const LinkAccount&) { rebuild(); }));
  // Limit and balance are looked up by stock code, so a new stock needs a rebuild even before the
  // service has fresh data for it.
  bag.add(c->quoteChanged.listen([rebuild] { rebuild(); }));
  bag.add(c->speedOrderBook.listen([rebuild](const SpeedOrderBookModel&) { rebuild(); }));
  return holder;
}

QWidget* SpeedOrderScreen::body() {
  SpeedOrderController* c = controller();
  auto* w = new QWidget;
  w->setObjectName(QStringLiteral("speedOrderBody"));
  auto* col = new QVBoxLayout(w);
  col->setContentsMargins(6, 6, 6, 6);
  col->setSpacing(6);
  col->addWidget(OrderWidgets::quoteInfoWidget(*c->quoteController()));

  auto* card = new QWidget;
  auto* cl = new QVBoxLayout(card);
  cl->setContentsMargins(0, 0, 0, 0);
  cl->setSpacing(6);
  // A second selector, separate from the one in the title bar; a widget can have only one parent,
  // so each place needs its own.
  cl->addWidget(switchAccountWidget());
  limit_ = tradingLimitWidget();
  cl->addWidget(limit_);

  auto* fields = new QWidget;
  auto* fl = new QHBoxLayout(fields);
  fl->setContentsMargins(0, 0, 0, 0);
  fl->setSpacing(8);
  QuantityTextField::Options qo;
  qo.type = TextFormFieldType::volume;
  // One step changes the volume by one lot, as the field counts lots and not shares.
  qo.step = 1;
  // The field edits the controller's volumeText, whose change listener turns the text into the
  // volume that orders use.
  auto* volume = new QuantityTextField(&c->volumeText, &c->volumeFocus, qo);
  volume->setObjectName(QStringLiteral("volumeField"));
  FormLabel::Options vo;
  vo.labelWidth = 50;
  fl->addWidget(new FormLabel(QStringLiteral("Volume"), volume, vo), 3);
  QPointer<SpeedOrderController> self = c;
  autoOrder_ = new CheckboxTextField(
      c->isAutoOrder(), &c->autoOrderFocus, &c->autoOrderText,
      [self](bool on) {
        // Ticking goes through the controller, which fills or empties the text and then sets
        // isAutoOrder.
        if (self) self->setAutoOrder(on);
      },
      [self](const QString& text) {
        if (self) self->onAutoOrderTyped(text);
      });
  autoOrder_->setObjectName(QStringLiteral("autoOrderField"));
  QPointer<CheckboxTextField> ao = autoOrder_;
  // The way back: a change of isAutoOrder, wherever it comes from, sets the tick, so the box and
  // the flag used for orders agree.
  order_view::bagOf(autoOrder_).add(c->isAutoOrder.listen([ao](bool on) {
    if (ao) ao->setTicked(on);
  }));
  FormLabel::Options ol;
  ol.labelWidth = 80;
  fl->addWidget(new FormLabel(QStringLiteral("Automatic\nOrder"), autoOrder_, ol), 2);
  cl->addWidget(fields);

  CardContainer::Options co;
  // Given as a function, so the card colour is looked up in the theme when it is needed and not
  // fixed at build time.
  co.colorRole = [] { return GlobalStyle::themeColors().card; };
  co.padding = QMargins(8, 6, 8, 6);
  col->addWidget(new CardContainer(card, co));

  ladder_ = new SpeedOrderTable(c);
  // Only the ladder has a stretch factor, so it takes the height left over by the quote line and
  // the card.
  col->addWidget(ladder_, 1);
  return w;
}

}  // namespace tiller
