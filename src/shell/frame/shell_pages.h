#pragma once
// Gives the shell's own pages (the status bar) their screens in the page registry.

namespace tiller {

void installShellPages();

}  // namespace tiller
