/*
 * Collects PIN digits from key presses into one string and draws the boxes itself, without a line
 * edit inside. The string's length drives everything: which boxes show a dot, which one is
 * outlined and when the completion handler runs. Each change of digits or focus only asks for a
 * repaint.
 */
#include "ui/inputs/pin_code_field.h"

#include "ui/inputs/focus_node.h"
#include "ui/theme/global_style.h"

#include <QKeyEvent>
#include <QPainter>

namespace tiller {

namespace {
const QString kDot = QString(QChar(0x2022));
}

PinCodeField::PinCodeField(FocusNode* focusNode, std::function<void(const QString&)> onCompleted, QWidget* parent)
    : QWidget(parent), focus_(focusNode), onCompleted_(std::move(onCompleted)) {
  setObjectName(QStringLiteral("pinCodeField"));
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled, false);
  if (!focus_) focus_ = new FocusNode(this);
  focus_->attach(this);
  setFixedSize(sizeHint());
}

// Six boxes of 32 and five gaps of 8 make 232 by 32; the constructor fixes the widget to this
// size.
QSize PinCodeField::sizeHint() const { return QSize(kLength * kBoxSize + (kLength - 1) * kGap, kBoxSize); }

QString PinCodeField::shownText(int box) const { return box >= 0 && box < length() ? kDot : QString(); }

void PinCodeField::clear() {
  digits_.clear();
  update();
}

void PinCodeField::keyPressEvent(QKeyEvent* e) {
  const int k = e->key();
  // Digits with Ctrl or Alt held fall through to ignore(), so they stay free for the window's
  // shortcuts.
  if (k >= Qt::Key_0 && k <= Qt::Key_9 && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
    // A digit beyond the sixth is swallowed, so the completion handler does not run again for it.
    if (digits_.size() >= kLength) return;
    digits_ += QChar(u'0' + (k - Qt::Key_0));
    update();
    // The digits stay in place after the call until clear() or Backspace; taking one back and
    // typing it again reports the PIN again.
    if (digits_.size() == kLength && onCompleted_) onCompleted_(digits_);
    return;
  }
  if (k == Qt::Key_Backspace) {
    if (!digits_.isEmpty()) digits_.chop(1);
    update();
    return;
  }
  // Enter, Escape and the rest go on to the window.
  e->ignore();
}

void PinCodeField::mousePressEvent(QMouseEvent* e) {
  setFocus(Qt::MouseFocusReason);
  e->accept();
}

void PinCodeField::focusInEvent(QFocusEvent* e) {
  QWidget::focusInEvent(e);
  update();
}

void PinCodeField::focusOutEvent(QFocusEvent* e) {
  QWidget::focusOutEvent(e);
  update();
}

void PinCodeField::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const ThemeColors c = GlobalStyle::themeColors();
  const QColor primary = GlobalStyle::theme().primary;
  // With two digits typed this is index 2, the third box; with all six typed the cap keeps it at
  // index 5, the last box.
  const int next = std::min(length(), kLength - 1);
  p.setFont(TextStyle{std::nullopt, 16, 700}.font());
  for (int i = 0; i < kLength; ++i) {
    const QRectF box(i * (kBoxSize + kGap) + 0.5, 0.5, kBoxSize - 1, kBoxSize - 1);
    const bool current = hasFocus() && i == next;
    const QColor edge = current ? primary : i < length() ? withOpacity(primary, 60) : c.border;
    BoxDecoration{c.inputFill, Border{edge, current ? 1.5 : 1.0, false}, 4}.paint(p, box);
    if (i < length()) {
      p.setPen(c.textPrimary);
      p.drawText(box, Qt::AlignCenter, kDot);
    }
  }
}

}  // namespace tiller
