#include "shell/desk/resizable_window.h"

#include "ui/theme/global_style.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

#include <cmath>

namespace tiller {

namespace {
constexpr int kMargin = int(ResizableWindowState::kWidgetPadding / 2);
constexpr int kEdge = int(ResizableWindowState::kEdge);
constexpr int kCorner = int(ResizableWindowState::kCorner);
constexpr double kRadius = 4;
}  // namespace

// The 1-pixel border just outside the body, drawn over everything and
// letting the mouse through. It holds the keyboard for the window when the
// window takes it itself (the desk gives it to a top window that has no
// field with it): then every key stops here, none slides the desk.
class ResizableWindow::Frame : public QWidget {
 public:
  explicit Frame(ResizableWindow* window) : QWidget(window), window_(window) {
    setObjectName(QStringLiteral("windowFrame"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

  // Only what the border is drawn in belongs to the frame: the ring outside
  // the body and the body's corners, where the arcs reach in. A change inside
  // the body (a live cell, at its edge too) then repaints just that cell, not
  // the frame over it and every widget under it.
  void place(const QRect& body) {
    setGeometry(window_->rect());
    constexpr int kReach = int(kRadius) + 3;  // the arcs stay this close to their corner
    QRegion ring = QRegion(rect()) - QRegion(body);
    for (const QPoint& corner : {body.topLeft(), QPoint(body.right() - kReach + 1, body.top()),
                                 QPoint(body.left(), body.bottom() - kReach + 1),
                                 QPoint(body.right() - kReach + 1, body.bottom() - kReach + 1)})
      ring += QRect(corner, QSize(kReach, kReach));
    setMask(ring);
  }

 protected:
  void keyPressEvent(QKeyEvent* e) override { e->accept(); }
  void paintEvent(QPaintEvent* e) override {
    QPainter p(this);
    const bool top = window_->callbacks_.isTop && window_->callbacks_.isTop();
    const Theme& t = GlobalStyle::theme();
    const QColor colour = top ? t.primary : t.divider;
    const QRect b = window_->bodyRect();
    // A live cell at the body's edge repaints a piece of a straight side: the
    // pen's line there is the pixel row or column outside the body, filled as
    // the pen would. Only a piece with a corner strokes the whole outline.
    constexpr int kCorner = int(kRadius) + 3;
    const QRect outline = b.adjusted(-1, -1, 1, 1);
    const QRegion corners = QRegion(outline) - QRegion(outline.adjusted(kCorner, 0, -kCorner, 0)) -
                            QRegion(outline.adjusted(0, kCorner, 0, -kCorner));
    if (!e->region().intersects(corners)) {
      for (const QRect& side : {QRect(outline.left(), outline.top(), outline.width(), 1),
                                QRect(outline.left(), outline.bottom(), outline.width(), 1),
                                QRect(outline.left(), outline.top(), 1, outline.height()),
                                QRect(outline.right(), outline.top(), 1, outline.height())})
        if (e->region().intersects(side)) p.fillRect(side, colour);
      return;
    }
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour, 1));
    p.setBrush(Qt::NoBrush);
    const QRectF body = QRectF(b).adjusted(-0.5, -0.5, 0.5, 0.5);
    p.drawRoundedRect(body, kRadius + 0.5, kRadius + 0.5);
  }

 private:
  ResizableWindow* window_;
};

// An edge or a corner that resizes the window when dragged.
class ResizableWindow::Handle : public QWidget {
 public:
  Handle(ResizableWindow* window, Area area) : QWidget(window), window_(window), area_(area) {
    setObjectName(QStringLiteral("resize%1").arg(int(area)));
    // An edge only takes the mouse; it draws nothing. Left out of painting,
    // a live cell under it repaints alone.
    setUpdatesEnabled(false);
    switch (area) {
      case Area::Left:
      case Area::Right: setCursor(Qt::SizeHorCursor); break;
      case Area::Top:
      case Area::Bottom: setCursor(Qt::SizeVerCursor); break;
      case Area::BottomRight:
      case Area::TopLeft: setCursor(Qt::SizeFDiagCursor); break;
      case Area::BottomLeft:
      case Area::TopRight: setCursor(Qt::SizeBDiagCursor); break;
    }
  }
  Area area() const { return area_; }

  void place(const QRect& body) {
    switch (area_) {
      case Area::Right: setGeometry(body.right() - kEdge + 1, body.top(), kEdge, body.height()); break;
      case Area::Left: setGeometry(body.left(), body.top(), kEdge, body.height()); break;
      case Area::Top: setGeometry(body.left(), body.top(), body.width(), kEdge); break;
      case Area::Bottom: setGeometry(body.left(), body.bottom() - kEdge + 1, body.width(), kEdge); break;
      case Area::BottomRight:
        setGeometry(body.right() - kCorner + 1, body.bottom() - kCorner + 1, kCorner, kCorner);
        break;
      case Area::BottomLeft: setGeometry(body.left(), body.bottom() - kCorner + 1, kCorner, kCorner); break;
      case Area::TopRight: setGeometry(body.right() - kCorner + 1, body.top(), kCorner, kCorner); break;
      case Area::TopLeft: setGeometry(body.left(), body.top(), kCorner, kCorner); break;
    }
  }

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() != Qt::LeftButton) return e->ignore();
    pressed_ = true;
    last_ = e->globalPosition();
    e->accept();
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (!pressed_) return;
    const QPointF now = e->globalPosition();
    const QPointF d = now - last_;
    last_ = now;
    window_->resizeStep(area_, d.x(), d.y());
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (!pressed_ || e->button() != Qt::LeftButton) return;
    pressed_ = false;
    window_->resizeEnd(area_);
  }

