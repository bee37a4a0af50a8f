#pragma once
// The view of the desk: a canvas as large as the visible area, grown to hold
// every window, in a scroll area. The windows stand on it in z-order (the
// last on top); the canvas never scrolls to negative positions. Mouse drags
// on the canvas do not scroll it; the wheel and the thin scroll bars at the
// right and bottom edges do.

#include "core/base/rx.h"

#include <QPointer>
#include <QScrollArea>

namespace tiller {

class MdiController;

class MdiManager : public QScrollArea {
  Q_OBJECT
 public:
  explicit MdiManager(MdiController* controller, QWidget* parent = nullptr);
  ~MdiManager() override;

  QWidget* canvas() const { return canvas_; }

 protected:
  void resizeEvent(QResizeEvent*) override;

 private:
  void showWindows();
  void fitCanvas();

  QPointer<MdiController> controller_;
  QWidget* canvas_;
  Subscription windowsSub_;
};

}  // namespace tiller
