#pragma once
// What the terminal's main runs before its event loop, in one place, so that
// the start-up test runs exactly it: the chart engine's sandbox as the
// user's standing needs it, the start of the services and the two
// protocols (startTerminal), the screens of every page, and the root
// application with its window on "/login". Its end is endTerminal
// (shell/routes/terminal_start.h), whichever way out the run takes.

#include <QString>

#include <memory>

namespace tiller {

class RootApplication;

// The root application started, or nullptr with the reason.
std::unique_ptr<RootApplication> startTerminalApp(QString* error = nullptr);

// When the display goes away (the X server ends, as at the end of a desktop
// session), Qt's X11 platform reports the broken connection and then calls
// exit(), which would leave the end of the run to static destructors. From
// this call on, that report ends the run as every way out does (endTerminal
// of root, the store written), then the program with the status Qt gives it.
void endRunWhenDisplayGoes(RootApplication* root);

}  // namespace tiller