 private:
  ResizableWindow* window_;
  Area area_;
  bool pressed_ = false;
  QPointF last_;
};

ResizableWindow::ResizableWindow(WindowKey key, QWidget* content, const ParameterWindow& parameter,
                                 Callbacks callbacks, QWidget* parent)
    : QWidget(parent),
      key_(key),
      body_(new QWidget(this)),
      content_(content),
      state_(parameter.x, parameter.y, parameter.width, parameter.height, parameter.minWidth, parameter.minHeight),
      callbacks_(std::move(callbacks)) {
  setObjectName(QStringLiteral("deskWindow"));
  body_->setObjectName(QStringLiteral("windowBody"));
  if (content_) content_->setParent(body_);
  // Stacked from the bottom: the content, the edges, then the corners.
  for (Area a : {Area::Right, Area::Left, Area::Top, Area::Bottom, Area::BottomRight, Area::BottomLeft,
                 Area::TopRight, Area::TopLeft})
    handles_.push_back(new Handle(this, a));
  frame_ = new Frame(this);
  setFocusProxy(frame_);
  key_.attach(this);
  rebuild();
}

ResizableWindow::~ResizableWindow() { key_.detach(this); }

QRect ResizableWindow::bodyRect() const { return rect().adjusted(kMargin, kMargin, -kMargin, -kMargin); }

void ResizableWindow::rebuild() {
  const QRect g(int(std::lround(state_.x)), int(std::lround(state_.y)), int(std::lround(state_.width)),
                int(std::lround(state_.height)));
  if (geometry() != g) setGeometry(g);
  frame_->update();
}

void ResizableWindow::resizeEvent(QResizeEvent*) {
  const QRect body = bodyRect();
  body_->setGeometry(body);
  QPainterPath clip;
  clip.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(body.size())), kRadius, kRadius);
  body_->setMask(QRegion(clip.toFillPolygon().toPolygon()));
  if (content_) content_->setGeometry(QRect(QPoint(0, 0), body.size()));
  for (Handle* h : handles_) {
    h->place(body);
    h->raise();
  }
  frame_->place(body);
  frame_->raise();
}

void ResizableWindow::moveByKey(void (ResizableWindowState::*move)()) {
  (state_.*move)();
  rebuild();
  if (callbacks_.onMoved) callbacks_.onMoved(state_.x, state_.y);
}

void ResizableWindow::moveRight() { moveByKey(&ResizableWindowState::moveRight); }
void ResizableWindow::moveLeft() { moveByKey(&ResizableWindowState::moveLeft); }
void ResizableWindow::moveDown() { moveByKey(&ResizableWindowState::moveDown); }
void ResizableWindow::moveUp() { moveByKey(&ResizableWindowState::moveUp); }

void ResizableWindow::makeTopWidget() {
  if (callbacks_.onTop) callbacks_.onTop();
}

void ResizableWindow::resizeStep(Area area, double dx, double dy) {
  std::optional<double> movedX, movedY;
  switch (area) {
    case Area::Right: state_.dragRight(dx); break;
    case Area::Left: movedX = state_.dragLeft(dx); break;
    case Area::Top: movedY = state_.dragTop(dy); break;
    case Area::Bottom: state_.dragBottom(dy); break;
    case Area::BottomRight:
      state_.dragRight(dx);
      state_.dragBottom(dy);
      break;
    case Area::BottomLeft:
      movedX = state_.dragLeft(dx);
      state_.dragBottom(dy);
      break;
    case Area::TopRight:
      state_.dragRight(dx);
      movedY = state_.dragTop(dy);
      break;
    case Area::TopLeft:
      movedX = state_.dragLeft(dx);
      movedY = state_.dragTop(dy);
      break;
  }
  rebuild();
  if (callbacks_.onDragDelta) {
    if (movedX) callbacks_.onDragDelta(*movedX, 0);
    if (movedY) callbacks_.onDragDelta(0, *movedY);
  }
}

void ResizableWindow::resizeEnd(Area area) {
  switch (area) {
    case Area::Right: state_.snapWidthRight(); break;
    case Area::Left: state_.snapWidthLeft(); break;
    case Area::Top: state_.snapHeightTop(); break;
    case Area::Bottom: state_.snapHeightBottom(); break;
    default: break;  // corners never snap
  }
  rebuild();
  if (callbacks_.onResized) callbacks_.onResized(state_.x, state_.y, state_.width, state_.height);
}

void ResizableWindow::dragStart() {
  rebuild();
  if (callbacks_.onTop) callbacks_.onTop();
}

void ResizableWindow::dragStep(double dx, double dy) {
  state_.dragBy(dx, dy);
  rebuild();
  if (callbacks_.onDragDelta) callbacks_.onDragDelta(dx, dy);
}

void ResizableWindow::dragEnd() {
  state_.checkSnap();
  rebuild();
  if (callbacks_.onMoved) callbacks_.onMoved(state_.x, state_.y);
}

void ResizableWindow::dragWidget(QWidget* area) {
  if (!area || isDragArea(area)) return;
  area->setCursor(Qt::SizeAllCursor);
  std::erase_if(dragAreas_, [](const QPointer<QWidget>& a) { return a.isNull(); });
  dragAreas_.emplace_back(area);
}

bool ResizableWindow::isDragArea(const QWidget* w) const {
  if (!w) return false;
  for (const auto& a : dragAreas_)
    if (a == w) return true;
  return false;
}

QWidget* ResizableWindow::dragAreaOf(QWidget* w) const {
  for (QWidget* p = w; p && p != this; p = p->parentWidget())
    if (isDragArea(p)) return p;
  return nullptr;
}

}  // namespace tiller
