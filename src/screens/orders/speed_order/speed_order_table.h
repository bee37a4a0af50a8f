#pragma once
// The ladder of the "Speed Order" window: the six columns " - ", "B.vol",
// "Bid", "Offer", "O.Vol", " - " over ten rows of the shared horizontal
// table (its model and painted cells; the first column stays put), with the
// footer totals. A double-click on a price orders, on an own order
// withdraws it; an own order dragged onto another price is amended there.
//
// The drag is the table's own (press, move, release on its views), so that
// it stays inside the ladder and a live book keeps repainting under it.

#include "screens/orders/speed_order/speed_order_ladder.h"

#include "core/base/rx.h"
#include "ui/controls/formatter_cells.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <optional>

class QTableView;

namespace tiller {

class HorizontalTableWidget;
class SpeedOrderController;

class SpeedOrderTable : public QWidget {
  Q_OBJECT
 public:
  enum Column { OwnBuy = 0, BidVolume, BidPrice, OfferPrice, OfferVolume, OwnSell, kColumns };
  static constexpr int kFooterHeight = 32;
  static constexpr int kRepaintIntervalMs = 100;
  inline static const QString kTotalText = QStringLiteral("Total Speed Order");

  explicit SpeedOrderTable(SpeedOrderController* controller, QWidget* parent = nullptr);
  ~SpeedOrderTable() override;

  HorizontalTableWidget* table() const { return table_; }
  const std::array<LadderRow, SpeedOrderLadder::kRows>& rows() const;
  LadderTotals totals() const;
  // What a cell shows now.
  QString cellText(int row, Column column) const;
  // The price a cell of the row stands for: the bid level's on the bid side, the offer's on the other.
  qint64 levelPrice(int row, Column column) const;
  bool isDraggable(int row, Column column) const;
  bool isDropTarget(int row, Column column) const;
  // Where a cell is on screen, in this widget's coordinates (tests point there).
  QRect cellRect(int row, Column column) const;
  QWidget* footerBuy() const { return footerBuy_; }
  QWidget* footerSell() const { return footerSell_; }
  bool isDragging() const { return drag_.has_value(); }

  // What the user does, also without a mouse.
  void doubleTap(int row, Column column);
  void dropOn(const LadderDrag& drag, int row, Column column);
  void withdrawAll(TypeTransaction side);
  // Takes the book and own rows again. A change of either only marks the
  // rows stale: they are taken once before the next repaint (a live book
  // changes far more often than the table repaints), or when read.
  void rebuild();
  int rebuilds() const { return rebuilds_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Cell {
    int row = -1;
    Column column = OwnBuy;
    bool operator==(const Cell&) const = default;
  };
  TableCell cellOf(int row, Column column) const;
  std::optional<Cell> cellAt(const QPoint& globalPos) const;
  QTableView* viewOf(Column column) const;
  void startDrag(const Cell& from, const QPoint& globalPos);
  void moveDrag(const QPoint& globalPos);
  void endDrag(const QPoint& globalPos, bool drop);
  qint64 lotSize() const;
  void markStale();
  // The rows as they are now, before anything reads them.
  void fresh() const;

  QPointer<SpeedOrderController> controller_;
  HorizontalTableWidget* table_;
  std::array<LadderRow, SpeedOrderLadder::kRows> rows_{};
  LadderTotals totals_;
  qint64 reference_ = 0;
  bool stale_ = false;
  int rebuilds_ = 0;
  QPointer<QWidget> footerBuy_, footerSell_;
  QWidget* dragBox_ = nullptr;
  std::optional<Cell> pressed_;
  QPoint pressPos_;
  std::optional<LadderDrag> drag_;
  std::optional<Cell> dragFrom_;
  std::optional<Cell> hover_;
  SubscriptionBag subs_;
};

}  // namespace tiller
