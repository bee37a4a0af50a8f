/*
 * Sends notices through the static NotificationPopup calls and examines the cards and dialogs they
 * produce. The calls go to an installed sink, here a SnackbarHost, which places SnackbarCards and
 * NotificationDialogs over its host window; without a sink they are only recorded. Sink, theme,
 * layout flag and the reported window blending are shared by the whole process, so the fixture
 * sets what it needs and puts it back. Cards and dialogs fade, move and are deleted through the
 * event loop, so tests wait for a state and follow the widgets with QPointer.
 */
#include "core/base/global_variables.h"
#include "core/bridge/notification.h"
#include "support/qt_wait.h"
#include "ui/controls/app_buttons.h"
#include "ui/dialogs/barrier_dialog.h"
#include "ui/notify/notification_dialog.h"
#include "ui/notify/snackbar.h"
#include "ui/ui_events.h"
#include "ui/window/translucent_windows.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QWheelEvent>
#include <QTimer>

using namespace tiller;

namespace {

class SnackbarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AppTheme::install(true);
    GlobalVariables::isDesktopLayout.set(true);
    window.resize(1000, 700);
    // The window must be showing before any notice is sent: a host with no visible window to use
    // shows nothing, as the last test checks.
    window.show();
    host.setHostWindow(&window);
    host.install();
  }
  void TearDown() override {
    // Lifts the override set by the barrier test. TearDown runs even when an ASSERT ended that
    // test early, so the setting cannot leak into the next one.
    translucent_windows::setReported(std::nullopt);
    host.uninstall();
    GlobalVariables::isDesktopLayout.set(true);
    AppTheme::uninstall();
  }
  // Lets the appearing and restacking animations finish.
  // Until every card has faded in and slid to where it rests: a loaded machine
  // (the sanitizer build) can hold the animations up past their nominal time.
  void settle() {
    test::spin(SnackbarHost::kAnimationMs);
    // A graphics effect on the card means it is still fading in. The widget is larger than the
    // visible card by kShadow on each side, so that much is added before comparing with the
    // resting place. The result of the wait is not checked: if the limit passes, the test's own
    // expectations report it.
    test::waitUntil([&] {
      for (SnackbarCard* c : host.snackbars())
        if (c->graphicsEffect() ||
            c->pos() + QPoint(SnackbarCard::kShadow, SnackbarCard::kShadow) != host.restingRect(c).topLeft())
          return false;
      return true;
    }, 10000);
  }

  // Declared before the host, so it is destroyed after it.
  QWidget window;
  SnackbarHost host;
};

}  // namespace

TEST_F(SnackbarTest, DefaultDurationIsSixSecondsAndAGivenOneIsKept) {
  NotificationPopup::snackbarFailed("Order rejected", "Failed");
  NotificationPopup::snackbarSuccess("Saved", "Done", 3000);
  NotificationPopup::snackbarWarning("Check", "Warning");
  auto cards = host.snackbars();
  ASSERT_EQ(cards.size(), 3);
  EXPECT_EQ(cards[0]->timeoutTimer()->interval(), 6000);
  EXPECT_TRUE(cards[0]->timeoutTimer()->isActive());
  EXPECT_EQ(cards[1]->timeoutTimer()->interval(), 3000);
  EXPECT_EQ(cards[2]->timeoutTimer()->interval(), 6000);
  // The kind colours themselves are fully opaque; the see-through look is added when a card is
  // painted.
  EXPECT_EQ(SnackbarCard::kindColor(cards[0]->request().type).rgba(), 0xFFD24241u);
  EXPECT_EQ(SnackbarCard::kindColor(cards[1]->request().type).rgba(), 0xFF09895Bu);
  EXPECT_EQ(SnackbarCard::kindColor(cards[2]->request().type).rgba(), 0xFFA16A29u);
  EXPECT_EQ(SnackbarCard::kindColor(SnackbarType::INFO).rgba(), 0xFF417BD2u);
  // With a sink installed the message goes to the screen and not into the record. Entries left by
  // earlier tests may still be there, so an empty record is not required.
  EXPECT_TRUE(NotificationPopup::recorded().empty() || NotificationPopup::recorded().back().message != "Saved");
}

