/*
 * Keeps the windows as a vector in z-order beside a map of geometry records, joined by window key.
 * An operation changes its data first, rebuilds the windows whose place on top changed, which also
 * reports their focus, and queues copies of the data for the streams. The canvas size comes from
 * the records, so a record has to be up to date before isScreenSizeUpdated is called. A window
 * destroyed elsewhere leaves a null entry, which lookups pass over.
 */
#include "shell/desk/mdi_controller.h"

#include "core/service/keyboard_service.h"

#include <QKeyEvent>
#include <QRandomGenerator>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace tiller {

namespace {

// A layout from the server may carry any float: what is no finite number
// takes the default, the rest stays within the desk's reach, so that every
// later conversion to pixels is defined.
double within(double v, double low, double high, double fallback) {
  // The finite test comes first because clamp hands a NaN straight back and would turn an infinity
  // into a bound instead of the default.
  return std::isfinite(v) ? std::clamp(v, low, high) : fallback;
}

// A width of 1e9 becomes 32000 and an infinite one a single cell; a NaN x turns into kAutoPlace,
// which addWindow replaces with a computed place.
ParameterWindow onDesk(ParameterWindow p) {
  constexpr double kMax = MdiController::kMaxExtent;
  p.minWidth = within(p.minWidth, 0, kMax, 0);
  p.minHeight = within(p.minHeight, 0, kMax, 0);
  p.width = within(p.width, 0, kMax, ParameterWindow::kCellWidth);
  p.height = within(p.height, 0, kMax, ParameterWindow::kCellHeight);
  p.x = within(p.x, -kMax, kMax, ParameterWindow::kAutoPlace);
  p.y = within(p.y, -kMax, kMax, ParameterWindow::kAutoPlace);
  return p;
}

}  // namespace

MdiController::MdiController() : pointer_([this](const ResizableWindow* w) { return indexOf(w->key()) >= 0; }) {
  randomOffset = [] { return int(QRandomGenerator::global()->bounded(60)); };
  QPointer<MdiController> self(this);
  keySub_ = KeyboardService::instance().addHandler([self](const QKeyEvent& e) { return self && self->keyHandler(e); });
}

MdiController::~MdiController() {
  keySub_.cancel();
  for (auto& w : windows_)
    if (w) delete w.data();
}

ResizableWindow* MdiController::window(WindowKey key) const {
  const int i = indexOf(key);
  return i < 0 ? nullptr : windows_[size_t(i)].data();
}

ResizableWindow* MdiController::topWindow() const { return windows_.empty() ? nullptr : windows_.back().data(); }

int MdiController::indexOf(WindowKey key) const {
  for (size_t i = 0; i < windows_.size(); ++i)
    if (windows_[i] && windows_[i]->key() == key) return int(i);
  return -1;
}

// On a desk 1000 wide, a window 400 wide with r1 = 10 gets autoX = 500 - 200 + 20 = 320. Only y is
// held at zero or more, so a window taller than the desk still starts at its upper edge, while a
// wide one may begin left of it.
WindowKey MdiController::addWindow(QWidget* content, WindowKey key, ParameterWindow p) {
  p = onDesk(std::move(p));
  const int r1 = randomOffset(), r2 = randomOffset();  // both drawn every time
  const double autoX = defaultScreenSize.width() / 2 - p.width / 2 - (r1 - 30);
  const double autoY = std::max(0.0, defaultScreenSize.height() / 2 - p.height / 2 - (r2 - 30));
  if (p.x == ParameterWindow::kAutoPlace) p.x = autoX;
  if (p.y == ParameterWindow::kAutoPlace) p.y = autoY;
  parameters_.insert(key, p);
  publishParameters();

  ResizableWindow::Callbacks cb;
  cb.onDragDelta = [](double, double) {};
  // The callbacks hold the key, not an index, because an index changes with the z-order.
  cb.onTop = [this, key] { bringToFront(key); };
  cb.onMoved = [this, key](double x, double y) {
    if (auto* record = parameters_.find(key)) record->updateParameter(x, y);
    publishParameters();
    // The view fits its canvas when the window list arrives, so a move that changes the canvas
    // size sends the list although its order is the same.
    if (isScreenSizeUpdated()) publishWindows();
  };
  cb.onResized = [this, key](double x, double y, double width, double height) {
    if (auto* record = parameters_.find(key)) record->updateParameter(x, y, width, height);
    publishParameters();
    if (isScreenSizeUpdated()) publishWindows();
  };
  cb.isTop = [this, key] { return isWindowsOnTop(key); };
  auto* w = new ResizableWindow(key, content, p, std::move(cb));
  w->hide();  // the desk view shows it on its canvas

  windows_.emplace_back(w);
  // The former top window is now second from the end and is reported unfocused; for the first
  // window the index is -1 and nothing happens.
  rebuildWindow(int(windows_.size()) - 2);
  if (focusCallback_) focusCallback_(key, true);
  isScreenSizeUpdated();
  publishWindows();
  return key;
}

