#pragma once
// The small date box of the date filters: a calendar mark, the label above
// the date text that the owner's text controller holds. It only shows the
// text and reports a click; the owner opens its own date picker then and
// writes the chosen date back. The text is read when the box paints, so an
// owner that changes it calls update() (or rebuilds the box).

#include <QWidget>

#include <functional>

namespace tiller {

class TextController;

class DatePickerWidget : public QWidget {
  Q_OBJECT
 public:
  // The tool tips of the history windows' date boxes (their keys open the pickers).
  inline static const QString kFromDateToolTip = QStringLiteral("Ctrl + F to set from date");
  inline static const QString kToDateToolTip = QStringLiteral("Ctrl + T to set to date");
  static constexpr int kHeight = 38;
  static constexpr int kWidth = 104;

  DatePickerWidget(const TextController* controller, QString label, std::function<void()> onTap,
                   QWidget* parent = nullptr);

  QString label() const { return label_; }
  // The text as the box last drew it, cut with an ellipsis when it did not fit.
  QString shownText() const { return shown_; }
  // Clicks it like the user (tests, key shortcuts of the owner).
  void tap();

  QSize sizeHint() const override;
  // Wide enough for a whole "yyyy/MM/dd" date.
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void enterEvent(QEnterEvent*) override;
  void leaveEvent(QEvent*) override;

 private:
  const TextController* controller_;
  QString label_;
  std::function<void()> onTap_;
  QString shown_;
  bool hovered_ = false;
};

}  // namespace tiller
