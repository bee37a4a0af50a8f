#pragma once
// What the market decoders and the error path call in the windows. The screen
// controllers implement these; the decoders reach the first open window of a
// page name through NavigationHelper::controllerFor<Interface>.

#include <QString>

namespace tiller {

// "Stock Favorite": the reply and the refusal of the watchlist save (37).
class StockFavoriteWindow {
 public:
  static constexpr const char* kPage = "Stock Favorite";
  virtual ~StockFavoriteWindow() = default;
  // Save state success; closes the window's open dialog.
  virtual void onSaveSuccess() = 0;
  // Save state error; closes the dialog, shows "Save Failed" with the message.
  virtual void onSaveFailed(const QString& message) = 0;
};

}  // namespace tiller
