#pragma once
// The terminal's own windows drawn as a user meets them, against an
// in-process exchange whose market moves: the login window with its
// forgot-password step, then, signed in, the main window with the desk and
// in the single-page layout, and the update step of a login that finds a
// newer release (mid-download, and failed on one file), in both themes:
// login-<theme>-desktop.png, login-reset-password-..., main-<theme>-desktop,
// main-<theme>-mobile, login-update-downloading-... and login-update-failed-...

#include <QImage>
#include <QString>

#include <functional>

namespace tiller::shots {

// save writes one picture under its name (false: it showed nothing or could
// not be written); the result is the number of failures.
int drawWindows(const std::function<bool(const QImage&, const QString&)>& save);

}  // namespace tiller::shots
