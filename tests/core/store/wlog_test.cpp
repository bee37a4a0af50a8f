/*
 * Checks a log that is kept in memory as comma-separated lines and written to the store later,
 * many lines at a time. WLog is static, so the fixture detaches and clears it around each test.
 * Lines may be added before WLog::config, which puts the stored log in front of them; from then on
 * a new line leaves a write pending until it runs by itself or is flushed. parseStored decides
 * from the date and shape of the stored text whether that log goes on or an empty one begins.
 */
#include "core/store/wlog.h"
#include "core/base/iso_time.h"
#include "core/store/local_store_service.h"
#include "core/store/store_container.h"
#include "core/store/store_fixture.h"
#include "support/qt_wait.h"

#include "support/qt_print.h"

#include <gtest/gtest.h>

using namespace tiller;
using namespace Qt::StringLiterals;
using tiller::test::StoreFixture;

class WLogTest : public StoreFixture {};

TEST_F(WLogTest, LinesHaveSixFieldsWithTheDescriptionEscaped) {
  // A comma, a line feed and a CR LF pair each turn into U+02CF and a space. Without that, the
  // description would break the split into six fields, or one entry would spread over several rows
  // of the export.
  WLog::info(u"a,b\nc\r\nd"_s, u"CONNECTION"_s);
  WLog::success(u"done"_s, u"SEND-ACTION"_s, u"/login"_s);
  WLog::error(u"bad"_s, u"EXCEPTION"_s);
  WLog::warn(u"careful"_s);
  ASSERT_EQ(WLog::lines().size(), 4);
  const QStringList first = WLog::lines()[0].split(',');
  ASSERT_EQ(first.size(), 6);
  EXPECT_EQ(first[0], "CONNECTION");
  EXPECT_EQ(first[1], "INFO");
  EXPECT_EQ(first[2], "");
  EXPECT_TRUE(QDate::fromString(first[3], u"yyyy-MM-dd"_s).isValid());
  EXPECT_TRUE(QTime::fromString(first[4], u"HH:mm:ss"_s).isValid());
  EXPECT_EQ(first[5], u"a\u02CF b\u02CF c\u02CF d"_s);
  EXPECT_TRUE(WLog::lines()[1].startsWith(u"SEND-ACTION,SUCCESS,/login,"_s));
  EXPECT_TRUE(WLog::lines()[2].startsWith(u"EXCEPTION,ERROR,,"_s));
  // With only a description given, the warning goes under SEND-ACTION and /login, not under the
  // name and empty page of the error line just before it.
  EXPECT_TRUE(WLog::lines()[3].startsWith(u"SEND-ACTION,WARNING,/login,"_s));
  EXPECT_TRUE(WLog::lines()[3].endsWith(u",careful"_s));
}

TEST_F(WLogTest, HoldsAtMostTenThousandAndOneLines) {
  for (int i = 0; i < WLog::kMaxLines; ++i) WLog::info(QString::number(i), u"N"_s);
  EXPECT_EQ(WLog::lines().size(), 10000);
  WLog::info(u"one more"_s, u"N"_s);
  EXPECT_EQ(WLog::lines().size(), 10001);
  EXPECT_TRUE(WLog::lines().first().endsWith(u",0"_s));
  // The log may run one line past kMaxLines before anything is dropped: at 10001 lines a further
  // one pushes out the oldest, so the first line is now 1 instead of 0.
  WLog::info(u"and another"_s, u"N"_s);
  EXPECT_EQ(WLog::lines().size(), 10001);
  EXPECT_TRUE(WLog::lines().first().endsWith(u",1"_s));
  EXPECT_TRUE(WLog::lines().last().endsWith(u",and another"_s));
}

TEST_F(WLogTest, StoredLogAgeRules) {
  // A fixed time is passed in so that the limits can be tested to the second.
  const QDateTime now(QDate(2024, 5, 10), QTime(12, 0, 0));
  const auto stored = [](const QString& date, const char* data = R"(["x,INFO,,2024-05-09,10:00:00,hello"])") {
    return uR"({"date":")"_s + date + uR"(","data":)"_s + QString::fromUtf8(data) + u"}"_s;
  };
  struct Case {
    QString text;
    bool kept;
  };
  // Both ends are exact: an age of kMaxAgeSeconds is kept and one second more is not; now is kept
  // and one second ahead is not. The data must be a list of strings, so [1] and "x" are refused
  // even with a good date.
  const Case cases[] = {
      {stored(localIsoText(now.addDays(-1))), true},
      {stored(localIsoText(now)), true},
      {stored(localIsoText(now.addSecs(-WLog::kMaxAgeSeconds))), true},
      {stored(localIsoText(now.addSecs(-WLog::kMaxAgeSeconds - 1))), false},
      {stored(localIsoText(now.addSecs(1))), false},
      {stored(localIsoText(now.addDays(1))), false},
      {stored(u"2024-05-09T10:00:00"_s), true},
      {stored(u"yesterday"_s), false},
      {stored(localIsoText(now), "[1]"), false},
      {stored(localIsoText(now), "\"x\""), false},
      {uR"({"date":5,"data":[]})"_s, false},
      {uR"({"data":[]})"_s, false},
      {u"[]"_s, false},
      {u"not json"_s, false},
      {QString(), false},
  };
  for (const auto& c : cases) {
    const LogModel log = WLog::parseStored(c.text, now);
    if (c.kept) {
      EXPECT_EQ(log.data.size(), 1) << c.text;
    } else {
      // A refused text gives no error but a usable empty log that starts now.
      EXPECT_EQ(log.date, now) << c.text;
      EXPECT_TRUE(log.data.isEmpty()) << c.text;
    }
  }
}

