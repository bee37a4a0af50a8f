#pragma once
// The totals panels of the historical order and trade windows, rebuilt from
// the window's summaryvalue whenever it is announced:
// - wide (a body of 756 pixels and more, right of the filters): two rows of
//   label-over-figure cells on the header colour and a box with the sum;
//   TotalValue2Size (orders), SummaryTradeList (trades);
// - narrow (below the filters): a 70-pixel strip, the sum in a first cell of
//   35 % of the width, then cells of 25 % that scroll sideways;
//   TableTotalHistoricalOrderlist (orders), SummaryTradeListDefault (trades).
// Each form keeps its own labels. Unset figures show 0.

#include "core/base/rx.h"
#include "core/model/advanced_order_models.h"

#include <QString>
#include <QWidget>

#include <vector>

namespace tiller {

namespace historical_totals {

struct Figure {
  QString label;
  qint64 value = 0;
};

inline constexpr int kWideMinWidth = 756;  // the body width from which the wide panel shows
inline constexpr int kCellHeight = 44;
inline constexpr int kBoxWidth = 122;
inline constexpr int kWideHeight = 90;
inline constexpr int kStripHeight = 70;
inline constexpr int kStripBoxHeight = 33;

}  // namespace historical_totals

class TotalsWidePanel : public QWidget {
  Q_OBJECT
 public:
  TotalsWidePanel(int blockWidth, QString boxLabel, QWidget* parent = nullptr);
  void setFigures(std::vector<historical_totals::Figure> first, std::vector<historical_totals::Figure> second,
                  qint64 all);
  // The figure texts as drawn, in reading order (tests).
  QStringList figureTexts() const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  int blockWidth_;
  QString boxLabel_;
  std::vector<historical_totals::Figure> first_, second_;
  qint64 all_ = 0;
  Subscription themeSub_;
};

class TotalsNarrowStrip : public QWidget {
  Q_OBJECT
 public:
  explicit TotalsNarrowStrip(QWidget* parent = nullptr);
  void setFigures(historical_totals::Figure first, std::vector<historical_totals::Figure> scrolling);
  QStringList figureTexts() const;
  // How far the scrolling cells are moved to the left, in pixels.
  int scrollOffset() const { return offset_; }
  void scrollBy(int dx);

 protected:
  void paintEvent(QPaintEvent*) override;
  void wheelEvent(QWheelEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  int maxOffset() const;
  historical_totals::Figure first_;
  std::vector<historical_totals::Figure> scrolling_;
  int offset_ = 0;
  int pressX_ = 0;
  Subscription themeSub_;
};

class TotalValue2Size : public TotalsWidePanel {
  Q_OBJECT
 public:
  explicit TotalValue2Size(Rx<TotalValueHistoricalOrder>& summaryvalue, QWidget* parent = nullptr);

 private:
  Subscription sub_;
};

class SummaryTradeList : public TotalsWidePanel {
  Q_OBJECT
 public:
  explicit SummaryTradeList(Rx<TotalValueHistoricalTrades>& summaryvalue, QWidget* parent = nullptr);

 private:
  Subscription sub_;
};

class TableTotalHistoricalOrderlist : public TotalsNarrowStrip {
  Q_OBJECT
 public:
  explicit TableTotalHistoricalOrderlist(Rx<TotalValueHistoricalOrder>& summaryvalue, QWidget* parent = nullptr);

 private:
  Subscription sub_;
};

class SummaryTradeListDefault : public TotalsNarrowStrip {
  Q_OBJECT
 public:
  explicit SummaryTradeListDefault(Rx<TotalValueHistoricalTrades>& summaryvalue, QWidget* parent = nullptr);

 private:
  Subscription sub_;
};

}  // namespace tiller
