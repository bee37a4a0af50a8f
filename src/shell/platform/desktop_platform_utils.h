#pragma once
// The desktop's platform services: the log export through the platform's
// file-save dialog, which leaves no folder history behind. The terminal's
// start hands one to the start-up service.

#include "core/bridge/platform_utils.h"

#include <QString>

#include <optional>

namespace tiller {

class DesktopPlatformUtils : public PlatformUtils {
 public:
  inline static const QString kSaveTitle = QStringLiteral("Please select an output file:");
  // The title of the snack bar that reports a log that could not be written.
  inline static const QString kNotSavedTitle = QStringLiteral("Generate Log");

  // "Tiller_Log-" + the Unix time in whole seconds + ".log".
  static QString logFileName(qint64 unixSeconds);
  // Where the dialog proposes to save: the name in the user's Downloads
  // folder, or the name alone when the platform has no such folder.
  static QString proposedPath(qint64 unixSeconds);
  // Writes the text as UTF-8 over the file's content, all at once: a failed
  // write leaves the file as it was. The reason when it could not.
  static std::optional<QString> writeTextFile(const QString& path, const QString& text);

  // The save dialog, then the file; a cancel writes nothing, and a write that
  // fails (a folder the user cannot write, a full disk) is reported. The
  // dialog is modal but answered from the event loop: this returns at once.
  void saveLogFile(const QString& text) override;
  // Qt's file dialog keeps no folder history in the user's Qt settings.
  static void keepNoDialogHistory();
};

}  // namespace tiller
