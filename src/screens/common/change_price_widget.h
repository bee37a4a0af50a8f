#pragma once
// The change chip: an optional arrow, the price change and a tinted badge with
// the change percent, all in the colour of the change. Used in the quote and
// order title bars and in the market tables.

#include "core/base/rx.h"
#include "ui/controls/formatter_cells.h"

#include <QImage>
#include <QWidget>

#include <optional>
#include <vector>

class QPainter;

namespace tiller {

class RepaintThrottle;

class ChangePriceWidget : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kBadgeWidth = 52;
  static constexpr int kShrinkSlack = 16;  // px given back only past this much
  static constexpr int kGrowRoom = 8;  // px laid out past a new widest change, for its next digit
  static constexpr int kShrinkAfter = 20;  // changes in a row clearly narrower before room is given back
  static constexpr int kRepaintIntervalMs = 100;  // the beat of the quote window's book and figures
  static constexpr size_t kShots = 32;  // the chips held painted, by their most recent use

  struct Values {
    qint64 change = 0;
    qint64 changePercent = 0;  // hundredths of a percent
    std::optional<double> fontSize;
    bool showArrow = false;
    double scale = 1;  // drawn at this share of its size
    bool operator==(const Values&) const = default;
  };

  explicit ChangePriceWidget(Values values, QWidget* parent = nullptr);
  void setValues(Values values);
  const Values& values() const { return v_; }
  // The flat colour the chip stands on, which it then paints itself: a new
  // change repaints the chip alone, not the bar and window under it.
  void setBackdrop(std::function<QColor()> colour);

  // Hundredths of a percent as a percent in the shortest exact decimal with
  // at least one decimal: 125 "1.25%", 100 "1.0%", 0 "0.0%", -50 "-0.5%".
  static QString percentText(qint64 hundredths);
  // The same without the "%" sign.
  static QString hundredthsText(qint64 hundredths);
  QString changeText() const;
  QColor color() const;

  // Draws a chip right-aligned in rect (tables).
  static void paint(QPainter& p, const QRectF& rect, const Values& values);
  // A table cell that draws the chip without arrow at a font size; its text
  // ("25 (1.25%)") describes it.
  static TableCell tableCell(qint64 change, qint64 changePercent, double fontSize = 12);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QSize naturalSize() const;

  Values v_;
  // The width laid out: it grows with the change's text at once, with some
  // room to spare, but gives back only a clear shrink that holds, so a price
  // moving about its previous close does not lay the title bar out again at
  // each digit or sign it gains and loses.
  int hintWidth_ = 0;
  int narrower_ = 0;  // changes in a row clearly narrower than hintWidth_
  RepaintThrottle* repaint_;
  std::function<QColor()> backdrop_;
  // The chip's pixels as painted on its backdrop for its recent changes: a
  // price moving about comes back to the same few, and setting and blending
  // their figures again costs more than copying them. Newest last.
  struct Shot {
    Values values;
    QRgb backdrop;
    QImage image;
  };
  std::vector<Shot> shots_;
  Subscription themeSub_;
};

}  // namespace tiller
