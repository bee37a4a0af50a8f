#pragma once
// The application log: one CSV line per event (name, status, page, date,
// time, description), kept in the local store under "logApp" and exported on
// request. A log lives at most seven days from its start.
// Never pass a password, PIN or key to it.
//
// Lines may come from any thread: a line from another thread is handed to
// the thread of the application object and added when its event loop runs;
// the log itself is only ever touched on that thread.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace tiller {

class LocalStoreService;

// The log as stored: when it began and its lines, oldest first.
struct LogModel {
  QDateTime date;
  QStringList data;
};

class WLog {
 public:
  using SaveFile = std::function<void(const QString& text)>;
  static constexpr int kMaxLines = 10000;  // one more is kept: the oldest goes when a line is added past it
  static constexpr qint64 kMaxAgeSeconds = 7 * 24 * 3600;
  // Lines added within this time are written to the store together.
  static constexpr int kWriteDelayMs = 200;
  static constexpr const char* kStoreEntry = "logApp";
  static constexpr const char* kExportHeader = "Name,Status,Page,Date,Time,Description";

  // Takes the store and the export step, then loads the stored log (a log
  // that is unreadable, older than seven days or dated in the future gives a
  // new one). Lines added before this are kept after the loaded ones.
  static void config(std::shared_ptr<LocalStoreService> store, SaveFile saveFile = {});

  static void info(const QString& message, const QString& name, const QString& page = {});
  static void success(const QString& message, const QString& name, const QString& page = {});
  static void error(const QString& message, const QString& name, const QString& page = {});
  // Name "SEND-ACTION", page "/login".
  static void warn(const QString& message);

  // Writes the whole log to the store now; nothing before configuration.
  static void writeLog();
  // A pending write now, then the store's file (exit, fatal errors).
  static void flush();
  // Runs fn now on the application's thread (or without an application),
  // else queues it to that thread.
  static void runOnLogThread(std::function<void()> fn);
  // Begins a new log in place: dated now, no lines; stored with the next line.
  static void reset();
  // Hands the export text to the save-file step, when there is one.
  static void generateLogFile();
  // Header line, a line break, then the lines joined by line breaks.
  static QString exportText();

  static const QStringList& lines();
  static QDateTime startedAt();
  static bool hasPendingWrite();

  // The loading rules, with the moment taken as now.
  static LogModel parseStored(const QString& text, const QDateTime& now);
  static QString toStoredText(const LogModel& log);
  // "," and line breaks become "ˏ ".
  static QString escapeDescription(const QString& message);

  // Back to a fresh, unconfigured log (tests).
  static void detach();

 private:
  static void add(const QString& status, const QString& message, const QString& name, const QString& page);
  static void addAt(const QDateTime& now, const QString& status, const QString& message, const QString& name,
                    const QString& page);
  static void append(const QString& line);
  static void scheduleWrite();
};

}  // namespace tiller