TEST_F(SnackbarTest, ACardLeavesWhenItsTimeIsUp) {
  NotificationPopup::snackbarInfo("Market opens soon", "Info", 150);
  // value(0) gives null on an empty list instead of failing inside the list, so the ASSERT can
  // report it.
  QPointer<SnackbarCard> card = host.snackbars().value(0);
  ASSERT_TRUE(card);
  // 60 is well inside the card's 150, so it must still be there.
  test::spin(60);
  EXPECT_EQ(host.snackbars().size(), 1);
  // Two waits, because leaving the host's list and the deletion of the widget are separate steps.
  ASSERT_TRUE(test::waitUntil([&] { return host.snackbars().isEmpty(); }));
  ASSERT_TRUE(test::waitUntil([&] { return card.isNull(); }));
}

TEST_F(SnackbarTest, OnTheDeskCardsStackBottomRightEightApart) {
  for (int i = 0; i < 3; ++i) NotificationPopup::snackbarInfo(QString("message %1").arg(i), "Info");
  settle();
  const auto cards = host.snackbars();
  ASSERT_EQ(cards.size(), 3);
  QRect prev;
  // Walks from the bottom card up, so prev is the card just below the current one.
  for (int i = 2; i >= 0; --i) {  // newest at the bottom
    const QRect r = host.restingRect(cards[i]);
    EXPECT_TRUE(cards[i]->isVisible());
    EXPECT_EQ(cards[i]->graphicsEffect(), nullptr) << "card " << i << " still fading in";
    // QRect::right() and bottom() name the last pixel inside the rectangle, hence the extra 1. For
    // the gap below in the same way: a bottom of 591 and a next top of 600 leave 8 empty pixels.
    EXPECT_EQ(r.right(), window.width() - SnackbarHost::kMargin - 1);
    EXPECT_EQ(cards[i]->pos() + QPoint(SnackbarCard::kShadow, SnackbarCard::kShadow), r.topLeft());
    if (i == 2)
      EXPECT_EQ(r.bottom(), window.height() - SnackbarHost::kMargin - 1);
    else
      EXPECT_EQ(prev.top() - r.bottom() - 1, SnackbarHost::kGap);
    prev = r;
  }
  // One leaving closes the gap.
  cards[2]->timeoutTimer()->start(1);
  ASSERT_TRUE(test::waitUntil([&] { return host.snackbars().size() == 2; }));
  settle();
  // cards is a copy taken earlier and still holds the pointer to the card that left, so only
  // cards[1], now the newest, is used.
  EXPECT_EQ(host.restingRect(cards[1]).bottom(), window.height() - SnackbarHost::kMargin - 1);
}

TEST_F(SnackbarTest, OffTheDeskTheLastCardReplacesTheOthersAtTheTop) {
  GlobalVariables::isDesktopLayout.set(false);
  for (int i = 0; i < 3; ++i) NotificationPopup::snackbarFailed(QString("message %1").arg(i), "Failed");
  const auto cards = host.snackbars();
  // No waiting: the older cards must be out of the list as soon as the next one is shown.
  ASSERT_EQ(cards.size(), 1);
  EXPECT_EQ(cards[0]->request().message, "message 2");
  const QRect r = host.restingRect(cards[0]);
  EXPECT_EQ(r.top(), SnackbarHost::kMargin);
  // One pixel of tolerance, since an even and an odd width cannot share an exact centre.
  EXPECT_NEAR(r.center().x(), window.width() / 2, 1);
  // An explicit placement moves the card; the stacking still follows the flag.
  NotificationPopup::appSnackbar("Downloading", "Update", SnackbarType::INFO, SnackbarPosition::BottomRight);
  // Still a single card although it sits bottom right: the layout flag is off, so it replaced the
  // one before.
  ASSERT_EQ(host.snackbars().size(), 1);
  EXPECT_EQ(host.restingRect(host.snackbars()[0]).right(), window.width() - SnackbarHost::kMargin - 1);
}

