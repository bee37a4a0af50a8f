#pragma once
// The flat, rounded, focusable tile of the selectors: the closed field of a
// dropdown and every entry of its list.

#include <QAbstractButton>

#include <functional>
#include <optional>

namespace tiller {

class FlatTileButton : public QAbstractButton {
  Q_OBJECT
 public:
  using ColorFn = std::function<QColor()>;
  struct Options {
    ColorFn color;                   // the background, resolved at paint time
    std::optional<QColor> hoverColor;  // default: the primary colour at 80 %
    int height = 32;
    double radius = 0;
    bool focusable = false;          // takes the keyboard focus; Enter and Space tap it
    Qt::Alignment alignment = Qt::AlignCenter;
  };

  FlatTileButton(QWidget* child, std::function<void()> onTap, Options options, QWidget* parent = nullptr);

  void setOnTap(std::function<void()> onTap) { onTap_ = std::move(onTap); }
  QWidget* child() const { return child_; }
  QColor hoverColor() const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  QWidget* child_;
  std::function<void()> onTap_;
  Options o_;
};

}  // namespace tiller