TEST_F(WLogTest, ExportText) {
  EXPECT_EQ(WLog::exportText(), u"Name,Status,Page,Date,Time,Description\n"_s);
  WLog::info(u"one"_s, u"A"_s);
  WLog::info(u"two"_s, u"A"_s);
  const QStringList rows = WLog::exportText().split('\n');
  // The header and two entries make three rows; a line break after the last entry would add an
  // empty fourth.
  ASSERT_EQ(rows.size(), 3);
  EXPECT_TRUE(rows[2].endsWith(u",two"_s));

  QString saved;
  WLog::generateLogFile();  // no callback: nothing happens
  WLog::config(nullptr, [&](const QString& text) { saved = text; });
  WLog::generateLogFile();
  EXPECT_EQ(saved, WLog::exportText());
}

TEST_F(WLogTest, AStoredLogCarriesOverRunsAndABurstIsWrittenOnce) {
  startRun();
  auto& store = *LocalStorage::localStore;
  // Flushes whatever start-up left pending, so that the count below begins from a quiet store.
  endRun();
  const int writes = store.container()->writeCount();
  for (int i = 0; i < 500; ++i) WLog::info(u"event "_s + QString::number(i), u"NAVIGATION"_s);
  EXPECT_TRUE(WLog::hasPendingWrite());
  EXPECT_FALSE(store.read(StoreKey::LogApp));  // not enciphered 500 times
  // Two stages have to finish: the log hands its text to the store, then the container writes the
  // file. Waiting for the first alone could read the write count too early.
  ASSERT_TRUE(test::waitUntil([&] { return !WLog::hasPendingWrite() && !store.container()->hasPending(); }));
  EXPECT_EQ(store.container()->writeCount(), writes + 1);
  const LogModel stored = WLog::parseStored(*store.read(StoreKey::LogApp), QDateTime::currentDateTime());
  EXPECT_EQ(stored.data, WLog::lines());
  const QDateTime began = WLog::startedAt();

  WLog::info(u"last words"_s, u"ACTION"_s);
  endRun();  // exit flushes what is pending
  startRun();
  ASSERT_EQ(WLog::lines().size(), 501);
  EXPECT_TRUE(WLog::lines().last().endsWith(u",last words"_s));
  // Compared as text, so precision that the text form does not carry plays no part.
  EXPECT_EQ(localIsoText(WLog::startedAt()), localIsoText(began));
}

TEST_F(WLogTest, LinesBeforeConfigurationAreKeptAfterTheStoredOnes) {
  startRun();
  WLog::info(u"stored"_s, u"A"_s);
  endRun();
  LocalStorage::reset();
  WLog::detach();
  WLog::info(u"early"_s, u"A"_s);
  ASSERT_TRUE(LocalStorage::initLocalStore(dir_.path()));
  WLog::config(LocalStorage::localStore);
  ASSERT_EQ(WLog::lines().size(), 2);
  EXPECT_TRUE(WLog::lines()[0].endsWith(u",stored"_s));
  EXPECT_TRUE(WLog::lines()[1].endsWith(u",early"_s));
  // Joining the logs counts as a change, because the early line is not in the store yet.
  EXPECT_TRUE(WLog::hasPendingWrite());
}

TEST_F(WLogTest, ResetBeginsANewLogStoredWithTheNextLine) {
  startRun();
  WLog::info(u"old"_s, u"A"_s);
  // Puts the old line into the store first, so that finding a single line at the end proves it was
  // replaced.
  WLog::flush();
  WLog::reset();
  EXPECT_TRUE(WLog::lines().isEmpty());
  WLog::info(u"new"_s, u"A"_s);
  WLog::flush();
  const LogModel stored =
      WLog::parseStored(*LocalStorage::localStore->read(StoreKey::LogApp), QDateTime::currentDateTime());
  ASSERT_EQ(stored.data.size(), 1);
  EXPECT_TRUE(stored.data[0].endsWith(u",new"_s));
}