void MdiController::rebuildWindow(int index) {
  if (index < 0 || index >= int(windows_.size())) return;
  auto w = windows_[size_t(index)];
  if (!w) return;
  w->rebuild();
  if (focusCallback_) focusCallback_(w->key(), index == int(windows_.size()) - 1);
}

// From A, B, C, raising A gives B, C, A: C is reported unfocused first, then A focused. A window
// already on top returns early, so further presses in it publish nothing.
void MdiController::bringToFront(WindowKey key) {
  if (windows_.empty() || isWindowsOnTop(key)) return;
  const int i = indexOf(key);
  if (i < 0) return;
  auto w = windows_[size_t(i)];
  windows_.erase(windows_.begin() + i);
  windows_.push_back(w);
  rebuildWindow(int(windows_.size()) - 2);
  rebuildWindow(int(windows_.size()) - 1);
  publishWindows();
}

// The index must be valid. The window is hidden at once but deleted later, since a close may come
// from one of its own events.
void MdiController::removeWindowAt(int index) {
  auto w = windows_[size_t(index)];
  windows_.erase(windows_.begin() + index);
  if (w) {
    parameters_.remove(w->key());
    w->hide();
    w->deleteLater();
  }
}

void MdiController::closeWindow(WindowKey key) {
  const int i = indexOf(key);
  if (i < 0) return;
  removeWindowAt(i);
  parameters_.remove(key);
  publishParameters();
  isScreenSizeUpdated();
  publishWindows();
  rebuildWindow(int(windows_.size()) - 1);
}

// Moves the top window to the bottom before removing it, so that the next one takes over the
// focus: A, B, C becomes C, A, B, then C is reported unfocused, B focused, and C goes.
std::optional<WindowKey> MdiController::closeTopWindow() {
  if (windows_.empty()) return std::nullopt;
  auto top = windows_.back();
  windows_.pop_back();
  windows_.insert(windows_.begin(), top);
  rebuildWindow(0);
  rebuildWindow(int(windows_.size()) - 1);
  const WindowKey key = top ? top->key() : WindowKey();
  removeWindowAt(0);
  parameters_.remove(key);
  publishParameters();
  isScreenSizeUpdated();
  publishWindows();
  return key;
}

void MdiController::closeAllWindow() {
  // The desk is ending (its route goes, never from a window's own event):
  // the windows go now, before the controllers they show.
  const Windows doomed = windows_;
  while (!windows_.empty()) removeWindowAt(int(windows_.size()) - 1);
  // These windows already have a deleteLater pending; destroying a QObject drops its posted
  // events, so none is deleted twice.
  for (const auto& w : doomed) delete w.data();
  parameters_.clear();
  publishParameters();
  isScreenSizeUpdated();
  publishWindows();
}

