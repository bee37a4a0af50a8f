#pragma once
// The six-box PIN entry of the PIN gate and the terms approval: numeric,
// digits hidden. When the sixth digit is typed it calls its completion
// handler first, then sends the PIN validation through the registered
// AuthService with its terms-approval flag (nothing is sent while nobody is
// signed in). A PIN that the server refuses, or that gets no answer, is
// cleared for the next try.

#include "core/base/rx.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace tiller {

class FocusNode;

class InputPinAccount : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kLength = 6;
  static constexpr int kBoxWidth = 32;
  static constexpr int kBoxHeight = 32;
  static constexpr int kGap = 8;

  // approvalTNC: 1 approves the automatic-ordering terms with the PIN.
  InputPinAccount(FocusNode* focusNode, std::function<void()> onSubmit, std::optional<int> approvalTNC = std::nullopt,
                  QWidget* parent = nullptr);
  ~InputPinAccount() override;

  // The digits typed so far.
  const QString& digits() const { return digits_; }
  void clear();
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent*) override;
  void keyPressEvent(QKeyEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  void submit();

  QPointer<FocusNode> focusNode_;
  std::function<void()> onSubmit_;
  std::optional<int> approvalTNC_;
  QString digits_;
  bool submitted_ = false;
  Subscription pinStateSub_;
};

}  // namespace tiller
