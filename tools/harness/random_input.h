#pragma once
// Random input to the whole terminal, as an impatient user gives it: clicks
// and double-clicks at random points of the windows on screen, Escape,
// Enter, Tab, digits and stock codes typed, pages opened from the menu bar
// or the drawer and closed by their close or back buttons, the window
// narrowed to the single page and widened to the desk, and now and then a
// log-out and a new sign-in. Each event is drawn from a generator seeded
// with the seed, so a seed gives the same stream of input; it is written to
// the log (and, as it happens, to stderr, so a crash leaves it behind).
//
//   RandomInput monkey(app, {.seed = 7, .events = 200});
//   monkey.run();
//
// Only clicks and keys reach the terminal, through the window points where
// Qt finds the widgets, and the windows that would hold the run (the save
// dialog of the log export) are cancelled (Unattended).

#include "harness/terminal_user.h"
#include "harness/unattended.h"

#include <QRandomGenerator>
#include <QStringList>

#include <functional>

class QWidget;

namespace tiller::harness {

class LiveApp;

struct RandomInputOptions {
  quint64 seed = 1;
  int events = 200;
  // The event loop runs this long after each event: replies, timers, deferred deletes.
  int pauseMs = 10;
  // Echo each event to stderr as it happens.
  bool echo = true;
};

class RandomInput {
 public:
  RandomInput(LiveApp& app, RandomInputOptions options);

  // Runs the events. False with why when the terminal stopped taking them
  // (it could not be signed in again); a crash ends the process instead.
  bool run(QString* why = nullptr);
  // One event (the index numbers it in the log).
  void step(int index);

  const QStringList& log() const { return log_; }
  Unattended& unattended() { return unattended_; }
  // The events of each kind done so far, and the orders the exchange took.
  QString tally() const;
  int ordersTaken() const;

 private:
  struct Kind {
    const char* name;
    int weight;
    void (RandomInput::*act)();
  };
  static const Kind kKinds[];

  void note(const QString& what);
  int below(int n) { return n <= 0 ? 0 : int(random_.bounded(n)); }
  QWidget* someWindow();

  void click();
  void doubleClick();
  void pointAndClick(bool twice);
  void escape();
  void enter();
  void tab();
  void digits();
  void pin();
  void stockCode();
  void arrows();
  void functionKey();
  void openPage();
  void closePage();
  void switchLayout();
  void logOutAndIn();
  void logIn();

  LiveApp& app_;
  TerminalUser user_;
  RandomInputOptions options_;
  QRandomGenerator random_;
  Unattended unattended_;
  QStringList log_;
  QString current_;
  std::vector<int> counts_;
  bool lost_ = false;
  QString lostWhy_;
};

}  // namespace tiller::harness
