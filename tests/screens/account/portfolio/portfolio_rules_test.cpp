// The portfolio window's own rules with the order frames captured: which
// replies it takes, its one restartable time-out, the lot count of a row
// and what ticking and "Select All : " do with it, what a quick sell sends
// (the regular board's best bid, the account it was opened for, rows
// without a bid named and skipped), the hand-over to the "Order" window,
// and its keys.
#include "core/service/stream_data_service.h"
#include "core/wire/byte_to_object.h"
#include "order/order_fixture.h"
#include "order/order_reader.h"
#include "screens/account/portfolio/ctrl_portfolio.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace tiller::test {
namespace {

const QString kA = QStringLiteral("A01");
const QString kB = QStringLiteral("B02");

ArrayPortfolio position(const QString& code, qint64 balance, qint64 lastPrice = 1000) {
  ArrayPortfolio p;
  p.stockCode = code;
  p.volume = std::max<qint64>(balance, 0);
  p.balance = balance;
  p.lastPrice = lastPrice;
  p.avgPrice = lastPrice - 50;
  return p;
}

PortfolioModel reply(const QString& account, std::vector<ArrayPortfolio> rows) {
  PortfolioModel p;
  p.accountId = account;
  p.cash = 1'000'000;
  p.list = std::move(rows);
  return p;
}

QuoteModel quote(const QString& code, const QString& board, qint64 bid, qint64 offer = 0) {
  QuoteModel q;
  q.stockCode = code;
  q.board = board;
  q.bidPrice = bid;
  q.offerPrice = offer ? offer : bid + 25;
  q.lastPrice = bid;
  return q;
}

// What a captured new order (128) carries after its prefix.
struct SentOrder {
  QString account;
  int board = -1;
  int side = -1;  // 1 sell, 0 buy
  QString code;
  qint64 price = 0;
  qint64 shares = 0;
  bool operator==(const SentOrder&) const = default;
};

LinkAccount account(const QString& id) {
  LinkAccount a;
  a.accountId = id;
  a.accountName = QStringLiteral("Account ") + id;
  return a;
}

class PortfolioRules : public SignedInOrderTest {
 protected:
  void SetUp() override {
    SignedInOrderTest::SetUp();
    stream = &registry().emplace<HandleStreamDataController>();
    LoginOrder login = auth->currentLogin();
    login.account = std::vector<LinkAccount>{account(kA), account(kB)};
    auth->currentLogin.set(login);
    auth->selectedAccount.set(account(kA));
    OrderedMap<QString, StockModel> stocks;
    for (const char* code : {"BBCA", "TLKM", "ANTM", "ASII", "BBRI"})
      stocks.insert(code, StockModel::make(code, QString::fromLatin1(code) + " Tbk", "ORDI", QString(), 1));
    LocalStorage::stockListDB = ListStockModel{stocks};
    nav = &installNavigation();
    c = std::make_shared<Ctrlportfolio>(QStringLiteral("Portfolio.Primary"));
    nav->pages[Ctrlportfolio::kPage] = c.get();
    c->clickMenu = [this](const QString& name, const WindowArguments& args) { opened.emplace_back(name, args); };
    registerWindowController(c);
    QCoreApplication::processEvents();  // the PIN action runs
  }
  void TearDown() override {
    unregisterWindowController(c->tag);
    c.reset();
    SignedInOrderTest::TearDown();
  }
  // The portfolio requests (10) captured.
  int portfolioRequests() {
    int n = 0;
    for (const QByteArray& f : sent) n += idOf(f) == 10;
    return n;
  }
  // The new orders captured, in order.
  std::vector<SentOrder> orders() const {
    std::vector<SentOrder> out;
    for (const QByteArray& f : sent) {
      if (idOf(f) != 128) continue;
      ByteToObject r(bodyOf(f), 0);
      SentOrder o;
      r.readString();  // client address
      r.readString();  // login id
      r.readString();  // PIN
      o.account = r.readString();
      r.readString();  // client tag
      r.encrypt1();    // source
      o.board = int(r.encrypt1());
      o.side = int(r.encrypt1());
      o.code = r.readString();
      o.price = r.encrypt4();
      o.shares = r.encrypt8();
      out.push_back(o);
    }
    return out;
  }
  void show(std::vector<ArrayPortfolio> rows) { c->onReqPortfolioSuccess(reply(kA, std::move(rows))); }
  bool key(int k) {
    QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
    return c->keyboardHandler(e);
  }

