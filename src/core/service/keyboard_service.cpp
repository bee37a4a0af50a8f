#include "core/service/keyboard_service.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>

using namespace Qt::StringLiterals;

namespace tiller {

KeyboardService& KeyboardService::instance() {
  static KeyboardService* service = new KeyboardService();  // lives for the run
  service->install();  // once there is an application object
  return *service;
}

void KeyboardService::install() {
  if (installed_) return;
  if (auto* app = QCoreApplication::instance()) {
    app->installEventFilter(this);
    installed_ = true;
  }
}

void KeyboardService::reset() {
  keyActions.clear();
  keyHandler = nullptr;
  isOverlayOpen = nullptr;
  isCtrlPressed = false;
  handlers_.clear();
  listHandlers_.clear();
  lastEvent_ = nullptr;
  lastReceiver_ = nullptr;
}

Subscription KeyboardService::add(std::map<quint64, KeyHandler>& to, KeyHandler handler) {
  const quint64 id = nextHandlerId_++;
  to.emplace(id, std::move(handler));
  QPointer<KeyboardService> self(this);
  auto* list = &to;  // a member of the service: lives as long as it
  return Subscription([self, list, id] {
    if (self) list->erase(id);
  });
}

Subscription KeyboardService::addHandler(KeyHandler handler) { return add(handlers_, std::move(handler)); }

Subscription KeyboardService::addListHandler(KeyHandler handler) { return add(listHandlers_, std::move(handler)); }

bool KeyboardService::runHandlers(const std::map<quint64, KeyHandler>& handlers, const QKeyEvent& event) {
  // Copy: a handler may register or release handlers.
  const auto copy = handlers;
  for (const auto& [id, handler] : copy)
    if (handlers.count(id) && handler && handler(event)) return true;
  return false;
}

QString KeyboardService::keyLabel(const QKeyEvent& event) {
  const int key = event.key();
  if (key >= Qt::Key_F1 && key <= Qt::Key_F35) return u"F"_s + QString::number(key - Qt::Key_F1 + 1);
  if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
    return QString(QChar(key));
  switch (key) {
    case Qt::Key_Escape: return u"Escape"_s;
    case Qt::Key_Return:
    case Qt::Key_Enter: return u"Enter"_s;
    case Qt::Key_Tab: return u"Tab"_s;
    case Qt::Key_Backspace: return u"Backspace"_s;
    case Qt::Key_Delete: return u"Delete"_s;
    case Qt::Key_Insert: return u"Insert"_s;
    case Qt::Key_Space: return u" "_s;
    case Qt::Key_Up: return u"Arrow Up"_s;
    case Qt::Key_Down: return u"Arrow Down"_s;
    case Qt::Key_Left: return u"Arrow Left"_s;
    case Qt::Key_Right: return u"Arrow Right"_s;
    case Qt::Key_Home: return u"Home"_s;
    case Qt::Key_End: return u"End"_s;
    case Qt::Key_PageUp: return u"Page Up"_s;
    case Qt::Key_PageDown: return u"Page Down"_s;
    case Qt::Key_Control: return u"Control"_s;
    case Qt::Key_Shift: return u"Shift"_s;
    case Qt::Key_Alt: return u"Alt"_s;
    case Qt::Key_Meta: return u"Meta"_s;
    default: break;
  }
  if (!event.text().isEmpty() && event.text().at(0).isPrint()) return event.text().toUpper();
  return QKeySequence(key).toString(QKeySequence::PortableText);
}

void KeyboardService::updateCtrl(const QKeyEvent& event, bool pressed) {
  // Qt reports left and right Control as the same key.
  if (event.key() == Qt::Key_Control) isCtrlPressed = pressed;
}

bool KeyboardService::handleKeyEvent(const QKeyEvent& event) {
  const bool press = event.type() == QEvent::KeyPress;
  const bool release = event.type() == QEvent::KeyRelease;
  if (!press && !release) return false;
  // Auto-repeat comes as release+press pairs; the release is not a real one.
  if (release && event.isAutoRepeat()) return false;
  // A pop-up, menu or modal dialog has the keyboard: its keys are its own.
  if (isOverlayOpen && isOverlayOpen()) {
    if (!event.isAutoRepeat()) updateCtrl(event, press);
    return false;
  }
  if (runHandlers(listHandlers_, event)) return true;

  bool handled = false;
  if (keyHandler && keyHandler(event)) {
    handled = true;
  } else if (release) {
    updateCtrl(event, false);
  } else if (!event.isAutoRepeat()) {
    updateCtrl(event, true);
    auto it = keyActions.find(keyLabel(event));
    if (it != keyActions.end() && it->second) {
      const auto action = it->second;  // the action may replace the table
      action();
      handled = true;
    }
  }
  if (handled) return true;
  return runHandlers(handlers_, event);
}

bool KeyboardService::isRedelivery(const QObject* watched, const QKeyEvent& event) const {
  if (&event != lastEvent_ || !lastReceiver_ || event.type() != lastType_ || event.key() != lastKey_ ||
      event.timestamp() != lastStamp_)
    return false;
  // Qt hands an unhandled key from the window to the focused widget and on to its parents.
  return watched == lastReceiver_->parent() || (lastReceiver_->isWindowType() && watched->isWidgetType());
}

bool KeyboardService::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
  const auto& key = static_cast<const QKeyEvent&>(*event);
  const bool again = isRedelivery(watched, key);
  lastEvent_ = event;
  lastReceiver_ = watched;
  lastType_ = event->type();
  lastKey_ = key.key();
  lastStamp_ = key.timestamp();
  // Seen before in this delivery and not handled then (or it would not be here).
  if (again) return false;
  return handleKeyEvent(key);
}

bool KeyEventEX::isKey(const QKeyEvent& event, int key, bool useCTRL, bool useSHIFT) {
  const Qt::KeyboardModifiers mods = event.modifiers();
  return event.key() == key && mods.testFlag(Qt::ControlModifier) == useCTRL &&
         mods.testFlag(Qt::ShiftModifier) == useSHIFT && !mods.testFlag(Qt::AltModifier);
}

}  // namespace tiller
