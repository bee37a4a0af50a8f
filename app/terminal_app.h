#pragma once
// What the terminal's main runs before its event loop, in one place, so that
// the start-up test runs exactly it: the start of the services and the two
// protocols (startTerminal), the screens of every page, and the root
// application with its window on "/login".

#include <QString>

#include <memory>

namespace tiller {

class RootApplication;

// The root application started, or nullptr with the reason.
std::unique_ptr<RootApplication> startTerminalApp(QString* error = nullptr);

}  // namespace tiller
