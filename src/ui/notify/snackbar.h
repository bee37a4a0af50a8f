#pragma once
// The widget side of the notifications: snack-bar cards over the window in
// front (above the barrier of a dialog that covers it), and the warning and
// processing dialogs. SnackbarHost is the sink that
// the core's NotificationPopup sends every request to once it is installed.

#include "core/bridge/notification.h"
#include "core/base/rx.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

class QTimer;

namespace tiller {

class NotificationDialog;

class SnackbarCard : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kShadow = 12;  // room for the shadow around the card
  static constexpr int kMaxMessageLines = 3;

  SnackbarCard(SnackbarRequest request, int cardWidth, QWidget* parent = nullptr);

  // The card width for a screen (window) of the given width: 0.8 of it within 260 .. 340.
  static int widthFor(std::optional<int> screenWidth);
  static QColor kindColor(SnackbarType type);

  const SnackbarRequest& request() const { return request_; }
  bool hasIcon() const { return request_.withIcon; }
  int cardWidth() const { return cardWidth_; }
  int cardHeight() const { return cardHeight_; }
  // Where the text column starts inside the card (after the icon and its 12-pixel gap).
  int textLeft() const;
  // The message as shown: wrapped to the card width less 90, at most 3
  // lines unless the request asks for the whole message.
  QStringList messageLines() const { return lines_; }
  QTimer* timeoutTimer() const { return timer_; }
  // The content scrolls sideways (wheel or drag) when it is wider than the card.
  int scrollOffset() const { return scroll_; }
  int maxScrollOffset() const;
  void setScrollOffset(int offset);
  bool isClosing() const { return closing_; }
  // A closing card takes the pointer no more.
  void setClosing();
  // What takes the pointer for the card: the card itself, not the room of
  // its shadow around it, where a press reaches whatever lies under it.
  QWidget* pointerArea() const { return pointerArea_; }
  ~SnackbarCard() override;

 Q_SIGNALS:
  void doubleClicked();
  void timedOut();

 protected:
  bool event(QEvent* e) override;
  void paintEvent(QPaintEvent*) override;
  void mouseDoubleClickEvent(QMouseEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;

 private:
  void layoutText();

  SnackbarRequest request_;
  int cardWidth_;
  int cardHeight_ = 0;
  QStringList lines_;
  int contentWidth_ = 0;
  int scroll_ = 0;
  double dragFrom_ = 0;
  QTimer* timer_;
  bool closing_ = false;
  QPointer<QWidget> pointerArea_;
  friend class SnackbarPointerArea;
};

class SnackbarHost : public QObject, public NotificationSink {
  Q_OBJECT
 public:
  static constexpr int kGap = 8;       // between stacked cards
  static constexpr int kMargin = 16;   // from the window's edge
  static constexpr int kAnimationMs = 300;

  explicit SnackbarHost(QObject* parent = nullptr);
  ~SnackbarHost() override;

  // Makes this the sink of NotificationPopup (and undoes it when destroyed).
  void install();
  void uninstall();
  // The window the cards show over; without one, the active window at each call.
  void setHostWindow(QWidget* window);
  QWidget* hostWindow() const;

  // Shows a card; nullptr when there is no window to show it on.
  SnackbarCard* show(const SnackbarRequest& request);
  // The cards on screen that are not leaving, oldest first.
  QList<SnackbarCard*> snackbars() const;
  // Where a card rests (its card rectangle, without the shadow room).
  QRect restingRect(SnackbarCard* card) const;

  NotificationDialog* loadingDialog() const;
  NotificationDialog* warningDialog() const;

  void showSnackbar(const SnackbarRequest& request) override;
  void showWarning(const QString& subtitle, const QString& title) override;
  void showLoading() override;
  void closeSnackbars() override;
  void closeLoading() override;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void dismiss(SnackbarCard* card);
  void relayout(bool animate);
  // Where the cards over window stand: on the barrier on top over it, or on
  // the window itself.
  QWidget* layerOver(QWidget* window);
  // Moves the cards over window onto its layer of now.
  void restack(QWidget* window);

  QPointer<QWidget> host_;
  QList<QPointer<SnackbarCard>> cards_;
  QPointer<NotificationDialog> loading_;
  QPointer<NotificationDialog> warning_;
  bool installed_ = false;
};

}  // namespace tiller
