/*
 * Forwards both calls to the harness, so its event-loop wait is the one used.
 */
#include "support/qt_wait.h"

#include "harness/event_wait.h"

namespace tiller::test {

bool waitUntil(const std::function<bool()>& condition, int timeoutMs) { return harness::waitUntil(condition, timeoutMs); }

void spin(int ms) { harness::spin(ms); }

}  // namespace tiller::test
