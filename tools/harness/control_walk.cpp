#include "harness/control_walk.h"

#include "harness/event_wait.h"
#include "harness/pointer.h"
#include "harness/unattended.h"
#include "harness/user_input.h"

#include "ui/controls/card_container.h"
#include "ui/selectors/overlay_layer.h"

#include <QApplication>

#include <algorithm>
#include <iostream>

namespace tiller::harness {

namespace {
constexpr int kShowsWithinMs = 300;
}  // namespace

ControlWalk::ControlWalk(std::function<QWidget*()> root, std::function<bool(QString*)> ready, Unattended& unattended,
                         ControlWalkOptions options)
    : root_(std::move(root)), ready_(std::move(ready)), unattended_(unattended), o_(std::move(options)) {}

std::vector<QPointer<QWidget>> ControlWalk::openSurfaces() const {
  std::vector<QPointer<QWidget>> out;
  for (QWidget* w : windowsOnScreen()) {
    out.emplace_back(w);
    for (auto* layer : w->findChildren<OverlayLayer*>())
      if (layer->isVisible()) out.emplace_back(layer);
  }
  return out;
}

std::vector<QPointer<QWidget>> ControlWalk::openedSince(const std::vector<QPointer<QWidget>>& before) const {
  std::vector<QPointer<QWidget>> out;
  for (const QPointer<QWidget>& w : openSurfaces())
    if (std::find(before.begin(), before.end(), w) == before.end()) out.push_back(w);
  return out;
}

ControlWalk::Found ControlWalk::controlsIn(const Scene& scene) const {
  Found out;
  const auto inOpened = [&](const QWidget* w) {
    for (const QPointer<QWidget>& s : scene.opened)
      if (s && s != scene.root && s->isAncestorOf(w)) return true;
    return false;
  };
  for (Control& c : controlsOf(scene.root))
    if (!inOpened(c.widget) && !(o_.notPart && o_.notPart(c.widget)))
      out.emplace_back(QStringLiteral("0|") + c.key, std::move(c));
  for (size_t i = 0; i < scene.opened.size(); ++i)
    for (Control& c : controlsOf(scene.opened[i]))
      out.emplace_back(QStringLiteral("%1|%2").arg(i + 1).arg(c.key), std::move(c));
  return out;
}

void ControlWalk::settle() {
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

ControlWalk::Outcome ControlWalk::clickPath(const Path& path, Found* newFound, bool doubleLast) {
  Scene scene{root_(), {}};
  for (int level = 0; level < path.ids.size(); ++level) {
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
    if (last && o_.leaveOut) {
      if (const QString why = o_.leaveOut(it->second); !why.isEmpty()) {
        leftOut_ << path.label + QStringLiteral(": ") + why;
        return Outcome::LeftOut;
      }
    }
    const std::vector<QPointer<QWidget>> before = openSurfaces();
    clickOnce(it->second, last && doubleLast);
    scene.root = root_();
    scene.opened = openedSince(before);
    // What the click opened over the part, and what it showed in the part
    // itself (a switch to another view may be switched back by the next click).
    if (last && newFound)
      for (auto& [id, c] : controlsIn(scene)) {
        const bool inPart = id.startsWith(QLatin1String("0|"));
        const bool wasThere = inPart && std::any_of(here.begin(), here.end(), [&id = id](const auto& f) { return f.first == id; });
        if (!wasThere) newFound->emplace_back(id, std::move(c));
      }
  }
  return Outcome::Clicked;
}

bool ControlWalk::run(QString* why) {
  clock_.start();
  QString reason;
  while (steps_ < o_.maxSteps) {
    if (!ready_(&reason)) {
      if (why) *why = QStringLiteral("after %1 steps: %2").arg(steps_).arg(reason);
      return false;
    }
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
    const bool followed = path.ids.size() < o_.depth;
    const Outcome first = clickPath(path, followed ? &opened : nullptr);
    if (first == Outcome::LeftOut) continue;
    if (first == Outcome::Missing) {
      // Its turn comes again after the others: a later step may show it again.
      if (path.tries < 2) {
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
      if (seen_.insert(next.ids.join(QLatin1Char('\n'))).second) todo_.push_back(std::move(next));
    }
    // Once more, as the user who did not see anything happen does; then a
    // double-click, as a user double-clicks a button by habit.
    for (const bool twice : {false, true}) {
      escape();
      if (clickPath(path, nullptr, twice) == Outcome::Missing) {
        if (!ready_(&reason)) continue;
        clickPath(path, nullptr, twice);
      }
    }
    escape();
  }
  return true;
}

}  // namespace tiller::harness
