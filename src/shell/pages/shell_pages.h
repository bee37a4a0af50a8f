#pragma once
// The shell's own small pages, given their screens in the page registry:
// "Holiday", "Settings" and "Test". Called once at start-up, like each
// screen library's own provider.

namespace tiller {

void provideShellPages();

}  // namespace tiller
