/*
 * Checks how configuration text becomes a key-to-value map and how AppEnv answers look-ups after
 * loading settings from text or from a file. The loaded settings are static state shared by the
 * tests, so the ones that load them successfully end with clear(). Parsing is tested separately
 * through convertToMap, which hands back its map for direct comparison.
 */
#include "core/base/app_env.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace tiller;

TEST(AppEnv, ConfigurationLines) {
  struct Case {
    const char* text;
    std::map<QString, QString> expected;
  };
  // A line yields an entry only with exactly one '=': "HOST=a=b" has two and is dropped, while a
  // bare "=" gives an empty key with an empty value. Blanks around key and value are trimmed,
  // inner blanks stay.
  const Case cases[] = {
      {"HOST=example.com:8088", {{"HOST", "example.com:8088"}}},
      {"  HOST  =  a:1  ", {{"HOST", "a:1"}}},
      {"HOST=a:1\r\nKEY=v\r\n", {{"HOST", "a:1"}, {"KEY", "v"}}},
      {"HOST=a=b", {}},
      {"just a line", {}},
      {"HOST=first\nHOST=second", {{"HOST", "second"}}},
      {"\n\n=\n", {{"", ""}}},
      {"TOKEN=", {{"TOKEN", ""}}},
      {"NAME = two words \t", {{"NAME", "two words"}}},
      {"A=1\n\nB=2\n  \nC", {{"A", "1"}, {"B", "2"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(AppEnv::convertToMap(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST(AppEnv, MissingFileFailsWithItsName) {
  QString error;
  EXPECT_FALSE(AppEnv::initFromFile("/nonexistent/assets/config", &error));
  EXPECT_TRUE(error.contains("/nonexistent/assets/config"));
}

TEST(AppEnv, ReadGivesHostOrNothing) {
  AppEnv::initFromText("KEY=v");
  EXPECT_FALSE(AppEnv::read().has_value());
  AppEnv::initFromText("HOST=h:1");
  EXPECT_EQ(AppEnv::read().value(), "h:1");
  AppEnv::clear();
}

TEST(AppEnv, ShippedSettingsCarryEveryKey) {
  QString error;
  ASSERT_TRUE(AppEnv::initFromFile(QStringLiteral(TILLER_SOURCE_DIR "/assets/config"), &error)) << error.toStdString();
  for (const char* key : {Setting::Host, Setting::MessageKey, Setting::StompToken, Setting::HttpToken, Setting::StoreKey,
                          Setting::StoreIv, Setting::IpEchoUrl, Setting::HttpPort, Setting::ChartPort,
                          Setting::HttpReceiveTimeout, Setting::UpdateMaxFileMb})
    EXPECT_FALSE(AppEnv::valueOr(key, "").isEmpty()) << key;
  EXPECT_EQ(AppEnv::valueOr(Setting::MessageKey, "").size(), 16);
  EXPECT_EQ(AppEnv::valueOr(Setting::StoreKey, "").size(), 32);
  EXPECT_EQ(AppEnv::valueOr(Setting::StoreIv, "").size(), 16);
  AppEnv::clear();
}

TEST(AppEnv, PositiveNumbersFallBackWhenMissingOrNonsense) {
  const struct {
    const char* text;
    double expected;
  } cases[] = {
      {"T=45", 45}, {"T=0.5", 0.5}, {"T=", 30}, {"X=45", 30}, {"T=0", 30}, {"T=-3", 30}, {"T=abc", 30}, {"T=inf", 30},
  };
  // Being greater than zero is not enough: "inf" must also give the fallback 30, while the
  // fraction 0.5 is kept.
  for (const auto& c : cases) {
    AppEnv::initFromText(c.text);
    EXPECT_EQ(AppEnv::positiveOr("T", 30), c.expected) << c.text;
  }
  AppEnv::clear();
}
