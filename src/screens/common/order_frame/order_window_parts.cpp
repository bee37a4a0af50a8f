/*
 * Arranges ready-made widgets into the bodies, list panel, form holder and title bar of the order
 * windows. The state lives in the caller's Rx values: clicks write to them or call back, and
 * listeners bring the widgets into line. Those values are held by address, so they must outlive
 * the widgets and the listeners. Listeners go into the bag the caller passes, and emptying it
 * stops the widgets from following.
 */
#include "screens/common/order_frame/order_window_parts.h"

#include "core/model/parameter_window.h"
#include "core/service/order_service.h"
#include "screens/common/order_form/form_rows.h"
#include "screens/common/order_form/order_widgets.h"
#include "screens/common/view_support.h"
#include "screens/market/quote/ctrl_quote.h"
#include "screens/market/quote/quote_main.h"
#include "ui/controls/app_buttons.h"
#include "ui/controls/layout_helpers.h"
#include "ui/controls/small_controls.h"
#include "ui/theme/global_style.h"
#include "ui/theme/icons.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace tiller::order_view {

// Hands tradingLimit two functions: one reads the limit for the present account and stock, the
// other registers what should redraw it. The stock function has no signal of its own, hence
// stockChanged.
QWidget* tradingLimitOf(OrderService* service, Rx<LinkAccount>& account, std::function<QString()> stock,
                        Signal<>& stockChanged) {
  Rx<LinkAccount>* accountPointer = &account;
  return tradingLimit(
      [service, accountPointer, stock]() -> std::optional<TradingLimitModel> {
        // Without a service there is no limit to show, and the binder below skips the service's
        // list as well.
        if (!service) return std::nullopt;
        return service->getTradingLimit((*accountPointer)().accountId, stock());
      },
      [service, &account, &stockChanged](SubscriptionBag& bag, std::function<void()> redraw) {
        if (service) bag.add(service->listTradingLimitData.listen([redraw](const auto&) { redraw(); }));
        bag.add(stockChanged.listen([redraw] { redraw(); }));
        bag.add(account.listen([redraw](const LinkAccount&) { redraw(); }));
      });
}

QWidget* narrowOrderBody(const OrderBodyParts& parts) {
  auto* w = new QWidget;
  w->setObjectName(QStringLiteral("narrowLayout"));
  auto* col = new QVBoxLayout(w);
  col->setContentsMargins(6, 6, 6, 6);
  col->setSpacing(6);
  col->addWidget(OrderWidgets::quoteInfoWidget(*parts.quote));
  col->addWidget(parts.accountSelector);
  col->addWidget(parts.tradingLimit);
  col->addWidget(parts.switcher);
  // The forms alone have a stretch factor, so spare height goes to them.
  col->addWidget(parts.forms, 1);
  return w;
}

QWidget* wideOrderBody(const OrderBodyParts& parts, Rx<bool>& expanded, SubscriptionBag& bag, int collapsedHeight) {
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
  tl->addWidget(parts.accountSelector);
  tl->addWidget(parts.tradingLimit);
  ll->addWidget(panelCard(top));
  ll->addWidget(parts.forms, 1);
  // Left and right both have stretch 1 and so share the width equally.
  row->addWidget(left, 1);

  auto* right = new QWidget;
  right->setObjectName(QStringLiteral("rightColumn"));
  auto* rl = new QVBoxLayout(right);
  rl->setContentsMargins(0, 0, 0, 0);
  rl->setSpacing(6);
  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("quoteCard"));
  // Lets the quote fill the card's width and height, and scroll when the card is smaller than the
  // quote needs.
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidget(new QuoteBody(*parts.quote));
  rl->addWidget(scroll, 1);
  rl->addWidget(parts.listPanel);
  QPointer<QWidget> panel = parts.listPanel;
  QPointer<QWidget> column = right;
  Rx<bool>* open = &expanded;
  // Open, the panel takes half the column but never less than its collapsed height: with 38
  // collapsed, a column of 600 gives 300, and one of 60 gives 38 rather than 30. Closed, it is 38
  // in both cases.
  auto size = [open, panel, column, collapsedHeight] {
    if (!panel || !column) return;
    panel->setFixedHeight((*open)() ? std::max(collapsedHeight, column->height() / 2) : collapsedHeight);
  };
  follow(bag, expanded, [size](bool) { size(); });
  // Half the height changes with the window, so the size is worked out again on each resize. The
  // column is watched and not the panel, whose height this function sets itself.
  onResize(right, size);
  row->addWidget(right, 1);
  return w;
}

