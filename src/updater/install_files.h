#pragma once
// Replacing the files of an installation so that it is either all old or all
// new: every target is checked before any is touched, the new files are
// written beside their targets, and only then renamed over them, each in one
// step, so no file is ever missing; a rename that fails puts the old files back. Nothing here follows a symbolic link
// out of the installation. Shared by the updater and the terminal's download.

#include <QString>
#include <QStringList>

#include <filesystem>
#include <functional>

namespace tiller::updater {

// Written by the updater into the installation folder when an update could
// not be installed, holding the reason as its log gives it; removed when an
// update goes through. The terminal shows it and does not start the same
// failing update again by itself.
inline const QString kFailureMarker = QStringLiteral("update.failed");

// Beside each target while an update is put in place: the new file before its
// rename, the old one until every rename is done. A run killed after its last
// rename leaves the old copies behind.
inline const QString kStagedSuffix = QStringLiteral(".update-new");
inline const QString kBackupSuffix = QStringLiteral(".update-old");

std::filesystem::path fsPath(const QString& path);
QString fromFsPath(const std::filesystem::path& path);

// Whether path lies in root or below it (both already resolved).
bool isWithin(const std::filesystem::path& path, const std::filesystem::path& root);

// Why `relative` ("/" between parts) below root cannot be written safely, or
// empty: a part of it on disk is a link that leads outside root or nowhere.
// Parts that do not exist yet are fine.
QString linkOutside(const QString& root, const QString& relative);

// Removes every link on the way to `relative` below root (the parts that
// exist; root itself is not looked at): a link is removed, never what it
// leads to. Empty on success, else the reason.
QString removeLinks(const QString& root, const QString& relative);

// Whether a part of `relative` below root is a link.
bool hasLink(const QString& root, const QString& relative);

// Removes folder with everything below it. Links inside are removed, never
// followed; a folder that is itself a link is refused. Empty on success,
// else the reason.
QString removeTree(const QString& folder);

struct InstallOptions {
  // The terminal's program file: gets the run bit (Linux).
  QString programName;
  // Copied programs keep or gain their run bit (Linux).
  bool runBits = false;
  // Renames one file over another (tests put a failing one here).
  std::function<std::error_code(const std::filesystem::path& from, const std::filesystem::path& to)> rename;
};

struct InstallResult {
  bool ok = true;
  QString failure;  // "<name>: <reason>"
  int replaced = 0;
};

// Puts every file below `from` (relative paths kept, empty folders skipped)
// over the same path below `to`, all or nothing.
InstallResult installFiles(const QString& from, const QString& to, const InstallOptions& options = {});

}  // namespace tiller::updater
