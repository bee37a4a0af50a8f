#include "shell/desk/desk_pointer.h"

#include "shell/desk/resizable_window.h"
#include "ui/window/app_widget_controller.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWheelEvent>

#include <cstdlib>

namespace tiller {

namespace {

// w is (or lies in) a text field below area: a drag across it selects text.
bool inTextField(const QWidget* w, const QWidget* area) {
  for (; w && w != area; w = w->parentWidget())
    if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
        qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w))
      return true;
  return false;
}

// A wheel that nothing in a window took (a table at its end) comes on to the
// window itself. Sideways it stops there: it never slides the whole desk. Up
// and down it goes on and scrolls the desk, as over the bare desk.
bool stopsSideways(QObject* watched, QWheelEvent* e, const std::function<bool(const ResizableWindow*)>& owns) {
  auto* rw = qobject_cast<ResizableWindow*>(watched);
  if (!rw || !owns || !owns(rw)) return false;
  const QPoint d = e->angleDelta().isNull() ? e->pixelDelta() : e->angleDelta();
  if (std::abs(d.x()) <= std::abs(d.y())) return false;  // the desk's scroll area's own rule for sideways
  e->accept();
  return true;
}

}  // namespace

DeskPointer::DeskPointer(std::function<bool(const ResizableWindow*)> owns, QObject* parent)
    : QObject(parent), owns_(std::move(owns)) {
  if (qApp) qApp->installEventFilter(this);
}

DeskPointer::~DeskPointer() {
  if (qApp) qApp->removeEventFilter(this);
}

bool DeskPointer::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: break;
    case QEvent::Wheel: return stopsSideways(watched, static_cast<QWheelEvent*>(event), owns_);
    default: return false;
  }
  // The window system's own window sees the event first; the widgets after it.
  if (callingOff_ || !watched->isWidgetType()) return false;
  auto* w = static_cast<QWidget*>(watched);
  auto* e = static_cast<QMouseEvent*>(event);
  switch (event->type()) {
    case QEvent::MouseMove: return onMove(e);
    case QEvent::MouseButtonRelease: return onRelease(e);
    default: return onPress(w, e);
  }
}

ResizableWindow* DeskPointer::windowOf(QWidget* w) const {
  // Up to the top-level only: a popup opened from a window is not part of it.
  for (QWidget* p = w; p && !p->isWindow(); p = p->parentWidget())
    if (auto* rw = qobject_cast<ResizableWindow*>(p)) return owns_ && owns_(rw) ? rw : nullptr;
  return nullptr;
}

bool DeskPointer::onPress(QWidget* w, QMouseEvent* e) {
  // A press that the widget under the pointer did not take comes on to its
  // parents: the same press, not a new one.
  const bool handedOn = press_.receiver && (press_.receiver == w || w->isAncestorOf(press_.receiver)) &&
                        press_.start == e->globalPosition();
  if (!handedOn) {
    press_ = {};
    ResizableWindow* rw = windowOf(w);
    if (!rw) return false;
    // Forward before the press goes on: the control under the pointer acts
    // on this same click, in a window that is on top.
    ++AppWidgetController::desktopPresses;
    AppWidgetController::raisingByPress = true;
    rw->makeTopWidget();
    AppWidgetController::raisingByPress = false;
    if (e->button() != Qt::LeftButton) return false;
    press_.window = rw;
    press_.receiver = w;
    press_.start = press_.last = e->globalPosition();
    press_.inBar = rw->dragAreaOf(w) != nullptr;
  }
  if (press_.dragging) return true;
  // The bar's own ground moves the window at once. Anything on it waits for
  // the drag distance: a control may act only on the release, without
  // taking the press.
  if (!handedOn && press_.inBar && press_.window && press_.window->isDragArea(w)) {
    startDrag();
    return true;
  }
  return false;
}

bool DeskPointer::onMove(QMouseEvent* e) {
  if (!press_.window || !(e->buttons() & Qt::LeftButton)) return false;
  const QPointF now = e->globalPosition();
  if (!press_.dragging) {
    // A control in the bar keeps its press until the pointer moves beyond
    // the drag distance, unless it opened a list that has the pointer now.
    if (!press_.inBar || QApplication::activePopupWidget()) return false;
    // A drag across a text field selects its text.
    if (press_.window && inTextField(press_.receiver, press_.window->dragAreaOf(press_.receiver))) return false;
    if ((now - press_.start).manhattanLength() < QApplication::startDragDistance()) return false;
    callOff(press_.receiver);
    startDrag();
  }
  const QPointF d = now - press_.last;
  press_.last = now;
  if (press_.window) press_.window->dragStep(d.x(), d.y());
  return true;
}

bool DeskPointer::onRelease(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return false;
  const bool dragged = press_.dragging;
  const QPointer<ResizableWindow> rw = press_.window;
  press_ = {};
  if (dragged && rw) rw->dragEnd();
  return dragged;
}

void DeskPointer::startDrag() {
  press_.dragging = true;
  if (press_.window) press_.window->dragStart();
}

void DeskPointer::callOff(QWidget* control) {
  if (!control) return;
  const QPointF away(-100000, -100000);
  QMouseEvent off(QEvent::MouseButtonRelease, control->mapFromGlobal(away), away, Qt::LeftButton, Qt::NoButton,
                  Qt::NoModifier);
  callingOff_ = true;
  QApplication::sendEvent(control, &off);
  callingOff_ = false;
}

}  // namespace tiller