  HandleStreamDataController* stream = nullptr;
  FakeNavigation* nav = nullptr;
  std::shared_ptr<Ctrlportfolio> c;
  std::vector<std::pair<QString, WindowArguments>> opened;
};

TEST_F(PortfolioRules, AsksWithThePinAndTakesOnlyTheReplyForItsAccount) {
  // The PIN is valid at the start: asked at once, and waiting.
  EXPECT_EQ(portfolioRequests(), 1);
  EXPECT_TRUE(c->loadState().isLoading);

  // The same package read off the wire, for the other account: dropped, still waiting.
  readHeaderOrderInfo(package(10, wireText("OK") + wireText("") + wireText(kB) + QByteArray(300, '\0')));
  EXPECT_TRUE(c->loadState().isLoading);
  EXPECT_FALSE(c->portfolio().list);
  c->onReqPortfolioSuccess(reply(kB, {position("BBRI", 500)}));
  EXPECT_FALSE(c->portfolio().list);

  show({position("BBCA", 500), position("TLKM", 300)});
  EXPECT_FALSE(c->loadState().isLoading);
  EXPECT_FALSE(c->loadState().isError);
  EXPECT_EQ(c->rows().size(), 2u);
  EXPECT_EQ(c->checkedRows.keys(), (std::vector<int>{0, 1}));  // every box cleared

  // A refusal: the error with its text and the window's own snack bar.
  c->reqPortfolio();
  c->onReqPortfolioFailed(QStringLiteral("Record Not Found"));
  EXPECT_TRUE(c->loadState().isError);
  EXPECT_EQ(c->loadState().message, "Record Not Found");
  EXPECT_EQ(snackbars().back(), "Request Failed: Record Not Found");

  // Without a PIN nothing is asked and the state stays.
  sent.clear();
  auth->validatedPin.set(QString());
  c->reqPortfolio();
  EXPECT_EQ(portfolioRequests(), 0);
  EXPECT_TRUE(c->loadState().isError);
}

TEST_F(PortfolioRules, OneTimeOutThatEveryRequestStartsAgainAndTheReplyStops) {
  GlobalVariables::requestTimeOut = std::chrono::milliseconds(200);
  c->reqPortfolio();
  spin(120);
  c->reqPortfolio();  // the first request's 200 ms pass without failing this one
  spin(140);
  EXPECT_TRUE(c->loadState().isLoading);
  ASSERT_TRUE(waitUntil([&] { return c->loadState().isError; }));
  EXPECT_EQ(c->loadState().message, "Can't get response from server");

  // Answered in time: no failure later.
  c->reqPortfolio();
  show({});
  spin(300);
  EXPECT_FALSE(c->loadState().isError);
  EXPECT_FALSE(c->loadState().isLoading);
}

TEST_F(PortfolioRules, TheLotCountDecidesWhatATickDoes) {
  const struct {
    qint64 balance;
    int lotSize;
    bool taken;
    QString warning;
  } cases[] = {
      {250, 100, true, ""},
      {1200, 500, true, ""},
      {-300, 100, true, "Portfolio: " + Ctrlportfolio::kNegativeBalance},
      {99, 100, false, "Portfolio: " + Ctrlportfolio::kUnderOneLot},
      {-99, 100, false, "Portfolio: " + Ctrlportfolio::kUnderOneLot},
      {1200, 0, false, "Portfolio: " + Ctrlportfolio::kUnderOneLot},  // no lot size: no lots, never a division
  };
  for (const auto& k : cases) {
    parameters->lotSize.set(k.lotSize);
    show({position("BBCA", k.balance)});
    NotificationPopup::clearRecorded();
    c->handleChangeTapBox(0);
    EXPECT_EQ(c->isChecked(0), k.taken) << k.balance << " " << k.lotSize;
    EXPECT_EQ(c->quickSellRows.size(), k.taken ? 1u : 0u) << k.balance;
    EXPECT_EQ(snackbars(), k.warning.isEmpty() ? std::vector<QString>{} : std::vector<QString>{k.warning}) << k.balance;
    // Cleared again: the row leaves the quick sell.
    if (k.taken) {
      c->handleChangeTapBox(0);
      EXPECT_FALSE(c->isChecked(0));
      EXPECT_TRUE(c->quickSellRows.empty());
    }
  }
  EXPECT_EQ(Ctrlportfolio::lotsOf(-250, 100), -2);
  EXPECT_EQ(Ctrlportfolio::lotsOf(1200, 500), 2);
}

TEST_F(PortfolioRules, SelectAllTakesTheListedRowsWithLotsAndSaysNothing) {
  show({position("BBCA", 500), position("ZZZZ", 700), position("TLKM", 50), position("ASII", -200)});
  NotificationPopup::clearRecorded();
  c->selectAllStockCode(true);
  // The unlisted code has no box; the part lot is left cleared.
  EXPECT_EQ(c->checkedRows.keys(), (std::vector<int>{0, 2, 3}));
  EXPECT_TRUE(c->isChecked(0));
  EXPECT_FALSE(c->isChecked(2));
  EXPECT_TRUE(c->isChecked(3));
  ASSERT_EQ(c->quickSellRows.size(), 2u);
  EXPECT_EQ(c->quickSellRows.at(1).stockCode, "ASII");
  EXPECT_FALSE(c->isSelectAll());  // one box stays cleared
  EXPECT_TRUE(snackbars().empty());

  show({position("BBCA", 500), position("ASII", -200)});
  c->selectAllStockCode(true);
  EXPECT_TRUE(c->isSelectAll());
  c->selectAllStockCode(false);
  EXPECT_FALSE(c->isSelectAll());
  EXPECT_FALSE(c->isChecked(0));
  EXPECT_TRUE(c->quickSellRows.empty());
}

TEST_F(PortfolioRules, QuickSellGoesToTheRegularBoardAtTheBestBidForTheAccountItOpenedFor) {
  // Another board's quote comes first in the live list: not the one used.
  stream->handleStreamDataQuote(quote("BBCA", "TN", 8900));
  stream->handleStreamDataQuote(quote("BBCA", "RG", 9025));
  stream->handleStreamDataQuote(quote("TLKM", "RG", 3500));
  stream->handleStreamDataQuote(quote("ANTM", "RG", 0));  // no buyers
  show({position("BBCA", 500), position("TLKM", -300), position("ANTM", 1000), position("ASII", 200)});
  for (int i : {1, 0, 2, 3}) c->handleChangeTapBox(i);

  NotificationPopup::clearRecorded();
  c->onQuickSell(true);
  ASSERT_TRUE(c->isQuickSellOpen());
  EXPECT_EQ(c->quickSell().account.accountId, kA);
  const auto lines = c->quickSellLines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].stockCode, "TLKM");
  EXPECT_TRUE(lines[0].buyBack);
  EXPECT_EQ(lines[0].lots, -3);
  EXPECT_EQ(lines[0].bid, 3500);
  EXPECT_EQ(lines[1].bid, 9025);
  EXPECT_FALSE(lines[2].bid);  // a bid of 0
  EXPECT_FALSE(lines[3].bid);  // no quote at all

  // The bid moves while the confirmation shows: what it shows at the confirm is sent.
  stream->handleStreamDataQuote(quote("BBCA", "RG", 9050));
  sent.clear();
  c->processQuickSellOrders();
  const std::vector<SentOrder> want = {{kA, 0, 0, "TLKM", 3500, 300}, {kA, 0, 1, "BBCA", 9050, 500}};
  EXPECT_EQ(orders(), want);
  EXPECT_EQ(snackbars(), std::vector<QString>{"Quick Sell: " + Ctrlportfolio::kNoBidSkipped + "ANTM, ASII"});
  EXPECT_FALSE(c->isQuickSellOpen());
  EXPECT_TRUE(c->quickSellRows.empty());
  EXPECT_TRUE(c->checkedRows.empty());
  EXPECT_FALSE(c->isSelectAll());
}

