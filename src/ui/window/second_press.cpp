#include "ui/window/second_press.h"

#include <QApplication>
#include <QDialog>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <optional>
#include <vector>

namespace tiller::second_press {

namespace {

// Watches the application's mouse events: counts the window system's presses
// and holds back the second half of a double-click on a shielded surface.
class Guard : public QObject {
 public:
  explicit Guard(QObject* parent) : QObject(parent) { qApp->installEventFilter(this); }

  static Guard& instance() {
    static QPointer<Guard> guard;
    // One per application (tests make several in turn); it dies with it.
    if (!guard) guard = new Guard(qApp);
    return *guard;
  }

  void shield(QWidget* surface) {
    std::erase_if(surfaces_, [&](const Surface& s) { return s.widget.isNull() || s.widget == surface; });
    surfaces_.push_back({surface, presses_});
    connect(surface, &QObject::destroyed, this, &Guard::closed, Qt::UniqueConnection);
  }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    switch (e->type()) {
      case QEvent::MouseButtonPress:
        // The window's event, before any widget's: one for each press of the
        // window system, the second of a double-click included.
        if (o->isWindowType()) {
          ++presses_;
          holding_ = nullptr;
          holdingAnywhere_ = false;
          pressedIn_ = nullptr;
          landed_ = false;
        } else if (o->isWidgetType() && !landed_) {
          landed_ = true;
          pressedIn_ = surfaceOf(static_cast<QWidget*>(o));
        }
        return false;
      case QEvent::MouseButtonDblClick: return o->isWidgetType() && holdsSecondPress(static_cast<QWidget*>(o));
      case QEvent::Show:
        if (o->isWidgetType() && opensOver(static_cast<QWidget*>(o))) shield(static_cast<QWidget*>(o));
        return false;
      case QEvent::Hide:
        if (o == pressedIn_) closed(o);
        return false;
      case QEvent::MouseButtonRelease: {
        if (!o->isWidgetType()) return false;
        if (!holdingAnywhere_ && !(holding_ && within(holding_, static_cast<QWidget*>(o)))) return false;
        if (static_cast<QMouseEvent*>(e)->buttons() == Qt::NoButton) {
          holding_ = nullptr;
          holdingAnywhere_ = false;
        }
        return true;
      }
      default: return false;
    }
  }

 private:
  struct Surface {
    QPointer<QWidget> widget;
    quint64 openedAt;  // presses counted when it opened
  };

  static bool within(const QWidget* surface, const QWidget* w) { return w == surface || surface->isAncestorOf(w); }
  // A window that opens over the others: a dialog or a popup.
  static bool opensOver(const QWidget* w) {
    return w->isWindow() && (w->windowType() == Qt::Popup || qobject_cast<const QDialog*>(w));
  }

  // The shielded surface that w is part of, the one drawn on top (the
  // latest) when they nest; nullptr when none.
  const QObject* surfaceOf(const QWidget* w) const {
    const auto it = std::find_if(surfaces_.rbegin(), surfaces_.rend(),
                                 [&](const Surface& s) { return s.widget && within(s.widget, w); });
    return it == surfaces_.rend() ? nullptr : it->widget.data();
  }

  // A surface hid or went. When it is the one the latest press landed on,
  // that press (or its release) closed it.
  void closed(const QObject* surface) {
    if (!surface || surface != pressedIn_) return;
    closedAt_ = presses_;
    pressedIn_ = nullptr;
  }

  bool holdsSecondPress(QWidget* w) {
    // The first click closed what it landed on: the second press would land
    // on what lay under it, which the user has not aimed at.
    if (closedAt_ && *closedAt_ + 1 == presses_) {
      holdingAnywhere_ = true;
      return true;
    }
    // The latest first: a surface opened over another is drawn above it.
    const auto it = std::find_if(surfaces_.rbegin(), surfaces_.rend(),
                                 [&](const Surface& s) { return s.widget && within(s.widget, w); });
    if (it == surfaces_.rend()) return false;
    // The second press is counted already: a surface that opened after the
    // first press opened with its click.
    const bool openedByFirst = presses_ - it->openedAt <= 1;
    if (!openedByFirst && w != it->widget) return false;
    holding_ = it->widget;
    return true;
  }

  std::vector<Surface> surfaces_;
  quint64 presses_ = 0;
  // The surface whose second press was held back, until its release.
  QPointer<QWidget> holding_;
  // A second press held back wherever it went, until its release.
  bool holdingAnywhere_ = false;
  // The surface the latest press landed on (compared, never used: it may be gone).
  const QObject* pressedIn_ = nullptr;
  bool landed_ = false;  // a widget took the latest press
  // The press count when the surface a press landed on closed.
  std::optional<quint64> closedAt_;
};

}  // namespace

void shield(QWidget* surface) {
  if (surface && qApp) Guard::instance().shield(surface);
}

namespace {
// From the application's start: a popup can open before any dialog does.
void watchFromTheStart() { Guard::instance(); }
}  // namespace

Q_COREAPP_STARTUP_FUNCTION(watchFromTheStart)

}  // namespace tiller::second_press
