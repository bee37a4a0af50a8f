#pragma once
// A book panel on screen: the panel's columns in the shared horizontal table
// (frozen left column, widths scaled up to fill), a double-click on a cell
// handed to its column.

#include "screens/common/tables/quote_book_panels.h"

#include <QWidget>

namespace tiller {

class HorizontalTableWidget;

class BookTableView : public QWidget {
  Q_OBJECT
 public:
  explicit BookTableView(BookPanel panel = {}, QWidget* parent = nullptr);

  // A new record: the same columns, new cells.
  void setPanel(BookPanel panel);
  const BookPanel& panel() const { return panel_; }
  HorizontalTableWidget* table() const { return table_; }

  // What a double-click on a cell does (tests and the table's own clicks).
  void doubleTap(int row, int column) const;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void setColumns();

  BookPanel panel_;
  HorizontalTableWidget* table_;
};

}  // namespace tiller