void MdiController::updateArgument(SharedArguments argument, WindowKey key) {
  if (key.isNull()) return;
  if (auto* record = parameters_.find(key)) record->argument = std::move(argument);
  publishParameters();
}

void MdiController::updatePosition(WindowKey key, const ParameterWindow& asked) {
  ResizableWindow* w = window(key);
  if (!w) return;
  const ParameterWindow to = onDesk(asked);
  auto& s = w->state();
  s.x = to.x;
  s.y = to.y;
  s.width = to.width;
  s.height = to.height;
  w->rebuild();
  if (auto* record = parameters_.find(key)) record->updateParameter(to.x, to.y, to.width, to.height);
  publishParameters();
}

bool MdiController::isWindowsOnTop(WindowKey key) const {
  if (key.isNull() || windows_.empty() || !windows_.back()) return false;
  return windows_.back()->key() == key;
}

void MdiController::updateDefaultScreenSize(QSizeF size) {
  if (size == defaultScreenSize) return;
  defaultScreenSize = size;
  isScreenSizeUpdated();
}

// Stores the new canvas size as well as reporting it, so a second call without a change returns
// false. On a 1000 by 600 desk, a window at x 900 and 400 wide gives a width of 1300; closing it
// lets the canvas shrink back.
bool MdiController::isScreenSizeUpdated() {
  double w = 0, h = 0;
  for (const auto& [key, p] : parameters_) {
    w = std::max(w, p.x + p.width);
    h = std::max(h, p.y + p.height);
  }
  const QSizeF canvas(std::max(w, defaultScreenSize.width()), std::max(h, defaultScreenSize.height()));
  if (canvas == screenSize) return false;
  screenSize = canvas;
  return true;
}

void MdiController::publishWindows() {
  if (disposed_) return;
  // The copy fixes the list as it is at this call. disposed_ is tested again when the timer fires,
  // because onDispose may have run in between.
  QTimer::singleShot(0, this, [this, copy = windows_] {
    if (!disposed_) windowsStream.emit(copy);
  });
}

// Goes on after onDispose, so layout listeners still get the last records while the controller
// lives.
void MdiController::publishParameters() {
  QTimer::singleShot(0, this, [this, copy = parameters_] { parametersStream.emit(copy); });
}

void MdiController::onDispose() {
  disposed_ = true;
  keySub_.cancel();
}

bool MdiController::keyHandler(const QKeyEvent& event) {
  if (event.type() != QEvent::KeyPress || event.isAutoRepeat()) return false;
  const auto mods = event.modifiers();
  if (!mods.testFlag(Qt::ControlModifier)) return false;
  const int key = event.key();
  const bool arrow = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
  // Tested before the plain arrows, since Control+Alt+Right also carries Control. The key counts
  // as handled even on an empty desk.
  if (mods.testFlag(Qt::AltModifier) && arrow) {
    if (ResizableWindow* top = topWindow()) {
      if (key == Qt::Key_Left) top->moveLeft();
      if (key == Qt::Key_Right) top->moveRight();
      if (key == Qt::Key_Up) top->moveUp();
      if (key == Qt::Key_Down) top->moveDown();
    }
    return true;
  }
  if (key == Qt::Key_Right) {
    if (windows_.size() >= 2) {
      auto bottom = windows_.front();
      windows_.erase(windows_.begin());
      windows_.push_back(bottom);
      publishWindows();
      rebuildWindow(int(windows_.size()) - 2);
      rebuildWindow(int(windows_.size()) - 1);
    }
    return true;
  }
  if (key == Qt::Key_Left) {
    if (windows_.size() >= 2) {
      // A, B, C becomes C, A, B, so the old top is rebuilt at index 0 and the new one at the end.
      auto top = windows_.back();
      windows_.pop_back();
      windows_.insert(windows_.begin(), top);
      publishWindows();
      rebuildWindow(0);
      rebuildWindow(int(windows_.size()) - 1);
    }
    return true;
  }
  return false;
}

}  // namespace tiller
