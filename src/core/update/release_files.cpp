/*
 * Computes MD5 digests of release files in two ways: hashFolder walks a whole tree, while
 * hashListed visits only the given names. Both return entries in name order with paths relative to
 * the folder, and both leave out files that cannot be read. hashListed passes each name through
 * isSafeName before it touches the disk with it.
 */
#include "core/update/release_files.h"

#include "updater/install_files.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>

namespace tiller::ReleaseFiles {

namespace {

// Names Windows takes for devices, with or without an extension ("NUL.txt").
bool isDeviceName(const QString& part) {
  // The optional group starts with a dot, so "com1.txt" matches while "COM10" and "console" do
  // not.
  static const QRegularExpression device(QStringLiteral("^(CON|PRN|AUX|NUL|COM[0-9]|LPT[0-9])(\\..*)?$"),
                                         QRegularExpression::CaseInsensitiveOption);
  return device.match(part).hasMatch();
}

}  // namespace

bool isSafeName(const QString& name) {
  if (name.isEmpty()) return false;
  for (const QChar c : name)
    if (c.unicode() < 0x20 || c.unicode() == 0x7F || QStringLiteral("\\:*?\"<>|").contains(c)) return false;
  // A leading, trailing or doubled "/" yields an empty part, so the test below also refuses
  // absolute paths.
  const QStringList parts = name.split(QLatin1Char('/'));
  return std::none_of(parts.begin(), parts.end(), [](const QString& p) {
    // Windows drops a final dot or blank: the file written would not be the one listed.
    return p.isEmpty() || p == QLatin1String(".") || p == QLatin1String("..") || p.endsWith(QLatin1Char('.')) ||
           p.endsWith(QLatin1Char(' ')) || isDeviceName(p);
  });
}

QString md5Hex(const QByteArray& bytes) {
  return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

std::optional<QString> md5OfFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  QCryptographicHash hash(QCryptographicHash::Md5);
  // A read error part-way gives nothing, not the digest of a partial file.
  if (!hash.addData(&file)) return std::nullopt;
  return QString::fromLatin1(hash.result().toHex());
}

std::vector<AppFileHash> hashFolder(const QString& folder) {
  std::vector<AppFileHash> out;
  const QDir root(folder);
  // An empty path would make QDir mean the current directory, and that would be hashed instead.
  if (folder.isEmpty() || !root.exists()) return out;
  QDirIterator it(root.absolutePath(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    it.next();
    const QFileInfo info = it.fileInfo();
    if (!info.isFile()) continue;
    const auto digest = md5OfFile(info.filePath());
    if (!digest) continue;
    out.push_back({root.relativeFilePath(info.filePath()), *digest});
  }
  // Listing order is the file system's; a stable order reads better in logs.
  std::sort(out.begin(), out.end(), [](const AppFileHash& a, const AppFileHash& b) { return a.fileName < b.fileName; });
  return out;
}

std::vector<AppFileHash> hashListed(const QString& folder, const QStringList& names, Links links) {
  std::vector<AppFileHash> out;
  const QDir root(folder);
  if (folder.isEmpty() || !root.exists()) return out;
  QStringList sorted = names;
  sorted.sort();
  // A name listed twice is hashed and reported once.
  sorted.removeDuplicates();
  for (const QString& name : sorted) {
    if (!isSafeName(name)) continue;
    // Tested ahead of QFileInfo, whose isFile follows a link to its target.
    if (links == Links::Skip && updater::hasLink(root.absolutePath(), name)) continue;
    const QFileInfo info(root.filePath(name));
    if (!info.isFile()) continue;
    if (const auto digest = md5OfFile(info.filePath())) out.push_back({name, *digest});
  }
  return out;
}

}  // namespace tiller::ReleaseFiles