TEST_F(SnackbarTest, DoubleClickOnAnyCardRemovesThemAll) {
  for (int i = 0; i < 3; ++i) NotificationPopup::snackbarSuccess("ok", "Done");
  settle();
  auto* middle = host.snackbars()[1];
  // The middle card is neither first nor last, which shows that the whole stack goes whichever
  // card is hit.
  test::doubleClick(middle, QPoint(middle->width() / 2, middle->height() / 2));
  EXPECT_TRUE(host.snackbars().isEmpty());
}

// Beside a card, in the room its shadow takes, a control under it stays
// within reach: a double-click there is the control's (the total of an order
// ladder at the window's foot, say), while one on the card closes them all.
TEST_F(SnackbarTest, AControlBesideACardUnderItsShadowStillTakesTheClicks) {
  int taps = 0, doubleTaps = 0;
  // Only counts what reaches it. The handlers do not call the base class, so the events stay
  // accepted and go no further up to the window.
  struct Target : QWidget {
    int* taps;
    int* doubleTaps;
    Target(QWidget* parent, int* t, int* d) : QWidget(parent), taps(t), doubleTaps(d) {}
    void mousePressEvent(QMouseEvent*) override { ++*taps; }
    void mouseDoubleClickEvent(QMouseEvent*) override { ++*doubleTaps; }
  };
  auto* target = new Target(&window, &taps, &doubleTaps);
  NotificationPopup::snackbarSuccess("Your order was successful", "SUCCESS ORDER");
  settle();
  ASSERT_EQ(host.snackbars().size(), 1);
  SnackbarCard* card = host.snackbars()[0];
  const QRect rest = host.restingRect(card);
  // Left of the card and above it, within the room of its shadow.
  for (const QRect& at : {QRect(rest.left() - 10, rest.top() + 10, 8, 20), QRect(rest.left() + 40, rest.top() - 10, 30, 8)}) {
    target->setGeometry(at);
    target->show();
    // Below the card in the stacking order, so a click arrives here only if the card lets it
    // through.
    target->lower();
    // The spot must lie inside the card's widget; otherwise the target would get its clicks
    // without the card being involved.
    ASSERT_TRUE(card->geometry().contains(at.center()));
    // Cleared for each spot, and the single click is checked before the double-click, whose own
    // press may count as a tap too.
    taps = doubleTaps = 0;
    test::click(target, target->rect().center());
    EXPECT_EQ(taps, 1) << at.x() << "," << at.y();
    test::doubleClick(target, target->rect().center());
    EXPECT_EQ(doubleTaps, 1) << at.x() << "," << at.y();
    EXPECT_EQ(host.snackbars().size(), 1);
  }
  // On the card itself: it takes the double-click.
  test::doubleClick(&window, window.mapFromGlobal(card->mapToGlobal(card->rect().center())));
  EXPECT_TRUE(host.snackbars().isEmpty());
}

TEST_F(SnackbarTest, CardWidthFollowsTheScreenWithinBounds) {
  // The figures agree with 80 % of the width held between 260 and 340: 300 gives 240, raised to
  // 260; 400 gives 320; 2000 gives 1600, cut to 340. With no known width the lower bound is used.
  EXPECT_EQ(SnackbarCard::widthFor(300), 260);
  EXPECT_EQ(SnackbarCard::widthFor(400), 320);
  EXPECT_EQ(SnackbarCard::widthFor(2000), 340);
  EXPECT_EQ(SnackbarCard::widthFor(std::nullopt), 260);
  window.resize(300, 500);
  NotificationPopup::snackbarInfo("narrow", "Info");
  // back() is the newest card, the one made after the resize.
  EXPECT_EQ(host.snackbars().back()->cardWidth(), 260);
  window.resize(2000, 900);
  NotificationPopup::snackbarInfo("wide", "Info");
  EXPECT_EQ(host.snackbars().back()->cardWidth(), 340);
}

