#pragma once
// A book panel on screen: the panel's columns in the shared horizontal table
// (frozen left column, widths scaled up to fill), a double-click on a cell
// handed to its column.
//
// A live book changes a few levels at a time, many times a second. The view
// keeps the cells it shows; a new record repaints only the cells whose
// content changed, at most ten times a second. A record that comes faster
// than that is read once per repaint (setSource, markStale), so every change
// reaches the screen at the next repaint and none costs a rebuild of its own.

#include "core/base/rx.h"
#include "screens/common/tables/quote_book_panels.h"

#include <QColor>
#include <QWidget>

#include <functional>
#include <vector>

namespace tiller {

class HorizontalTableWidget;

class BookTableView : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kRepaintIntervalMs = 100;

  explicit BookTableView(BookPanel panel = {}, QWidget* parent = nullptr);

  // A new record now: the same columns, new cells.
  void setPanel(BookPanel panel);
  // The panel comes from make(), now and again just before the next repaint
  // after markStale(), however often markStale() was called.
  void setSource(std::function<BookPanel()> make);
  void markStale();
  // The panel as of the latest record.
  const BookPanel& panel() const;
  HorizontalTableWidget* table() const { return table_; }
  // How many times the panel was made again from its source.
  int rebuilds() const { return rebuilds_; }

  // The colour the table stands on, when its owner knows it: the rows are
  // then painted over it, so a repainted cell does not repaint the window
  // under it.
  void setBackdrop(std::function<QColor()> colour);

  // What a double-click on a cell does (tests and the table's own clicks).
  void doubleTap(int row, int column) const;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void setColumns();
  void apply(BookPanel panel);
  void fresh() const;
  std::vector<TableCell> makeCells() const;
  TableCell shownCell(size_t column, int row) const;

  BookPanel panel_;
  // The cells shown, column by column, as of the last record (the theme's colours in them).
  std::vector<TableCell> cells_;
  std::function<BookPanel()> source_;
  std::function<QColor()> backdrop_;
  bool stale_ = false;
  int rebuilds_ = 0;
  HorizontalTableWidget* table_;
  Subscription themeSub_;
};

}  // namespace tiller
