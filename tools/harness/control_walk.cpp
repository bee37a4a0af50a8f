/*
 * Works through a queue of control paths, each a list of ids leading from the part to one control.
 * Every step rescans the part for new controls, takes the path at the front and replays it click
 * by click, since a control inside a popup exists only after the clicks before it. What the last
 * click brought up is queued as longer paths, and a set of seen ids keeps the queue from repeating
 * itself. The path is then replayed with a click and with a double-click, and the two results are
 * compared by counting what came into sight.
 */
#include "harness/control_walk.h"

#include "harness/event_wait.h"
#include "harness/pointer.h"
#include "harness/unattended.h"
#include "harness/user_input.h"

#include "ui/controls/card_container.h"
#include "ui/selectors/overlay_layer.h"
#include "ui/window/app_widget_controller.h"

#include <QApplication>

#include <algorithm>
#include <iostream>

namespace tiller::harness {

namespace {
// How long clickPath looks for each control of a path before it reports the control as missing.
constexpr int kShowsWithinMs = 300;
// What a click opens after a reply of the exchange shows within this, also on a busy machine.
constexpr int kOpensLateWithinMs = 3000;

// These texts are both the keys by which Sighted counts and the first words of the names in the
// log.
const QString kWindow = QStringLiteral("window");
const QString kList = QStringLiteral("list");
const QString kDialog = QStringLiteral("dialog in a window");
const QString kView = QStringLiteral("desk window or page");

// The search starts at w itself, so the dialog widget counts as being inside.
bool inWindowDialog(const QWidget* w) {
  for (; w; w = w->parentWidget())
    if (w->objectName().startsWith(QLatin1String("widgetDialog-"))) return true;
  return false;
}

// The window of the desk or the page that w is in, by its view ("window:<tag>"), or nullptr.
const QWidget* viewOf(const QWidget* w) {
  for (; w; w = w->parentWidget())
    if (w->objectName().startsWith(QLatin1String("window:"))) return w;
  return nullptr;
}

// What opened, for a log: a dialog in a window by its content and its window.
QString nameOf(const QWidget* w, const QString& kind) {
  if (kind != kDialog) return kind + QLatin1Char(' ') + describeWidget(w);
  // Only object names two levels below the dialog are collected; widgets without a name are left
  // out.
  QStringList contents;
  for (const QWidget* c : w->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    for (const QWidget* inner : c->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
      if (!inner->objectName().isEmpty()) contents << inner->objectName();
  const QWidget* view = viewOf(w);
  return kind + QLatin1Char(' ') + contents.join(QLatin1Char('/')) + QStringLiteral(" in ") +
         (view ? view->objectName() : QStringLiteral("?"));
}
}  // namespace

// Compares kind by kind, and a kind that other lacks counts as zero there. One list is therefore
// not within two windows, while an empty result is within anything.
bool ControlWalk::Sighted::within(const Sighted& other) const {
  for (const auto& [kind, n] : count) {
    const auto it = other.count.find(kind);
    if (n > (it == other.count.end() ? 0 : it->second)) return false;
  }
  return true;
}

ControlWalk::ControlWalk(std::function<QWidget*()> root, std::function<bool(QString*)> ready, Unattended& unattended,
                         ControlWalkOptions options)
    : root_(std::move(root)), ready_(std::move(ready)), unattended_(unattended), o_(std::move(options)) {}

// The order matters: a surface's place in the list of opened ones becomes the number in its
// controls' ids, so a replay must meet the surfaces in the same order.
std::vector<QPointer<QWidget>> ControlWalk::openSurfaces() const {
  std::vector<QPointer<QWidget>> out;
  for (QWidget* w : windowsOnScreen()) {
    out.emplace_back(w);
    for (auto* layer : w->findChildren<OverlayLayer*>())
      if (layer->isVisible()) out.emplace_back(layer);
  }
  return out;
}

// A destroyed widget's QPointer turns null, so a new widget at the same address still counts as
// new. So does one that was hidden before and shows now.
std::vector<QPointer<QWidget>> ControlWalk::openedSince(const std::vector<QPointer<QWidget>>& before) const {
  std::vector<QPointer<QWidget>> out;
  for (const QPointer<QWidget>& w : openSurfaces())
    if (std::find(before.begin(), before.end(), w) == before.end()) out.push_back(w);
  return out;
}

// Finer than openSurfaces: it also lists dialogs and views inside a window, which a user sees open
// although they are no surfaces of their own.
std::vector<std::pair<QPointer<QWidget>, QString>> ControlWalk::inSight() const {
  std::vector<std::pair<QPointer<QWidget>, QString>> out;
  for (QWidget* w : windowsOnScreen()) {
    out.emplace_back(w, kWindow);
    for (QWidget* c : w->findChildren<QWidget*>()) {
      if (!c->isVisible()) continue;
      if (qobject_cast<OverlayLayer*>(c))
        out.emplace_back(c, kList);
      else if (c->objectName().startsWith(QLatin1String("widgetDialog-")))
        out.emplace_back(c, kDialog);
      else if (c->objectName().startsWith(QLatin1String("window:")))
        out.emplace_back(c, kView);
    }
  }
  return out;
}

ControlWalk::Sighted ControlWalk::sightedSince(const std::vector<std::pair<QPointer<QWidget>, QString>>& before) const {
  Sighted out;
  for (const auto& [w, kind] : inSight()) {
    // The init-capture is needed because C++17 does not let a lambda capture a structured binding
    // directly.
    if (std::any_of(before.begin(), before.end(), [&w = w](const auto& b) { return b.first == w; })) continue;
    ++out.count[kind];
    out.items.emplace_back(w, kind);
    out.names << nameOf(w, kind);
  }
  return out;
}

// Ids start with the surface: "0|" for the part, "1|" for the first opened surface, "2|" for the
// next. The notPart filter applies to the part alone.
ControlWalk::Found ControlWalk::controlsIn(const Scene& scene) const {
  Found out;
  const auto inOpened = [&](const QWidget* w) {
    // An opened surface may lie inside the part. Its controls are skipped here, or they would be
    // listed both under "0|" and under the surface's own number.
    for (const QPointer<QWidget>& s : scene.opened)
      if (s && s != scene.root && s->isAncestorOf(w)) return true;
    return false;
  };
  for (Control& c : controlsOf(scene.root))
    if (!inOpened(c.widget) && !(o_.notPart && o_.notPart(c.widget)))
      out.emplace_back(QStringLiteral("0|") + c.key, std::move(c));
  // A surface that has gone meanwhile yields no controls but keeps its number, so the ids of those
  // after it do not shift.
  for (size_t i = 0; i < scene.opened.size(); ++i)
    for (Control& c : controlsOf(scene.opened[i]))
      out.emplace_back(QStringLiteral("%1|%2").arg(i + 1).arg(c.key), std::move(c));
  return out;
}

void ControlWalk::settle() {
  // The condition never holds, so this simply waits out the full time.
  waitUntil([] { return false; }, o_.settleMs);
}

void ControlWalk::escape() {
  unattended_.during([] { pressKey(Qt::Key_Escape); });
  settle();
}

void ControlWalk::clickOnce(const Control& c, bool twice) {
  if (!c.widget) return;
  ++(twice ? doubleClicks_ : clicks_);
  // A card with a double-tap action waits to see whether a second tap follows.
  auto* card = qobject_cast<CardContainer*>(c.widget.data());
  // Worked out before the click, which may destroy the card. Without the longer wait the card's
  // single-tap action would not have run yet, and the next click could pass for its second tap.
  const bool waitsForSecond = !twice && card && card->options().onDoubleTap;
  QWidget* w = c.widget;
  unattended_.during([&] {
    if (twice)
      PointerDevice::doubleClick(w, c.at);
    else
      PointerDevice::click(w, c.at);
  });
  if (waitsForSecond) waitUntil([] { return false; }, QApplication::doubleClickInterval() + 20);
  settle();
}

// Replays the path from the part. Missing means some control on the way did not show in time, so
// the clicks before it have been made; LeftOut means the last control was not clicked. On both of
// these, lastClick keeps the outcome it came with.
ControlWalk::Outcome ControlWalk::clickPath(const Path& path, Found* newFound, bool doubleLast, LastClick* lastClick) {
  Scene scene{root_(), {}};
  for (int level = 0; level < path.ids.size(); ++level) {
    // Both outlive the wait because the click below uses them; it points into here, so here must
    // not change until the click is done.
    Found here;
    Found::const_iterator it;
    // A view that slides or fades in shows its controls a moment later.
    const bool there = waitUntil(
        [&] {
          here = controlsIn(scene);
          it = std::find_if(here.begin(), here.end(), [&](const auto& f) { return f.first == path.ids[level]; });
          return it != here.end() && it->second.widget;
        },
        kShowsWithinMs);
    if (!there) return Outcome::Missing;
    const bool last = level == path.ids.size() - 1;
    // Asked for the last control only: those before it passed this test when their own shorter
    // path was walked.
    if (last && o_.leaveOut) {
      if (const QString why = o_.leaveOut(it->second); !why.isEmpty()) {
        leftOut_ << path.label + QStringLiteral(": ") + why;
        return Outcome::LeftOut;
      }
    }
    // Taken anew at each level, so the next level sees the part and what this click opened, not
    // surfaces left from earlier clicks.
    const std::vector<QPointer<QWidget>> before = openSurfaces();
    const bool told = last && lastClick;
    std::vector<std::pair<QPointer<QWidget>, QString>> sighted;
    if (told) {
      sighted = inSight();
      // A control at the first level never counts. Deeper, an id such as "1|..." does, while
      // "0|..." does only within a dialog in a window, since such a dialog can lie in the part
      // itself.
      lastClick->inOpened = level > 0 && (!path.ids[level].startsWith(QLatin1String("0|")) || inWindowDialog(it->second.widget));
    }
    clickOnce(it->second, last && doubleLast);
    if (told) {
      // Ends early once the click has opened at least as much of each kind as awaited holds;
      // otherwise the result is taken when the time is up.
      if (const Sighted* awaited = lastClick->awaited)
        waitUntil([&] { return awaited->within(sightedSince(sighted)); }, kOpensLateWithinMs);
      lastClick->opened = sightedSince(sighted);
      lastClick->outcome = Outcome::Clicked;
    }
    // Looked up again, as the click may have had the part rebuilt.
    scene.root = root_();
    scene.opened = openedSince(before);
    // What the click opened over the part, and what it showed in the part
    // itself (a switch to another view may be switched back by the next click).
    if (last && newFound)
      for (auto& [id, c] : controlsIn(scene)) {
        // Controls of opened surfaces are always reported; those of the part only when they were
        // not there before the click.
        const bool inPart = id.startsWith(QLatin1String("0|"));
        const bool wasThere = inPart && std::any_of(here.begin(), here.end(), [&id = id](const auto& f) { return f.first == id; });
        if (!wasThere) newFound->emplace_back(id, std::move(c));
      }
  }
  return Outcome::Clicked;
}

// Returns false only when ready fails at the start of a step. An emptied queue and a reached step
// limit both return true.
bool ControlWalk::run(QString* why) {
  clock_.start();
  QString reason;
  while (steps_ < o_.maxSteps) {
    if (!ready_(&reason)) {
      if (why) *why = QStringLiteral("after %1 steps: %2").arg(steps_).arg(reason);
      return false;
    }
    // Repeated at each step, so controls that an earlier step brought into the part are queued
    // too, each id once.
    for (auto& [id, c] : controlsIn(Scene{root_(), {}}))
      if (seen_.insert(id).second) todo_.push_back({{id}, c.label});
    if (todo_.empty()) break;
    const Path path = todo_.front();
    todo_.pop_front();
    ++steps_;
    const std::string line = "[ control ] " + o_.name.toStdString() + " #" + std::to_string(steps_) + " (" +
                             std::to_string(clock_.elapsed()) + " ms): " + path.label.toStdString();
    std::cout << line << std::endl;
    log_ << QString::fromStdString(line);

    Found opened;
    // With a depth of 2, a path of one id has its finds queued and a path of two ids does not.
    const bool followed = path.ids.size() < o_.depth;
    const Outcome first = clickPath(path, followed ? &opened : nullptr);
    if (first == Outcome::LeftOut) continue;
    if (first == Outcome::Missing) {
      // Its turn comes again after the others: a later step may show it again.
      if (path.tries < 2) {
        // Queued again with tries at 1 and then 2, so a control is looked for three times before
        // it counts as gone. Each look uses up a step.
        Path later = path;
        ++later.tries;
        todo_.push_back(std::move(later));
      } else {
        ++gone_;
      }
      continue;
    }
    for (auto& [id, c] : opened) {
      Path next{path.ids + QStringList{id}, path.label + QStringLiteral(" > ") + c.label};
      // A control the click showed in the part is walked once, through the click.
      if (id.startsWith(QLatin1String("0|")) && !seen_.insert(id).second) continue;
      // The key is the whole path, so the same entry reached through two different buttons is
      // walked once for each.
      if (seen_.insert(next.ids.join(QLatin1Char('\n'))).second) todo_.push_back(std::move(next));
    }
    // Once more, as the user who did not see anything happen does; then a
    // double-click, as a user double-clicks a button by habit.
    LastClick clicked[2];
    for (const bool twice : {false, true}) {
      escape();
      // The bool serves as index: 0 holds the click, 1 the double-click. When the path breaks off,
      // ready restores the part for one more try; if that fails too, the outcome stays Missing and
      // nothing is compared.
      if (clickPath(path, nullptr, twice, &clicked[twice]) == Outcome::Missing) {
        if (!ready_(&reason)) continue;
        clickPath(path, nullptr, twice, &clicked[twice]);
      }
    }
    escape();
    const LastClick& once = clicked[0];
    const LastClick& twice = clicked[1];
    if (once.outcome == Outcome::Clicked && twice.outcome == Outcome::Clicked && twice.inOpened &&
        !twice.opened.within(once.opened))
      checkAgain(path, twice.opened);
  }
  return true;
}

// Finds the controller by the view's name without its "window:" prefix and passes it the dialog's
// id without "widgetDialog-". Entries that are gone, hidden or outside a view are passed over.
void ControlWalk::closeDialogsIn(const Sighted& opened) {
  for (const auto& [w, kind] : opened.items) {
    if (kind != kDialog || !w || !w->isVisible()) continue;
    const QWidget* view = viewOf(w);
    AppWidgetController* c = view ? findWindowController(view->objectName().mid(int(qstrlen("window:")))) : nullptr;
    if (c) c->closeWidgetDialogId(w->objectName().mid(int(qstrlen("widgetDialog-"))));
  }
  settle();
}

// Each attempt is followed by Escape and by closing its dialogs, so the next starts without them.
// If either attempt cannot be made, no fault is recorded.
void ControlWalk::checkAgain(const Path& path, const Sighted& doubled) {
  QString reason;
  // A click given time for what it opens after a reply, then the double-click again.
  closeDialogsIn(doubled);
  LastClick once;
  // The click waits for as much as the double-click opened, so a dialog that merely comes late
  // after a single click is not held against the double-click.
  once.awaited = &doubled;
  if (!ready_(&reason) || clickPath(path, nullptr, false, &once) != Outcome::Clicked) return;
  escape();
  closeDialogsIn(once.opened);
  LastClick twice;
  if (!ready_(&reason) || clickPath(path, nullptr, true, &twice) != Outcome::Clicked) return;
  escape();
  closeDialogsIn(twice.opened);
  if (twice.opened.within(once.opened)) return;
  const QString fault = path.label + QStringLiteral(": a double-click opens ") +
                        twice.opened.names.join(QStringLiteral(", ")) + QStringLiteral("; a click opens ") +
                        (once.opened.names.isEmpty() ? QStringLiteral("nothing") : once.opened.names.join(QStringLiteral(", ")));
  faults_ << fault;
  std::cout << "[ fault   ] " << o_.name.toStdString() << ": " << fault.toStdString() << std::endl;
}

}  // namespace tiller::harness
