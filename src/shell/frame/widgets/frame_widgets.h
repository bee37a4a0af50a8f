#pragma once
// Small pieces of the login and main windows: texts, fills, dividers, links
// and radio choices whose colours come from the theme in force at paint time.

#include "ui/controls/app_buttons.h"  // FillBox
#include "ui/theme/theme.h"

#include <QHash>
#include <QPair>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

namespace tiller {

using ColorFn = std::function<QColor()>;

// Colour helpers for the common roles.
namespace FrameColors {
ColorFn textPrimary(double percent = 100);
ColorFn primary(double percent = 100);
// A colour role of ThemeColors, e.g. themed(&ThemeColors::rise).
ColorFn themed(QColor ThemeColors::*role, double percent = 100);
QColor divider();
}  // namespace FrameColors

// Text wrapped to its width (or on one line, cut with an ellipsis). Only
// what its lines can show is laid out, and the lines of each width are kept,
// so a text of any length costs no more than a screenful.
class ThemedText : public QWidget {
  Q_OBJECT
 public:
  ThemedText(QString text, double size, int weight, ColorFn color, QWidget* parent = nullptr);

  void setText(const QString& text);
  QString text() const { return text_; }
  void setAlignment(Qt::Alignment a);
  // One line with an ellipsis instead of wrapping.
  void setSingleLine(bool on);
  void setMaxLines(int lines);
  // Shrinks the size step by step down to minSize when the text needs more lines than allowed.
  void setMinimumFontSize(double minSize);
  double shownFontSize() const;
  QFont textFont() const;
  // What is laid out at the current width: the lines shown (one more when
  // cut by setMaxLines), or the one line before its ellipsis.
  QString laidOutText() const;
  // Characters handed to text layout by every ThemedText so far: the work
  // that texts cost, which must not grow with their length.
  static qint64 charactersLaidOut();

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return !singleLine_; }
  int heightForWidth(int w) const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QFont fontAt(double size) const;
  const QStringList& wrappedAt(int width, double size) const;
  QString text_;
  double size_;
  std::optional<double> minSize_;
  int weight_;
  ColorFn color_;
  Qt::Alignment align_ = Qt::AlignLeft | Qt::AlignVCenter;
  bool singleLine_ = false;
  int maxLines_ = 0;
  // (width, size in half points) -> lines.
  mutable QHash<QPair<int, int>, QStringList> wrapped_;
};

// A thin line in the theme's divider colour; vertical lines stand in a box
// of the given width and height.
class FrameDivider : public QWidget {
  Q_OBJECT
 public:
  static FrameDivider* horizontal(int thickness = 1);
  static FrameDivider* vertical(int boxWidth, int height);
  QSize sizeHint() const override { return hint_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  FrameDivider(bool vertical, int boxWidth, int height);
  bool vertical_;
  QSize hint_;
};

// A tappable text in the accent colour with a hand cursor.
class LinkText : public QWidget {
  Q_OBJECT
 public:
  LinkText(QString text, double size, std::function<void()> onTap, QWidget* parent = nullptr);
  QString text() const { return text_; }
  QSize sizeHint() const override;
  static QColor accent();

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  QString text_;
  double size_;
  std::function<void()> onTap_;
};

// One choice of a radio group: a ring, filled when selected, and its label.
class RadioChoice : public QWidget {
  Q_OBJECT
 public:
  RadioChoice(QString label, std::function<void()> onSelect, QWidget* parent = nullptr);
  void setSelected(bool on);
  bool isSelected() const { return selected_; }
  QString label() const { return label_; }
  QSize sizeHint() const override;
  // Taps it like the user (tests).
  void select();

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  QString label_;
  std::function<void()> onSelect_;
  bool selected_ = false;
};

// A box that runs onTap when it is clicked, with a hand cursor.
class TapBox : public QWidget {
  Q_OBJECT
 public:
  explicit TapBox(std::function<void()> onTap, QWidget* parent = nullptr);
  void tap();

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  std::function<void()> onTap_;
};

// A widget that runs a function when it is resized, shown or hidden.
class Watcher : public QObject {
 public:
  Watcher(QWidget* target, std::function<void()> onChange);

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  std::function<void()> onChange_;
};

}  // namespace tiller
