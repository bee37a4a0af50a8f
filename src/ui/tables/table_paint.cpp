#include "ui/tables/table_paint.h"

#include "ui/theme/global_style.h"

#include <QHeaderView>
#include <QPainter>
#include <QTableView>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace tiller {

namespace table_paint {

void cell(QPainter& p, const QRect& box, const TableCell& c, std::optional<Qt::Alignment> alignment) {
  if (c.isEmpty() || box.width() <= 0) return;
  if (!alignment) return c.paint(p, box);
  TableCell aligned = c;
  aligned.alignment = *alignment;
  aligned.paint(p, box);
}

void currentRow(QPainter& p, const QRect& box, const QColor& fill, const QColor& marker, bool leftEnd) {
  p.fillRect(box, fill);
  if (leftEnd) p.fillRect(QRect(box.left(), box.top(), GridStyle::kActiveMarkerWidth, box.height()), marker);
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

RepaintThrottle::RepaintThrottle(QObject* parent, int intervalMs) : QObject(parent), timer_(new QTimer(this)) {
  timer_->setSingleShot(true);
  timer_->setInterval(intervalMs);
  connect(timer_, &QTimer::timeout, this, [this] {
    if (pending_) flush();
  });
}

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
    for (QRegion& a : areas_) a += area;
  schedule();
}

void RepaintThrottle::request(QWidget* target, const QRect& area) {
  if (area.isEmpty()) return;
  if (!whole_)
    for (size_t i = 0; i < targets_.size(); ++i)
      if (targets_[i] == target && !areas_[i].contains(area)) areas_[i] += area;  // the same cells change often
  schedule();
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
  if (timer_->isActive()) return;  // painted at the end of the interval
  // A quiet table repaints at once; later requests wait for the interval.
  QTimer::singleShot(0, this, [this] {
    if (pending_) flush();
  });
}

void RepaintThrottle::flush() {
  if (prepareDue_) {
    prepareDue_ = false;
    if (prepare_) prepare_();  // its requests join this repaint
  }
  pending_ = false;
  const bool any = whole_ || std::any_of(areas_.begin(), areas_.end(), [](const QRegion& a) { return !a.isEmpty(); });
  if (!any) return;  // the source changed nothing shown
  ++repaints_;
  for (size_t i = 0; i < targets_.size(); ++i) {
    QWidget* t = targets_[i];
    if (!t) continue;
    if (whole_)
      t->update();
    else if (!areas_[i].isEmpty())
      t->update(areas_[i]);
    areas_[i] = QRegion();
  }
  whole_ = false;
  timer_->start();
}

}  // namespace tiller
