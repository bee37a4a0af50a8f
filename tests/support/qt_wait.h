#pragma once
// Runs the event loop until a condition holds or the time runs out.

#include <functional>

namespace tiller::test {

// True when the condition held before timeoutMs passed.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 10000);
// Processes events for the given time.
void spin(int ms);

}  // namespace tiller::test
