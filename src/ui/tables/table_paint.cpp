#include "ui/tables/table_paint.h"

#include "ui/theme/figure_painter.h"
#include "ui/theme/global_style.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QPaintEngine>
#include <QPainter>
#include <QTableView>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <array>
#include <map>
#include <tuple>
#include <utility>

namespace tiller {

namespace table_paint {

void cell(QPainter& p, const QRect& box, const TableCell& c, std::optional<Qt::Alignment> alignment) {
  if (c.isEmpty() || box.width() <= 0) return;
  c.paint(p, box, alignment.value_or(c.alignment));
}

void currentRow(QPainter& p, const QRect& box, const QColor& fill, const QColor& marker, bool leftEnd) {
  p.fillRect(box, fill);
  if (leftEnd) p.fillRect(QRect(box.left(), box.top(), GridStyle::kActiveMarkerWidth, box.height()), marker);
}

namespace {

// A pen thinner than a device pixel as the raster engine draws it without
// antialiasing: lines a device pixel thick at the pen's share of its alpha.
struct Hairline {
  qreal thickness;
  QColor colour;
};

// The ratio of the surface the painter draws on. A widget's own would ask
// its screen through all its parents, for every cell a live table paints.
qreal surfaceRatio(const QPainter& p) {
  if (const QPaintEngine* e = p.paintEngine(); e && e->paintDevice()) return e->paintDevice()->devicePixelRatioF();
  return p.device() ? p.device()->devicePixelRatioF() : 1.0;
}

Hairline hairline(const QPainter& p, const QColor& colour, qreal width) {
  const qreal ratio = surfaceRatio(p);
  QColor c = colour;
  c.setAlphaF(float(c.alphaF() * std::min(1.0, width * ratio)));
  return {std::max(width, 1.0 / ratio), c};
}

// src blended over an opaque dst, as the painter does.
QColor over(const QColor& src, const QColor& dst) {
  QColor c = lerpColor(dst, src, src.alphaF());
  c.setAlpha(255);
  return c;
}

}  // namespace

void hairFrame(QPainter& p, const QRect& box, const QColor& colour, qreal width) {
  if (box.width() <= 0 || box.height() <= 0) return;
  // Fills give the pen's pixels without stroking a path, which a live table
  // would do for every cell it paints.
  const auto [t, c] = hairline(p, colour, width);
  const QRectF r(box);
  p.fillRect(QRectF(r.left(), r.top(), r.width(), t), c);
  if (r.height() <= t) return;
  p.fillRect(QRectF(r.left(), r.bottom() - t, r.width(), t), c);
  if (r.height() <= 2 * t) return;
  p.fillRect(QRectF(r.left(), r.top() + t, t, r.height() - 2 * t), c);
  if (r.width() > t) p.fillRect(QRectF(r.right() - t, r.top() + t, t, r.height() - 2 * t), c);
}

void opaqueCell(QPainter& p, const QRect& box, const QColor& base, const QColor& fill, const QColor& rule,
                qreal ruleWidth) {
  if (box.width() <= 0 || box.height() <= 0) return;
  // A table's cells share their colours: the blends are worked out once for
  // each of the few fills of its rows (even, odd, selected).
  struct Blend {
    QColor base, fill, rule;
    qreal ruleWidth = -1, ratio = 0;
    qreal t = 0;
    QColor cell, line;
  };
  static std::array<Blend, 4> held;
  static size_t next = 0;
  const qreal ratio = surfaceRatio(p);
  const Blend* b = nullptr;
  for (const Blend& h : held)
    if (h.ruleWidth == ruleWidth && h.ratio == ratio && h.fill == fill && h.base == base && h.rule == rule) {
      b = &h;
      break;
    }
  if (!b) {
    const auto [t, line] = hairline(p, rule, ruleWidth);
    const QColor cell = over(fill, base);
    Blend& slot = held[next++ % held.size()];
    slot = Blend{base, fill, rule, ruleWidth, ratio, t, cell, over(line, cell)};
    b = &slot;
  }
  const qreal t = b->t;
  const QColor cell = b->cell, line = b->line;
  // A rule of one whole pixel: both fills at once, straight into the surface.
  if (t == 1.0 && figure_painter::fillFramed(p, box, line, cell)) return;
  p.fillRect(box, line);
  const QRectF inside = QRectF(box).adjusted(t, t, -t, -t);
  if (inside.width() > 0 && inside.height() > 0) p.fillRect(inside, cell);
}

void paintedView(QTableView& v) {
  v.verticalHeader()->hide();
  v.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  v.verticalHeader()->setMinimumSectionSize(1);
  v.setShowGrid(false);
  v.setSelectionMode(QAbstractItemView::NoSelection);
  v.setEditTriggers(QAbstractItemView::NoEditTriggers);
  v.setFrameShape(QFrame::NoFrame);
  v.setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  v.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  v.setWordWrap(false);
  v.setCornerButtonEnabled(false);
  v.viewport()->setAutoFillBackground(false);
  QPalette pal = v.palette();
  pal.setColor(QPalette::Base, Qt::transparent);
  v.setPalette(pal);
}

QString scrollBarStyle(const QColor& handle, int thickness) {
  return QStringLiteral(
             "QScrollBar:vertical { background: transparent; width: %1px; margin: 0; }\n"
             "QScrollBar:horizontal { background: transparent; height: %1px; margin: 0; }\n"
             "QScrollBar::handle:vertical { background: %2; border-radius: %3px; min-height: 24px; }\n"
             "QScrollBar::handle:horizontal { background: %2; border-radius: %3px; min-width: 24px; }\n"
             "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; }\n"
             "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }\n")
      .arg(thickness)
      .arg(cssColor(handle))
      .arg(thickness / 2.0);
}

}  // namespace table_paint

namespace {

// The beat of the throttles of one interval. Quiet, a first request is
// served on the next turn of the loop and starts the beat; while requests
// come, every pending throttle is served on each beat; a beat that finds
// nothing pending stops it.
class RepaintClock : public QObject {
 public:
  static std::map<int, RepaintClock*>& all() {
    static std::map<int, RepaintClock*>* clocks = nullptr;
    if (!clocks) {
      clocks = new std::map<int, RepaintClock*>;
      qAddPostRoutine([] {
        for (auto& [interval, clock] : *clocks) delete clock;
        delete clocks;
        clocks = nullptr;
      });
    }
    return *clocks;
  }
  static RepaintClock& of(int intervalMs) {
    RepaintClock*& clock = all()[intervalMs];
    if (!clock) clock = new RepaintClock(intervalMs);
    return *clock;
  }

