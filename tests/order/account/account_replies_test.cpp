// The account replies byte by byte, with a different value in every field
// (the skipped ones included), where each goes, the withdrawal history's
// order, short replies and refusals.
#include "order/account/account_packages.h"
#include "order/account/exercise_packages.h"
#include "order/account/withdrawal_packages.h"
#include "order/order_reader.h"
#include "order/order_fixture.h"

namespace tiller::test {
namespace {

using E = EncoderMessage;

QByteArray u8(int v) { return E::encode1byte(v); }
// A negative 32-bit field is handed over as quint32 first, so -1204 arrives here as 4294966092,
// the unsigned number with the same 32 bits.
QByteArray u32(qint64 v) { return E::set32(v); }
QByteArray s64(qint64 v) { return E::set64(v); }
QByteArray t(const char* s) { return wireText(QString::fromLatin1(s)); }
// The head every reply opens with: three texts, the last the account.
QByteArray head() { return t("h1") + t("h2") + t("00A1001"); }
// Wraps a body as an accepted reply. The refusals below call buildPlain themselves, with an empty
// body and a result code as third argument.
QByteArray package(int id, const QByteArray& body) { return PackageEnvelope::buildPlain(id, body); }

// ------------------------------------------------------------ fixtures on the wire

QByteArray accountInfoBody() {
  // Fields in wire order, without a separator, so a field read at the wrong width shifts all that
  // follow it. The second text, 777 and 888 have no counterpart in accountInfoRecord(): the reader
  // must step over them. The account is the third text here too, as in head().
  return t("ANDI") + t("skipped text") + t("00A1001") + u32(15) + u32(25) + t("KSEI-1") + t("SID-2") + t("Active") +
         t("KTP") + t("3174-3") + u32(777) + t("Individual") + t("Indonesia") + t("Sri") + t("Engineer") +
         t("PT Nusa") + u32(888) + t("Sudirman") + t("014") + t("0123456789") + t("ANDI W") + t("008") +
         t("4950112233") + t("YP-ANDI") + u32(20190312) + t("a@example.co.id") + t("021-1") + t("0812-2") + t("021-3") +
         t("Jl. Kemang 18") + t("Graha Niaga 12");
}

// What accountInfoBody() must decode to. As the three skipped fields hold values of their own, one
// that leaks into a neighbour makes the comparison fail.
AccountInfoModel accountInfoRecord() {
  AccountInfoModel a;
  a.loginId = "ANDI";
  a.accountId = "00A1001";
  a.onlineFeeBuy = 15;
  a.onlineFeeSell = 25;
  a.kseiAccountNo = "KSEI-1";
  a.sid = "SID-2";
  a.accountStatus = "Active";
  a.idType = "KTP";
  a.idNo = "3174-3";
  a.customerType = "Individual";
  a.nationality = "Indonesia";
  a.motherName = "Sri";
  a.job = "Engineer";
  a.companyName = "PT Nusa";
  a.managingBranch = "Sudirman";
  a.bankCode = "014";
  a.bankAccountNo = "0123456789";
  a.bankAccountName = "ANDI W";
  a.rdnBankCode = "008";
  a.rdnAccountNo = "4950112233";
  a.rdnAccountName = "YP-ANDI";
  a.openingDate = 20190312;
  a.email = "a@example.co.id";
  a.phone = "021-1";
  a.handphone = "0812-2";
  a.officePhone = "021-3";
  a.homeAddress = "Jl. Kemang 18";
  a.officeAddress = "Graha Niaga 12";
  return a;
}

// Each number is the base plus its position, so a swapped pair shows. Base 100 gives 101 and 102
// in 32 bits, 103, -104, 105, 106 and 107 in 64, 108 in 32, -109 in 64 and -110 in 32. The last
// two bytes, 0xAB and 0xCD, are not kept, but the next row starts after them.
QByteArray portfolioRow(const char* code, qint64 base) {
  return t(code) + u32(base + 1) + u32(base + 2) + s64(base + 3) + s64(-(base + 4)) + s64(base + 5) + s64(base + 6) +
         s64(base + 7) + u32(base + 8) + s64(-(base + 9)) + u32(quint32(-int(base + 10))) + u8(0xAB) + u8(0xCD);
}

// The decoded twin of portfolioRow(). It is filled by position, so the values must follow the
// order in which ArrayPortfolio declares its members; a change to that order has to be made here
// as well.
ArrayPortfolio portfolioRecordRow(const char* code, qint64 base) {
  return ArrayPortfolio{code,     base + 1, base + 2, base + 3,    -(base + 4), base + 5,
                        base + 6, base + 7, base + 8, -(base + 9), -(base + 10)};
}

// One settlement day: a 32-bit date and four 64-bit amounts, the last one negative. Base 10 gives
// 10, 11, 12 and -13, which portfolioRecord() expects as receivable, payable, blocked cash and
// nett.
QByteArray settlement(qint64 date, qint64 base) {
  return u32(date) + s64(base) + s64(base + 1) + s64(base + 2) + s64(-(base + 3));
}

// Takes 0, 1 or 2 rows; a larger number would be announced in the count without the rows to match.
// The rows stand in the middle of the body, so the totals and days after them are found correctly
// when each row is read to its exact length. The 999 before the count is skipped.
QByteArray portfolioBody(int rows) {
  QByteArray b = head() + s64(-1'000'001) + s64(1'000'002) + s64(1'000'003) + u32(quint32(-1204)) + u32(3305) +
                 u32(999) + u32(rows);
  if (rows > 0) b += portfolioRow("BBCA", 100);
  if (rows > 1) b += portfolioRow("TLKM", 200);
  // Four days are on the wire but the record has members for three. The fourth, 20260108 with
  // amounts from 40, must still be read, or the interest of 77777 would be taken from the wrong
  // bytes.
  return b + s64(5'000'001) + s64(-5'000'002) + u32(quint32(-303)) + settlement(20260105, 10) +
         settlement(20260106, 20) + settlement(20260107, 30) + settlement(20260108, 40) + s64(77'777);
}

PortfolioModel portfolioRecord(int rows) {
  PortfolioModel p;
  p.accountId = "00A1001";
  p.cash = -1'000'001;
  p.cashT2 = 1'000'002;
  p.tradingLimit = 1'000'003;
  p.currentRatio = -1204;
  p.marketRatio = 3305;
  // Set before the row checks so that a reply with no rows expects a present, empty list, which
  // does not compare equal to an absent one.
  p.list = std::vector<ArrayPortfolio>{};
  if (rows > 0) p.list->push_back(portfolioRecordRow("BBCA", 100));
  if (rows > 1) p.list->push_back(portfolioRecordRow("TLKM", 200));
  p.totalMarketValue = 5'000'001;
  p.totalGainLoss = -5'000'002;
  p.totalGainLossPercent = -303;
  p.settlementDate1 = 20260105;
  p.receivable1 = 10, p.payable1 = 11, p.blockedCash1 = 12, p.nett1 = -13;
  p.settlementDate2 = 20260106;
  p.receivable2 = 20, p.payable2 = 21, p.blockedCash2 = 22, p.nett2 = -23;
  p.settlementDate3 = 20260107;
  p.receivable3 = 30, p.payable3 = 31, p.blockedCash3 = 32, p.nett3 = -33;
  p.interest = 77'777;
  return p;
}

// Four pairs of date and cash, four 32-bit figures and four texts. The fourth cash amount, 104,
// and the third figure, 25000, are read past: the expected model in the test below names neither.
QByteArray withdrawInfoBody() {
  return head() + u32(20260105) + s64(101) + u32(20260106) + s64(102) + u32(20260107) + s64(103) + u32(20260108) +
         s64(104) + u32(100'000) + u32(5'000) + u32(25'000) + u32(2'500) + t("0123456789") + t("ANDI WIJAYA") +
         t("Bank Central Asia") + t("KCU Sudirman");
}

// The numbers derive from the arguments, so a row can be recognised after sorting: id 12 gives an
// amount of 120 and a 32-bit field of 12. The two later dates are plain additions with no calendar
// behind them, so 20251231 is followed by 20251232.
QByteArray withdrawalRow(qint64 id, qint64 date, qint64 time, int status) {
  return s64(id) + u32(date) + u32(time) + u32(date + 1) + u32(date + 2) + s64(id * 10) + u32(id % 1000) + u8(1) +
         t("BCA") + t("0123456789") + u8(status) + t("ANDI") + t("note");
}

// The count comes from the vector and so agrees with the rows. Before it stand one byte and two
// dates that the reader has to pass, in the same widths as the status, from and to of request 13.
QByteArray withdrawHistoryBody(const std::vector<QByteArray>& rows) {
  QByteArray b = head() + u8(5) + u32(20251201) + u32(20260131) + u32(rows.size());
  for (const QByteArray& r : rows) b += r;
  return b;
}

// Takes 0 or 1 row. The first cash amount is negative to show that it is read as signed, and the
// fourth day, 20260108 with 204, is on the wire without a member to receive it.
QByteArray exerciseInfoBody(int rows) {
  QByteArray b = head() + u32(20260105) + s64(-201) + u32(20260106) + s64(202) + u32(20260107) + s64(203) +
                 u32(20260108) + s64(204) + u32(rows);
  if (rows > 0) b += t("TLKM-R") + u32(2750) + s64(25'000) + u32(4) + u32(1) + u32(20251230) + u32(20260114);
  return b;
}

// The byte 0x77 is skipped and the 1 after it is kept. If the reader took the first of the two,
// the expected row would show 119 instead of 1.
QByteArray exerciseRequestRow() {
  return s64(4'000'002) + u32(20260105) + u32(93015) + u32(20260106) + u32(20260107) + t("TLKM-R") + u32(2750) +
         s64(1'000) + s64(2'750'000) + u32(5'000) + u8(0x77) + u8(1) + t("ANDI") + t("Waiting");
}

// ------------------------------------------------------------ tests

class AccountReplies : public OrderChannelTest {
 protected:
  void SetUp() override {
    OrderChannelTest::SetUp();
    // A reply finds its window through this page table, so a test can close the windows by
    // installing a navigation whose table is empty. The table holds pointers to the fixture's own
    // members, where the tests then read what arrived.
    FakeNavigation& nav = installNavigation();
    nav.pages[AccountInfoWindow::kPage] = &info;
    nav.pages[PortfolioWindow::kPage] = &portfolio;
    nav.pages[CashWithdrawWindow::kPage] = &cash;
    nav.pages[ExerciseRightWarrantWindow::kPage] = &exercise;
  }
  // The fakes record in two ways: information and portfolio append each record to replies, while
  // cash and exercise write a line to calls and hold the record in a member of their own.
  FakeAccountInfoWindow info;
  FakePortfolioWindow portfolio;
  FakeCashWindow cash;
  FakeExerciseWindow exercise;
};

TEST_F(AccountReplies, AccountInformationSkipsItsUnusedFields) {
  readHeaderOrderInfo(package(6, accountInfoBody()));
  // An assertion that stops the test, since the next line indexes the vector.
  ASSERT_EQ(info.replies.size(), 1u);
  EXPECT_EQ(info.replies[0], accountInfoRecord());
  // The record also comes back to the caller.
  EXPECT_EQ(accountInfoPkg(package(6, accountInfoBody())), accountInfoRecord());
}

TEST_F(AccountReplies, PortfolioReadsSignedValuesAndEverySkippedField) {
  readHeaderOrderInfo(package(10, portfolioBody(2)));
  readHeaderOrderInfo(package(10, portfolioBody(0)));
  // Two replies give two records, each complete in itself: the rows of the first must not reappear
  // in the second.
  ASSERT_EQ(portfolio.replies.size(), 2u);
  EXPECT_EQ(portfolio.replies[0], portfolioRecord(2));
  // No rows: the totals, the four days and the interest still follow.
  EXPECT_EQ(portfolio.replies[1], portfolioRecord(0));
  ASSERT_TRUE(portfolio.replies[1].list);
  EXPECT_TRUE(portfolio.replies[1].list->empty());
}

TEST_F(AccountReplies, WithdrawalInformationKeepsWhatTheWindowUses) {
  readHeaderOrderInfo(package(12, withdrawInfoBody()));
  ASSERT_EQ(cash.calls, std::vector<QString>{"info"});
  // The account the head names comes with the figures.
  const FundWithdrawInfoModel want{.accountId = "00A1001",
                                   .t0Date = 20260105,
                                   .t0Cash = 101,
                                   .t1Date = 20260106,
                                   .t1Cash = 102,
                                   .t2Date = 20260107,
                                   .t2Cash = 103,
                                   .t3Date = 20260108,
                                   .minimumAmount = 100'000,
                                   .clearingFee = 5'000,
                                   .overbookingFee = 2'500,
                                   .bankAccountId = "0123456789",
                                   .bankAccountName = "ANDI WIJAYA",
                                   .bankName = "Bank Central Asia",
                                   .bankBranch = "KCU Sudirman"};
  // Members that the initializer above leaves out hold their defaults, so this also fails when a
  // skipped figure lands in one of them.
  EXPECT_EQ(cash.info, want);
}

TEST_F(AccountReplies, WithdrawalHistoryIsNewestFirstByDateThenTime) {
  // Wire order: yesterday 09:15, today 08:00, two earlier days, then a
  // second row of today 08:00.
  readHeaderOrderInfo(
      package(13, withdrawHistoryBody({withdrawalRow(11, 20260104, 91500, 3), withdrawalRow(12, 20260105, 80000, 1),
                                       withdrawalRow(13, 20251231, 235959, 4), withdrawalRow(14, 20260102, 101010, 0),
                                       withdrawalRow(15, 20260105, 80000, 2)})));
  ASSERT_EQ(cash.calls, std::vector<QString>{"history"});
  EXPECT_EQ(cash.history.accountId, "00A1001");
  ASSERT_TRUE(cash.history.listWithdraw);
  // Sorting by time alone would put row 13, at 23:59:59, first. Its date, 20251231, is the oldest,
  // so it comes last. Rows 12 and 15 tie on both keys, which is why the order needs a stable sort.
  std::vector<qint64> ids;
  for (const auto& r : *cash.history.listWithdraw) ids.push_back(r.transferId);
  // Today before yesterday whatever the time; the same moment keeps wire order.
  EXPECT_EQ(ids, (std::vector<qint64>{12, 15, 11, 14, 13}));
  // Row 12 as withdrawalRow() built it: 20260105 plus one and two days, 12 * 10 = 120 and 12 %
  // 1000 = 12. The copy is taken before the next reply replaces the history.
  const ArrayFundWithdrawList first = cash.history.listWithdraw->front();
  EXPECT_EQ(first, (ArrayFundWithdrawList{12, 20260105, 80000, 20260106, 20260107, 120, 12, 1, "BCA", "0123456789", 1,
                                          "ANDI", "note"}));

  // No rows: an empty list, present.
  cash.calls.clear();
  readHeaderOrderInfo(package(13, withdrawHistoryBody({})));
  ASSERT_EQ(cash.calls, std::vector<QString>{"history"});
  // The five rows of the previous reply are gone, so the history is replaced and not added to.
  ASSERT_TRUE(cash.history.listWithdraw);
  EXPECT_TRUE(cash.history.listWithdraw->empty());
}

TEST_F(AccountReplies, OrderAndCancelRepliesCarryTheirIds) {
  readHeaderOrderInfo(package(14, head() + s64(3'000'123)));
  readHeaderOrderInfo(package(19, head() + s64(4'000'007)));
  // The negative id shows that it is read as a signed 64-bit number.
  readHeaderOrderInfo(package(20, head() + s64(-4'000'008)));
  // The withdrawal cancel's answer changes nothing.
  readHeaderOrderInfo(package(15, head() + s64(3'000'123)));
  // Replies 14 and 15 carry the same id, 3000123, and a whole body, yet one line is noted: reply
  // 15 does not reach the window.
  EXPECT_EQ(cash.calls, std::vector<QString>{"order 3000123"});
  EXPECT_EQ(exercise.calls, (std::vector<QString>{"order 4000007", "cancel -4000008"}));
  EXPECT_TRUE(snackbars().empty());
}

TEST_F(AccountReplies, ExerciseInformationAndListSkipTheirUnusedFields) {
  readHeaderOrderInfo(package(17, exerciseInfoBody(1)));
  ASSERT_EQ(exercise.calls, std::vector<QString>{"info"});
  ExerciseRightWarrantInfo want{
      .accountId = "00A1001",
      .cashDate1 = 20260105,
      .cashAmount1 = -201,
      .cashDate2 = 20260106,
      .cashAmount2 = 202,
      .cashDate3 = 20260107,
      .cashAmount3 = 203,
      .list = std::vector<ArrayExerciseRightWarrantInfo>{{"TLKM-R", 2750, 25'000, 4, 1, 20251230, 20260114}}};
  EXPECT_EQ(exercise.info, want);
  // No rows: the four days are still read before the count.
  readHeaderOrderInfo(package(17, exerciseInfoBody(0)));
  // The rest of the expected record stays as it was; the list is emptied but remains present.
  want.list->clear();
  EXPECT_EQ(exercise.info, want);

  // Two equal rows test the row length: if a field of the first were left unread, the second would
  // start too early and come out different.
  readHeaderOrderInfo(package(18, head() + u32(2) + exerciseRequestRow() + exerciseRequestRow()));
  EXPECT_EQ(exercise.list.accountId, "00A1001");
  ASSERT_TRUE(exercise.list.list);
  ASSERT_EQ(exercise.list.list->size(), 2u);
  const ArrayExerciseRightWarrantList row{4'000'002, 20260105,  93015, 20260106, 20260107, "TLKM-R", 2750,
                                          1'000,     2'750'000, 5'000, 1,        "ANDI",   "Waiting"};
  EXPECT_EQ(exercise.list.list->at(0), row);
  EXPECT_EQ(exercise.list.list->at(1), row);
}

TEST_F(AccountReplies, AShortReplyReachesNoWindow) {
  // Complete bodies, one for each reply that has a window in these tests. They are cut by one byte
  // in the loop.
  const std::pair<int, QByteArray> replies[] = {
      {6, accountInfoBody()},
      {10, portfolioBody(1)},
      {12, withdrawInfoBody()},
      {13, withdrawHistoryBody({withdrawalRow(1, 20260105, 80000, 1)})},
      {14, head() + s64(1)},
      {17, exerciseInfoBody(1)},
      {18, head() + u32(1) + exerciseRequestRow()},
      {19, head() + s64(1)},
      {20, head() + s64(1)},
  };
  // The byte is cut before the envelope is built, so the shortage lies in the fields. For id 14
  // the last number has seven of its eight bytes; for id 10 the rows and totals have already been
  // read when the interest runs out, and still nothing may be delivered.
  for (const auto& [id, body] : replies) readHeaderOrderInfo(package(id, body.chopped(1)));
  // A count beyond the rows that follow.
  readHeaderOrderInfo(package(18, head() + u32(3) + exerciseRequestRow()));
  EXPECT_TRUE(info.replies.empty());
  EXPECT_TRUE(portfolio.replies.empty());
  EXPECT_TRUE(cash.calls.empty());
  EXPECT_TRUE(exercise.calls.empty());
  // A short reply is dropped without telling the user, unlike a refusal.
  EXPECT_TRUE(snackbars().empty());
}

TEST_F(AccountReplies, WithoutTheWindowRepliesAreDropped) {
  // Two stages: first there is no navigation helper at all, then there is one with no page open.
  // The reader must cope with both.
  registry().remove<NavigationHelper>();
  readHeaderOrderInfo(package(10, portfolioBody(1)));
  FakeNavigation& nav = installNavigation();
  readHeaderOrderInfo(package(6, accountInfoBody()));
  readHeaderOrderInfo(package(10, portfolioBody(1)));
  readHeaderOrderInfo(package(12, withdrawInfoBody()));
  readHeaderOrderInfo(package(17, exerciseInfoBody(1)));
  EXPECT_TRUE(info.replies.empty() && portfolio.replies.empty() && cash.calls.empty() && exercise.calls.empty());
  // Open again: the next reply arrives.
  nav.pages[PortfolioWindow::kPage] = &portfolio;
  readHeaderOrderInfo(package(10, portfolioBody(1)));
  // One record, so the portfolio replies dropped earlier were not stored and delivered late.
  EXPECT_EQ(portfolio.replies.size(), 1u);
}

TEST_F(AccountReplies, RefusalsReachTheirWindowsWithoutTheGenericSnackbar) {
  const std::pair<int, quint16> refusals[] = {{10, 3}, {12, 50}, {13, 49}, {14, 48},
                                              {17, 2}, {18, 1},  {19, 8},  {20, 40}};
  // The body is empty, so the handler has to look at the code before it reads any field.
  for (const auto& [id, code] : refusals) readHeaderOrderInfo(PackageEnvelope::buildPlain(id, {}, code));
  EXPECT_EQ(portfolio.failures, std::vector<QString>{"Account Expired"});
  // The line for the withdrawal information holds the code, 50, as well as its text; the lines for
  // the history and the order hold the text alone.
  EXPECT_EQ(cash.calls, (std::vector<QString>{"info 50 Not Enough Cash.", "history Invalid Date.",
                                              "order Amount input is less than Min Amount."}));
  EXPECT_EQ(exercise.calls, (std::vector<QString>{"info Record Not Found", "list DB Error", "order Not enough Volume",
                                                  "cancel Condition Not Match"}));
  EXPECT_TRUE(snackbars().empty());

  // Account information and the withdrawal cancel: the generic snack bar only.
  readHeaderOrderInfo(PackageEnvelope::buildPlain(6, {}, 3));
  readHeaderOrderInfo(PackageEnvelope::buildPlain(15, {}, 40));
  EXPECT_TRUE(info.replies.empty());
  // Codes 3 and 40 were used above for the portfolio and the exercise cancel, where the same texts
  // went to the windows. The reply id, not the code, decides where a refusal is shown.
  EXPECT_EQ(snackbars(), (std::vector<QString>{"Failed: Account Expired", "Failed: Condition Not Match"}));
}

TEST(WithdrawHistoryOrder, DateFirstThenTimeBothDescending) {
  // Sets the two sort keys and the id that identifies the row; the other members keep their
  // defaults.
  auto row = [](qint64 id, qint64 date, qint64 time) {
    ArrayFundWithdrawList r;
    r.transferId = id;
    r.subsDate = date;
    r.subsTime = time;
    return r;
  };
  // Rows 2 and 4 share date and time and must stay in that order, behind row 3, which is later on
  // the same day. Row 5 has the oldest date and goes last.
  std::vector<ArrayFundWithdrawList> rows{row(1, 20260104, 91500), row(2, 20260105, 80000), row(3, 20260105, 235959),
                                          row(4, 20260105, 80000), row(5, 20251231, 0)};
  sortWithdrawHistory(rows);
  std::vector<qint64> ids;
  for (const auto& r : rows) ids.push_back(r.transferId);
  EXPECT_EQ(ids, (std::vector<qint64>{3, 2, 4, 1, 5}));
}

}  // namespace
}  // namespace tiller::test
