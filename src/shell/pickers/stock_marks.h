#pragma once
// The small marks beside a stock code: its special-notation letters joined
// by "." and the call-auction or acceleration code of its instrument.

#include "core/model/stock_model.h"

#include <QStringList>
#include <QWidget>

class QPainter;

namespace tiller {

// The marks of a stock, notation first; none for an ordinary stock.
QStringList stockMarks(const StockModel& stock);

// Draws one mark with its left edge at x, centred on y; returns its width.
int drawStockMark(QPainter& p, int x, int centreY, const QString& text);
int stockMarkWidth(const QString& text);

// The marks of a stock in a row, for cards.
class StockMarksView : public QWidget {
  Q_OBJECT
 public:
  explicit StockMarksView(QWidget* parent = nullptr);
  void setMarks(QStringList marks);
  QStringList marks() const { return marks_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QStringList marks_;
};

}  // namespace tiller
