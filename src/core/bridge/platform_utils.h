#pragma once
// Platform services the core asks for. The terminal's start hands the
// desktop's implementation to the start-up service (startTerminal).

#include <QString>

namespace tiller {

class PlatformUtils {
 public:
  virtual ~PlatformUtils() = default;

  // Offers a save dialog on the Downloads folder ("Tiller_Log-<unix seconds>.log")
  // and writes the text to the chosen file; nothing when the user cancels.
  virtual void saveLogFile(const QString& text) = 0;
};

}  // namespace tiller
