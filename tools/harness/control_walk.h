#pragma once
// Clicks every control of a part of the terminal twice and then
// double-clicks it, as a user tries everything once and then again, and
// double-clicks a button by habit: each click at the control's point of its
// window, where Qt finds the widget under it; Escape after each click and
// double-click. What a click opens (a popup menu, a dialog, a drop-down box,
// or new controls in the part itself) is walked one level further: the
// control is clicked again to open it and each new control clicked in turn,
// also twice and double.
//
//   ControlWalk walk(root, ready, unattended);
//   walk.run(&why);     // false when the part could not be brought back
//
// A double-click on a control inside what a click opened (an entry of a
// list or menu, a button of a dialog) must open no more than one click on it
// opens: its first click often closes what the control was on, and its
// second press must not reach what lay under it. What opened counts as a
// user sees it: windows (dialogs, popup menus), lists over a window,
// dialogs inside a window, and desk windows or pages. A double-click that
// opens more is tried again after a click that is given time for what it
// opens late; when it still opens more, it is a fault (faults()).
//
// root is looked up before each step (the part may be built again); ready
// brings the part back as the walk expects it before each step (it opens it
// again, closes what an earlier step left open, signs in again after a
// log-out). A crash ends the process; each step is written to stdout before
// it runs, so the last line names the control.

#include "harness/controls.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <map>
#include <set>
#include <vector>

namespace tiller::harness {

class Unattended;

struct ControlWalkOptions {
  // Steps at most (a list that grows with every step must end).
  int maxSteps = 300;
  // The event loop runs this long after each click and each key.
  int settleMs = 10;
  // How deep what a click opens is walked (1: the part's own controls only).
  int depth = 2;
  // Controls left out, with why (e.g. the button that ends the terminal).
  std::function<QString(const Control&)> leaveOut;
  // Controls not part of what is walked (another walk takes them).
  std::function<bool(const QWidget*)> notPart;
  // A name for the log lines.
  QString name;
};

class ControlWalk {
 public:
  ControlWalk(std::function<QWidget*()> root, std::function<bool(QString*)> ready, Unattended& unattended,
              ControlWalkOptions options = {});

  bool run(QString* why = nullptr);

  int stepsDone() const { return steps_; }
  int clicks() const { return clicks_; }
  int doubleClicks() const { return doubleClicks_; }
  // Controls that were not there when their turn came, nor after the steps
  // that followed (gone with what an earlier click did).
  int gone() const { return gone_; }
  // Controls left out, with why.
  const QStringList& leftOut() const { return leftOut_; }
  // Double-clicks that opened more than a click on the same control.
  const QStringList& faults() const { return faults_; }
  const QStringList& log() const { return log_; }

 private:
  // The surfaces a step sees: the part, then what the last click opened.
  struct Scene {
    QWidget* root = nullptr;
    std::vector<QPointer<QWidget>> opened;
  };
  struct Path {
    QStringList ids;  // "<surface>|<key>" per level
    QString label;    // what the controls say, for the log
    int tries = 0;    // looked for and not there (yet: another step may bring it back)
  };
  enum class Outcome { Clicked, Missing, LeftOut };
  using Found = std::vector<std::pair<QString, Control>>;
  // What a user sees open, by kind.
  struct Sighted {
    std::map<QString, int> count;  // by kind
    std::vector<std::pair<QPointer<QWidget>, QString>> items;  // with their kinds
    QStringList names;
    // Nothing of any kind more than in other.
    bool within(const Sighted& other) const;
  };
  // The last click of a path: what it opened and where its control was.
  struct LastClick {
    Outcome outcome = Outcome::Missing;
    Sighted opened;
    bool inOpened = false;  // the control was inside what an earlier click opened
    const Sighted* awaited = nullptr;  // waited for, a while, after the click
  };

  std::vector<QPointer<QWidget>> openSurfaces() const;
  std::vector<QPointer<QWidget>> openedSince(const std::vector<QPointer<QWidget>>& before) const;
  // Everything a user sees open, with its kind.
  std::vector<std::pair<QPointer<QWidget>, QString>> inSight() const;
  Sighted sightedSince(const std::vector<std::pair<QPointer<QWidget>, QString>>& before) const;
  Found controlsIn(const Scene& scene) const;
  // Clicks the controls of the path in turn, each in what the one before
  // opened; what the last click opened goes to newFound. The last one is
  // double-clicked when asked; what it opened goes to last.
  Outcome clickPath(const Path& path, Found* newFound, bool doubleLast = false, LastClick* last = nullptr);
  // A double-click that opened more than a click: tried again, the click
  // given time first. Adds a fault when it still opens more.
  void checkAgain(const Path& path, const Sighted& doubled);
  // Closes the dialogs inside windows among what opened (the walk's tidying
  // closes the others), so that they cover nothing a check clicks again.
  void closeDialogsIn(const Sighted& opened);
  void clickOnce(const Control& c, bool twice = false);
  void settle();
  void escape();

  std::function<QWidget*()> root_;
  std::function<bool(QString*)> ready_;
  Unattended& unattended_;
  ControlWalkOptions o_;
  std::deque<Path> todo_;
  std::set<QString> seen_;
  int steps_ = 0, clicks_ = 0, doubleClicks_ = 0, gone_ = 0;
  QStringList leftOut_, log_, faults_;
  QElapsedTimer clock_;
};

}  // namespace tiller::harness