QWidget* listPanel(const QString& title, QWidget* controls, std::function<void()> onRefresh, QWidget* table,
                   Rx<bool>& expanded, SubscriptionBag& bag) {
  auto* panel = new QWidget;
  panel->setObjectName(QStringLiteral("listPanel"));
  auto* col = new QVBoxLayout(panel);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);

  // The header: a click anywhere but its controls opens or closes the panel.
  Rx<bool>* open = &expanded;
  auto* headerContent = new QWidget;
  auto* hl = new QHBoxLayout(headerContent);
  hl->setContentsMargins(8, 0, 4, 0);
  hl->setSpacing(8);
  auto* header = new AppGenerateButton(headerContent, [open] { *open = !(*open)(); });
  // Under the mouse the header takes the solid tint, which the title's own
  // colours would vanish on: title and arrow turn light while it shows.
  QPointer<AppGenerateButton> tint = header;
  // The colour is a function read while painting, so a change of state needs only update().
  // Untinted, the title is in the primary colour when open and in the text colour when closed.
  auto* titleLabel = colored(
      title,
      [open, tint] {
        if (tint && tint->isTinted()) return AppButtons::light();
        return (*open)() ? GlobalStyle::theme().primary : GlobalStyle::themeColors().textPrimary;
      },
      13, 600);
  titleLabel->setObjectName(QStringLiteral("listTitle"));
  hl->addWidget(titleLabel);
  // controls may be null; the header then goes straight from title to refresh.
  if (controls) hl->addWidget(controls);
  auto* refresh = new AnimatedRefreshIcon(std::move(onRefresh), 20);
  refresh->setObjectName(QStringLiteral("refreshList"));
  hl->addWidget(refresh);
  // Pushes the arrow to the far end of the header.
  hl->addStretch(1);
  auto* arrow = new IconView(IconKind::ChevronDown, 20);
  hl->addWidget(arrow);
  QPointer<QWidget> shownTitle = titleLabel;
  QPointer<IconView> shownArrow = arrow;
  // The title works out its colour by itself and needs only a repaint. The arrow stores its
  // colour, so it is set here, and nullopt gives it back its default.
  QObject::connect(header, &AppGenerateButton::tintChanged, header, [shownTitle, shownArrow](bool tinted) {
    if (shownTitle) shownTitle->update();
    if (shownArrow) shownArrow->setColor(tinted ? std::optional<QColor>(AppButtons::light()) : std::nullopt);
  });
  header->setObjectName(QStringLiteral("listHeader"));
  header->setFill([] { return GlobalStyle::themeColors().card; });
  header->setRadius(4);
  header->setBoxSize(std::nullopt, 36);
  header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // With no alignment set, the content fills the header instead of keeping to its preferred size;
  // the stretch before the arrow needs that room.
  header->layout()->setAlignment(headerContent, Qt::Alignment());
  headerContent->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  col->addWidget(header);

  col->addWidget(table, 1);
  QPointer<QWidget> tp = table;
  QPointer<IconView> ap = arrow;
  QPointer<QWidget> tt = titleLabel;
  // Only the table is hidden or shown here; the panel's height for the same flag is set by
  // wideOrderBody. The title is repainted because its colour depends on the flag.
  follow(bag, expanded, [tp, ap, tt](bool isOpen) {
    if (tp) tp->setVisible(isOpen);
    if (ap) ap->setKind(isOpen ? IconKind::ChevronUp : IconKind::ChevronDown);
    if (tt) tt->update();
  });
  return panel;
}

