/*
 * Installs a release in passes that share one list of items. installFiles() collects the files,
 * checks their targets, copies each to a staged name, gives the old files a backup name and then
 * renames the staged files into place. The flags an item gathers on the way tell undo() which
 * steps to reverse when a later one fails. The helpers convert paths between Qt and
 * std::filesystem and examine a relative path part by part for links. Where a function returns a
 * reason as text, empty means success.
 */
#include "updater/install_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <vector>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

namespace tiller::updater {

namespace fs = std::filesystem;

namespace {

QString text(const std::error_code& ec) { return QString::fromLocal8Bit(ec.message()); }

// For a folder this asks whether entries can be made in it. On Linux access() follows links and
// also says no on a read-only mount.
bool writable(const fs::path& p) {
#ifdef Q_OS_WIN
  return QFileInfo(fromFsPath(p)).isWritable();
#else
  return ::access(p.c_str(), W_OK) == 0;
#endif
}

// The literal is split because E is a hex digit and would otherwise be read as part of the escape
// before it.
bool isProgram(const QByteArray& head) { return head.startsWith("\x7f" "ELF") || head.startsWith("#!"); }

// Whoever may read may then also run: rw-r----- becomes rwxr-x---, and others still get nothing.
QFileDevice::Permissions withRunBits(QFileDevice::Permissions p) {
  if (p & QFileDevice::ReadOwner) p |= QFileDevice::ExeOwner | QFileDevice::ExeUser;
  if (p & QFileDevice::ReadGroup) p |= QFileDevice::ExeGroup;
  if (p & QFileDevice::ReadOther) p |= QFileDevice::ExeOther;
  return p;
}

// Only the last part of the path grows, so the result stays in the same folder and can be renamed
// over p there.
fs::path withSuffix(const fs::path& p, const QString& suffix) { return fsPath(fromFsPath(p) + suffix); }

struct Item {
  QString name;
  fs::path source, target, staged, backup;
  // Set by the checking pass. With it the copy takes over the old file's permissions; without it
  // the backup pass skips the item.
  bool hadTarget = false;
  // This flag and newPlaced are set only once their step has succeeded, since undo() reverses what
  // they say.
  bool backedUp = false;
  bool newPlaced = false;
};

// The folders that creating `folder` adds, deepest first; a reason when a
// part on the way is not a folder or cannot be written in.
QString missingFolders(const fs::path& folder, std::vector<fs::path>& missing) {
  // For /app/a/b where only /app exists, this lists /app/a/b, then /app/a, and then tests that
  // /app is a folder that can be written in.
  fs::path p = folder;
  std::error_code ec;
  while (true) {
    const fs::file_status st = fs::symlink_status(p, ec);
    if (st.type() == fs::file_type::not_found) {
      missing.push_back(p);
      if (!p.has_parent_path() || p.parent_path() == p) return QStringLiteral("no folder to create it in");
      p = p.parent_path();
      continue;
    }
    if (ec) return text(ec);
    // A link on the way was checked to stay inside; what it leads to must be a folder.
    if (!fs::is_directory(fs::status(p, ec))) return QStringLiteral("%1 is not a folder").arg(fromFsPath(p));
    if (!writable(p)) return QStringLiteral("%1 cannot be written in").arg(fromFsPath(p));
    return {};
  }
}

QString copyTo(const Item& item, const InstallOptions& options) {
  QFile in(fromFsPath(item.source));
  if (!in.open(QIODevice::ReadOnly)) return in.errorString();
  std::error_code ec;
  fs::remove(item.staged, ec);  // a leftover of an interrupted run (a link is removed, not followed)
  QFile out(fromFsPath(item.staged));
  // NewOnly fails if the name exists again by now, so nothing is ever written through a link put
  // there.
  if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return out.errorString();
  // Peeking leaves the read position at 0, so the loop below still copies these four bytes.
  const QByteArray head = in.peek(4);
  while (!in.atEnd()) {
    const QByteArray chunk = in.read(1 << 16);
    if (chunk.isEmpty() && in.error() != QFileDevice::NoError) return in.errorString();
    if (out.write(chunk) != chunk.size()) return out.errorString();
  }
  // Buffered data may reach the disk only here, and close() returns nothing, so a full disk has to
  // be noticed now.
  if (!out.flush()) return out.errorString();
  out.close();
  QFileDevice::Permissions keep = item.hadTarget ? QFile::permissions(fromFsPath(item.target)) : in.permissions();
  // No bits at all, as when the old file's permissions cannot be read, falls back to those of the
  // source.
  if (keep == QFileDevice::Permissions()) keep = in.permissions();
  if (options.runBits && (item.name == options.programName || isProgram(head))) keep = withRunBits(keep);
  if (!QFile::setPermissions(fromFsPath(item.staged), keep)) return QStringLiteral("cannot set permissions");
  return {};
}

// The old file under its backup name, the target left in place: a hard
// link where the file system has them, else a copy; a link is copied as a link.
QString keepOld(const Item& item) {
  std::error_code ec;
  fs::remove(item.backup, ec);  // a leftover of an interrupted run
  if (fs::is_symlink(fs::symlink_status(item.target, ec))) {
    fs::copy_symlink(item.target, item.backup, ec);
    return ec ? text(ec) : QString();
  }
  // Both names now lead to the same file. The later rename gives the target name to the new file,
  // while the backup name keeps the old content without a copy.
  fs::create_hard_link(item.target, item.backup, ec);
  if (!ec) return {};
  ec.clear();
  fs::copy_file(item.target, item.backup, fs::copy_options::overwrite_existing, ec);
  return ec ? text(ec) : QString();
}

}  // namespace

fs::path fsPath(const QString& path) {
#ifdef Q_OS_WIN
  return fs::path(path.toStdWString());
#else
  return fs::path(QFile::encodeName(path).toStdString());
#endif
}

QString fromFsPath(const fs::path& path) {
#ifdef Q_OS_WIN
  return QDir::fromNativeSeparators(QString::fromStdWString(path.wstring()));
#else
  return QFile::decodeName(QByteArray::fromStdString(path.native()));
#endif
}

// Compares whole parts, not characters: /opt/app2 is not within /opt/app, while /opt/app/lib and
// /opt/app itself are. The comparison is purely textual, so links and ".." must be resolved
// before.
bool isWithin(const fs::path& path, const fs::path& root) {
  const auto parts = [](const fs::path& p) {
    std::vector<QString> out;
    for (const fs::path& part : p.lexically_normal())
      if (!part.empty()) out.push_back(fromFsPath(part));
    return out;
  };
  const std::vector<QString> a = parts(path);
  const std::vector<QString> r = parts(root);
  // Also keeps std::equal below from reading past the end of a.
  if (a.size() < r.size()) return false;
#ifdef Q_OS_WIN
  constexpr Qt::CaseSensitivity cs = Qt::CaseInsensitive;
#else
  constexpr Qt::CaseSensitivity cs = Qt::CaseSensitive;
#endif
  return std::equal(r.begin(), r.end(), a.begin(), [](const QString& x, const QString& y) {
    return x.compare(y, cs) == 0;
  });
}

QString linkOutside(const QString& root, const QString& relative) {
  std::error_code ec;
  const fs::path rootPath = fsPath(root);
  // The root may itself be reached through a link, so it is resolved too; otherwise the real path
  // of a link inside would not match it.
  const fs::path rootReal = fs::canonical(rootPath, ec);
  if (ec) return QStringLiteral("%1: %2").arg(root, text(ec));
  fs::path p = rootPath;
  QString sofar;
  for (const QString& part : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
    p /= fsPath(part);
    sofar += (sofar.isEmpty() ? QString() : QStringLiteral("/")) + part;
    const fs::file_status st = fs::symlink_status(p, ec);
    // Tested before ec, because a missing path may set ec as well and is no failure here.
    if (st.type() == fs::file_type::not_found) return {};  // nothing further exists
    if (ec) return QStringLiteral("%1: %2").arg(sofar, text(ec));
    if (!fs::is_symlink(st)) continue;
    // canonical() fails when the link's destination does not exist. A link that stays inside is
    // accepted, and the loop goes on to the parts below it.
    const fs::path real = fs::canonical(p, ec);
    if (ec) return QStringLiteral("%1 is a link that leads nowhere").arg(sofar);
    if (!isWithin(real, rootReal)) return QStringLiteral("%1 is a link that leads outside the installation").arg(sofar);
  }
  return {};
}

namespace {

// Each part of relative below root that exists, in order, with its status.
template <class Visit>
QString walk(const QString& root, const QString& relative, Visit visit) {
  fs::path p = fsPath(root);
  QString sofar;
  for (const QString& part : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
    p /= fsPath(part);
    sofar += (sofar.isEmpty() ? QString() : QStringLiteral("/")) + part;
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(p, ec);
    if (st.type() == fs::file_type::not_found) return {};
    if (ec) return QStringLiteral("%1: %2").arg(sofar, text(ec));
    if (const QString why = visit(p, st, sofar); !why.isEmpty()) return why;
  }
  return {};
}

// A Windows junction redirects like a link, but is_symlink() does not report it.
bool isLink(const fs::path& p, const fs::file_status& st) {
  return fs::is_symlink(st) || QFileInfo(fromFsPath(p)).isJunction();
}

}  // namespace

// Once a link is gone, the next part below it no longer exists, so walk() ends there with success.
// Nothing behind the link is visited.
QString removeLinks(const QString& root, const QString& relative) {
  return walk(root, relative, [](const fs::path& p, const fs::file_status& st, const QString& sofar) -> QString {
    if (!isLink(p, st)) return {};
    std::error_code ec;
    fs::remove(p, ec);  // the link itself
    return ec ? QStringLiteral("%1 is a link that cannot be removed: %2").arg(sofar, text(ec)) : QString();
  });
}

// A part whose status cannot be read also makes walk() return text, so it counts as a link.
bool hasLink(const QString& root, const QString& relative) {
  return !walk(root, relative, [](const fs::path& p, const fs::file_status& st, const QString&) {
            return isLink(p, st) ? QStringLiteral("link") : QString();
          }).isEmpty();
}

QString removeTree(const QString& folder) {
  std::error_code ec;
  const fs::path p = fsPath(folder);
  const fs::file_status st = fs::symlink_status(p, ec);
  if (st.type() == fs::file_type::not_found) return {};
  if (ec) return text(ec);
  if (fs::is_symlink(st)) return QStringLiteral("it is a link");
  if (!fs::is_directory(st)) return QStringLiteral("it is not a folder");
  fs::remove_all(p, ec);  // removes links inside, never what they lead to
  return ec ? text(ec) : QString();
}

InstallResult installFiles(const QString& from, const QString& to, const InstallOptions& options) {
  const auto rename = options.rename ? options.rename : [](const fs::path& a, const fs::path& b) {
    std::error_code ec;
    fs::rename(a, b, ec);
    return ec;
  };
  const fs::path source = fsPath(from);
  const fs::path target = fsPath(to);
  std::error_code ec;
  const auto failed = [](const QString& name, const QString& why) {
    return InstallResult{false, name + QStringLiteral(": ") + why, 0};
  };

  // What the release brings: plain files only. The terminal writes nothing
  // else there; a link would carry outside content into the installation.
  std::vector<Item> items;
  fs::recursive_directory_iterator it(source, fs::directory_options::none, ec);
  if (ec) return failed(from, text(ec));
  for (; it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (ec) return failed(from, text(ec));
    const fs::file_status st = it->symlink_status(ec);
    const QString name = QDir::fromNativeSeparators(fromFsPath(it->path().lexically_relative(source)));
    if (ec) return failed(name, text(ec));
    if (fs::is_directory(st)) continue;
    if (fs::is_symlink(st)) return failed(name, QStringLiteral("is a link in the download folder"));
    if (!fs::is_regular_file(st)) return failed(name, QStringLiteral("is not a plain file"));
    Item item;
    item.name = name;
    item.source = it->path();
    item.target = target / fsPath(name);
    item.staged = withSuffix(item.target, kStagedSuffix);
    item.backup = withSuffix(item.target, kBackupSuffix);
    items.push_back(std::move(item));
  }
  // A failing increment() turns the iterator into the end, which leaves the loop at once; its
  // error is seen only here.
  if (ec) return failed(from, text(ec));
  std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.name < b.name; });

  // Every target is checked before anything is written.
  std::vector<fs::path> created;  // folders this run adds
  for (Item& item : items) {
    if (const QString why = linkOutside(to, item.name); !why.isEmpty()) return failed(item.name, why);
    const fs::file_status st = fs::symlink_status(item.target, ec);
    // A status that fails for another reason than a missing file counts as a target too, so that
    // the ec test below reports it.
    item.hadTarget = st.type() != fs::file_type::not_found;
    if (item.hadTarget) {
      if (ec) return failed(item.name, text(ec));
      if (fs::is_directory(st)) return failed(item.name, QStringLiteral("is a folder in the installation"));
      if (!fs::is_regular_file(st) && !fs::is_symlink(st)) return failed(item.name, QStringLiteral("is not a plain file"));
      if (fs::is_regular_file(st) && !writable(item.target))
        return failed(item.name, QStringLiteral("cannot be written"));
    }
    std::vector<fs::path> missing;
    if (const QString why = missingFolders(item.target.parent_path(), missing); !why.isEmpty())
      return failed(item.name, why);
  }

  // Removes what this run added and puts back what it replaced, newest first.
  const auto undo = [&] {
    QStringList lost;
    for (size_t i = items.size(); i-- > 0;) {
      // An item without newPlaced still has its old file, or none, at the target, so only its
      // extra names are cleared.
      Item& item = items[i];
      std::error_code ignored;
      if (item.newPlaced && item.backedUp) {
        std::error_code back;
        fs::rename(item.backup, item.target, back);  // the old file again in one step
        if (back) lost << item.name;
      } else if (item.newPlaced) {
        fs::remove(item.target, ignored);
      }
      if (item.backedUp) fs::remove(item.backup, ignored);
      fs::remove(item.staged, ignored);
    }
    std::vector<fs::path> folders = created;
    // A folder's path is longer than its parent's, so sorting by length empties a parent of its
    // new subfolders before its own turn.
    std::sort(folders.begin(), folders.end(), [](const fs::path& a, const fs::path& b) {
      return a.native().size() > b.native().size();  // deepest first
    });
    for (const fs::path& folder : folders) {
      std::error_code ignored;
      fs::remove(folder, ignored);  // only when still empty
    }
    return lost.isEmpty() ? QString() : QStringLiteral(" (not put back: %1)").arg(lost.join(QStringLiteral(", ")));
  };

  // Every new file beside its target first.
  for (size_t i = 0; i < items.size(); ++i) {
    Item& item = items[i];
    std::vector<fs::path> missing;
    // Must run before create_directories(), after which nothing would be missing. Two files in a
    // new folder lib list it once: the second finds it there. The list is kept even when ec is
    // set, so that undo() also removes folders from a half-finished creation.
    missingFolders(item.target.parent_path(), missing);
    fs::create_directories(item.target.parent_path(), ec);
    created.insert(created.end(), missing.begin(), missing.end());
    if (ec) {
      const QString why = text(ec);
      // No target has been replaced yet, so undo() has no lost names to report.
      undo();
      return failed(item.name, why);
    }
    if (const QString why = copyTo(item, options); !why.isEmpty()) {
      undo();
      return failed(item.name, why);
    }
  }

  // A second name for every old file, so that it can be put back. Each new
  // file then replaces its target in one rename: even a run killed half way
  // leaves every file whole, old or new, and none missing.
  for (Item& item : items) {
    if (!item.hadTarget) continue;
    if (const QString why = keepOld(item); !why.isEmpty()) {
      undo();
      return failed(item.name, why);
    }
    item.backedUp = true;
  }
  for (Item& item : items) {
    ec = rename(item.staged, item.target);
    // If the second of three items fails, its target and the third's were not touched; undo()
    // clears their staged files and renames the first item's backup over its target.
    if (ec) {
      const QString why = text(ec);
      return failed(item.name, why + undo());
    }
    item.newPlaced = true;
  }
  // Backups go only after the last rename, since until then undo() may need any of them.
  for (const Item& item : items) {
    std::error_code ignored;
    if (item.backedUp) fs::remove(item.backup, ignored);
  }
  return {true, {}, static_cast<int>(items.size())};
}

}  // namespace tiller::updater
