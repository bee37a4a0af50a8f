#pragma once
// The mouse over the desk's windows, watched for the whole application (one
// filter, so that no widget of a window needs one of its own):
// - any press inside a window brings it to the front before the press goes
//   on, so the control under the pointer acts on the same click;
// - a press on a title bar's own ground (or its title) moves the window;
// - a press on anything standing on the bar (a label, a control) stays
//   that widget's unless the pointer moves beyond the drag distance before
//   the release: then the widget's press is called off and the window moves
//   instead, by the whole way the pointer went.

#include <QObject>
#include <QPointF>
#include <QPointer>

#include <functional>

class QMouseEvent;
class QWidget;

namespace tiller {

class ResizableWindow;

class DeskPointer : public QObject {
  Q_OBJECT
 public:
  // owns tells whether a window belongs to this desk.
  explicit DeskPointer(std::function<bool(const ResizableWindow*)> owns, QObject* parent = nullptr);
  ~DeskPointer() override;

  bool isDragging() const { return press_.dragging; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Press {
    QPointer<ResizableWindow> window;
    QPointer<QWidget> receiver;  // the widget under the pointer, which keeps it until the release
    QPointF start, last;         // global positions
    bool inBar = false;    // pressed inside a title bar
    bool dragging = false;
  };
  bool onPress(QWidget* w, QMouseEvent* e);
  bool onMove(QMouseEvent* e);
  bool onRelease(QMouseEvent* e);
  ResizableWindow* windowOf(QWidget* w) const;
  void startDrag();
  // Calls the pressed control's press off: a release far outside it, which
  // a button takes as "not clicked".
  void callOff(QWidget* control);

  std::function<bool(const ResizableWindow*)> owns_;
  Press press_;
  bool callingOff_ = false;
};

}  // namespace tiller
