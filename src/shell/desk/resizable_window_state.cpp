#include "shell/desk/resizable_window_state.h"

#include <cmath>

namespace tiller {

namespace {
bool within(double value, double target) { return std::abs(value - target) < ResizableWindowState::kSnapRange; }
}  // namespace

double ResizableWindowState::nearestMultiple(double value, double step) {
  const double lower = std::trunc(value / step) * step;
  const double upper = lower + step;
  return value - lower < upper - value ? lower : upper;
}

namespace {

// Grows or shrinks a size from its far edge, never below the minimum.
void growEnd(double& size, double minimum, double d) {
  size += d;
  if (size < minimum) size = minimum;
}

// Moves the near edge by d, keeping the far edge where it is: never below
// the minimum, never before the canvas origin. The move made, when the
// window moved by exactly d.
std::optional<double> moveStart(double& position, double& size, double minimum, double d) {
  const double end = position + size;
  const double newPosition = position + d, newSize = size - d;
  if (newSize < minimum) {
    size = minimum;
    position = end - minimum;
  } else if (newPosition > 0) {
    position = newPosition;
    size = newSize;
    return d;
  } else {
    position = 0;
    size = end;
  }
  return std::nullopt;
}

// Snaps a size near a multiple of the cell; with keepEnd the far edge stays put.
void snapSize(double& position, double& size, double cell, bool keepEnd) {
  const double end = position + size;
  const double m = ResizableWindowState::nearestMultiple(size, cell);
  if (!within(size, m)) return;
  size = m;
  if (keepEnd) position = end - m;
}

}  // namespace

void ResizableWindowState::dragRight(double dx) { growEnd(width, minWidth, dx); }
void ResizableWindowState::dragBottom(double dy) { growEnd(height, minHeight, dy); }
std::optional<double> ResizableWindowState::dragLeft(double dx) { return moveStart(x, width, minWidth, dx); }
std::optional<double> ResizableWindowState::dragTop(double dy) { return moveStart(y, height, minHeight, dy); }

void ResizableWindowState::snapWidthRight() { snapSize(x, width, kCellWidth, false); }
void ResizableWindowState::snapWidthLeft() { snapSize(x, width, kCellWidth, true); }
void ResizableWindowState::snapHeightBottom() { snapSize(y, height, kCellHeight, false); }
void ResizableWindowState::snapHeightTop() { snapSize(y, height, kCellHeight, true); }

void ResizableWindowState::dragBy(double dx, double dy) {
  x += dx;
  y += dy;
  if (x < 0) x = 0;
  if (y < 0) y = 0;
}

void ResizableWindowState::checkSnap() {
  const double mx = nearestMultiple(x, kCellWidth), my = nearestMultiple(y, kCellHeight);
  if (within(x, mx) && within(y, my)) {
    x = mx;
    y = my;
  }
}

void ResizableWindowState::moveRight() {
  x = nearestMultiple(x + kCellWidth, kCellWidth);
  y = nearestMultiple(y, kCellHeight);
}

void ResizableWindowState::moveLeft() {
  x = nearestMultiple(x - kCellWidth, kCellWidth);
  y = nearestMultiple(y, kCellHeight);
}

void ResizableWindowState::moveDown() {
  y = nearestMultiple(y + kCellHeight, kCellHeight);
  x = nearestMultiple(x, kCellWidth);
}

void ResizableWindowState::moveUp() {
  y = nearestMultiple(y - kCellHeight, kCellHeight);
  x = nearestMultiple(x, kCellWidth);
}

}  // namespace tiller
