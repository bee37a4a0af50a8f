// The bytes of the account requests: account information, portfolio, cash
// withdrawal and right and warrant exercise, each after the common prefix.
#include "core/wire/codec_errors.h"
#include "order/account/withdrawal_packages.h"
#include "order/order_prefix.h"
#include "order/order_fixture.h"

#include <limits>

namespace tiller::test {
namespace {

using E = EncoderMessage;

class AccountRequests : public OrderChannelTest {
 protected:
  void SetUp() override {
    OrderChannelTest::SetUp();
    // The requests take no client tag as an argument; it comes from this global. It must equal the
    // TAG1 that prefix() uses, or each comparison of a body would fail.
    GlobalVariables::clientTag.set(QStringLiteral("TAG1"));
  }
  // Built with the same OrderPrefix::common that defines the layout, so these tests check which
  // values go into the prefix and what follows it, not the prefix's own bytes.
  static QByteArray prefix(const QString& loginId = QStringLiteral("ANDI"),
                           const QString& pin = QStringLiteral("123456")) {
    return OrderPrefix::common(loginId, pin, QStringLiteral("00A1001"), QStringLiteral("TAG1"));
  }
};

TEST_F(AccountRequests, EachRequestLaysItsFieldsAfterThePrefix) {
  const QString acc = QStringLiteral("00A1001"), login = QStringLiteral("ANDI"), pin = QStringLiteral("123456");
  struct Case {
    const char* what;
    std::function<void()> send;
    int id;
    // What follows the prefix; empty where the request adds nothing. The exercise order spells out
    // its quantity by hand: 700 is 0x02BC, high byte first in eight bytes. The length 8 is passed
    // because the literal contains zero bytes, at which a plain C string would end.
    QByteArray fields;
  } cases[] = {
      {"account information", [&] { OrderMessageHandler::reqAccountInfo(acc, login, pin); }, 6, {}},
      {"portfolio", [&] { OrderMessageHandler::reqPortfolio(acc, login, pin); }, 10, {}},
      {"withdrawal information", [&] { OrderMessageHandler::reqFundWithdrawInfo(acc, login, pin); }, 12, {}},
      {"withdrawal history: status, from, to",
       [&] { OrderMessageHandler::reqFundWithdrawHistory(acc, 20260131, login, pin, 20260102, 5); }, 13,
       E::encode1byte(5) + E::set32(20260102) + E::set32(20260131)},
      {"withdrawal by RTGS: date, amount, flag",
       [&] { OrderMessageHandler::reqFundWithdraw(acc, 1'500'000, 20260107, true, login, pin); }, 14,
       E::set32(20260107) + E::set64(1'500'000) + E::encode1byte(1)},
      {"withdrawal without RTGS",
       [&] { OrderMessageHandler::reqFundWithdraw(acc, 250'000, 20260108, false, login, pin); }, 14,
       E::set32(20260108) + E::set64(250'000) + E::encode1byte(0)},
      {"withdrawal cancel", [&] { OrderMessageHandler::reqFundWithdrawCancellation(acc, login, pin, 3000007); }, 15,
       E::set64(3000007)},
      {"exercise information", [&] { OrderMessageHandler::reqExerciseRightWarrantInfo(acc, login, pin); }, 17, {}},
      {"exercise list", [&] { OrderMessageHandler::reqExerciseRightWarrantList(acc, login, pin); }, 18, {}},
      // The stock code comes first; the quantity is a full 64-bit field.
      {"exercise order: code, date, shares",
       [&] { OrderMessageHandler::reqExerciseRightWarrantOrder(acc, 20260109, 700, login, pin, "TLKM-R"); }, 19,
       wireText("TLKM-R") + E::set32(20260109) + QByteArray("\0\0\0\0\0\0\x02\xbc", 8)},
      {"exercise cancel", [&] { OrderMessageHandler::reqExerciseRightWarrantCancel(acc, 4000002, login, pin); }, 20,
       E::set64(4000002)},
  };
  for (const Case& c : cases) {
    // Cleared for each case, so that sent[0] belongs to the request just made and a request that
    // sends twice is caught.
    sent.clear();
    c.send();
    ASSERT_EQ(sent.size(), 1u) << c.what;
    EXPECT_EQ(idOf(sent[0]), c.id) << c.what;
    // The sent body is padded, so the expected one has to be padded too. Both are compared as hex
    // text, which makes a failure readable byte by byte.
    EXPECT_EQ(bodyOf(sent[0]).toHex(' ').toStdString(), padded(prefix() + c.fields).toHex(' ').toStdString()) << c.what;
  }
}

TEST_F(AccountRequests, NotGuardedAndSentWithTheLoginAndPinTheWindowPasses) {
  // Nobody signed in here and no PIN validated: the windows pass their own.
  OrderMessageHandler::reqPortfolio("00A1001", "SITI", "246810");
  OrderMessageHandler::reqExerciseRightWarrantList("00A1001", "SITI", "246810");
  ASSERT_EQ(sent.size(), 2u);
  // The login and PIN differ from the defaults of prefix(), so a sender that took them from
  // anywhere but its arguments would produce other bytes.
  EXPECT_EQ(bodyOf(sent[0]), padded(prefix("SITI", "246810")));
  EXPECT_EQ(bodyOf(sent[1]), padded(prefix("SITI", "246810")));
  EXPECT_TRUE(snackbars().empty());
}

TEST_F(AccountRequests, IdsGoBackAsTheRepliesGaveThemAndTheStatusKeepsItsLowBits) {
  // As a 64-bit two's complement number, -2 is seven bytes FF and one FE. The smallest value in
  // the next call is 80 followed by seven zero bytes.
  OrderMessageHandler::reqFundWithdrawCancellation("00A1001", "ANDI", "123456", -2);
  OrderMessageHandler::reqExerciseRightWarrantCancel("00A1001", std::numeric_limits<qint64>::min(), "ANDI", "123456");
  // The status has one byte on the wire: 256 + 3 = 259 loses its high part and goes out as 3.
  OrderMessageHandler::reqFundWithdrawHistory("00A1001", 20260131, "ANDI", "123456", 20260101, 256 + 3);
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(bodyOf(sent[0]), padded(prefix() + QByteArray(7, '\xff') + QByteArray(1, '\xfe')));
  EXPECT_EQ(bodyOf(sent[1]), padded(prefix() + QByteArray(1, '\x80') + QByteArray(7, '\0')));
  // The two dates and the padding follow the status, so the start of the body is all that is
  // compared.
  EXPECT_TRUE(bodyOf(sent[2]).startsWith(prefix() + E::encode1byte(3)));
}

TEST_F(AccountRequests, AmountsSharesAndDatesThatDoNotFitAreNotSent) {
  // Computed in 64 bits on purpose: cut to 32 bits the sum would wrap to 20260100, which looks
  // like a date and would go out unnoticed. The range check therefore has to come before the
  // narrowing.
  const qint64 tooLate = qint64(std::numeric_limits<quint32>::max()) + 20260101;
  OrderMessageHandler::reqFundWithdraw("00A1001", -1'500'000, 20260107, false, "ANDI", "123456");
  OrderMessageHandler::reqFundWithdraw("00A1001", 1'500'000, tooLate, false, "ANDI", "123456");
  OrderMessageHandler::reqFundWithdraw("00A1001", 1'500'000, -1, false, "ANDI", "123456");
  // The second argument is the end of the period and the fifth its start, so it is the end date
  // that is out of range here.
  OrderMessageHandler::reqFundWithdrawHistory("00A1001", tooLate, "ANDI", "123456", 20260101, 5);
  OrderMessageHandler::reqExerciseRightWarrantOrder("00A1001", 20260109, -700, "ANDI", "123456", "TLKM-R");
  OrderMessageHandler::reqExerciseRightWarrantOrder("00A1001", tooLate, 700, "ANDI", "123456", "TLKM-R");
  EXPECT_TRUE(sent.empty());
  // The last line logged belongs to the last call, the exercise order with id 19.
  EXPECT_TRUE(WLog::lines().last().contains("Order request 19 not sent"));
  // Each refusal is told, with its reason only.
  EXPECT_EQ(snackbars(), (std::vector<QString>{"Failed: Request not sent: negative quantity",
                                               "Failed: Request not sent: date out of range",
                                               "Failed: Request not sent: date out of range",
                                               "Failed: Request not sent: date out of range",
                                               "Failed: Request not sent: negative quantity",
                                               "Failed: Request not sent: date out of range"}));
  // The largest values that fit go out whole.
  OrderMessageHandler::reqFundWithdraw("00A1001", std::numeric_limits<qint64>::max(),
                                       std::numeric_limits<quint32>::max(), false, "ANDI", "123456");
  // The six refused requests left nothing behind, so this is the first package sent.
  ASSERT_EQ(sent.size(), 1u);
  // The date is four bytes FF, the amount 7F and seven FF, the flag 0. The date is checked for its
  // range and not against a calendar, as 4294967295 is accepted.
  EXPECT_EQ(bodyOf(sent[0]), padded(prefix() + QByteArray(4, '\xff') + QByteArray(1, '\x7f') + QByteArray(7, '\xff') +
                                    E::encode1byte(0)));
}

}  // namespace
}  // namespace tiller::test
