#pragma once
// The terminal's own line icons, drawn on a 24-unit grid in any colour and size.

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QWidget>

#include <optional>

class QPainter;

namespace tiller {

enum class IconKind {
  None,
  Refresh,
  Bell,        // active notifications: a ringing bell
  BrokenLink,
  ArrowUp,     // the rise mark beside a change
  ArrowDown,   // the fall mark
  Warning,
  Close,
  ChevronDown,
  ChevronUp,
  ChevronLeft,
  ChevronRight,
  Info,
  Check,
  Menu,
  Search,
  Minus,
  Plus,
  Eye,
  EyeOff,       // struck through
  Exclamation,  // a notation warning
  ArrowDropDown,
  Steps,        // the trailing-step mark
  Lock,         // a closed padlock (PIN cards)
};

namespace Icons {
void paint(QPainter& p, const QRectF& rect, IconKind kind, const QColor& color);
QPixmap pixmap(IconKind kind, const QColor& color, int size, qreal devicePixelRatio = 1.0);
QIcon icon(IconKind kind, const QColor& color, int size = 24);
}  // namespace Icons

// A square icon. Without a colour of its own it takes the theme's textPrimary at paint time.
class IconView : public QWidget {
  Q_OBJECT
 public:
  explicit IconView(IconKind kind, int size = 24, QWidget* parent = nullptr);
  void setKind(IconKind kind);
  void setColor(std::optional<QColor> color);
  void setRotation(qreal degrees);
  IconKind kind() const { return kind_; }
  QColor effectiveColor() const;
  QSize sizeHint() const override { return QSize(size_, size_); }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  IconKind kind_;
  int size_;
  std::optional<QColor> color_;
  qreal rotation_ = 0;
};

}  // namespace tiller
