#pragma once
// The whole start of the terminal before its window: the start-up service
// (keyboard, the desktop's platform services, store and log, error hook,
// settings, connection, the permanent services, the platform source id),
// then the readers and request services of the two protocols. The program's
// main and the end-to-end tests start the same way, and every way out of the
// run ends it the same way (endTerminal).

#include <QString>

namespace tiller {

// False with the reason ("An error occurred") when a start-up step failed.
bool startTerminal(QString* error = nullptr);

class RootApplication;

// The end of the run, in one order whichever way out it takes (the window
// closed, SIGTERM or SIGINT, the display gone), while the application still
// stands: what was let go of before, then the root application (the route's
// page, its windows, their controllers, the route's services, the window),
// then the permanent services, then the store and the log written to the
// file and let go of. Nothing of the run is left for static destructors.
// Ending twice does nothing more.
void endTerminal(RootApplication* root);

}  // namespace tiller
