#pragma once
// The line icons of the terminal's frame (login window, title and menu bars,
// status bar, drawer, connection overlay), drawn on a 24-unit grid, and the
// window-button glyphs of the "WindowsIcon" set by code point.

#include <QColor>
#include <QWidget>

#include <functional>

class QPainter;

namespace tiller {

enum class ShellIconKind {
  Settings,
  Globe,
  WifiOff,
  Moon,
  Sun,
  User,
  Logout,
  Account,
  Back,
  Save,
  History,
  Rename,
  Marker,       // a filled dot: the layout differs from its template
  NewTemplate,
  Revert,
  Pending,      // a clock
  CheckCircle,
  ErrorCircle,
  MoreVert,
  Grid,
  List,
  Star,
  Widgets,      // four tiles: the desk's windows
};

namespace ShellIcons {
void paint(QPainter& p, const QRectF& rect, ShellIconKind kind, const QColor& color);

// The "WindowsIcon" glyphs of the window buttons.
inline constexpr char16_t kLeaveFullScreen = 0xE801;
inline constexpr char16_t kMaximize = 0xE802;
inline constexpr char16_t kRestore = 0xE803;
inline constexpr char16_t kMinimize = 0xE804;
inline constexpr char16_t kClose = 0xE805;
inline constexpr char16_t kEnterFullScreen = 0xE806;
inline constexpr char16_t kPinOff = 0xE807;
inline constexpr char16_t kPinOn = 0xE808;
void paintWindowGlyph(QPainter& p, const QRectF& rect, char16_t codePoint, const QColor& color);
}  // namespace ShellIcons

// A square icon whose colour is resolved from the theme in force at paint time.
class ShellIcon : public QWidget {
  Q_OBJECT
 public:
  using ColorFn = std::function<QColor()>;
  ShellIcon(ShellIconKind kind, int size, ColorFn color, QWidget* parent = nullptr);
  void setKind(ShellIconKind kind);
  ShellIconKind kind() const { return kind_; }
  QColor color() const { return color_(); }
  QSize sizeHint() const override { return QSize(size_, size_); }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  ShellIconKind kind_;
  int size_;
  ColorFn color_;
};

// A window-button glyph by code point.
class WindowGlyph : public QWidget {
  Q_OBJECT
 public:
  WindowGlyph(char16_t codePoint, int size, ShellIcon::ColorFn color, QWidget* parent = nullptr);
  void setCodePoint(char16_t codePoint);
  char16_t codePoint() const { return code_; }
  QSize sizeHint() const override { return QSize(size_, size_); }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  char16_t code_;
  int size_;
  ShellIcon::ColorFn color_;
};

}  // namespace tiller
