// The "Account Info" window with its real widgets against the exchange: the
// information of the account shown after the PIN, fees from the rate in
// ten-thousandths, another account chosen in the title bar, a reply for the
// account left behind dropped, the time-out panel and its "Reload", folded
// cards that stay folded, and the page pulled down asking again.
#include "core/base/global_variables.h"
#include "screens/account/account_info/account_info_main.h"
#include "screens/account/account_info/ctrl_account_info.h"
#include "screens/account/account_window_fixture.h"
#include "shell/frame/widgets/frame_widgets.h"
#include "ui/controls/app_buttons.h"
#include "ui/controls/load_state_widget.h"
#include "ui/controls/pull_refresh_area.h"
#include "ui/controls/small_controls.h"
#include "ui/window/pointer.h"


#include <gtest/gtest.h>

namespace tiller::test {
namespace {

class AccountInfoWindow : public AccountWindowTest {
 protected:
  void TearDown() override {
    GlobalVariables::requestTimeOut = std::chrono::milliseconds(15000);
    AccountWindowTest::TearDown();
  }
  QString openInfo() {
    infoTag = openPage(CtrlAccountInfo::kPage, {}, Layout::Desk, QRectF(0, 0, 382, 499));
    return infoTag;
  }
  CtrlAccountInfo* info() const { return dynamic_cast<CtrlAccountInfo*>(findWindowController(infoTag)); }
  AccountInfoMain* infoView() const { return qobject_cast<AccountInfoMain*>(terminal->pageView(infoTag)); }
  bool shows(const QString& label, const QString& value) {
    return waitUntil([&] { return infoView()->valueShown(label) == value; });
  }
  // Types the PIN into this window's gate (when it asks) and waits for the cards.
  void unlockInfo() {
    if (infoView()->gate()->state() == PinGateState::PinEntry) typePin(infoView()->gate()->pinField(), pin());
    ASSERT_TRUE(waitUntil([&] { return infoView()->gate()->state() == PinGateState::Open; }));
    ASSERT_TRUE(shows("Account Id", kAccount));
  }