TEST_F(PortfolioRules, NothingChosenWarnsInEachLayoutsWords) {
  show({position("BBCA", 500)});
  c->onQuickSell(true);
  c->onQuickSell(false);
  EXPECT_FALSE(c->isQuickSellOpen());
  EXPECT_EQ(snackbars(), (std::vector<QString>{"Qucik Sell: You don't have selected StockCode to sell",
                                               "Quick Sell: You don't have selected StockCode to sell"}));
}

TEST_F(PortfolioRules, AnotherAccountEmptiesTheWindowAndAsksForItsPortfolio) {
  show({position("BBCA", 500)});
  c->handleChangeTapBox(0);
  c->onQuickSell(true);
  sent.clear();
  c->onSwitchAccount(account(kA));  // the same again: nothing
  EXPECT_EQ(portfolioRequests(), 0);
  EXPECT_TRUE(c->isQuickSellOpen());

  c->onSwitchAccount(account(kB));
  EXPECT_EQ(portfolioRequests(), 1);
  EXPECT_EQ(c->accountId(), kB);
  EXPECT_FALSE(c->portfolio().list);
  // The old account's choice and confirmation are gone: nothing can be sold for the new one.
  EXPECT_FALSE(c->isQuickSellOpen());
  EXPECT_TRUE(c->quickSellRows.empty());
  EXPECT_TRUE(c->checkedRows.empty());
  c->processQuickSellOrders();
  EXPECT_TRUE(orders().empty());
}

