// The "AskMe" window with its real widgets against the exchange: a question
// posted for the account chosen, the fields emptied after it went through
// and kept after a failure, one post for a double "Submit", Enter in the
// note sending it (Shift+Enter a new line), the limits of both fields and
// "Clear".
#include "screens/account/askme/askme_main.h"
#include "screens/account/account_window_fixture.h"
#include "ui/controls/app_buttons.h"
#include "ui/inputs/focus_node.h"
#include "ui/inputs/text_area.h"
#include "ui/inputs/text_fields.h"

#include <QLineEdit>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

namespace tiller::test {
namespace {

// The tests fill in a question form through its real widgets and check what the exchange's HTTP
// service received. Each test first opens the page and passes its PIN gate, then types into the
// fields and submits by button or Enter. The outcome is read in three places: the controller's
// sending state, the recorded snackbars and the list of accepted posts. The page's tag links these
// steps, since view and controller are looked up by it on each use.
class AskMeWindow : public AccountWindowTest {
 protected:
  // The assertions here end only this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
  // stop as well.
  void openAskMe() {
    askTag = openPage(AskMeController::kPage, {}, Layout::Desk, QRectF(0, 0, 382, 499));
    ASSERT_FALSE(askTag.isEmpty());
    ASSERT_NE(askView(), nullptr);
    typePin(askView()->gate()->pinField(), pin());
    ASSERT_TRUE(waitUntil([&] { return askView()->gate()->state() == PinGateState::Open; }));
  }
  AskMeController* ask() const { return dynamic_cast<AskMeController*>(findWindowController(askTag)); }
  AskMeMain* askView() const { return qobject_cast<AskMeMain*>(terminal->pageView(askTag)); }
  void write(const QString& subject, const QString& note) {
    typeInto(askView()->subjectField()->lineEdit(), subject);
    QPlainTextEdit* edit = askView()->noteField()->edit();
    edit->setFocus();
    // With everything selected, the first character typed replaces the old note. An empty note
    // sends no key and so leaves the old text in place.
    edit->selectAll();
    for (QChar ch : note) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
      // The event is delivered straight to the editor and handled before sendEvent returns, so the
      // characters arrive in order. They carry key code 0, which is why tests of Enter use tap
      // instead.
      QApplication::sendEvent(edit, &press);
    }
  }
  const std::vector<QJsonObject>& posted() { return terminal->exchange().httpService().askMeMessages(); }

