/*
 * Checks the JSON reader and writer through round trips: text goes into json::parse or
 * json::parseObject, and json::write must give back the expected bytes exactly. A refused text
 * yields an empty result and puts its reason into an optional QString, so some tests look at both.
 * The opt helpers read typed members out of a parsed object and report whether the member was
 * acceptable. One test starts from a ListStockModel instead, because a QString in memory can hold
 * what the parser refuses.
 */
#include "core/store/ordered_json.h"

#include "core/model/stock_model.h"

#include "support/qt_print.h"

#include <gtest/gtest.h>

using namespace tiller;
using namespace Qt::StringLiterals;

TEST(OrderedJson, KeepsKeyOrderThroughReadAndWrite) {
  // The keys separate the possible orders: sorting as text gives 1, 10, 9, b, and sorting the
  // numbers first gives 1, 9, 10, b. Only insertion order gives 9, 10, 1, b. The inner object has
  // z before a for the same reason.
  const QByteArray text = R"({"9":1,"10":{"z":true,"a":null},"1":[1,2.5,"x"],"b":-3})";
  auto v = json::parse(text);
  ASSERT_TRUE(v);
  std::vector<std::string> keys;
  for (auto it = v->begin(); it != v->end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"9", "10", "1", "b"}));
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
  // Integers stay exact up to both 64-bit limits; 99999999999999999999 does not fit, becomes a
  // double and is written as 1e+20. 1.5e3 is written as 1500.0, so it still reads as a double next
  // time. Escaped letters come out as raw UTF-8, while control characters keep an escape.
  const Case cases[] = {
      {"0", "0"},
      {"-12", "-12"},
      {"1280.0", "1280.0"},
      {"1.5e3", "1500.0"},
      {"9223372036854775807", "9223372036854775807"},
      {"-9223372036854775808", "-9223372036854775808"},
      {"99999999999999999999", "1e+20"},
      {R"("a\"b\\c\n\u00e9\ud83d\ude00")", "\"a\\\"b\\\\c\\n\xc3\xa9\xf0\x9f\x98\x80\""},
      {R"("\u0001\u001f\b\f\r\t\/")", R"("\u0001\u001f\b\f\r\t/")"},
      {" [ true , false , null ] ", "[true,false,null]"},
  };
  for (const auto& c : cases) {
    auto v = json::parse(c.in);
    ASSERT_TRUE(v) << c.in;
    EXPECT_EQ(json::write(*v), QByteArray(c.out)) << c.in;
  }
  EXPECT_TRUE(json::parse("7")->is_number_integer());
  EXPECT_TRUE(json::parse("7.0")->is_number_float());
}

TEST(OrderedJson, RejectsWhatIsNotJsonWithAReason) {
  // Near misses that a lenient reader would let through: trailing commas, leading zeros, comments,
  // a raw tab inside a string, a second value after the first. Empty text is an error too, not
  // null.
  const char* bad[] = {
      "",       "{",          "{\"a\"}", "{\"a\":1,}", "[1,]",     "01",      "1.",        "-",
      ".5",     "+1",         "tru",     "nul",        "\"abc",    "\"a\\x\"", "\"\\u12\"", "{a:1}",
      "[1] 2",  "'a'",        "\"\t\"",  "{\"a\":1}}", "[1 2]",    "NaN",     "/*c*/1",    "[1]\n//c",
      "1e400",  "-1e400",  // beyond a double
      "\"\xff\"", "\"\xc0\xaf\"", "\"\xed\xa0\x80\"",  // invalid UTF-8: a byte, an overlong form, an encoded surrogate
  };
  for (const char* text : bad) {
    // Declared inside the loop so that a message left by the previous text cannot satisfy the
    // check.
    QString error;
    EXPECT_FALSE(json::parse(text, &error)) << text;
    EXPECT_FALSE(error.isEmpty()) << text;
  }
  QString error;
  // [1] is valid JSON and would pass json::parse; parseObject also demands an object at the top.
  EXPECT_FALSE(json::parseObject("[1]", &error));
  EXPECT_EQ(error, u"not an object"_s);
}

// The reproducer of the store-records fuzz target: an escaped high surrogate
// without its low half. Nothing we write looks like this, so it is refused.
TEST(OrderedJson, AnEscapedLoneSurrogateIsRefused) {
  QString error;
  EXPECT_FALSE(json::parse(R"({"":{"instrument":"\udAA2"}})", &error));
  EXPECT_TRUE(error.contains(u"surrogate"_s)) << error;
  for (const char* text : {R"("\udc00")", R"("\ud800x")", R"("\ud800\u0041")", R"("\ud800\ud800")"})
    EXPECT_FALSE(json::parse(text)) << text;
  // A complete pair is still accepted: 0x10000 + (0xD83D - 0xD800) * 0x400 + (0xDE00 - 0xDC00) =
  // 0x1F600.
  const auto pair = json::parse(R"("\ud83d\ude00")");
  ASSERT_TRUE(pair);
  EXPECT_EQ(json::textOf(*pair), u"\U0001F600"_s);
}

