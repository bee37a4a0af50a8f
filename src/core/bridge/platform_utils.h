#pragma once
// Platform services the core asks for. The widget side installs its
// implementation before start-up; without one, requests are recorded.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace tiller {

class PlatformUtils {
 public:
  virtual ~PlatformUtils() = default;

  // Offers a save dialog on the Downloads folder ("Tiller_Log-<unix seconds>.log")
  // and writes the text to the chosen file; nothing when the user cancels.
  virtual void saveLogFile(const QString& text) = 0;

  // What start-up creates: the installed factory's object, else a recorder.
  static std::unique_ptr<PlatformUtils> create();
  inline static std::function<std::unique_ptr<PlatformUtils>()> factory;
};

// Keeps what it was asked to save (headless runs and tests).
class RecordingPlatformUtils : public PlatformUtils {
 public:
  void saveLogFile(const QString& text) override { savedLogs.append(text); }
  QStringList savedLogs;
};

}  // namespace tiller
