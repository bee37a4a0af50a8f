#include "ui/window/translucent_windows.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QImage>
#include <QWidget>

#include <array>
#include <cmath>

#if defined(TILLER_HAVE_XCB)
#include <xcb/xcb.h>

#include <cstdlib>
#endif

namespace tiller::translucent_windows {

namespace {

std::optional<bool>& reportedBlending() {
  static std::optional<bool> value;
  return value;
}

#if defined(TILLER_HAVE_XCB)
// A compositing manager owns the selection _NET_WM_CM_S<screen> while it runs.
bool compositingManagerRuns() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* c = x11 ? x11->connection() : nullptr;
  if (!c) return false;
  int screen = 0;
  char* host = nullptr;
  int display = 0;
  if (xcb_parse_display(nullptr, &host, &display, &screen) == 0) screen = 0;
  std::free(host);
  const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screen);
  xcb_intern_atom_reply_t* atom =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, uint16_t(name.size()), name.constData()), nullptr);
  if (!atom) return false;
  const xcb_atom_t selection = atom->atom;
  std::free(atom);
  if (selection == XCB_ATOM_NONE) return false;
  xcb_get_selection_owner_reply_t* owner =
      xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr);
  const bool owned = owner && owner->owner != XCB_WINDOW_NONE;
  std::free(owner);
  return owned;
}
#endif

// Rounds an opaque window's corners without a mask. An X server without a
// compositing manager leaves the pixels that a window's shape cuts away
// black over the terminal's own (translucent) window, so the window keeps its
// whole rectangle and paints, over its own drawing, what lies under it
// outside the rounded box: a picture of each corner of the window beneath,
// taken as it shows.
class RoundedCorners : public QObject {
 public:
  static constexpr const char* kName = "roundedCorners";
  RoundedCorners(QWidget* window, qreal radius) : QObject(window), window_(window), radius_(radius) {
    setObjectName(QLatin1String(kName));
    window->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (o != window_) return false;
    switch (e->type()) {
      case QEvent::Show:
        takePictures();
        break;
      case QEvent::Move:
      case QEvent::Resize:
        if (window_->isVisible()) takePictures();
        break;
      case QEvent::Paint: {
        // The window's own drawing first, then the corners over it.
        static_cast<QObject*>(window_)->event(e);
        paintCorners();
        return true;
      }
      default:
        break;
    }
    return false;
  }

 private:
  int side() const { return int(std::ceil(radius_)) + 1; }
  // The squares of the four corners, in the window.
  std::array<QRect, 4> corners() const {
    const int s = side();
    const QRect r = window_->rect();
    return {QRect(r.left(), r.top(), s, s), QRect(r.right() + 1 - s, r.top(), s, s),
            QRect(r.left(), r.bottom() + 1 - s, s, s), QRect(r.right() + 1 - s, r.bottom() + 1 - s, s, s)};
  }
  void takePictures() {
    pictures_ = {};
    QWidget* parent = window_->parentWidget();
    QWidget* under = parent ? parent->window() : QApplication::activeWindow();
    if (!under || under == window_ || !under->isVisible()) return;
    const auto squares = corners();
    for (size_t i = 0; i < squares.size(); ++i) {
      const QRect there(under->mapFromGlobal(window_->mapToGlobal(squares[i].topLeft())), squares[i].size());
      if (!under->rect().contains(there)) continue;
      // In the window's own pixels, whatever the screen's ratio: a brush's
      // picture is drawn at its size.
      pictures_[i] = under->grab(there).toImage().scaled(there.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
      pictures_[i].setDevicePixelRatio(1);
    }
  }
  void paintCorners() {
    QPainter p(window_);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    QPainterPath box;
    box.addRoundedRect(QRectF(window_->rect()), radius_, radius_);
    const auto squares = corners();
    for (size_t i = 0; i < squares.size(); ++i) {
      if (pictures_[i].isNull()) continue;
      QPainterPath corner;
      corner.addRect(QRectF(squares[i]));
      QBrush picture(pictures_[i]);
      picture.setTransform(QTransform::fromTranslate(squares[i].left(), squares[i].top()));
      p.fillPath(corner.subtracted(box), picture);
    }
  }

  QWidget* window_;  // the parent
  qreal radius_;
  std::array<QImage, 4> pictures_;
};

}  // namespace

bool available() {
  if (reportedBlending()) return *reportedBlending();
  const QString platform = QGuiApplication::platformName();
#if defined(TILLER_HAVE_XCB)
  if (platform == QLatin1String("xcb")) return compositingManagerRuns();
#else
  if (platform == QLatin1String("xcb")) return false;
#endif
  // The frame-buffer platforms show one window at a time, unblended.
  return platform != QLatin1String("minimal") && platform != QLatin1String("linuxfb") &&
         platform != QLatin1String("vnc") && platform != QLatin1String("eglfs");
}

void setReported(std::optional<bool> blended) { reportedBlending() = blended; }

void roundedTopLevel(QWidget* window, qreal radius) {
  if (!window) return;
  delete window->findChild<QObject*>(QLatin1String(RoundedCorners::kName), Qt::FindDirectChildrenOnly);
  window->clearMask();
  if (available()) {
    window->setAttribute(Qt::WA_TranslucentBackground, true);
    return;
  }
  window->setAttribute(Qt::WA_TranslucentBackground, false);
  new RoundedCorners(window, radius);
}

}  // namespace tiller::translucent_windows
