#pragma once
// The panic mode that the heartbeat reply reports (GlobalVariables::panicMode:
// 1 panic, 2 ETF panic, 4 both, 0 none) and how the frame shows it: in the
// single-page layout the page title alternates every 5 seconds with the
// panic message (HeaderPanicMode); on the desk the message runs as a ticker
// in the menu bar (PanicTicker).

#include <QPointer>
#include <QWidget>

class QGraphicsOpacityEffect;
class QTimer;
class QVariantAnimation;

namespace tiller {

namespace PanicTexts {
inline const QString kSecondLine = QStringLiteral("Automatic Order Has Been Turned Off");
// The message of a panic mode; empty for 0 (and for values no reply gives).
QString message(int panicMode);
}  // namespace PanicTexts

// Put in place of child while the panic mode is not 0: the message first,
// then child, then the message again, each for 5 seconds, cross-faded over
// half a second. The caller puts the bare child back when the mode returns to 0.
class HeaderPanicMode : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kHeight = 40;
  static constexpr int kPeriodMs = 5000;
  static constexpr int kFadeMs = 500;

  // Takes child (it goes with the banner).
  explicit HeaderPanicMode(QWidget* child, QWidget* parent = nullptr);
  ~HeaderPanicMode() override;

  bool showTitle() const { return showTitle_; }
  QString messageShown() const;
  QWidget* child() const { return child_; }
  QTimer* timer() const { return timer_; }

 protected:
  void resizeEvent(QResizeEvent*) override;
  void showEvent(QShowEvent*) override;

 private:
  void flip();
  void refreshMessage();

  QWidget* child_;
  QWidget* message_;
  class ThemedText* messageLine_;
  QGraphicsOpacityEffect* childFade_;
  QGraphicsOpacityEffect* messageFade_;
  QVariantAnimation* fade_;
  QTimer* timer_ = nullptr;
  bool showTitle_ = false;
};

// The ticker of the menu bar: the message on a label in the fall colour,
// then the second line, sliding from right to left.
class PanicTicker : public QWidget {
  Q_OBJECT
 public:
  explicit PanicTicker(int panicMode, QWidget* parent = nullptr);
  QString message() const { return message_; }

 private:
  QString message_;
};

}  // namespace tiller
