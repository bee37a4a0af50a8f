#include "ui/window/translucent_windows.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPainterPath>
#include <QRegion>
#include <QWidget>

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

// Keeps a window's mask on its rounded box as it resizes.
class RoundedMask : public QObject {
 public:
  static constexpr const char* kName = "roundedMask";
  RoundedMask(QWidget* window, qreal radius) : QObject(window), window_(window), radius_(radius) {
    setObjectName(QLatin1String(kName));
    window->installEventFilter(this);
    apply();
  }
  void apply() {
    if (window_->size().isEmpty()) return;
    QPainterPath path;
    path.addRoundedRect(QRectF(window_->rect()), radius_, radius_);
    window_->setMask(QRegion(path.toFillPolygon().toPolygon()));
  }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (o == window_ && e->type() == QEvent::Resize) apply();
    return false;
  }

 private:
  QWidget* window_;  // the parent
  qreal radius_;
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
  delete window->findChild<QObject*>(QLatin1String(RoundedMask::kName), Qt::FindDirectChildrenOnly);
  if (available()) {
    window->setAttribute(Qt::WA_TranslucentBackground, true);
    window->clearMask();
    return;
  }
  window->setAttribute(Qt::WA_TranslucentBackground, false);
  new RoundedMask(window, radius);
}

}  // namespace tiller::translucent_windows
