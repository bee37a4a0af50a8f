#pragma once
// The terminal's own windows drawn as a user meets them, against an
// in-process exchange whose market moves: the login window, then, signed
// in, the main window with the desk and in the single-page layout, in both
// themes: login-<theme>-desktop.png, main-<theme>-desktop.png and
// main-<theme>-mobile.png.

#include <QImage>
#include <QString>

#include <functional>

namespace tiller::shots {

// save writes one picture under its name (false: it showed nothing or could
// not be written); the result is the number of failures.
int drawWindows(const std::function<bool(const QImage&, const QString&)>& save);

}  // namespace tiller::shots
