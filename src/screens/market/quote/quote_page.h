#pragma once
// Makes the "Quote" page openable.

namespace tiller {

void provideQuotePage();

}  // namespace tiller
