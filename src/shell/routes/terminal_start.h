#pragma once
// The whole start of the terminal before its window: the start-up service
// (keyboard, the desktop's platform services, store and log, error hook,
// settings, connection, the permanent services, the platform source id),
// then the readers and request services of the two protocols. The program's
// main and the end-to-end tests start the same way.

#include <QString>

namespace tiller {

// False with the reason ("An error occurred") when a start-up step failed.
bool startTerminal(QString* error = nullptr);

}  // namespace tiller
