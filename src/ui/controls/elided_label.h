#pragma once
// A line of text cut with an ellipsis when it does not fit (a text with
// line breaks: each of its lines); its colour is resolved at paint time, so
// a label in a theme role follows a theme switch.

#include <QFont>
#include <QWidget>

#include <functional>

namespace tiller {

class ElidedLabel : public QWidget {
  Q_OBJECT
 public:
  using ColorFn = std::function<QColor()>;
  ElidedLabel(QString text, double size, int weight, ColorFn color = {}, QWidget* parent = nullptr);

  void setText(const QString& text);
  QString text() const { return text_; }
  // What is drawn at the current width.
  QString shownText() const;
  void setAlignment(Qt::Alignment a) { align_ = a; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QFont font_() const;
  QString text_;
  double size_;
  int weight_;
  ColorFn color_;
  Qt::Alignment align_ = Qt::AlignLeft | Qt::AlignVCenter;
  mutable QString shown_;  // shownText() at shownWidth_ in shownFont_
  mutable int shownWidth_ = -1;
  mutable QFont shownFont_;
};

}  // namespace tiller