TEST_F(PortfolioRules, KeysWhileItsDialogsAreOpen) {
  show({position("BBCA", 500)});
  EXPECT_FALSE(key(Qt::Key_Escape));  // no dialog: not handled
  EXPECT_FALSE(key(Qt::Key_Return));
  EXPECT_FALSE(key(Qt::Key_A));

  c->showInformation();
  EXPECT_TRUE(key(Qt::Key_A));        // consumed
  EXPECT_FALSE(key(Qt::Key_Return));  // not the quick sell
  EXPECT_TRUE(key(Qt::Key_Escape));
  EXPECT_FALSE(c->isWidgetDialogOpen());

  stream->handleStreamDataQuote(quote("BBCA", "RG", 9025));
  c->handleChangeTapBox(0);
  c->onQuickSell(false);
  c->showInformation();
  // Escape closes the earliest dialog first: the confirmation.
  EXPECT_TRUE(key(Qt::Key_Escape));
  EXPECT_FALSE(c->isQuickSellOpen());
  EXPECT_TRUE(c->isWidgetDialogIdOpen(c->informationDialogId));
  EXPECT_TRUE(key(Qt::Key_Escape));

  c->onQuickSell(false);  // still chosen: Escape only closed the confirmation
  sent.clear();
  EXPECT_TRUE(key(Qt::Key_Enter));
  EXPECT_EQ(orders().size(), 1u);
  EXPECT_FALSE(c->isQuickSellOpen());
}

TEST_F(PortfolioRules, DeactivatedTheChoiceAndTheConfirmationGo) {
  show({position("BBCA", 500), position("TLKM", 300)});
  c->selectAllStockCode(true);
  c->onQuickSell(true);
  c->onInActive();
  EXPECT_TRUE(c->checkedRows.empty());
  EXPECT_TRUE(c->quickSellRows.empty());
  EXPECT_FALSE(c->isQuickSellOpen());
  EXPECT_TRUE(c->quickSell().rows.empty());
}

TEST_F(PortfolioRules, BuyAndSellOpenTheOrderWindowWithTheRow) {
  stream->handleStreamDataQuote(quote("BBCA", "TN", 8800, 8900));
  stream->handleStreamDataQuote(quote("BBCA", "RG", 9025, 9050));
  parameters->lotSize.set(100);
  c->onTapBuy(position("BBCA", 250));
  c->onTapSell(position("BBCA", 250));
  c->onTapSell(position("TLKM", -300, 3450));  // no quote: the last price; a negative balance: one lot
  ASSERT_EQ(opened.size(), 3u);
  auto args = [&](size_t i) {
    QStringList out;
    for (const auto& [key, value] : opened[i].second) out << key + "=" + value.toString();
    return out.join(' ');
  };
  EXPECT_EQ(opened[0].first, "Order");
  EXPECT_EQ(args(0), "accountId=A01 stockCode=BBCA board=RG price=9050 quantity=1 typeOrder=0");
  EXPECT_EQ(args(1), "accountId=A01 stockCode=BBCA board=RG price=9025 quantity=2 typeOrder=1");
  EXPECT_EQ(args(2), "accountId=A01 stockCode=TLKM board=RG price=3450 quantity=1 typeOrder=1");
}

}  // namespace
}  // namespace tiller::test