TEST_F(SnackbarTest, IconAndMessageLayout) {
  NotificationPopup::snackbarInfo("m", "t", 6000, /*useIcon*/ false);
  NotificationPopup::snackbarInfo("m", "t");
  const auto cards = host.snackbars();
  ASSERT_EQ(cards.size(), 2);
  EXPECT_FALSE(cards[0]->hasIcon());
  EXPECT_TRUE(cards[1]->hasIcon());
  // The two cards differ only in the icon, so subtracting cancels the left padding they share and
  // leaves 52 + 12 = 64.
  EXPECT_EQ(cards[1]->textLeft() - cards[0]->textLeft(), 2 * 26 + 12);  // the icon and its gap
  NotificationPopup::snackbarFailed(QString("word ").repeated(200), "Long");
  EXPECT_EQ(host.snackbars().back()->messageLines().size(), 3);
  EXPECT_TRUE(host.snackbars().back()->messageLines().back().endsWith(QChar(0x2026)));
}

// A message is cut after three lines; an information mark's note is shown
// whole, the card as tall as its lines, and still the card's width.
TEST_F(SnackbarTest, ANoteShowsWholeWhereAMessageIsCutAfterThreeLines) {
  // Trimmed because the text ends in a space, which the joined lines below would not give back.
  const QString note = QString("Expiry can only choose up to 30 days ahead. ").repeated(4).trimmed();
  NotificationPopup::snackbarInfo(note, "Expiry");
  NotificationPopup::snackbarNote(note, "Expiry");
  const auto cards = host.snackbars();
  ASSERT_EQ(cards.size(), 2);
  EXPECT_EQ(cards[0]->messageLines().size(), SnackbarCard::kMaxMessageLines);
  EXPECT_TRUE(cards[0]->messageLines().back().endsWith(QChar(0x2026)));
  const QStringList whole = cards[1]->messageLines();
  EXPECT_GT(whole.size(), SnackbarCard::kMaxMessageLines);
  // Lines break at spaces, so joining them with one space must restore the text exactly; a lost or
  // cut word would show here.
  EXPECT_EQ(whole.join(' '), note);
  EXPECT_GT(cards[1]->cardHeight(), cards[0]->cardHeight());
  EXPECT_EQ(cards[1]->cardWidth(), cards[0]->cardWidth());
  EXPECT_EQ(cards[1]->maxScrollOffset(), 0);
}

TEST_F(SnackbarTest, CardsAreEightyToNinetyPercentOpaque) {
  for (SnackbarType kind : {SnackbarType::SUCCESS, SnackbarType::FAILED, SnackbarType::WARNING, SnackbarType::INFO}) {
    // Built directly, without a host, so no appearing animation changes the opacity being
    // measured.
    SnackbarCard card({kind, "m", "t", 6000, false}, 300);
    QImage img(card.size(), QImage::Format_ARGB32);
    // Starting from nothing, the alpha read back is the card's own and not mixed with a
    // background.
    img.fill(Qt::transparent);
    card.render(&img);
    const QColor base = SnackbarCard::kindColor(kind);
    // The card proper begins this far into the image, after the room for its shadow, so the sample
    // points are shifted by it.
    const int k = SnackbarCard::kShadow;
    int lowest = 255, highest = 0;
    // Inside the card, away from its rounded corners and its text.
    for (int y = k + 3; y < k + card.cardHeight() - 3; ++y)
      for (int x : {k + 3, k + card.cardWidth() / 2, k + card.cardWidth() - 4}) {
        const QColor c = img.pixelColor(x, y);
        // A pixel whose red is more than 8 from the kind's colour belongs to the text, which has
        // an opacity of its own.
        if (std::abs(c.red() - base.red()) > 8) continue;  // a glyph
        lowest = std::min(lowest, c.alpha());
        highest = std::max(highest, c.alpha());
      }
    // 80 % of 255 is 204 and 90 % is 229.5; the bounds 203 and 230 leave room for rounding.
    EXPECT_GE(lowest, 203) << int(kind);  // 80 %
    EXPECT_LE(highest, 230) << int(kind);  // 90 %
  }
}

