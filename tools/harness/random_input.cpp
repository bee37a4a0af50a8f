/*
 * Feeds the terminal a stream of weighted random events and logs each one. A step draws a kind
 * from the table, runs its action, lets the event loop turn, brings back a main window that went
 * away and then writes one line, to which the actions add their part through note(). Plain clicks
 * go to PointerDevice at random points, while menus, the drawer and layout changes go through
 * user_. One generator feeds the draws, so adding, dropping or reordering a draw changes what
 * follows it for the same seed. An action that finds nothing to act on just notes so; only a
 * sign-in that fails twice ends the run early.
 */
#include "harness/random_input.h"

#include "harness/controls.h"
#include "harness/event_wait.h"
#include "harness/live_app.h"
#include "harness/pointer.h"
#include "harness/user_input.h"

#include "exchange/accounts.h"
#include "exchange/order_desk.h"
#include "shell/desk/mdi_controller_wrapper.h"
#include "shell/main/main_controller.h"
#include "shell/menu/menu_group_data.h"
#include "shell/navigation/cus_nav_controller.h"
#include "shell/pages/cus_nav_route.h"

#include <QApplication>
#include <QWidget>

#include <iostream>

namespace tiller::harness {

// The weights add up to 99, so each is roughly a percentage: a click comes 40 times in 99. The row
// order matters as well: counts_ is indexed by it, and moving a row changes what a given seed
// does.
const RandomInput::Kind RandomInput::kKinds[] = {
    {"click", 40, &RandomInput::click},
    {"double-click", 5, &RandomInput::doubleClick},
    {"escape", 8, &RandomInput::escape},
    {"enter", 6, &RandomInput::enter},
    {"tab", 5, &RandomInput::tab},
    {"digits", 6, &RandomInput::digits},
    {"pin", 2, &RandomInput::pin},
    {"code", 3, &RandomInput::stockCode},
    {"arrows", 3, &RandomInput::arrows},
    {"function key", 2, &RandomInput::functionKey},
    {"open page", 10, &RandomInput::openPage},
    {"close page", 6, &RandomInput::closePage},
    {"layout", 2, &RandomInput::switchLayout},
    {"log out", 1, &RandomInput::logOutAndIn},
};

namespace {
// All 64 bits of the seed count.
QRandomGenerator seeded(quint64 seed) {
  // Seed 1 becomes the words 1 and 0, seed 4294967297 (2^32 + 1) the words 1 and 1, so the two
  // differ from the start.
  const quint32 words[] = {quint32(seed), quint32(seed >> 32)};
  return QRandomGenerator(words, 2);
}
}  // namespace

// counts_ takes its size from the table, so a new row in kKinds needs no change here.
RandomInput::RandomInput(LiveApp& app, RandomInputOptions options)
    : app_(app), user_(app), options_(options), random_(seeded(options.seed)), counts_(std::size(kKinds), 0) {}

void RandomInput::note(const QString& what) { current_ += (current_.isEmpty() ? QString() : QStringLiteral("; ")) + what; }

QString RandomInput::tally() const {
  QStringList out;
  for (size_t i = 0; i < std::size(kKinds); ++i) out << QStringLiteral("%1 %2").arg(kKinds[i].name).arg(counts_[i]);
  return out.join(QStringLiteral(", ")) + QStringLiteral("; orders the exchange took: %1").arg(ordersTaken());
}

// Counts what the exchange's lists hold at the moment of the call, over all accounts of the
// signed-in user; nothing is subtracted for orders that were there before the run. An unknown user
// counts as 0.
int RandomInput::ordersTaken() const {
  int n = 0;
  if (const exchange::UserRecord* user = app_.exchange().accounts().find(app_.loginId()))
    for (const auto& account : user->accounts) n += int(app_.exchange().orders().orderList(account.accountId).size());
  return n;
}

bool RandomInput::run(QString* why) {
  if (options_.echo)
    std::cerr << "[ random  ] seed " << options_.seed << ", " << options_.events << " events" << std::endl;
  // lost_ is looked at between events, so the step that lost the terminal still finishes and
  // writes its line.
  for (int i = 0; i < options_.events && !lost_; ++i) step(i);
  if (lost_ && why) *why = lostWhy_;
  return !lost_;
}

void RandomInput::step(int index) {
  int total = 0;
  for (const Kind& k : kKinds) total += k.weight;
  int pick = below(total);
  // Takes the weights off row by row until the rest fits into one. A pick of 47 becomes 7 after
  // click (40), 2 after double-click (5), and 2 is below 8: escape. The pick is always below the
  // total, so the walk stops inside the table.
  size_t kind = 0;
  while (pick >= kKinds[kind].weight) pick -= kKinds[kind++].weight;
  current_.clear();
  ++counts_[kind];
  // Read before the action, which may change it: a log-out is logged at the route where it began.
  const QString route = app_.route();
  unattended_.during([&] { (this->*kKinds[kind].act)(); });
  // What the event left behind runs: replies, timers, deferred deletes.
  waitUntil([] { return false; }, options_.pauseMs);
  // A window the user closed or minimised comes back, as the user starts or restores it.
  if (QWidget* w = app_.window(); w && (!w->isVisible() || w->isMinimized())) {
    // Has to come before the line is put together below, or the log would not show it.
    note(QStringLiteral("the window was closed or minimised: shown again"));
    w->showNormal();
    spin(20);
  }
  // The three texts go in with one arg() call, so a percent sign and digit inside a note is not
  // taken for a placeholder.
  const QString line = QStringLiteral("#%1 %2 at %3: %4").arg(index).arg(QString::fromLatin1(kKinds[kind].name), route, current_);
  log_ << line;
  if (options_.echo) std::cerr << "[ random  ] " << line.toStdString() << std::endl;
}

namespace {
// A window by its name, not by what it shows.
QString windowName(const QWidget* w) {
  const QString cls = QString::fromLatin1(w->metaObject()->className());
  return w->objectName().isEmpty() ? cls : QStringLiteral("%1 \"%2\"").arg(cls, w->objectName());
}
}  // namespace

// With a popup and a modal dialog both open, the popup is picked 70 times in 100 and the dialog 21
// (7 in 10 of the remaining 30). Picking another window while a popup is open still sends the
// click to the popup, at a point that may lie outside it, because PointerDevice gives an open
// popup everything. The result is null when there is no main window to fall back on.
QWidget* RandomInput::someWindow() {
  // An open popup or modal dialog takes the pointer mostly; else the main window mostly.
  if (QWidget* popup = QApplication::activePopupWidget(); popup && below(10) < 7) return popup;
  if (QWidget* modal = QApplication::activeModalWidget(); modal && below(10) < 7) return modal;
  QList<QWidget*> others = windowsOnScreen();
  others.removeAll(app_.window());
  if (others.isEmpty() || below(10) < 8) return app_.window();
  return others.at(below(int(others.size())));
}

void RandomInput::click() { pointAndClick(false); }
void RandomInput::doubleClick() { pointAndClick(true); }

void RandomInput::pointAndClick(bool twice) {
  QWidget* w = someWindow();
  if (!w) return note(QStringLiteral("no window"));
  const QPoint at(below(w->width()), below(w->height()));
  // Looked up for the log alone; which widget gets the click is settled on delivery. It is
  // described before the click, which may delete it.
  QWidget* under = w->childAt(at);
  note(QStringLiteral("%1 (%2, %3) on %4")
           .arg(windowName(w))
           .arg(at.x())
           .arg(at.y())
           .arg(describeWidget(under ? under : w)));
  if (twice)
    PointerDevice::doubleClick(w, at);
  else
    PointerDevice::click(w, at);
}

void RandomInput::escape() { pressKey(Qt::Key_Escape); }
// One in four is the keypad's Enter, the others the main Return key.
void RandomInput::enter() { pressKey(below(4) == 0 ? Qt::Key_Enter : Qt::Key_Return); }

void RandomInput::tab() {
  const bool back = below(4) == 0;
  note(back ? QStringLiteral("back") : QString());
  // Qt reports Shift+Tab as a key of its own, Backtab, with Shift held.
  pressKey(back ? Qt::Key_Backtab : Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
}

void RandomInput::digits() {
  QString typed;
  // The length is drawn once, in the loop's head: one to six digits.
  for (int i = 0, n = 1 + below(6); i < n; ++i) typed += QChar(u'0' + below(10));
  note(typed);
  typeKeys(typed);
}

void RandomInput::pin() {
  // The user's own PIN: a gate that asks for it opens.
  const exchange::UserRecord* user = app_.exchange().accounts().find(app_.loginId());
  if (!user) return note(QStringLiteral("no user"));
  typeKeys(user->pin);
}

void RandomInput::stockCode() {
  static const char* const kCodes[] = {"BBRI", "BBCA", "TLKM", "ASII", "BMRI", "GOTO", "ZZZZ"};
  const QString code = QString::fromLatin1(kCodes[below(int(std::size(kCodes)))]);
  note(code);
  typeKeys(code);
}

void RandomInput::arrows() {
  static const int kKeys[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right, Qt::Key_PageUp, Qt::Key_PageDown};
  for (int i = 0, n = 1 + below(3); i < n; ++i) pressKey(kKeys[below(int(std::size(kKeys)))]);
}

void RandomInput::functionKey() {
  const int f = 1 + below(12);
  note(QStringLiteral("F%1").arg(f));
  // Qt numbers the function keys in sequence, so f = 5 gives Key_F1 + 4, which is F5.
  pressKey(Qt::Key_F1 + f - 1);
}

void RandomInput::openPage() {
  // At the login window the user signs in.
  if (app_.route() != QLatin1String("/main")) return logIn();
  QStringList pages;
  // The log-out entry is left out because it has its own, much rarer kind. Pages without a menu
  // group cannot be reached by clicking, so they are not drawn either.
  for (const CusPage& p : CusNavRoute::routes())
    if (p.name() != MenuGroupData::kLogOut && !user_.menuGroupOf(p.name()).isEmpty()) pages << p.name();
  if (pages.isEmpty()) return note(QStringLiteral("no menu"));
  const QString page = pages.at(below(int(pages.size())));
  note(page);
  QString why;
  const bool done = user_.layout() == Layout::Desk ? user_.clickMenuBar({user_.menuGroupOf(page), page}, &why)
                                                   : user_.pickFromDrawer(page, &why);
  if (!done) note(QStringLiteral("not reached: ") + why);
}

void RandomInput::closePage() {
  if (!user_.main()) return note(QStringLiteral("not signed in"));
  QString why;
  if (user_.layout() == Layout::SinglePage) {
    auto* back = app_.window()->findChild<QWidget*>(QStringLiteral("appBarBack"));
    if (!back || !back->isVisible()) return note(QStringLiteral("no back button"));
    if (!TerminalUser::clickAt(app_.window(), back, back->rect().center(), &why)) note(why);
    return;
  }
  const QStringList tags = user_.deskTags();
  if (tags.isEmpty()) return note(QStringLiteral("no window"));
  const QString tag = tags.at(below(int(tags.size())));
  note(tag);
  QWidget* view = user_.pageView(tag);
  // The close button belongs to the window's frame, not to the page, so the search starts one
  // level above the view.
  QWidget* frame = view ? view->parentWidget() : nullptr;
  QWidget* close = nullptr;
  for (QWidget* w : frame ? frame->findChildren<QWidget*>(QStringLiteral("closeButton")) : QList<QWidget*>())
    if (w->isVisible() && w->window() == app_.window()) close = w;
  if (!close) return note(QStringLiteral("it has no close button"));
  if (!TerminalUser::clickAt(app_.window(), close, close->rect().center(), &why)) note(why);
}

void RandomInput::switchLayout() {
  if (!user_.main()) return note(QStringLiteral("not signed in"));
  const Layout to = user_.layout() == Layout::Desk ? Layout::SinglePage : Layout::Desk;
  note(layoutName(to));
  if (!user_.setLayout(to)) note(QStringLiteral("the layout did not follow"));
}

void RandomInput::logOutAndIn() {
  // Away from the main route this kind signs in, as openPage() does, so 11 of the 99 weights lead
  // back from the login window.
  if (app_.route() != QLatin1String("/main")) return logIn();
  QString why;
  const QString group = user_.menuGroupOf(MenuGroupData::kLogOut);
  const bool done = user_.layout() == Layout::Desk ? user_.clickMenuBar({group, MenuGroupData::kLogOut}, &why)
                                                   : user_.pickFromDrawer(MenuGroupData::kLogOut, &why);
  if (!done) return note(QStringLiteral("not reached: ") + why);
  // The click alone does not prove a log-out; the route does, and it may take a few turns of the
  // event loop to change.
  if (!waitUntil([&] { return app_.route() == QLatin1String("/login"); }, 5000))
    return note(QStringLiteral("still signed in"));
  note(QStringLiteral("signed out"));
  logIn();
}

void RandomInput::logIn() {
  // The login form fills the window it is given.
  if (!waitUntil([&] { return app_.loginWindow() != nullptr; }, 3000)) return note(QStringLiteral("no login window"));
  QString error;
  if (app_.signIn(&error)) return note(QStringLiteral("signed in"));
  note(error);
  // Once more, as a user does after an error: a failure now ends the run.
  spin(500);
  // The first attempt may have got through during the wait, so the route is checked before the
  // form is used again.
  if (app_.route() == QLatin1String("/main") || app_.signIn(&error)) return note(QStringLiteral("signed in"));
  lost_ = true;
  lostWhy_ = QStringLiteral("could not sign in again: ") + error;
}

}  // namespace tiller::harness