  QString infoTag;
};

TEST_F(AccountInfoWindow, PullingThePageDownAsksAgain) {
  ASSERT_TRUE(showActive(terminal->deskWindow()));
  ASSERT_FALSE(openInfo().isEmpty());
  ASSERT_NO_FATAL_FAILURE(unlockInfo());
  ASSERT_EQ(received(6).size(), 1u);
  // The page at its top, dragged down by its first value: not far enough yet.
  QWidget* value = infoView()->findChild<QWidget*>("infoValue");
  ASSERT_NE(value, nullptr);
  QWidget* top = value->window();
  const QPoint at = value->mapTo(top, value->rect().center());
  Pointer pointer;
  pointer.press(top, at);
  for (int i = 0; i < 4; ++i) pointer.moveBy(QPoint(0, PullRefreshArea::kDragPull / 8));
  pointer.release();
  spin(200);
  EXPECT_EQ(received(6).size(), 1u);
  // Far enough: the information is asked again and shown.
  pointer.press(top, at);
  for (int i = 0; i < 6; ++i) pointer.moveBy(QPoint(0, PullRefreshArea::kDragPull / 4));
  pointer.release();
  ASSERT_TRUE(waitUntil([&] { return received(6).size() == 2; }));
  EXPECT_EQ(received(6).back(), kAccount);
  ASSERT_TRUE(shows("Account Id", kAccount));
}

// Every row gives its label 30 % and its value 60 % of its width, in one
// column and in two; a label longer than its part wraps and shows whole.
TEST_F(AccountInfoWindow, LabelsTakeThirtyAndValuesSixtyPercentOfTheRow) {
  ASSERT_TRUE(showActive(terminal->deskWindow()));
  ASSERT_FALSE(openInfo().isEmpty());
  ASSERT_NO_FATAL_FAILURE(unlockInfo());
  QWidget* window = terminal->pageWindow(infoTag);
  for (const int width : {382, 764, 1146}) {
    window->resize(width, 499);
    spin(50);
    int rows = 0;
    for (QWidget* row : infoView()->findChildren<QWidget*>(QStringLiteral("infoRow"))) {
      auto* label = row->findChild<ThemedText*>(QStringLiteral("infoLabel"));
      auto* value = row->findChild<ThemedText*>(QStringLiteral("infoValue"));
      ASSERT_TRUE(label && value);
      if (!row->isVisible()) continue;  // a folded card
      const std::string name = label->text().toStdString() + " at " + std::to_string(width);
      EXPECT_NEAR(label->width(), row->width() * 0.3, 1.5) << name;
      EXPECT_NEAR(value->width(), row->width() * 0.6, 1.5) << name;
      EXPECT_EQ(label->x(), 0) << name;
      EXPECT_EQ(value->geometry().right(), row->width() - 1) << name;
      EXPECT_EQ(label->laidOutText().simplified(), label->text()) << name;
      EXPECT_GE(label->height(), label->heightForWidth(label->width())) << name;
      ++rows;
    }
    EXPECT_GE(rows, 7) << width;
  }
}

TEST_F(AccountInfoWindow, AsksOnlyOnceThePinIsGivenAndShowsEveryValueOfTheAccount) {
  const auto before = heldKeys();
  ASSERT_FALSE(openInfo().isEmpty());
  ASSERT_NE(infoView(), nullptr);
  EXPECT_EQ(infoView()->gate()->state(), PinGateState::PinEntry);
  spin(200);
  EXPECT_TRUE(received(6).empty());
  ASSERT_NO_FATAL_FAILURE(unlockInfo());
  EXPECT_EQ(received(6), std::vector<QString>{kAccount});

  const std::vector<std::pair<QString, QString>> expected = {
      {"Account Id", "00A1001"},
      {"Account Status", "Active"},
      {"Login Id", "ANDI"},
      {"SID", "IDD120387654321"},
      {"KSEI Account No.", "YP001-00A1001-KS"},
      {"Customer Type", "Individual"},
      {"Mother Name", "Sri Wahyuni"},
      {"Home Address", "Jl. Kemang Raya No. 18, Mampang Prapatan, Jakarta Selatan 12730"},
      {"Ofice Phone", "021-2995-8800"},
      // Rates in ten-thousandths: 15 is 0.15 %, whatever the lot size.
      {"Online Fee Buy", "0.15%"},
      {"Online Fee Sell", "0.25%"},
      {"Opening Account Date", "2019/03/12"},
      {"RDN Bank Code Acc Open Date", "2019/03/12"},
      {"Bank Account Name", "ANDI WIJAYA"},
      {"RDN Bank Code Acc No.", "4950112233"},
  };
  for (const auto& [label, value] : expected) EXPECT_EQ(infoView()->valueShown(label), value) << label.toStdString();
  // Every row of the three cards shows, in order.
  std::vector<QString> labels;
  for (const AccountInfoCard& card : AccountInfoMain::cards())
    for (const AccountInfoRow& row : card.rows) labels.push_back(row.label);
  EXPECT_EQ(labels.size(), 29u);
  EXPECT_EQ(infoView()->findChildren<QWidget*>("infoRow").size(), 29);

  // Nothing live is held: a layout switch and the close leave the session's keys as they were.
  terminal->setLayout(Layout::SinglePage);
  terminal->setLayout(Layout::Desk);
  EXPECT_TRUE(holdsReturnTo(before));
  EXPECT_EQ(received(6).size(), 1u);  // activation asks nothing again
  closePage(infoTag);
  EXPECT_TRUE(holdsReturnTo(before));
}

TEST_F(AccountInfoWindow, AnotherAccountShowsItsOwnAndAReplyForTheOneLeftIsDropped) {
  ASSERT_TRUE(showActive(terminal->deskWindow()));
  openInfo();
  ASSERT_NO_FATAL_FAILURE(unlockInfo());
  // The same account again sends nothing.
  ASSERT_NO_FATAL_FAILURE(pickAccount(infoView(), kAccount));
  spin(200);
  EXPECT_EQ(received(6).size(), 1u);

  // Replies come late: the one asked for the first account arrives after the switch.
  std::vector<QString> shown;
  Subscription watch = info()->accountInfo.listen([&](const AccountInfoModel& m) { shown.push_back(m.accountId); });
  terminal->exchange().faults().replyDelayMs = 300;
  click(infoView()->findChild<AnimatedRefreshIcon*>("refreshList"));
  ASSERT_NO_FATAL_FAILURE(pickAccount(infoView(), kMargin));
  EXPECT_EQ(infoView()->loadState()->shown(), LoadStateWidget::Shown::Loading);
  ASSERT_TRUE(shows("Account Id", kMargin));
  EXPECT_EQ(received(6), (std::vector<QString>{kAccount, kAccount, kMargin}));
  EXPECT_EQ(shown, (std::vector<QString>{"", kMargin}));  // emptied by the switch, then the margin account
  EXPECT_EQ(infoView()->valueShown("Online Fee Buy"), "0.18%");
  EXPECT_EQ(infoView()->valueShown("Customer Type"), "Individual (Margin)");
  EXPECT_EQ(infoView()->loadState()->shown(), LoadStateWidget::Shown::Content);
  // The title bar's choice is the sign-in's too.
  EXPECT_EQ(auth().selectedAccount().accountId, kMargin);
}

TEST_F(AccountInfoWindow, ARequestWithoutReplyEndsInCantLoadDataAndReloadAsksAgain) {
  GlobalVariables::requestTimeOut = std::chrono::milliseconds(400);
  openInfo();
  ASSERT_NO_FATAL_FAILURE(unlockInfo());
  terminal->exchange().faults().replyDelayMs = -1;
  // A second request restarts the wait: the first one's time never fails it.
  click(infoView()->findChild<AnimatedRefreshIcon*>("refreshList"));
  spin(250);
  info()->requestAccountInfo();
  spin(250);
  EXPECT_EQ(infoView()->loadState()->shown(), LoadStateWidget::Shown::Loading);
  // Also over information already shown: the user asked for fresh figures.
  ASSERT_TRUE(waitUntil([&] { return infoView()->loadState()->shown() == LoadStateWidget::Shown::Error; }));
  EXPECT_EQ(infoView()->loadState()->errorPanel()->message(), "Can't get response from server");
  EXPECT_TRUE(NotificationPopup::recorded().empty());  // the panel only

  terminal->exchange().faults().replyDelayMs = 0;
  const size_t asked = received(6).size();
  click(infoView()->loadState()->errorPanel()->reloadButton());
  ASSERT_TRUE(waitUntil([&] { return infoView()->loadState()->shown() == LoadStateWidget::Shown::Content; }));
  EXPECT_EQ(received(6).size(), asked + 1);
  EXPECT_EQ(infoView()->valueShown("Account Id"), kAccount);
  spin(600);  // no late time-out after the reply
  EXPECT_EQ(infoView()->loadState()->shown(), LoadStateWidget::Shown::Content);
}

TEST_F(AccountInfoWindow, AFoldedCardStaysFoldedWhenNewInformationArrives) {
  openInfo();
  ASSERT_NO_FATAL_FAILURE(unlockInfo());
  const auto cards = infoView()->cardWidgets();
  ASSERT_EQ(cards.size(), 3u);
  click(cards[1]->header());
  EXPECT_FALSE(cards[1]->isExpanded());
  EXPECT_FALSE(info()->profileCardExpanded());
  EXPECT_TRUE(info()->accountCardExpanded());
  const size_t asked = received(6).size();
  click(infoView()->findChild<AnimatedRefreshIcon*>("refreshList"));
  ASSERT_TRUE(waitUntil([&] { return received(6).size() > asked && !info()->isWaiting(); }));
  EXPECT_FALSE(cards[1]->isExpanded());
  EXPECT_TRUE(cards[0]->isExpanded());
  EXPECT_TRUE(cards[2]->isExpanded());
}

TEST_F(AccountInfoWindow, TwoCellsWideTheBankCardStandsBesideTheOthers) {
  for (const int width : {382, 764}) {
    infoTag = openPage(CtrlAccountInfo::kPage, {}, Layout::Desk, QRectF(0, 0, width, 499));
    ASSERT_NO_FATAL_FAILURE(unlockInfo());
    spin(100);
    const auto cards = infoView()->cardWidgets();
    ASSERT_EQ(cards.size(), 3u);
    const QPoint account = cards[0]->mapTo(infoView(), QPoint(0, 0));
    const QPoint bank = cards[2]->mapTo(infoView(), QPoint(0, 0));
    if (width == 382) {
      EXPECT_EQ(bank.x(), account.x());
      EXPECT_GT(bank.y(), cards[1]->mapTo(infoView(), QPoint(0, 0)).y());
    } else {
      EXPECT_GT(bank.x(), account.x() + cards[0]->width() - 1);
      EXPECT_EQ(bank.y(), account.y());
    }
    closePage(infoTag);
    spin(50);
  }
}

TEST_F(AccountInfoWindow, ARefusalShowsTheFailedSnackbarAndTheWindowWaitsForItsTimeOut) {
  GlobalVariables::requestTimeOut = std::chrono::milliseconds(400);
  openInfo();
  ASSERT_NO_FATAL_FAILURE(unlockInfo());
  terminal->exchange().sessionHandlers().answerWithError(6, 2);
  click(infoView()->findChild<AnimatedRefreshIcon*>("refreshList"));
  ASSERT_TRUE(waitUntil([&] { return snackbar("Failed").has_value(); }));
  EXPECT_EQ(snackbar("Failed")->message, "Record Not Found");
  ASSERT_TRUE(waitUntil([&] { return infoView()->loadState()->shown() == LoadStateWidget::Shown::Error; }));
}

// Profile fields of 100,000 characters (more than a wire field can carry; the
// view must not care) once froze every repaint for half a minute: each height
// query wrapped the whole text. Only what a row can show is laid out, once
// per width, so opening, painting and resizing the window lay out less than
// a single such field, and the values show cut with an ellipsis.
TEST_F(AccountInfoWindow, HundredThousandCharacterFieldsAreLaidOutOnlyAsFarAsTheyShow) {
  openInfo();
  ASSERT_NO_FATAL_FAILURE(unlockInfo());
  constexpr qsizetype kLong = 100000;
  const QString word = QStringLiteral("Jalan Kemang Raya ");
  const QString huge = word.repeated(kLong / word.size() + 1).left(kLong);
  AccountInfoModel reply = info()->accountInfo();
  for (QString AccountInfoModel::*field :
       {&AccountInfoModel::kseiAccountNo, &AccountInfoModel::sid, &AccountInfoModel::accountStatus,
        &AccountInfoModel::idType, &AccountInfoModel::idNo, &AccountInfoModel::customerType,
        &AccountInfoModel::nationality, &AccountInfoModel::motherName, &AccountInfoModel::job,
        &AccountInfoModel::companyName, &AccountInfoModel::managingBranch, &AccountInfoModel::bankCode,
        &AccountInfoModel::bankAccountNo, &AccountInfoModel::bankAccountName, &AccountInfoModel::rdnBankCode,
        &AccountInfoModel::rdnAccountNo, &AccountInfoModel::rdnAccountName, &AccountInfoModel::email,
        &AccountInfoModel::phone, &AccountInfoModel::handphone, &AccountInfoModel::officePhone,
        &AccountInfoModel::homeAddress, &AccountInfoModel::officeAddress})
    reply.*field = huge;

  const qint64 before = ThemedText::charactersLaidOut();
  info()->onGetResponse(reply);  // as the order channel's reader hands it over
  QWidget* window = terminal->pageWindow(infoTag);
  window->grab();  // laid out and painted
  for (const int width : {500, 764, 382}) {
    window->resize(width, 499);
    spin(20);
    window->grab();
  }
  const qint64 laidOut = ThemedText::charactersLaidOut() - before;
  EXPECT_LT(laidOut, kLong) << "23 fields of " << kLong << " characters";

  // The values are kept whole; what is shown is their start, cut.
  EXPECT_EQ(infoView()->valueShown("Home Address"), huge);
  for (ThemedText* value : infoView()->findChildren<ThemedText*>(QStringLiteral("infoValue"))) {
    if (value->text() != huge) continue;
    const QString shown = value->laidOutText();
    EXPECT_LT(shown.size(), 4000) << value->property("label").toString().toStdString();
    EXPECT_TRUE(huge.startsWith(shown.left(10))) << value->property("label").toString().toStdString();
  }
}

}  // namespace
}  // namespace tiller::test