TEST_F(SnackbarTest, ATitleTooLongForItsCardScrollsInsteadOfBeingCut) {
  const QString title = "Order BBCA 1,000 lot at 9,250 on the regular board has been matched in full";
  NotificationPopup::snackbarSuccess("Matched", title);
  SnackbarCard* card = host.snackbars().value(0);
  ASSERT_NE(card, nullptr);
  // Measured in the font expected for the title, size 14 and weight 600, to work out how far it
  // runs past the card.
  const int titleWidth = QFontMetrics(TextStyle{std::nullopt, 14, 600}.font()).horizontalAdvance(title);
  // Confirms that this title really is too wide; otherwise the scrolling checks below would prove
  // nothing.
  EXPECT_GT(card->textLeft() + titleWidth, card->cardWidth());
  EXPECT_GE(card->maxScrollOffset(), card->textLeft() + titleWidth - card->cardWidth());
  EXPECT_EQ(card->scrollOffset(), 0);
  // A horizontal wheel step with a pixel delta of -60 and an angle delta of -120; a negative delta
  // moves the view on towards the end of the title.
  QWheelEvent wheel(QPointF(30, 30), card->mapToGlobal(QPointF(30, 30)), QPoint(-60, 0), QPoint(-120, 0),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(card, &wheel);
  // The offset follows the pixel delta, so 60 is expected, or the maximum if the overflow is
  // smaller than that.
  EXPECT_EQ(card->scrollOffset(), std::min(60, card->maxScrollOffset()));
  // Far beyond the end on purpose: the offset has to be held at its maximum.
  card->setScrollOffset(100000);
  EXPECT_EQ(card->scrollOffset(), card->maxScrollOffset());
  // A short title needs no scrolling.
  NotificationPopup::snackbarSuccess("Saved", "Done");
  EXPECT_EQ(host.snackbars().back()->maxScrollOffset(), 0);
}

// A card over a window that a dialog's barrier covers stands on the barrier,
// blended or not: at its place on the screen the pointer finds the card,
// and a double-click there closes the cards and leaves the dialog open. A
// card still showing when the dialog closes goes back over the window.
TEST_F(SnackbarTest, ACardShowsAboveTheBarrierOfADialogOverItsWindowAndTakesItsClicks) {
  // Asks for the widget at that point of the screen rather than looking at parents, so anything
  // lying over the card is found instead. The card's pointer area counts as the card, since it may
  // be the widget that takes the mouse.
  const auto onTop = [](SnackbarCard* card) {
    QWidget* under = QApplication::widgetAt(card->mapToGlobal(card->rect().center()));
    return under && (under == card || under == card->pointerArea());
  };
  // A double-click where the card shows, given to the window on top there.
  const auto doubleClickOnScreen = [](SnackbarCard* card) {
    const QPoint at = card->mapToGlobal(card->rect().center());
    // The click goes to whichever window is on top at that point, as a real one would; a barrier
    // lying above the card would receive it and close.
    QWidget* top = QApplication::topLevelAt(at);
    ASSERT_NE(top, nullptr);
    test::doubleClick(top, top->mapFromGlobal(at));
  };
  for (const bool blended : {true, false}) {
    SCOPED_TRACE(blended ? "blended" : "not blended");
    // Both cases are forced here, so the test does not depend on what the machine running it
    // supports.
    translucent_windows::setReported(blended);
    NotificationPopup::snackbarFailed("You don't agree with terms and conditions", "Can't Login");
    QPointer<SnackbarCard> before = host.snackbars().value(0);
    ASSERT_TRUE(before);
    QPointer<BarrierDialog> open = new BarrierDialog(&window);
    // Makes closing the dialog delete it, which is what the wait for open to become null relies
    // on.
    open->setAttribute(Qt::WA_DeleteOnClose);
    open->show();
    // The barrier must cover the whole window before stacking is judged, or the card might lie
    // beside it.
    ASSERT_TRUE(test::waitUntil([&] { return open->isVisible() && open->geometry() == window.geometry(); }));
    NotificationPopup::snackbarInfo("Market opens soon", "Info");
    settle();
    ASSERT_EQ(host.snackbars().size(), 2);
    QPointer<SnackbarCard> during = host.snackbars().value(1);
    EXPECT_TRUE(onTop(before)) << "the card shown before the dialog is under its barrier";
    EXPECT_TRUE(onTop(during)) << "the card shown with the dialog open is under its barrier";

    doubleClickOnScreen(during);
    EXPECT_TRUE(test::waitUntil([&] { return host.snackbars().isEmpty(); }));
    // A click on the barrier would have closed the dialog, so an open dialog shows that the card
    // took it.
    ASSERT_TRUE(open && open->isVisible()) << "the double-click went to the barrier";

    NotificationPopup::snackbarSuccess("Saved", "Done");
    settle();
    QPointer<SnackbarCard> after = host.snackbars().value(0);
    ASSERT_TRUE(after);
    EXPECT_TRUE(onTop(after));
    open->done(QDialog::Rejected);
    ASSERT_TRUE(test::waitUntil([&] { return open.isNull(); }));
    // A card placed on the dialog would be deleted with it as a child, so it has to be moved back
    // to the window before the dialog goes.
    ASSERT_TRUE(after) << "the card went with the dialog";
    EXPECT_EQ(after->window(), &window);
    EXPECT_TRUE(after->isVisible());
    EXPECT_TRUE(onTop(after));
    // Leaves no card for the second round, which expects its first card at index 0.
    host.closeSnackbars();
    ASSERT_TRUE(test::waitUntil([&] { return after.isNull(); }));
  }
}

TEST_F(SnackbarTest, NoticesLieOnADimmedBarrierThatClosesThemOnAClick) {
  NotificationPopup::showWarning("Please insert correct exercise balance", "Your cash is not enough");
  QPointer<NotificationDialog> warning = host.warningDialog();
  ASSERT_TRUE(warning);
  EXPECT_EQ(warning->geometry(), window.geometry());  // the barrier covers the window
  const QRect box = warning->box()->geometry();
  // The box's geometry is relative to the dialog, so it is compared with the dialog's size moved
  // to the origin.
  EXPECT_TRUE(QRect(QPoint(0, 0), warning->size()).contains(box));
  QImage img(warning->size(), QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  warning->render(&img);
  // (5, 5) is a corner outside the box, so only the barrier is painted there.
  EXPECT_EQ(img.pixelColor(5, 5).alpha(), NotificationDialog::barrierColor().alpha());
  // rgb() reports full alpha whatever the colour has, so the mask keeps just the colour part: the
  // barrier is black.
  EXPECT_EQ(img.pixelColor(5, 5).rgb() & 0xFFFFFF, 0u);
  test::click(warning, box.center());  // inside the box: stays
  EXPECT_TRUE(warning->isVisible());
  test::click(warning, QPoint(5, 5));
  ASSERT_TRUE(test::waitUntil([&] { return warning.isNull(); }));

  NotificationPopup::showLoading();
  QPointer<NotificationDialog> loading = host.loadingDialog();
  ASSERT_TRUE(loading);
  test::click(loading, QPoint(5, loading->height() - 5));
  ASSERT_TRUE(test::waitUntil([&] { return loading.isNull(); }));
  // The dialog is already gone, but the code that opened it will still make this call, so it must
  // do no harm.
  NotificationPopup::closeLoading();  // its caller closing it later does nothing more
}

TEST_F(SnackbarTest, WarningDialogDefaultsAndOkCloses) {
  // With nothing given, the title falls back to "Loading" and no subtitle label is created at all,
  // hence the null check below.
  NotificationPopup::showWarning({});
  QPointer<NotificationDialog> dlg = host.warningDialog();
  ASSERT_TRUE(dlg);
  ASSERT_NE(dlg->titleLabel(), nullptr);
  EXPECT_EQ(dlg->titleLabel()->text(), "Loading");
  EXPECT_EQ(dlg->subtitleLabel(), nullptr);
  ASSERT_NE(dlg->okButton(), nullptr);
  EXPECT_TRUE(dlg->isModal());
  EXPECT_GE(dlg->box()->width(), 100);
  EXPECT_LE(dlg->box()->width(), 500);
  EXPECT_GE(dlg->box()->height(), 150);
  test::click(dlg->okButton());
  ASSERT_TRUE(test::waitUntil([&] { return dlg.isNull(); }));

  NotificationPopup::showWarning("Please insert correct exercise balance", "Your cash is not enough");
  ASSERT_TRUE(host.warningDialog());
  EXPECT_EQ(host.warningDialog()->subtitleLabel()->text(), "Please insert correct exercise balance");
  // Closed so that no modal dialog is left over the window when the fixture is taken down.
  host.warningDialog()->close();
}

TEST_F(SnackbarTest, ProcessingDialogHasNoButtonAndEscapeLeavesIt) {
  NotificationPopup::showLoading();
  QPointer<NotificationDialog> dlg = host.loadingDialog();
  ASSERT_TRUE(dlg);
  EXPECT_EQ(dlg->okButton(), nullptr);
  EXPECT_EQ(dlg->titleLabel(), nullptr);
  // The text sits in the subtitle; this dialog has neither a title label nor a button.
  EXPECT_EQ(dlg->subtitleLabel()->text(), "Processing Request");
  // QDialog turns the Escape key into reject(), so calling it has the same effect. The dialog
  // stays until closeLoading(), as the request is still running.
  dlg->reject();  // Escape
  EXPECT_TRUE(dlg->isVisible());
  NotificationPopup::closeLoading();
  ASSERT_TRUE(test::waitUntil([&] { return dlg.isNull(); }));
}

// Runs without the fixture: no window is set up and the host below is never installed as the sink.
TEST(SnackbarSink, WithoutAScreenNothingIsShownAndWithoutASinkItIsRecorded) {
  NotificationPopup::installSink(nullptr);
  // The record is shared with other tests, so it is emptied before the count is checked.
  NotificationPopup::clearRecorded();
  NotificationPopup::snackbarWarning("Check", "Warning");
  ASSERT_EQ(NotificationPopup::recorded().size(), 1u);
  EXPECT_EQ(NotificationPopup::recorded()[0].type, SnackbarType::WARNING);
  EXPECT_EQ(NotificationPopup::recorded()[0].durationMs, 6000);
  NotificationPopup::clearRecorded();

  // Called directly, with no host window set, to see what show() does when it has nowhere to put a
  // card.
  SnackbarHost host;
  bool anyVisible = false;
  for (QWidget* w : QApplication::topLevelWidgets()) anyVisible |= w->isVisible();
  // A window left showing could serve as a place for the card, and the null result below could
  // then not be expected, so the check is skipped rather than failed.
  if (anyVisible) GTEST_SKIP() << "a window of another test is still open";
  EXPECT_EQ(host.show({SnackbarType::INFO, "m", "t"}), nullptr);
}
