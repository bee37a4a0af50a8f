#pragma once
// A picture of a window that keeps up with what the window draws. Where
// top-level windows are not blended, a dialog over a window cannot let the
// window show through: it shows this picture dimmed instead. Every part of
// the window that paints is drawn again into the picture, gathered over a
// short interval, so live prices keep moving under the dialog for about the
// cost of the window's own repaint of those parts. Nothing runs while the
// window is still, and nothing at all until follow() is called.

#include <QElapsedTimer>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QRegion>

class QTimer;
class QWidget;

namespace tiller {

class WindowPicture : public QObject {
  Q_OBJECT
 public:
  // The longest a part of the picture lags behind the window.
  static constexpr int kIntervalMs = 200;
  // A picture older than this is taken whole at its next change: a part a
  // window moves without painting it (a scroll) comes right then.
  static constexpr int kWholeAfterMs = 2000;

  explicit WindowPicture(QObject* parent = nullptr);
  ~WindowPicture() override;

  // Takes the whole window now and follows what it paints from then on.
  void follow(QWidget* window);
  // Stops following and lets the picture go.
  void stop();

  QWidget* window() const { return window_; }
  const QPixmap& picture() const { return picture_; }

 Q_SIGNALS:
  // These parts of the picture (in the window's coordinates) were taken anew.
  void changed(const QRegion& area);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Takes again what the window painted since the last time.
  void catchUp();
  void takeWhole();
  void take(const QRegion& area);

  QPointer<QWidget> window_;
  QPixmap picture_;
  QRegion stale_;
  QTimer* timer_;
  QElapsedTimer sinceWhole_;
  // Set while the picture draws the window: its own paints change nothing.
  bool taking_ = false;
  bool filtering_ = false;
};

}  // namespace tiller
