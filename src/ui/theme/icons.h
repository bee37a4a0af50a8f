#pragma once
// The terminal's own line icons, drawn on a 24-unit grid in any colour and size.

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QWidget>

#include <functional>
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
  Settings,     // a gear
  Globe,
  WifiOff,
  Moon,
  Sun,
  User,
  Logout,
  Account,      // an id card
  Back,         // an arrow to the left
  Save,
  History,      // a clock with a turning arrow
  Rename,       // a pencil
  Marker,       // a filled dot: the layout differs from its template
  NewTemplate,
  Revert,
  Pending,      // a clock
  CheckCircle,  // a white tick on a filled disc
  ErrorCircle,  // a white exclamation on a filled disc
  MoreVert,
  Grid,
  List,
  Star,
  Bank,  // a building with columns
  // The window buttons' thin glyphs (the "WindowsIcon" set); close is Close.
  EnterFullScreen,
  LeaveFullScreen,
  Minimize,  // longer and thinner than Minus, on the pixel grid
  Maximize,
  Restore,
  PinOff,  // lying: the window stacks as usual
  PinOn,   // upright: the window stays on top
  Play,    // a filled triangle: a paused feed resumes
  Pause,   // two filled bars
  Delete,  // a waste bin
  Calendar,  // a month sheet with two rings
};

namespace Icons {
void paint(QPainter& p, const QRectF& rect, IconKind kind, const QColor& color);
QPixmap pixmap(IconKind kind, const QColor& color, int size, qreal devicePixelRatio = 1.0);
QIcon icon(IconKind kind, const QColor& color, int size = 24);
}  // namespace Icons

// A square icon that leaves the mouse to what lies under it. Its colour is resolved at paint
// time, so it follows a theme switch; without a colour of its own it takes the theme's textPrimary.
class IconView : public QWidget {
  Q_OBJECT
 public:
  using ColorFn = std::function<QColor()>;
  explicit IconView(IconKind kind, int size = 24, QWidget* parent = nullptr);
  IconView(IconKind kind, int size, ColorFn color, QWidget* parent = nullptr);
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
  ColorFn color_;
  // What setColor last gave (nothing before its first call).
  std::optional<std::optional<QColor>> fixedColor_;
  qreal rotation_ = 0;
};

}  // namespace tiller
