/*
 * Builds both tables out of two local widgets: a CellBox wraps each child with its background, and
 * a RuledGrid lays the boxes out in columns of equal stretch and paints the rules between them.
 * All the work is done in the constructors, from the options given there; afterwards the layouts
 * follow the widget's size. Header and body are separate grids, so their columns line up only
 * while no child's minimum width exceeds its equal share.
 */
#include "ui/tables/main_table.h"

#include <QGridLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>

namespace tiller {

namespace {

// One cell: its own background and corner radius, the child placed by the alignment.
class CellBox : public QWidget {
 public:
  // The layout reparents child to this box, which then deletes it. A null child leaves an empty
  // cell that still paints its colour, and a height of 0 leaves the height to the child.
  CellBox(QWidget* child, Qt::Alignment alignment, std::optional<QColor> color, double radius, int height)
      : color_(std::move(color)), radius_(radius) {
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 2, 4, 2);
    if (child) l->addWidget(child, 0, alignment);
    if (height > 0) setFixedHeight(height);
    setCursor(Qt::ArrowCursor);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!color_ || color_->alpha() == 0) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(*color_);
    p.drawRoundedRect(QRectF(rect()), radius_, radius_);
  }

 private:
  std::optional<QColor> color_;
  double radius_;
};

// A table of equal columns. Ruled, it leaves one pixel between and around
// its cells and draws the lines there.
class RuledGrid : public QWidget {
 public:
  RuledGrid(bool ruled, QColor line, double radius) : ruled_(ruled), line_(std::move(line)), radius_(radius) {
    grid_ = new QGridLayout(this);
    grid_->setSpacing(ruled ? 1 : 0);
    grid_->setContentsMargins(ruled ? QMargins(1, 1, 1, 1) : QMargins());
  }
  void add(QWidget* cell, int row, int column) {
    grid_->addWidget(cell, row, column);
    grid_->setColumnStretch(column, 1);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!ruled_) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(line_, 1));
    p.setBrush(Qt::NoBrush);
    // A 1-pixel pen is centred on its path, so the half-pixel inset keeps the whole stroke inside
    // the widget, on its outermost pixels.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius_, radius_);
    p.setRenderHint(QPainter::Antialiasing, false);
    // Starts at 1 because the frame already covers the outer edge. The line goes into the spacing
    // just before a column: at a width of 101 with two columns, each is 49 wide, the second starts
    // at 51 and the line stands at 50.
    for (int c = 1; c < grid_->columnCount(); ++c) {
      const int x = grid_->cellRect(0, c).left() - 1;
      p.drawLine(x, 0, x, height() - 1);
    }
    for (int r = 1; r < grid_->rowCount(); ++r) {
      const int y = grid_->cellRect(r, 0).top() - 1;
      p.drawLine(0, y, width() - 1, y);
    }
  }

 private:
  bool ruled_;
  QColor line_;
  double radius_;
  QGridLayout* grid_;
};

}  // namespace

namespace views {

// isRuled() and borderColor() read o_, into which options has been moved, so the body must use o_
// and not the parameter.
MainTable::MainTable(Options options, QWidget* parent) : QWidget(parent), o_(std::move(options)) {
  setObjectName(QStringLiteral("mainTable"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(o_.padding);
  column->setSpacing(0);
  const bool ruled = isRuled();
  const double radius = o_.borderRadius.value_or(0);
  const int headerHeight = int(std::lround(o_.headerHeight.value_or(kHeaderHeight)));
  auto* header = new RuledGrid(ruled, borderColor(), radius);
  header->setObjectName(QStringLiteral("mainTableHeader"));
  for (int i = 0; i < int(o_.headers.size()); ++i) {
    const HeaderModel& h = o_.headers[size_t(i)];
    // A header's own colour wins over the table's; with neither set, the box paints nothing.
    // Ruled, the grid's margins add to the height: cells of 38 make a row of 40.
    header->add(new CellBox(h.child, h.alignment, h.color ? h.color : o_.headerColor, h.borderRadius, headerHeight), 0,
                i);
  }
  header_ = header;
  column->addWidget(header_);
  column->addSpacing(kGap);
  if (o_.body) {
    auto* body = new RuledGrid(ruled, borderColor(), radius);
    body->setObjectName(QStringLiteral("mainTableBody"));
    for (int r = 0; r < int(o_.body->size()); ++r) {
      const auto& cells = (*o_.body)[size_t(r)].cells;
      for (int c = 0; c < int(cells.size()); ++c)
        body->add(new CellBox(cells[size_t(c)], Qt::AlignCenter, std::nullopt, 0, 0), r, c);
    }
    body_ = body;
    column->addWidget(body_);
  }
  column->addStretch(1);
}

}  // namespace views

namespace utils {

MainTable::MainTable(QColor color, std::vector<HeaderModel> headers, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("mainTotals"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // Unruled, the grid has no gaps, so the cells' shared colour runs on as one band.
  auto* row = new RuledGrid(false, QColor(), 0);
  for (int i = 0; i < int(headers.size()); ++i)
    row->add(new CellBox(headers[size_t(i)].child, Qt::AlignCenter, color, 0, kCellHeight), 0, i);
  row_ = row;
  column->addWidget(row_);
  column->addSpacing(kGap);
  column->addStretch(1);
}

}  // namespace utils

}  // namespace tiller
