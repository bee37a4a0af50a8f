#pragma once
// The geometry of one desk window and the rules that move, resize and snap
// it on the grid of 382 by 499 cells. No widgets: the frame applies these
// rules to its own position and size.

#include <optional>

namespace tiller {

class ResizableWindowState {
 public:
  static constexpr double kCellWidth = 382;
  static constexpr double kCellHeight = 499;
  // Within this distance (strictly) a position or size snaps to the grid.
  static constexpr double kSnapRange = 30;
  // The margin around the frame, and the reach of the edges and corners.
  static constexpr double kWidgetPadding = 4;
  static constexpr double kEdge = 4;
  static constexpr double kCorner = 6;

  ResizableWindowState() = default;
  ResizableWindowState(double x, double y, double width, double height, double minWidth, double minHeight)
      : x(x), y(y), height(height), width(width), minWidth(minWidth), minHeight(minHeight) {}

  double x = 0;
  double y = 0;
  double height = 0;
  double width = 0;
  double minWidth = 0;
  double minHeight = 0;

  // The multiple of step nearest to value; a tie goes up. The lower multiple
  // is taken by truncation toward zero.
  static double nearestMultiple(double value, double step);

  // One step of an edge drag. The left and top rules keep the opposite edge
  // where it was; they give the move to report (dx or dy) when the window moved.
  void dragRight(double dx);
  void dragBottom(double dy);
  std::optional<double> dragLeft(double dx);
  std::optional<double> dragTop(double dy);

  // The end of an edge drag: snap the size near a multiple of the cell; the
  // left and top forms keep the right and bottom edges in place.
  void snapWidthRight();
  void snapWidthLeft();
  void snapHeightBottom();
  void snapHeightTop();

  // One step of a title-bar drag: never left of or above the canvas origin.
  void dragBy(double dx, double dy);
  // The end of a title-bar drag: to the nearest grid corner when both
  // coordinates are near it, else nowhere.
  void checkSnap();

  // One grid cell in a direction; not limited to the canvas.
  void moveRight();
  void moveLeft();
  void moveDown();
  void moveUp();
};

}  // namespace tiller
