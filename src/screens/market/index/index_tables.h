#pragma once
// The index pieces the index windows and Home share:
//   IndexFormat                index levels (thousandths of a point) and
//                              index change percents (thousandths) as shown
//   HorizonTableDailyIndex     the daily history columns, newest first
//   TableIndexMembers          the member quotes of an index
//   QuoteIndexContainer        the four-by-three quote panel of an index
//   CardIndex                  the small index card of Home

#include "core/model/market_models.h"
#include "ui/tables/horizontal_table_data.h"

#include <QWidget>

class QPainter;

#include <functional>
#include <vector>

namespace tiller {

namespace IndexFormat {
// "7,234.56": a level in thousandths of a point, two decimals.
QString level(qint64 thousandths);
// "-1.25": a change percent in thousandths of a percent, two decimals, "0" for 0.
QString percent(qint64 thousandths);
}  // namespace IndexFormat

// Cells and columns the index tables share.
namespace IndexCells {
// A right-aligned figure of medium weight, shrunk to fit.
TableCell figure(const QString& text, std::optional<QColor> color = std::nullopt);
HorizontalTableCellData numberColumn(const QString& title, double width, std::function<TableCell(int)> cell);
// The card the index and watchlist cards are drawn on: filled, with a faint outline.
void paintCard(QPainter& p, const QRectF& card, double radius);
}  // namespace IndexCells

class HorizonTableDailyIndex {
 public:
  static std::vector<HorizontalTableCellData> dataCell(
      std::function<const std::vector<ArrayDailyChartIndexDataModel>&()> rows);
};

class TableIndexMembers {
 public:
  static std::vector<HorizontalTableCellData> dataCell(std::function<const std::vector<QuoteModel>&()> rows,
                                                       std::function<void(const QString& code)> onDoubleTap);
};

class QuoteIndexContainer : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kHeight = 170;
  explicit QuoteIndexContainer(QWidget* parent = nullptr);
  void setQuote(const IndexQuoteModel& quote);
  // The twelve cells as (label, value), row by row.
  std::vector<std::pair<QString, QString>> cells() const;
  // The values as the panel last drew them: shrunk to fit, then cut.
  const std::vector<QString>& shownValues() const { return shown_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  IndexQuoteModel q_;
  std::vector<QString> shown_;
};

class CardIndex : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWidth = 240, kHeight = 150;
  // onTap runs on a click, except on the card of "COMPOSITE".
  CardIndex(const IndexQuoteModel& quote, std::function<void()> onTap, QWidget* parent = nullptr);
  void setQuote(const IndexQuoteModel& quote);
  const IndexQuoteModel& quote() const { return q_; }
  QSize sizeHint() const override { return QSize(kWidth, kHeight); }
  // "Last", "Prev", "Freq" and "Vol" as the card last drew them: shrunk to fit, then cut.
  const std::vector<QString>& shownValues() const { return shown_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  IndexQuoteModel q_;
  std::function<void()> onTap_;
  std::vector<QString> shown_;
};

}  // namespace tiller
