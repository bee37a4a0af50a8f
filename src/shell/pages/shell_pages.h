#pragma once
// The shell's own small pages, given their screens in the page registry:
// "Holiday", "Settings", "Test" and the status bar. The root application
// calls it when it starts, like each screen library's own provider.

namespace tiller {

void provideShellPages();

}  // namespace tiller
