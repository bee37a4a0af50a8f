/*
 * A scroll area that calls back when its content is pulled down past the top, by the wheel or by a
 * left-button drag. Both ways feed setPull, which holds the progress within 0 to 1 and places the
 * mark. The wheel fires as soon as its sum reaches the threshold, then stays spent until it has
 * rested; a drag fires on release. While a drag is under way, the wheel's resets leave the mark
 * alone.
 */
#include "ui/controls/pull_refresh_area.h"

#include "ui/theme/global_style.h"
#include "ui/theme/icons.h"
#include "ui/theme/theme_follow.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>

namespace tiller {

namespace {

constexpr int kMarkSize = 28;
constexpr int kMarkTravel = 36;  // how far the mark comes down at a full pull

// The refresh glyph on a small disc, turned and faded in with the pull.
class PullMark : public QWidget {
 public:
  explicit PullMark(QWidget* parent) : QWidget(parent) {
    // The mark lies over the content, so presses must pass through it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(kMarkSize, kMarkSize);
    hide();
  }
  void setProgress(double p) {
    progress_ = p;
    setVisible(p > 0);
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ThemeColors c = GlobalStyle::themeColors();
    // The disc shows at 0.3 as the pull begins and is fully opaque from a progress of 0.7.
    p.setOpacity(std::clamp(0.3 + progress_, 0.0, 1.0));
    p.setPen(QPen(c.border, 1));
    p.setBrush(c.popupBackground);
    p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    // With the origin at the centre, the glyph turns in place. At a full pull it stands at 270
    // degrees and takes the primary colour.
    p.translate(width() / 2.0, height() / 2.0);
    p.rotate(progress_ * 270);
    const QColor glyph = progress_ >= 1 ? GlobalStyle::theme().primary : c.textSecondary;
    Icons::paint(p, QRectF(-8, -8, 16, 16), IconKind::Refresh, glyph);
  }

 private:
  double progress_ = 0;
};

}  // namespace

PullRefreshArea::PullRefreshArea(QWidget* content, std::function<void()> onRefresh, QWidget* parent)
    : QScrollArea(parent), onRefresh_(std::move(onRefresh)), mark_(new PullMark(this)), wheelRest_(new QTimer(this)) {
  setObjectName(QStringLiteral("pullRefreshArea"));
  setWidgetResizable(true);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setWidget(content);
  // The page's bar stands a little inside the window's edge: against the
  // window's border its thumb would read as a part of the border.
  QScrollBar* bar = verticalScrollBar();
  followTheme(bar, "pageBar", [bar] {
    setOwnStyleSheet(bar, QStringLiteral("QScrollBar:vertical { width: %1px; margin: %2px %2px %2px 0; }")
                           .arg(GlobalStyle::theme().scrollBar.thickness + kBarInset)
                           .arg(kBarInset));
  });
  wheelRest_->setSingleShot(true);
  wheelRest_->setInterval(kWheelRestMs);
  // Each upward wheel step at the top restarts this timer, so it runs out only once those steps
  // have paused. The next one then begins a new pull.
  connect(wheelRest_, &QTimer::timeout, this, [this] {
    wheelPull_ = 0;
    wheelSpent_ = false;
    if (!dragFrom_) setPull(0);
  });
}

double PullRefreshArea::pullProgress() const { return progress_; }

// Content shorter than the area leaves the bar at its minimum, which counts as the top.
bool PullRefreshArea::atTop() const { return verticalScrollBar()->value() <= verticalScrollBar()->minimum(); }

void PullRefreshArea::setPull(double progress) {
  progress_ = std::clamp(progress, 0.0, 1.0);
  static_cast<PullMark*>(mark_)->setProgress(progress_);
  // The top edge of the mark goes from y = -10 at progress 0 to y = 22 at progress 1. In an area
  // 400 wide it stands at x = 186.
  mark_->move((width() - kMarkSize) / 2, int(-kMarkSize + progress_ * (kMarkSize + kMarkTravel)) / 2 + 4);
  mark_->raise();
}

void PullRefreshArea::fire() {
  ++refreshes_;
  if (onRefresh_) onRefresh_();
}

void PullRefreshArea::wheelEvent(QWheelEvent* e) {
  const int dy = e->angleDelta().y();
  if (dy > 0 && atTop()) {
    wheelRest_->start();
    e->accept();
    // The rest of a spent wheel movement is swallowed, so one long spin refreshes once. The timer
    // was restarted above, so continued turning prolongs this.
    if (wheelSpent_) return;
    wheelPull_ += dy;
    setPull(double(wheelPull_) / kWheelPull);
    if (wheelPull_ >= kWheelPull) {
      wheelSpent_ = true;
      fire();
    }
    return;
  }
  if (dy < 0) {
    // Turning back drops the sum but not wheelSpent_, so a quick down and up after a refresh
    // cannot fire again before the timer runs out.
    wheelPull_ = 0;
    if (!dragFrom_) setPull(0);
  }
  QScrollArea::wheelEvent(e);
}

void PullRefreshArea::mousePressEvent(QMouseEvent* e) {
  QScrollArea::mousePressEvent(e);
  if (e->button() != Qt::LeftButton || !atTop()) return;
  dragFrom_ = int(e->position().y());
  e->accept();  // the moves and the release come here
}

void PullRefreshArea::mouseMoveEvent(QMouseEvent* e) {
  // A release that a child took (a folding header) ends the drag too.
  if (dragFrom_ && !(e->buttons() & Qt::LeftButton)) {
    dragFrom_.reset();
    setPull(0);
  }
  if (dragFrom_) setPull(double(int(e->position().y()) - *dragFrom_) / kDragPull);
  QScrollArea::mouseMoveEvent(e);
}

void PullRefreshArea::mouseReleaseEvent(QMouseEvent* e) {
  if (dragFrom_ && e->button() == Qt::LeftButton) {
    // The distance is taken at the release itself, so dragging back up before letting go cancels
    // the refresh.
    const bool pulled = int(e->position().y()) - *dragFrom_ >= kDragPull;
    // The drag is closed and the mark hidden before the callback runs.
    dragFrom_.reset();
    setPull(0);
    if (pulled) fire();
  }
  QScrollArea::mouseReleaseEvent(e);
}

void PullRefreshArea::resizeEvent(QResizeEvent* e) {
  QScrollArea::resizeEvent(e);
  // The same progress is set again to centre the mark in the new width.
  setPull(progress_);
}

}  // namespace tiller
