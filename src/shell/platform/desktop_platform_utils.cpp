#include "shell/platform/desktop_platform_utils.h"

#include "core/bridge/notification.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QProcess>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>

namespace tiller {

QString DesktopPlatformUtils::logFileName(qint64 unixSeconds) {
  return QStringLiteral("Tiller_Log-%1.log").arg(unixSeconds);
}

QString DesktopPlatformUtils::proposedPath(qint64 unixSeconds) {
  const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
  const QString name = logFileName(unixSeconds);
  return downloads.isEmpty() ? name : QDir(downloads).filePath(name);
}

std::optional<QString> DesktopPlatformUtils::writeTextFile(const QString& path, const QString& text) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return file.errorString();
  const QByteArray bytes = text.toUtf8();
  if (file.write(bytes) != bytes.size()) {
    const QString reason = file.errorString();
    file.cancelWriting();
    return reason;
  }
  if (!file.commit()) return file.errorString();
  return std::nullopt;
}

void DesktopPlatformUtils::keepNoDialogHistory() {
  // Qt's own file dialog writes the folders it visited to the user's Qt
  // settings file, which every Qt program shares. The terminal keeps nothing
  // on the machine but its store and reads no settings of its own, so its
  // settings lead where no file can be made: the dialog finds nothing there
  // and keeps nothing. (The registry, Windows' native format, is not reached.)
  for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
    for (const QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope})
      QSettings::setPath(format, scope, QProcess::nullDevice());
}

void DesktopPlatformUtils::saveLogFile(const QString& text) {
  keepNoDialogHistory();
  auto* dialog = new QFileDialog(QApplication::activeWindow(), kSaveTitle,
                                 proposedPath(QDateTime::currentSecsSinceEpoch()));
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setFileMode(QFileDialog::AnyFile);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  // Answered from the event loop: no second loop runs inside the window
  // that asked, which may be gone (a route change) before the user answers.
  QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [text](const QString& path) {
    if (path.isEmpty()) return;
    if (const std::optional<QString> reason = writeTextFile(path, text))
      NotificationPopup::snackbarFailed(
          QStringLiteral("The log could not be written to %1: %2").arg(QDir::toNativeSeparators(path), *reason),
          kNotSavedTitle);
  });
  dialog->open();
}

}  // namespace tiller
