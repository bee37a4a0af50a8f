#include "shell/platform/desktop_platform_utils.h"

#include "core/bridge/notification.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QSaveFile>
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

void DesktopPlatformUtils::saveLogFile(const QString& text) {
  const QString path = QFileDialog::getSaveFileName(QApplication::activeWindow(), kSaveTitle,
                                                    proposedPath(QDateTime::currentSecsSinceEpoch()));
  if (path.isEmpty()) return;
  if (const std::optional<QString> reason = writeTextFile(path, text))
    NotificationPopup::snackbarFailed(
        QStringLiteral("The log could not be written to %1: %2").arg(QDir::toNativeSeparators(path), *reason),
        kNotSavedTitle);
}

}  // namespace tiller
