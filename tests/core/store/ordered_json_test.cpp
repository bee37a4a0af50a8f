#include "core/store/ordered_json.h"

#include "support/qt_print.h"

#include <gtest/gtest.h>

using namespace tiller;

TEST(OrderedJson, KeepsKeyOrderThroughReadAndWrite) {
  const QByteArray text = R"({"9":1,"10":{"z":true,"a":null},"1":[1,2.5,"x"],"b":-3})";
  auto v = json::parse(text);
  ASSERT_TRUE(v);
  const QCborMap m = v->toMap();
  QStringList keys;
  for (auto it = m.constBegin(); it != m.constEnd(); ++it) keys << it.key().toString();
  EXPECT_EQ(keys, (QStringList{"9", "10", "1", "b"}));
  EXPECT_EQ(json::write(*v), text);
}

TEST(OrderedJson, RepeatedKeyKeepsFirstPlaceAndLaterValue) {
  auto v = json::parse(R"({"a":1,"b":2,"a":3})");
  ASSERT_TRUE(v);
  EXPECT_EQ(json::write(*v), QByteArray(R"({"a":3,"b":2})"));
}

TEST(OrderedJson, NumbersAndStrings) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"0", "0"},
      {"-12", "-12"},
      {"1280.0", "1280.0"},
      {"1.5e3", "1500.0"},
      {"9223372036854775807", "9223372036854775807"},
      {"99999999999999999999", "1e+20"},
      {R"("a\"b\\c\n\u00e9\ud83d\ude00")", "\"a\\\"b\\\\c\\n\xc3\xa9\xf0\x9f\x98\x80\""},
      {R"("\u0001")", R"("\u0001")"},
      {" [ true , false , null ] ", "[true,false,null]"},
  };
  for (const auto& c : cases) {
    auto v = json::parse(c.in);
    ASSERT_TRUE(v) << c.in;
    EXPECT_EQ(json::write(*v), QByteArray(c.out)) << c.in;
  }
  EXPECT_TRUE(json::parse("7")->isInteger());
  EXPECT_TRUE(json::parse("7.0")->isDouble());
}

TEST(OrderedJson, RejectsWhatIsNotJson) {
  const char* bad[] = {
      "",      "{",          "{\"a\"}",    "{\"a\":1,}", "[1,]",       "01",     "1.",    "-",     ".5",
      "+1",    "tru",        "nul",        "\"abc",      "\"a\\x\"",   "\"\\u12\"", "{a:1}", "[1] 2", "'a'",
      "\"\t\"", "{\"a\":1}}", "[1 2]",      "NaN",
  };
  for (const char* text : bad) EXPECT_FALSE(json::parse(text)) << text;
}

TEST(OrderedJson, DeepNestingIsRefusedNotOverflowed) {
  const QByteArray deep = QByteArray(100000, '[') + QByteArray(100000, ']');
  EXPECT_FALSE(json::parse(deep));
  const QByteArray fine = QByteArray(json::kMaxDepth, '[') + QByteArray(json::kMaxDepth, ']');
  EXPECT_TRUE(json::parse(fine));
}

TEST(OrderedJson, TypedMembers) {
  const QCborMap m = *json::parseObject(R"({"t":"x","i":5,"d":5.5,"b":true,"n":null,"l":["a","b"],"bad":[1]})");
  std::optional<QString> t;
  std::optional<qint64> i;
  std::optional<bool> b;
  std::optional<QStringList> l;
  EXPECT_TRUE(json::optText(m, QLatin1StringView("t"), t));
  EXPECT_EQ(t, "x");
  EXPECT_TRUE(json::optText(m, QLatin1StringView("missing"), t));
  EXPECT_FALSE(t);
  EXPECT_TRUE(json::optText(m, QLatin1StringView("n"), t));
  EXPECT_FALSE(t);
  EXPECT_FALSE(json::optText(m, QLatin1StringView("i"), t));
  EXPECT_TRUE(json::optInt(m, QLatin1StringView("i"), i));
  EXPECT_EQ(i, 5);
  EXPECT_FALSE(json::optInt(m, QLatin1StringView("d"), i));
  EXPECT_TRUE(json::optBool(m, QLatin1StringView("b"), b));
  EXPECT_EQ(b, true);
  EXPECT_FALSE(json::optBool(m, QLatin1StringView("i"), b));
  EXPECT_TRUE(json::optTextList(m, QLatin1StringView("l"), l));
  EXPECT_EQ(l, (QStringList{"a", "b"}));
  EXPECT_FALSE(json::optTextList(m, QLatin1StringView("bad"), l));
}
