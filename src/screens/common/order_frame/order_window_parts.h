#pragma once
// The title bar of the order windows, and the bodies of those that keep their
// orders on the broker's side (GTC, break, trailing): one column below the
// wide width, two from there (the form on the left, the embedded quote over a
// list panel on the right), and the collapsible list panel with its header. They hold no state: the
// window hands in its pieces and the observables they follow.

#include "core/base/rx.h"
#include "core/model/login_order.h"

#include <QString>

#include <functional>

class QWidget;

namespace tiller {

class CtrlQuote;
class OrderService;

namespace order_view {

// The trading limit of the account and the stock that stock() gives, redrawn
// when a limit arrives, the account changes or stockChanged is raised.
QWidget* tradingLimitOf(OrderService* service, Rx<LinkAccount>& account, std::function<QString()> stock,
                        Signal<>& stockChanged);

struct OrderBodyParts {
  CtrlQuote* quote = nullptr;
  QWidget* accountSelector = nullptr;
  QWidget* tradingLimit = nullptr;
  QWidget* switcher = nullptr;  // narrow only: the wide layout has it in the title bar
  QWidget* forms = nullptr;
  QWidget* listPanel = nullptr;  // wide only
};
// The quote information, account, limit, switcher and forms in one column.
QWidget* narrowOrderBody(const OrderBodyParts& parts);
// The account and limit card over the forms; the quote body over the list
// panel, which takes half the column's height while expanded.
QWidget* wideOrderBody(const OrderBodyParts& parts, Rx<bool>& expanded, SubscriptionBag& bag, int collapsedHeight);

// The list panel: a header (title, in the primary colour while open,
// controls, a refresh mark calling onRefresh, the arrow) whose click toggles
// expanded, over table, shown while expanded.
QWidget* listPanel(const QString& title, QWidget* controls, std::function<void()> onRefresh, QWidget* table,
                   Rx<bool>& expanded, SubscriptionBag& bag);

// The Buy/Sell switch over tabIndex (Buy in the buy colour, Sell in the
// sell colour); a choice goes to onSwitch.
QWidget* sideSwitcher(Rx<int>& tabIndex, std::function<void(int)> onSwitch, SubscriptionBag& bag);
// Holds the form of the side tabIndex shows, made by make(sell) anew at each
// switch; retire takes the one it replaces. Its one child is the form shown.
QWidget* sideFormHost(Rx<int>& tabIndex, std::function<QWidget*(bool sell)> make,
                      std::function<void(QWidget*)> retire, SubscriptionBag& bag);

// The title bar of an order window: the stock picker, then (as the window
// widens) a gap, the switcher (switcherWidth wide) and the account selector.
struct OrderTitleBar {
  QWidget* bar = nullptr;
  QWidget* gap = nullptr;
  QWidget* switcher = nullptr;
  QWidget* account = nullptr;
};
OrderTitleBar orderTitleBar(const QString& name, QWidget* picker, QWidget* switcher, int switcherWidth,
                            QWidget* accountSelector, int accountWidth);
// The switcher from two grid columns of width, the gap and the account from three.
void placeTitleControls(const OrderTitleBar& title, int width);

}  // namespace order_view
}  // namespace tiller
