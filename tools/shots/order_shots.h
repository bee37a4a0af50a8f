#pragma once
// The order windows as a user sees them at work: unlocked with the PIN, a
// few orders of the day placed and traded through the exchange; the "Order"
// window pictured on the Buy and on the Sell tab, the day's order and trade
// lists with their rows.

#include "harness/live_terminal.h"

#include <QImage>
#include <QString>

#include <functional>
#include <optional>

namespace tiller::shots {

// The day's orders of the account, placed once through the exchange (a few
// resting, one amended, one withdrawn, two traded), then the order and trade
// lists asked for, so that the windows show them whether or not one of them
// was open to take the notices.
void ensureOrders(harness::LiveTerminal& terminal, const QString& account);
// Unlocks the gated windows with the user's PIN; false when it is not taken.
bool unlock(harness::LiveTerminal& terminal);
// The window of an open page as it stands on the desk (or the single page), after a short wait.
QImage grabWindow(harness::LiveTerminal& terminal, const QString& tag);

// "--switched" runs: the theme the pictures are for. The pages open in the
// other theme, and beforePicture() switches to this one just before a page
// is pictured, so that the pictures show the page after a switch of theme.
std::optional<bool>& switchedTarget();
void beforePicture();

// Pictures "order-<theme>-<layout>" (Buy) and "order-sell-<theme>-<layout>";
// save returns false when a picture shows nothing. False when the window
// did not open or unlock.
bool orderWindow(harness::LiveTerminal& terminal, const QString& theme, harness::Layout layout,
                 const std::function<bool(const QImage&, const QString&)>& save, QString* error);

// Pictures "gtc-order-<theme>-<layout>" (Buy, its list panel open on the
// account's GTC orders), "gtc-order-sell-..." (Sell, the sell-type rows) and
// "gtc-order-confirm-..." (the order confirmation). False when the window did
// not open, unlock or show rows.
bool gtcOrderWindow(harness::LiveTerminal& terminal, const QString& theme, harness::Layout layout,
                    const std::function<bool(const QImage&, const QString&)>& save, QString* error);

// Pictures the "Order List" (two Open rows ticked, then with their withdraw
// confirmation as "order-list-withdraw-...") or "Trade List" window, cells
// grid cells wide, as shot. False when it did not open, unlock or show rows.
bool dayListWindow(harness::LiveTerminal& terminal, const QString& page, const QString& shot, harness::Layout layout,
                   double cells, const std::function<bool(const QImage&, const QString&)>& save, QString* error);

// Pictures the "Speed Order" window as shot, cells grid cells wide, with own
// orders resting on both sides of its ladder. False when it did not open,
// unlock or fill.
bool speedOrderWindow(harness::LiveTerminal& terminal, const QString& shot, harness::Layout layout, double cells,
                      const std::function<bool(const QImage&, const QString&)>& save, QString* error);

}  // namespace tiller::shots