  QString askTag;
};

TEST_F(AskMeWindow, AQuestionGoesOutForTheAccountChosenAndEmptiesTheForm) {
  ASSERT_TRUE(showActive(terminal->deskWindow()));
  // Taken before the page opens, so that closing it can be checked to leave the session's keys as
  // they were.
  const auto before = heldKeys();
  ASSERT_NO_FATAL_FAILURE(openAskMe());
  // The PIN given, the subject takes the keys.
  EXPECT_TRUE(waitUntil([&] { return ask()->fSubject.hasFocus(); }));
  // An account other than the preselected one is picked, so the body proves that the choice is
  // what gets sent.
  ASSERT_NO_FATAL_FAILURE(pickAccount(askView(), kMargin));
  write("Dividend BBCA", "When is the cum date?");
  click(askView()->submitButton());
  EXPECT_TRUE(ask()->isSending());
  // The checks that follow do not wait: sending must have ended, and the fields must be empty, by
  // the time this snackbar is found.
  ASSERT_TRUE(waitUntil([&] { return snackbar(AskMeController::kSentTitle).has_value(); }));
  EXPECT_EQ(snackbar(AskMeController::kSentTitle)->message, "Thank you for asking me ");
  EXPECT_EQ(snackbar(AskMeController::kSentTitle)->type, SnackbarType::SUCCESS);
  EXPECT_FALSE(ask()->isSending());
  ASSERT_EQ(posted().size(), 1u);
  const QJsonObject& body = posted().front();
  EXPECT_EQ(body.value("LoginId").toString(), "ANDI");
  EXPECT_EQ(body.value("AccountId").toString(), kMargin);
  EXPECT_EQ(body.value("AccountName").toString(), "Andi Wijaya (Margin)");
  EXPECT_EQ(body.value("Subject").toString(), "Dividend BBCA");
  EXPECT_EQ(body.value("Note").toString(), "When is the cum date?");
  EXPECT_EQ(askView()->subjectField()->lineEdit()->text(), "");
  EXPECT_EQ(askView()->noteField()->edit()->toPlainText(), "");
  EXPECT_EQ(askView()->noteField()->counterText(), "0/500");
  closePage(askTag);
  EXPECT_TRUE(holdsReturnTo(before));
}

TEST_F(AskMeWindow, AServerErrorIsShownAndTheFormKeepsItsText) {
  ASSERT_NO_FATAL_FAILURE(openAskMe());
  // The error answers one request only, so the second submit below succeeds. Its message is
  // appended to the status text in the snackbar.
  terminal->exchange().httpService().answerWith("online/ask-me", 500, R"({"message":"Mail relay down"})");
  write("Margin call", "Please call me back.");
  click(askView()->submitButton());
  ASSERT_TRUE(waitUntil([&] { return snackbar(AskMeController::kFailedTitle).has_value(); }));
  EXPECT_EQ(snackbar(AskMeController::kFailedTitle)->message, "Error 500 : Internal server error - Mail relay down");
  EXPECT_EQ(snackbar(AskMeController::kFailedTitle)->type, SnackbarType::FAILED);
  EXPECT_FALSE(ask()->isSending());
  // A failed post is not added to the list, so the size of 1 awaited below counts the retry alone.
  EXPECT_TRUE(posted().empty());
  EXPECT_EQ(askView()->subjectField()->lineEdit()->text(), "Margin call");
  EXPECT_EQ(askView()->noteField()->edit()->toPlainText(), "Please call me back.");
  // The user tries again; this time it goes through.
  click(askView()->submitButton());
  ASSERT_TRUE(waitUntil([&] { return posted().size() == 1; }));
  // No account was picked in this test, so the question goes out for the one selected at the
  // start.
  EXPECT_EQ(posted().front().value("AccountId").toString(), kAccount);
}

TEST_F(AskMeWindow, ADoubleSubmitPostsOnce) {
  ASSERT_NO_FATAL_FAILURE(openAskMe());
  write("Statement", "Please send my March statement.");
  // The submits follow each other with no wait between them, so the later ones arrive while the
  // first is still being sent.
  click(askView()->submitButton());
  click(askView()->submitButton());
  // Enter in the note submits too, and is ignored as well.
  tap(Qt::Key_Return, Qt::NoModifier, askView()->noteField()->edit());
  // postsSent counts on the client's side; posted() below confirms the same number at the
  // exchange, after a pause in which a second post could still arrive.
  EXPECT_EQ(ask()->postsSent(), 1);
  ASSERT_TRUE(waitUntil([&] { return !ask()->isSending(); }));
  spin(200);
  EXPECT_EQ(posted().size(), 1u);
  int sent = 0;
  // Each comparison adds 0 or 1, giving the number of success snackbars.
  for (const auto& r : NotificationPopup::recorded()) sent += r.title == AskMeController::kSentTitle;
  EXPECT_EQ(sent, 1);
}

TEST_F(AskMeWindow, EnterInTheNoteSendsTheQuestionAndShiftEnterStartsALine) {
  ASSERT_TRUE(showActive(terminal->deskWindow()));
  ASSERT_NO_FATAL_FAILURE(openAskMe());
  write("Rights issue", "How do I exercise");
  QPlainTextEdit* edit = askView()->noteField()->edit();
  tap(Qt::Key_Return, Qt::ShiftModifier, edit);
  // Typed key by key here because write would select the first line and replace it.
  for (QChar ch : QStringLiteral("my rights?")) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(edit, &press);
  }
  EXPECT_EQ(ask()->noteTextCtrl.text(), "How do I exercise\nmy rights?");
  EXPECT_TRUE(posted().empty());
  tap(Qt::Key_Return, Qt::NoModifier, edit);
  ASSERT_TRUE(waitUntil([&] { return posted().size() == 1; }));
  EXPECT_EQ(posted().front().value("Subject").toString(), "Rights issue");
  EXPECT_EQ(posted().front().value("Note").toString(), "How do I exercise\nmy rights?");
  // The exchange records the post before the client has handled the reply, so the emptied note
  // needs a wait of its own.
  ASSERT_TRUE(waitUntil([&] { return askView()->noteField()->edit()->toPlainText().isEmpty(); }));
}

TEST_F(AskMeWindow, TheFieldsKeepToTheirLimitsAndClearEmptiesTheNoteOnly) {
  ASSERT_NO_FATAL_FAILURE(openAskMe());
  // Both texts are one character over the limit: 51 becomes 50 and 501 becomes 500, the excess
  // being dropped while the rest stays.
  write(QString(51, 'S'), QString(501, 'n'));
  EXPECT_EQ(ask()->subjectTextCtrl.text().size(), 50);
  EXPECT_EQ(ask()->noteTextCtrl.text().size(), 500);
  EXPECT_EQ(askView()->noteField()->counterText(), "500/500");
  click(askView()->clearButton());
  EXPECT_EQ(ask()->noteTextCtrl.text(), "");
  EXPECT_EQ(askView()->noteField()->edit()->toPlainText(), "");
  // The subject still has its 50 characters, which shows that the button cleared only the note.
  EXPECT_EQ(ask()->subjectTextCtrl.text().size(), 50);
  // Enter in the subject moves on to the note.
  askView()->subjectField()->lineEdit()->setFocus();
  tap(Qt::Key_Return, Qt::NoModifier, askView()->subjectField()->lineEdit());
  EXPECT_TRUE(waitUntil([&] { return ask()->fNote.hasFocus(); }));
}

}  // namespace
}  // namespace tiller::test