  void enlist(RepaintThrottle* throttle) {
    pending_.emplace_back(throttle);
    if (running_ || kicked_) return;
    kicked_ = true;
    QTimer::singleShot(0, this, [this] {
      kicked_ = false;
      serve();
      running_ = true;
      if (!held_) beat_.start();
    });
  }

  void beat() {
    if (!running_) return;
    if (pending_.empty()) {
      running_ = false;
      beat_.stop();
      return;
    }
    serve();
  }

  static void hold(bool held) {
    held_ = held;
    for (auto& [interval, clock] : all()) {
      if (held) {
        clock->beat_.stop();
        // A spell with nothing left to serve ends here, as its next beat would
        // end it: held, that beat would never come, and a first request
        // would wait for it instead of being served on the next turn.
        std::erase_if(clock->pending_, [](const QPointer<RepaintThrottle>& t) { return t.isNull(); });
        if (clock->pending_.empty()) clock->running_ = false;
      } else if (clock->running_) {
        clock->beat_.start();
      }
    }
  }

 private:
  explicit RepaintClock(int intervalMs) {
    beat_.setInterval(intervalMs);
    connect(&beat_, &QTimer::timeout, this, [this] { beat(); });
  }

  void serve() {
    std::vector<QPointer<RepaintThrottle>> due;
    due.swap(pending_);
    for (const QPointer<RepaintThrottle>& t : due)
      if (t) t->flush();
  }

