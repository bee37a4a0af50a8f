/*
 * Pins which inputs the Validator functions accept and the exact message each refusal gives. A
 * result is an optional text: empty means accepted, otherwise it holds the message for the user.
 * The tables also fix the order of the checks, since only one message comes back for input that
 * breaks several rules.
 */
#include "core/text/validators.h"

#include <gtest/gtest.h>

using namespace tiller;

namespace {

struct Row {
  const char* what;
  Validator::Result got;
  const char* want;  // nullptr: accepted
};

// Both directions are checked: an accepted row must give no message, a refused one exactly the
// wanted text.
void check(const std::vector<Row>& rows) {
  for (const Row& r : rows) {
    // The streamed text is evaluated only when the expectation fails, which is when got holds a
    // message, so the dereference does not meet an empty optional.
    if (!r.want)
      EXPECT_FALSE(r.got.has_value()) << r.what << " gave " << r.got->toStdString();
    else
      EXPECT_EQ(r.got.value_or("<accepted>").toStdString(), r.want) << r.what;
  }
}

const char* kIllegalId = "UserId contains illegal characters";
const char* kBadEmail = "Please enter a valid email address";
const char* kLength = "Password must be between 6 and 20 characters";
const char* kMix = "Password must contain letters, numbers, and special characters (@!#?&*$)";
const char* kPin = "PIN must be exactly 6 digits";

}  // namespace

// An opening bracket is refused only when a closing one follows, and the kinds need not match: [x)
// is illegal, while abc( or abc) alone passes. Spaces inside are accepted, a trailing newline is
// not.
TEST(Validator, UserId) {
  check({
      {"empty", Validator::basicText(""), "UserId is required"},
      {"plain", Validator::basicText("budi.santoso_01"), nullptr},
      {"word and brackets", Validator::basicText("drop(table)"), kIllegalId},
      {"braces", Validator::basicText("{x}"), kIllegalId},
      {"square then round", Validator::basicText("[x)"), kIllegalId},
      {"equals", Validator::basicText("a=1"), kIllegalId},
      {"colon after spaces", Validator::basicText("user   :x"), kIllegalId},
      {"opening only", Validator::basicText("abc("), nullptr},
      {"closing only", Validator::basicText("abc)"), nullptr},
      {"space inside", Validator::basicText("budi santoso"), nullptr},
      {"trailing newline", Validator::basicText("budi\n"), kIllegalId},
  });
}

// The address is matched from the start but not to the end, so text after it is accepted while a
// leading space is refused.
TEST(Validator, Email) {
  check({
      {"empty", Validator::email(""), "Email is required"},
      {"plain", Validator::email("budi.s@mail.co"), nullptr},
      {"text after the address", Validator::email("budi@mail.co and more"), nullptr},
      {"no dot in the domain", Validator::email("budi@mailco"), kBadEmail},
      {"nothing before @", Validator::email("@mail.co"), kBadEmail},
      {"underscore", Validator::email("budi_s@mail.co"), kBadEmail},
      {"leading space", Validator::email(" budi@mail.co"), kBadEmail},
  });
}

// Length is checked before the mix of characters: the 23 characters of the last row contain all
// three kinds and still get the length message. Without true as second argument only emptiness and
// length count, so six plain letters pass.
TEST(Validator, Password) {
  const QString twenty(20, 'a');
  const QString twentyOne(21, 'a');
  check({
      {"empty", Validator::password(""), "Password is required"},
      {"empty, new", Validator::password("", true), "Password is required"},
      {"five", Validator::password("abc12"), kLength},
      {"six letters", Validator::password("abcdef"), nullptr},
      {"six letters, new", Validator::password("abcdef", true), kMix},
      {"no special, new", Validator::password("abcde1", true), kMix},
      {"no digit, new", Validator::password("abcde@", true), kMix},
      {"no letter, new", Validator::password("12345$", true), kMix},
      {"mixed, new", Validator::password("abc1$x", true), nullptr},
      {"twenty", Validator::password(twenty), nullptr},
      {"twenty-one", Validator::password(twentyOne), kLength},
      {"twenty-one, new", Validator::password(twentyOne + "1@", true), kLength},
  });
}

// The repeated entry comes first, the original second. The comparison is exact, so case and a
// trailing space matter.
TEST(Validator, Confirmations) {
  check({
      {"password empty", Validator::reTypePassword("", "abc"), "Re-type Password is required"},
      {"password case", Validator::reTypePassword("Abc123", "abc123"), "Re-type Password does not match Password"},
      {"password space", Validator::reTypePassword("abc123 ", "abc123"), "Re-type Password does not match Password"},
      {"password same", Validator::reTypePassword("abc123", "abc123"), nullptr},
      {"pin empty", Validator::reTypePIN("", "123456"), "Re-type PIN is required"},
      {"pin differs", Validator::reTypePIN("123457", "123456"), "Re-type PIN does not match PIN"},
      {"pin same", Validator::reTypePIN("123456", "123456"), nullptr},
  });
}

// Only the digits 0 to 9 count; the Arabic-Indic ones in the last row would pass a test with
// QChar::isDigit. A newline after six digits must not slip through either.
TEST(Validator, Pin) {
  check({
      {"empty", Validator::pin(""), "PIN is required"},
      {"six digits", Validator::pin("012345"), nullptr},
      {"five digits", Validator::pin("12345"), kPin},
      {"seven digits", Validator::pin("1234567"), kPin},
      {"with a letter", Validator::pin("12345a"), kPin},
      {"trailing newline", Validator::pin("123456\n"), kPin},
      {"other script digits", Validator::pin(QString::fromUtf8("١٢٣٤٥٦")), kPin},
  });
}
