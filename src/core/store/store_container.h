#pragma once
// The file behind the local store: text entries under text names, held in
// memory and written to one file. Writes are visible at once; the file follows
// shortly after (coalesced) and always atomically, so a crash or a kill leaves
// the old or the new file, never a torn one.

#include <QByteArray>
#include <QString>
#include <QTimer>

#include <map>
#include <optional>

namespace tiller {

class StoreContainer {
 public:
  using Entries = std::map<QString, QString>;
  static constexpr int kFlushDelayMs = 300;

  // flushDelayMs < 0: the file is written only by flush().
  explicit StoreContainer(QString filePath, int flushDelayMs = kFlushDelayMs);
  ~StoreContainer();  // flushes what is pending
  StoreContainer(const StoreContainer&) = delete;
  StoreContainer& operator=(const StoreContainer&) = delete;

  // Loads the file. A missing file is an empty container. A file that cannot
  // be opened or parsed is renamed aside (its new path in movedAside) and the
  // container starts empty; when it cannot be renamed either, the container
  // never writes over it (flush fails) and keeps its entries in memory.
  void open();
  const QString& filePath() const { return path_; }
  const QString& movedAside() const { return movedAside_; }

  std::optional<QString> value(const QString& name) const;
  void setValue(const QString& name, const QString& value);
  void remove(const QString& name);
  // Erases every entry and writes the empty container at once.
  void erase();
  const Entries& entries() const { return entries_; }

  // Writes the file now when something is pending. False when the write failed.
  bool flush();
  bool hasPending() const { return dirty_; }
  // How many times the file was written (tests and benchmarks).
  int writeCount() const { return writes_; }

  // The file format, for the reader's fuzz target and tests.
  static std::optional<Entries> parse(const QByteArray& bytes);
  static QByteArray serialize(const Entries& entries);

 private:
  void scheduleFlush();
  void keepAside(const QString& why);

  QString path_;
  QString movedAside_;
  Entries entries_;
  QTimer timer_;
  bool dirty_ = false;
  bool held_ = false;  // a file that failed to load is still in place
  bool lastWriteFailed_ = false;
  bool manual_ = false;
  int writes_ = 0;
};

}  // namespace tiller