  static inline bool held_ = false;
  QTimer beat_;
  bool running_ = false;  // beating, whether its timer runs or a test gives the beats
  bool kicked_ = false;
  std::vector<QPointer<RepaintThrottle>> pending_;
};

}  // namespace

void RepaintThrottle::holdBeats(bool held) { RepaintClock::hold(held); }

void RepaintThrottle::beat(int intervalMs) { RepaintClock::of(std::max(1, intervalMs)).beat(); }

RepaintThrottle::RepaintThrottle(QObject* parent, int intervalMs)
    : QObject(parent), intervalMs_(std::max(1, intervalMs)) {}

void RepaintThrottle::addTarget(QWidget* target) {
  targets_.emplace_back(target);
  areas_.emplace_back();
}

void RepaintThrottle::request() {
  whole_ = true;
  schedule();
}

void RepaintThrottle::request(const QRect& area) {
  if (area.isEmpty()) return;
  if (!whole_)
    for (Area& a : areas_) a.add(area);
  schedule();
}

void RepaintThrottle::request(QWidget* target, const QRect& area) {
  if (area.isEmpty()) return;
  if (!whole_)
    for (size_t i = 0; i < targets_.size(); ++i)
      if (targets_[i] == target) areas_[i].add(area);
  schedule();
}

void RepaintThrottle::Area::add(const QRect& r) {
  rects.push_back(r);
  if (rects.size() >= kFold) fold();
}

// Cells of a column changed together make one strip, strips side by side
// one band: a region grown cell by cell sorts its bands again for each.
void RepaintThrottle::Area::fold() {
  if (rects.empty()) return;
  auto byColumn = [](const QRect& a, const QRect& b) {
    return std::tuple(a.left(), a.width(), a.top(), a.height()) < std::tuple(b.left(), b.width(), b.top(), b.height());
  };
  std::sort(rects.begin(), rects.end(), byColumn);
  std::vector<QRect> strips;
  for (const QRect& r : rects) {
    QRect* last = strips.empty() ? nullptr : &strips.back();
    if (last && last->left() == r.left() && last->width() == r.width() && r.top() <= last->bottom() + 1)
      last->setBottom(std::max(last->bottom(), r.bottom()));
    else
      strips.push_back(r);
  }
  auto byBand = [](const QRect& a, const QRect& b) {
    return std::tuple(a.top(), a.height(), a.left()) < std::tuple(b.top(), b.height(), b.left());
  };
  std::sort(strips.begin(), strips.end(), byBand);
  QRect band;
  for (const QRect& r : strips) {
    if (band.isValid() && band.top() == r.top() && band.height() == r.height() && r.left() <= band.right() + 1) {
      band.setRight(std::max(band.right(), r.right()));
      continue;
    }
    if (band.isValid()) region += band;
    band = r;
  }
  if (band.isValid()) region += band;
  rects.clear();
}

QRegion RepaintThrottle::Area::take() {
  fold();
  return std::exchange(region, QRegion());
}

void RepaintThrottle::prepareLater() {
  prepareDue_ = true;
  schedule();
}

void RepaintThrottle::contentMoved() {
  if (pending_) whole_ = true;
}

void RepaintThrottle::schedule() {
  if (pending_) return;
  pending_ = true;
  RepaintClock::of(intervalMs_).enlist(this);
}

void RepaintThrottle::flush() {
  if (prepareDue_) {
    prepareDue_ = false;
    if (prepare_) prepare_();  // its requests join this repaint
  }
  pending_ = false;
  const bool any = whole_ || std::any_of(areas_.begin(), areas_.end(), [](const Area& a) { return !a.isEmpty(); });
  if (!any) return;  // the source changed nothing shown
  ++repaints_;
  for (size_t i = 0; i < targets_.size(); ++i) {
    const QRegion area = areas_[i].take();
    QWidget* t = targets_[i];
    if (!t) continue;
    if (whole_)
      t->update();
    else if (!area.isEmpty())
      t->update(area);
  }
  whole_ = false;
}

}  // namespace tiller
