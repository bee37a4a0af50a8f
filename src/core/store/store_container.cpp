#include "core/store/store_container.h"

#include "core/store/wlog.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace tiller {

namespace {
constexpr auto kFormatKey = "tillerStore"_L1;
constexpr auto kEntriesKey = "entries"_L1;
constexpr int kFormatVersion = 1;
const QString kLogName = u"INITIALIZE"_s;

// Some file systems report a full disk only when the data is synced.
bool reachedTheDisk(QFileDevice& file) {
#ifdef Q_OS_UNIX
  const int fd = file.handle();
  if (fd < 0) return true;
  while (::fsync(fd) != 0) {
    if (errno == EINTR) continue;
    // A file system that cannot sync has nothing to report.
    return errno == EINVAL || errno == EROFS || errno == ENOTSUP;
  }
#else
  Q_UNUSED(file);
#endif
  return true;
}
}  // namespace

StoreContainer::StoreContainer(QString filePath, int flushDelayMs)
    : path_(std::move(filePath)), manual_(flushDelayMs < 0) {
  timer_.setSingleShot(true);
  timer_.setInterval(std::max(flushDelayMs, 0));
  QObject::connect(&timer_, &QTimer::timeout, [this] { flush(); });
}

StoreContainer::~StoreContainer() { flush(); }

std::optional<StoreContainer::Entries> StoreContainer::parse(const QByteArray& bytes) {
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
  if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
  const QJsonObject root = doc.object();
  if (root.value(kFormatKey).toInt(-1) != kFormatVersion) return std::nullopt;
  const QJsonValue entries = root.value(kEntriesKey);
  if (!entries.isObject()) return std::nullopt;
  Entries out;
  const QJsonObject obj = entries.toObject();
  for (auto it = obj.begin(); it != obj.end(); ++it)
    if (it.value().isString()) out.emplace(it.key(), it.value().toString());  // others read as absent
  return out;
}

QByteArray StoreContainer::serialize(const Entries& entries) {
  QJsonObject obj;
  for (const auto& [name, value] : entries) obj.insert(name, value);
  QJsonObject root;
  root.insert(kFormatKey, kFormatVersion);
  root.insert(kEntriesKey, obj);
  return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

void StoreContainer::open() {
  entries_.clear();
  movedAside_.clear();
  held_ = false;
  dirty_ = false;
  timer_.stop();
  QFile f(path_);
  if (!f.exists()) return;
  if (!f.open(QIODevice::ReadOnly)) {
    keepAside(u"could not be opened ("_s + f.errorString() + u')');
    return;
  }
  const QByteArray bytes = f.readAll();
  f.close();
  if (auto parsed = parse(bytes)) {
    entries_ = std::move(*parsed);
    return;
  }
  keepAside(u"could not be read"_s);
}

void StoreContainer::keepAside(const QString& why) {
  // Keep the file for inspection; the defaults apply.
  const QString aside =
      path_ + u".unreadable-"_s + QDateTime::currentDateTime().toString(u"yyyyMMdd-HHmmss-zzz"_s);
  if (QFile::rename(path_, aside)) {
    movedAside_ = aside;
    WLog::error(u"Local store "_s + why + u"; moved aside to "_s + QFileInfo(aside).fileName(), kLogName);
    return;
  }
  // Still in place: this run must not write over it.
  held_ = true;
  WLog::error(u"Local store "_s + why + u" and could not be moved aside; this run keeps its changes in memory"_s,
              kLogName);
}

std::optional<QString> StoreContainer::value(const QString& name) const {
  auto it = entries_.find(name);
  if (it == entries_.end()) return std::nullopt;
  return it->second;
}

void StoreContainer::setValue(const QString& name, const QString& value) {
  auto it = entries_.find(name);
  if (it != entries_.end() && it->second == value) return;
  entries_[name] = value;
  scheduleFlush();
}

void StoreContainer::remove(const QString& name) {
  if (entries_.erase(name)) scheduleFlush();
}

void StoreContainer::erase() {
  entries_.clear();
  dirty_ = true;
  flush();
}

void StoreContainer::scheduleFlush() {
  dirty_ = true;
  if (manual_) return;
  // Without an event loop there is nothing to coalesce with.
  if (!QCoreApplication::instance()) {
    flush();
    return;
  }
  if (!timer_.isActive()) timer_.start();
}

bool StoreContainer::flush() {
  timer_.stop();
  if (!dirty_) return true;
  if (held_) return false;
  dirty_ = false;
  const QFileInfo info(path_);
  QDir().mkpath(info.absolutePath());
  QSaveFile out(path_);
  bool ok = out.open(QIODevice::WriteOnly);
  if (ok) {
    // The user's own data: readable by the user only.
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray bytes = serialize(entries_);
    // A short file's bytes wait in the write buffer: a full disk shows only
    // when they go out, and commit() would put the torn file in place
    // without saying so. So they go out, and to the disk, before it.
    ok = out.write(bytes) == bytes.size() && out.flush() && reachedTheDisk(out);
    ok = ok ? out.commit() : (out.cancelWriting(), false);
  }
  ++writes_;
  if (!ok) {
    dirty_ = true;  // retried at the next write
    // Logged once per run of failures: the log itself lives in this container.
    if (!lastWriteFailed_) WLog::error(u"Local store could not be written: "_s + out.errorString(), kLogName);
  }
  lastWriteFailed_ = !ok;
  return ok;
}

}  // namespace tiller
