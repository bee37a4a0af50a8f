#pragma once
// A local store in a temporary folder, opened the way start-up opens it.

#include "core/base/app_env.h"
#include "core/base/global_variables.h"
#include "core/store/local_storage.h"
#include "core/store/local_store_service.h"
#include "core/store/store_container.h"
#include "core/store/wlog.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace tiller::test {

class StoreFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    ASSERT_TRUE(AppEnv::init()) << "the test settings file";
    key_ = AppEnv::value(QString::fromLatin1(Setting::StoreKey)).value_or(QString());
    iv_ = AppEnv::value(QString::fromLatin1(Setting::StoreIv)).value_or(QString());
    clean();
  }
  void TearDown() override {
    clean();
    AppEnv::init();
  }
  static void clean() {
    LocalStorage::reset();
    WLog::detach();
    GlobalVariables::reset();
  }

 public:
  // One start-up: store, log, tables and preferences.
  void startRun() {
    clean();
    ASSERT_TRUE(LocalStorage::initLocalStore(dir_.path()));
    WLog::config(LocalStorage::localStore);
    LocalStorage::initDb();
  }
  // What exit does: everything pending reaches the file.
  void endRun() { LocalStorage::flush(); }

  // Runs with the same settings but another store key.
  void useStoreKey(const QString& key) {
    AppEnv::initFromText(QStringLiteral("STORE_KEY=%1\nSTORE_IV=%2\nHTTP_PORT=9001\nCHART_PORT=3000").arg(key, iv_));
  }

  QString storeFile() const {
    return LocalStoreService::fileFor(dir_.path(), QString::fromLatin1(LocalStorage::kContainerName));
  }
  StoreContainer::Entries fileEntries() const {
    QFile f(storeFile());
    if (!f.open(QIODevice::ReadOnly)) return {};
    return StoreContainer::parse(f.readAll()).value_or(StoreContainer::Entries{});
  }
  void writeFileEntries(const StoreContainer::Entries& entries) const {
    QFile f(storeFile());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(StoreContainer::serialize(entries));
  }

  QTemporaryDir dir_;
  QString key_;
  QString iv_;
};

}  // namespace tiller::test
