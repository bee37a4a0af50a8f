#pragma once
// The six-box entry of the trading PIN: digits only, each typed digit shown
// as a dot, the box that takes the next digit outlined while the field has
// the focus. When the sixth digit is typed the field reports the whole PIN
// once; Backspace takes the last digit back.

#include <QString>
#include <QWidget>

#include <functional>

namespace tiller {

class FocusNode;

class PinCodeField : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kLength = 6;
  static constexpr int kBoxSize = 32;
  static constexpr int kGap = 8;

  // Without a focus node the field keeps one of its own.
  PinCodeField(FocusNode* focusNode, std::function<void(const QString& pin)> onCompleted, QWidget* parent = nullptr);

  int length() const { return int(digits_.size()); }
  // What each box shows: "•" for a typed digit, "" for an empty box.
  QString shownText(int box) const;
  void clear();
  FocusNode* focusNode() const { return focus_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent*) override;
  void keyPressEvent(QKeyEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  FocusNode* focus_;
  std::function<void(const QString&)> onCompleted_;
  QString digits_;
};

}  // namespace tiller