QWidget* sideSwitcher(Rx<int>& tabIndex, std::function<void(int)> onSwitch, SubscriptionBag& bag) {
  Rx<int>* index = &tabIndex;
  // The bar takes its colours and selected side when it is made, so both are read inside the
  // function: a bar made again starts with the present theme and on the present side.
  auto* holder = new ThemedHolder([index, onSwitch] {
    const ThemeColors t = GlobalStyle::themeColors();
    auto* bar = new SwitchButtonBar({QStringLiteral("Buy"), QStringLiteral("Sell")}, {t.buy, t.sell}, (*index)(),
                                    onSwitch);
    bar->setObjectName(QStringLiteral("typeSwitcher"));
    bar->setFixedHeight(34);
    return bar;
  });
  QPointer<ThemedHolder> h = holder;
  bag.add(tabIndex.listen([h](int i) {
    // The bar is looked up at each change, since the holder may have made a new one. The cast
    // holds only while the function above returns a SwitchButtonBar.
    if (h) static_cast<SwitchButtonBar*>(h->child())->setSelectedIndex(i);
  }));
  return holder;
}

QWidget* sideFormHost(Rx<int>& tabIndex, std::function<QWidget*(bool sell)> make,
                      std::function<void(QWidget*)> retire, SubscriptionBag& bag) {
  // One form at a time: the forms' fields share the controller's focus nodes.
  auto* host = new QWidget;
  host->setObjectName(QStringLiteral("formHost"));
  auto* l = new QVBoxLayout(host);
  l->setContentsMargins(0, 0, 0, 0);
  QPointer<QWidget> hostPointer = host;
  // Page and tab are shared pointers so that they last from one call of the listener to the next,
  // even if the listener is copied. The -1 matches no tab.
  auto page = std::make_shared<QPointer<QWidget>>();
  auto shownTab = std::make_shared<int>(-1);
  follow(bag, tabIndex, [hostPointer, page, shownTab, make, retire](int i) {
    // A repeated notice of the same tab keeps the form and what was typed in it. If the form has
    // been destroyed meanwhile, page is null and a new one is made.
    if (!hostPointer || (*page && *shownTab == i)) return;
    // The old form is retired before the next is made, so that the two don't claim the shared
    // focus nodes together.
    if (*page) retire(*page);
    // Tab 1 is Sell; any other index makes the Buy form.
    QWidget* next = make(i == 1);
    *page = next;
    *shownTab = i;
    hostPointer->layout()->addWidget(next);
  });
  return host;
}

OrderTitleBar orderTitleBar(const QString& name, QWidget* picker, QWidget* switcher, int switcherWidth,
                            QWidget* accountSelector, int accountWidth) {
  OrderTitleBar t;
  t.bar = new QWidget;
  t.bar->setObjectName(name);
  auto* row = new QHBoxLayout(t.bar);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  row->addWidget(picker, 1);
  // The gap is a widget and not layout spacing, so that it can be hidden when the window is
  // narrow.
  t.gap = new QWidget;
  t.gap->setFixedWidth(16);
  row->addWidget(t.gap);
  t.switcher = switcher;
  t.switcher->setObjectName(QStringLiteral("titleTypeSwitcher"));
  t.switcher->setFixedWidth(switcherWidth);
  row->addWidget(t.switcher);
  t.account = new QWidget;
  t.account->setObjectName(QStringLiteral("titleAccount"));
  auto* al = new QHBoxLayout(t.account);
  al->setContentsMargins(16, 0, 0, 0);
  al->addWidget(accountSelector);
  // The box includes its left margin: an account width of 300 makes it 316, which leaves the
  // selector the full 300.
  t.account->setFixedWidth(accountWidth + 16);
  row->addWidget(t.account);
  return t;
}

void placeTitleControls(const OrderTitleBar& title, int width) {
  // An empty title means the bar has not been built yet.
  if (!title.switcher) return;
  const qint64 columns = ParameterWindow::getWidthScale(width);
  // One column shows the picker alone, two add the Buy/Sell switch without the gap, and three or
  // more show the gap and the account as well.
  title.gap->setVisible(columns >= 3);
  title.switcher->setVisible(columns >= 2);
  title.account->setVisible(columns >= 3);
}

}  // namespace tiller::order_view