// A lone surrogate can still sit in a QString in memory: it is written as
// U+FFFD (Qt alone would write '?'), so the stored text stays readable and says
// that a character was lost; from there it reads back equal.
TEST(OrderedJson, ALoneSurrogateInMemoryIsWrittenAsTheReplacementCharacter) {
  ListStockModel list{OrderedMap<QString, StockModel>{}};
  list.stockMap->insert(u"X"_s, StockModel::make(u"X"_s, std::nullopt, QString(QChar(0xDAA2)), std::nullopt, 1));
  const QByteArray text = json::write(list.toJson());
  EXPECT_TRUE(text.contains("\"instrument\":\"\xef\xbf\xbd\"")) << text.toStdString();
  const auto read = json::parseObject(text);
  ASSERT_TRUE(read);
  const auto back = ListStockModel::fromJson(*read);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->getStock(u"X"_s).instrument, QString(QChar::ReplacementCharacter));
  EXPECT_EQ(json::write(back->toJson()), text);
}

TEST(OrderedJson, NestingDeeperThanTheLimitIsRefused) {
  const auto nested = [](int depth, const char* open, const char* close) {
    QByteArray text;
    for (int i = 0; i < depth; ++i) text += open;
    text += "0";
    for (int i = 0; i < depth; ++i) text += close;
    return text;
  };
  EXPECT_TRUE(json::parse(nested(json::kMaxDepth, "[", "]")));
  EXPECT_TRUE(json::parse(nested(json::kMaxDepth, "{\"a\":", "}")));
  QString error;
  EXPECT_FALSE(json::parse(nested(json::kMaxDepth + 1, "[", "]"), &error));
  EXPECT_EQ(error, u"nesting deeper than 256"_s);
  EXPECT_FALSE(json::parse(nested(json::kMaxDepth + 1, "{\"a\":", "}")));
  // One repeat opens two levels, so with the limit of 256 this makes 129 * 2 = 258. Arrays and
  // objects must therefore count towards the same depth.
  EXPECT_FALSE(json::parse(nested(json::kMaxDepth / 2 + 1, "[{\"a\":", "}]")));
  EXPECT_FALSE(json::parse(QByteArray(100000, '[') + QByteArray(100000, ']')));
}

TEST(OrderedJson, TypedMembers) {
  const json::Json m = *json::parseObject(
      R"({"t":"x","i":5,"d":5.5,"b":true,"n":null,"l":["a","b"],"bad":[1],)"
      R"("big":9223372036854775807,"over":9223372036854775808,"neg":-9223372036854775808,"wide":2147483648})");
  std::optional<QString> t;
  std::optional<qint64> i;
  std::optional<int> narrow;
  std::optional<bool> b;
  std::optional<QStringList> l;
  EXPECT_TRUE(json::optText(m, "t", t));
  EXPECT_EQ(t, "x");
  // A missing member and a null one both succeed and clear the target, which still held "x" here.
  // False is left for a member of the wrong type.
  EXPECT_TRUE(json::optText(m, "missing", t));
  EXPECT_FALSE(t);
  EXPECT_TRUE(json::optText(m, "n", t));
  EXPECT_FALSE(t);
  EXPECT_FALSE(json::optText(m, "i", t));
  EXPECT_TRUE(json::optInt(m, "i", i));
  EXPECT_EQ(i, 5);
  EXPECT_FALSE(json::optInt(m, "d", i));
  EXPECT_TRUE(json::optInt(m, "big", i));
  EXPECT_EQ(i, std::numeric_limits<qint64>::max());
  EXPECT_TRUE(json::optInt(m, "neg", i));
  EXPECT_EQ(i, std::numeric_limits<qint64>::min());
  EXPECT_FALSE(json::optInt(m, "over", i));  // no 64-bit integer
  EXPECT_TRUE(json::optInt(m, "i", narrow));
  EXPECT_EQ(narrow, 5);
  // 2147483648 is one more than a 32-bit int holds; it is refused rather than wrapped.
  EXPECT_FALSE(json::optInt(m, "wide", narrow));
  EXPECT_TRUE(json::optBool(m, "b", b));
  EXPECT_EQ(b, true);
  EXPECT_FALSE(json::optBool(m, "i", b));
  EXPECT_TRUE(json::optTextList(m, "l", l));
  EXPECT_EQ(l, (QStringList{"a", "b"}));
  EXPECT_FALSE(json::optTextList(m, "bad", l));
  EXPECT_FALSE(json::optTextList(m, "t", l));
}
