/*
 * Builds one text line per event, keeps the lines in a process-wide state and writes the whole log
 * to the store as a single entry. A logging call stamps the time, moves to the application's
 * thread, then formats, filters, appends and schedules a delayed write. Lines logged before
 * config() stay in memory; config() puts them behind the stored log and turns writing on. The
 * state has no lock, so access to it must stay on the application's thread.
 */
#include "core/store/wlog.h"

#include "core/base/iso_time.h"
#include "core/store/local_store_service.h"
#include "core/store/ordered_json.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace tiller {

namespace {

// The store is held weakly, so the log does not keep it alive and a write after its end does
// nothing. The timer is a child of the application object, and QPointer turns null when that
// object deletes it.
struct State {
  LogModel log{QDateTime::currentDateTime(), {}};
  std::weak_ptr<LocalStoreService> store;
  bool configured = false;
  WLog::SaveFile saveFile;
  QString separator = u","_s;
  QStringList debugPrintExcludeFilter;
  QPointer<QTimer> writeTimer;
  bool pending = false;
};

State& state() {
  static State s;
  return s;
}

}  // namespace

QString WLog::escapeDescription(const QString& message) {
  static const QString mark = QStringLiteral(u"\u02CF ");
  QString d = message;
  // The pair is replaced first so that "\r\n" gives one mark, not two: "a\r\nb,c" becomes "aˏ bˏ
  // c".
  d.replace(u"\r\n"_s, mark).replace(QLatin1Char('\n'), mark).replace(QLatin1Char('\r'), mark);
  d.replace(QLatin1Char(','), mark);
  return d;
}

void WLog::runOnLogThread(std::function<void()> fn) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || QThread::currentThread() == app->thread()) {
    fn();
    return;
  }
  // This returns before fn has run, so fn must own what it uses.
  QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
}

void WLog::add(const QString& status, const QString& message, const QString& name, const QString& page) {
  // The moment of the event, also for a line that waits for the log's thread.
  const QDateTime now = QDateTime::currentDateTime();
  // Captured by value, as the caller's strings may be gone by the time a queued line is added.
  runOnLogThread([=] { addAt(now, status, message, name, page); });
}

void WLog::addAt(const QDateTime& now, const QString& status, const QString& message, const QString& name,
                 const QString& page) {
  State& s = state();
  const QString desc = escapeDescription(message);
  // Only the description is escaped, so name and page must be free of the separator to keep the
  // columns in place.
  const QString line = QStringList{name, status, page, now.toString(u"yyyy-MM-dd"_s), now.toString(u"HH:mm:ss"_s), desc}
                           .join(s.separator);
  if (s.debugPrintExcludeFilter.contains(name)) return;
  append(line);
  scheduleWrite();
}

void WLog::append(const QString& line) {
  QStringList& data = state().log.data;
  if (data.size() > kMaxLines) data.removeFirst();
  data.append(line);
}

void WLog::scheduleWrite() {
  State& s = state();
  if (!s.configured) return;
  s.pending = true;
  // Coalesced: a burst of lines costs one encoding and enciphering of the log.
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) {
    writeLog();
    return;
  }
  if (!s.writeTimer) {
    s.writeTimer = new QTimer(app);
    s.writeTimer->setSingleShot(true);
    s.writeTimer->setInterval(kWriteDelayMs);
    QObject::connect(s.writeTimer, &QTimer::timeout, [] {
      if (state().pending) writeLog();
    });
  }
  // A running timer is not restarted, so a steady stream of lines cannot keep pushing the write
  // back: it falls due 200 ms after the first of them.
  if (!s.writeTimer->isActive()) s.writeTimer->start();
}

void WLog::info(const QString& m, const QString& n, const QString& p) { add(u"INFO"_s, m, n, p); }
void WLog::success(const QString& m, const QString& n, const QString& p) { add(u"SUCCESS"_s, m, n, p); }
void WLog::error(const QString& m, const QString& n, const QString& p) { add(u"ERROR"_s, m, n, p); }
void WLog::warn(const QString& m) { add(u"WARNING"_s, m, u"SEND-ACTION"_s, u"/login"_s); }

QString WLog::toStoredText(const LogModel& log) {
  json::Json m = json::Json::object();
  m["date"] = json::text(localIsoText(log.date));
  m["data"] = json::textArray(log.data);
  return QString::fromUtf8(json::write(m));
}

LogModel WLog::parseStored(const QString& text, const QDateTime& now) {
  const LogModel fresh{now, {}};
  auto map = json::parseObject(text.toUtf8());
  if (!map) return fresh;
  std::optional<QString> date;
  std::optional<QStringList> data;
  if (!json::optText(*map, "date", date) || !date || !json::optTextList(*map, "data", data) || !data) return fresh;
  LogModel log;
  log.data = std::move(*data);
  auto began = parseIsoDateTime(*date);
  // Kept only from its start up to exactly seven days on; a future date is not trusted.
  if (!began || *began > now || now > began->addSecs(kMaxAgeSeconds)) return fresh;
  log.date = *began;
  return log;
}

void WLog::config(std::shared_ptr<LocalStoreService> store, SaveFile saveFile) {
  State& s = state();
  s.store = store;
  s.configured = store != nullptr;
  s.saveFile = std::move(saveFile);
  s.separator = u","_s;
  s.debugPrintExcludeFilter.clear();
  const QString stored = store ? store->read(QString::fromLatin1(kStoreEntry)).value_or(QString()) : QString();
  // Copied before the log is replaced; adding the lines back through append() applies the line
  // limit to the joined log as well.
  const QStringList early = s.log.data;
  s.log = parseStored(stored, QDateTime::currentDateTime());
  for (const QString& line : early) append(line);
  // A loaded log alone needs no write; one is due only when early lines have joined it.
  s.pending = false;
  if (!early.isEmpty()) scheduleWrite();
}

void WLog::writeLog() {
  State& s = state();
  // Cleared before the store is called: a line logged during the write sets it again and so gets a
  // later write of its own.
  s.pending = false;
  if (s.writeTimer) s.writeTimer->stop();
  auto store = s.store.lock();
  if (!s.configured || !store) return;
  store->write(QString::fromLatin1(kStoreEntry), toStoredText(s.log));
}

void WLog::flush() {
  runOnLogThread([] {
    // The log has to enter the store before the store is flushed, or the last lines would miss the
    // file.
    if (state().pending) writeLog();
    if (auto store = state().store.lock()) store->flush();
  });
}

void WLog::reset() {
  State& s = state();
  s.log = LogModel{QDateTime::currentDateTime(), {}};
}

QString WLog::exportText() {
  return QString::fromLatin1(kExportHeader) + QLatin1Char('\n') + state().log.data.join(QLatin1Char('\n'));
}

void WLog::generateLogFile() {
  if (state().saveFile) state().saveFile(exportText());
}

const QStringList& WLog::lines() { return state().log.data; }
QDateTime WLog::startedAt() { return state().log.date; }
bool WLog::hasPendingWrite() { return state().pending; }

void WLog::detach() {
  State& s = state();
  if (s.writeTimer) s.writeTimer->stop();
  s.store.reset();
  s.configured = false;
  s.saveFile = nullptr;
  s.pending = false;
  s.log = LogModel{QDateTime::currentDateTime(), {}};
}

}  // namespace tiller
