#pragma once
// The account windows as a user sees them at work: "Portfolio" with the
// day's trades behind its figures, "Account Info" unlocked with the
// account's data, "AskMe" with a question written, and "Password/PIN Change"
// on its PIN form (and, on the wide desk, its password form's checks as
// "password-pin-change-checks-..." and its forgot form as
// "password-pin-change-forgot-...").

#include "harness/live_terminal.h"

#include <QImage>
#include <QString>

#include <functional>

namespace tiller::shots {

// Whether page is one that accountWindow draws.
bool isAccountPage(const QString& page);

// Pictures page, cells grid cells wide, as shot; save returns false when a
// picture shows nothing. False when it did not open, unlock or fill. The
// "Portfolio" window is pictured after a few trades of the day, then with
// two rows ticked and their quick-sell confirmation as
// "portfolio-quick-sell-...".
bool accountWindow(harness::LiveTerminal& terminal, const QString& page, const QString& shot, harness::Layout layout,
                   double cells, const std::function<bool(const QImage&, const QString&)>& save, QString* error);

}  // namespace tiller::shots
