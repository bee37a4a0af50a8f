#pragma once
// What both table kinds share: painting a cell description, the thin
// scroll bars, and the repaint throttle that lets a live table take
// thousands of value changes a second while painting at a steady rate.

#include "ui/controls/formatter_cells.h"

#include <QObject>
#include <QPointer>
#include <QRegion>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QPainter;
class QTableView;
class QWidget;

namespace tiller {

namespace table_paint {

// The cell inside box (padding already taken off); an alignment given here
// overrides the cell's own.
void cell(QPainter& p, const QRect& box, const TableCell& cell, std::optional<Qt::Alignment> alignment = std::nullopt);
// The background of a cell of the current row: fill, and at the row's left
// end (leftEnd) the marker bar that makes the row stand out.
void currentRow(QPainter& p, const QRect& box, const QColor& fill, const QColor& marker, bool leftEnd);
// The rule around a cell: the frame a pen of width (under a device pixel)
// draws along the inside of box, without antialiasing.
void hairFrame(QPainter& p, const QRect& box, const QColor& colour, qreal width);
// A cell's fill with its rule (as hairFrame draws it) on an opaque base, in
// two opaque fills: the blends are worked out once for the cell, and the
// painter only fills pixels.
void opaqueCell(QPainter& p, const QRect& box, const QColor& base, const QColor& fill, const QColor& rule,
                qreal ruleWidth);
// A table view whose cells the delegate paints on the parent's background:
// fixed rows, no grid, no selection, no editing, no frame, smooth scrolling.
void paintedView(QTableView& view);
// A style sheet for the scroll bars of one scroll area: thickness pixels, the handle in colour.
QString scrollBarStyle(const QColor& handle, int thickness);

}  // namespace table_paint

// Coalesces repaint requests: the targets are repainted at most once per
// interval, the first request of a quiet period at once on the next turn of
// the event loop. Throttles of one interval share one clock, so every live
// table and panel on the desk repaints in the same turn (one paint of the
// window, one wake-up) rather than each at its own moment.
class RepaintThrottle : public QObject {
  Q_OBJECT
 public:
  static constexpr int kIntervalMs = 40;

  explicit RepaintThrottle(QObject* parent = nullptr, int intervalMs = kIntervalMs);
  void addTarget(QWidget* target);
  // Repaints the whole of every target.
  void request();
  // Repaints only this part (in the targets' coordinates), unless the whole is pending.
  void request(const QRect& area);
  // The same for one target only (one added by addTarget).
  void request(QWidget* target, const QRect& area);
  // The targets' content moved (a scroll): a pending partial repaint covers the whole.
  void contentMoved();
  // A source that changes faster than the table repaints is read once per
  // repaint: after prepareLater(), fn runs just before the next repaint (and
  // requests what it changed), however often prepareLater() was called.
  void setPrepare(std::function<void()> fn) { prepare_ = std::move(fn); }
  void prepareLater();
  // Repaints now if a request is pending.
  void flush();
  int repaints() const { return repaints_; }
  int intervalMs() const { return intervalMs_; }

  // The beats run on timers. A test may hold them and give each beat by
  // hand, so that what it counts follows the beats it gave, not the speed of
  // the machine. Held, no beat comes by itself; a quiet throttle's first
  // repaint still comes on the next turn of the loop.
  static void holdBeats(bool held);
  // The beat of the throttles of intervalMs, now, as its timer would give it
  // (nothing while that beat is not running).
  static void beat(int intervalMs);

 private:
  void schedule();

  std::vector<QPointer<QWidget>> targets_;
  int intervalMs_;
  bool pending_ = false;
  bool prepareDue_ = false;
  std::function<void()> prepare_;
  bool whole_ = false;
  // What to repaint of one target: cells gathered, folded into a region now and then.
  struct Area {
    static constexpr size_t kFold = 256;
    std::vector<QRect> rects;
    QRegion region;
    void add(const QRect& r);
    void fold();
    QRegion take();
    bool isEmpty() const { return rects.empty() && region.isEmpty(); }
  };
  std::vector<Area> areas_;  // per target
  int repaints_ = 0;
};

}  // namespace tiller
