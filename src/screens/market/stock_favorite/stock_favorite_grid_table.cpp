/*
 * Builds the columns of the watchlist grid over the records that the base class keeps in items().
 * createDataGrid() gives each column a renderer, which turns a record into a drawn cell, and a
 * value function, which returns a plain value for the same row. Both work by data index and read
 * items() when called, so replaced records need no new columns. The remove button only calls the
 * callback given to the constructor.
 */
#include "screens/market/stock_favorite/stock_favorite_grid_table.h"

#include "core/store/local_storage.h"
#include "core/text/string_formatters.h"
#include "screens/common/change_price_widget.h"
#include "ui/tables/table_cells.h"
#include "ui/theme/color_formatters.h"
#include "ui/theme/global_style.h"
#include "ui/theme/icons.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace tiller {

namespace {

// A price coloured against the previous close when it and the last price are
// there; otherwise in the unchanged colour.
TableCell priced(qint64 value, const QuoteModel& q) {
  // A 0 counts as a missing price: with openPrice 1200 and lastPrice 0, the 1200 is still written,
  // but in the unchanged colour. A previous close of 0 is passed on as 0, not as an empty
  // optional.
  const QColor colour = value != 0 && q.lastPrice != 0
                            ? ColorFormatters::Colorss(value, q.prevPrice ? std::optional<qint64>(q.prevPrice)
                                                                         : std::optional<qint64>(0))
                            : GlobalStyle::themeColors().unchanged;
  TableCell c = TableCells::text(StringFormatters::formatCurrency(value), TableCells::kEnd, colour);
  c.shrinkToFit = true;
  return c;
}

// The remove button of a row: a small circle with a close mark in the fall colour.
TableCell removeButton(std::function<void()> onPress) {
  TableCell c;
  c.text = QStringLiteral("remove");
  c.alignment = Qt::AlignCenter;
  c.painter = [](QPainter& p, const QRect& rect) {
    const QColor fall = GlobalStyle::themeColors().fall;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Centred on the column, over its padding: the column is narrow.
    const double d = std::min(16.0, double(rect.height()) - 6);
    // QRect::center() gives a whole pixel, so 0.5 is added to reach its middle. In a cell 20 high,
    // d is min(16, 14) = 14, which keeps the circle inside the row.
    const QRectF circle(rect.center().x() - d / 2 + 0.5, rect.center().y() - d / 2 + 0.5, d, d);
    p.setPen(Qt::NoPen);
    p.setBrush(withOpacity(fall, 15));
    p.drawEllipse(circle);
    Icons::paint(p, circle.adjusted(3, 3, -3, -3), IconKind::Close, fall);
    p.restore();
  };
  c.onPress = [onPress = std::move(onPress)](const QPoint&) {
    if (onPress) onPress();
  };
  return c;
}

}  // namespace

StockFavoriteGridTable::StockFavoriteGridTable(std::function<void(int)> removeStock)
    : removeStock_(std::move(removeStock)) {}

GridStyle StockFavoriteGridTable::gridStyle() {
  GridStyle s = GlobalStyle::gridStyle();
  s.cellPaddingH = 6;
  s.headerPaddingH = 6;
  return s;
}

// While there is no stock list, no code counts as listed, so every row is drawn as delisted.
bool StockFavoriteGridTable::isListed(const QString& code) {
  return LocalStorage::stockListDB && LocalStorage::stockListDB->isStockExist(code);
}

QString StockFavoriteGridTable::delistedText(const QString& code) {
  return QStringLiteral("stock ") + code + QStringLiteral(" has been \ndelisted from the market");
}

std::vector<RawGridData> StockFavoriteGridTable::createDataGrid() {
  // Does no range check: the renderers call valid() first, and the value functions rely on an
  // index from 0 to items().size() - 1. The reference must not be kept once the records are
  // replaced.
  auto item = [this](int i) -> const QuoteModel& { return items()[size_t(i)]; };
  auto valid = [this](const GridCellContext& c) { return c.dataIndex >= 0 && c.dataIndex < int(items().size()); };
  // Titles centred; sorting by a click on them, no column menus: the
  // window is small and its grid has nothing to filter.
  auto centred = [](GridColumn c) {
    c.titleAlignment = Qt::AlignCenter;
    c.enableContextMenu = false;
    c.enableFilterMenuItem = false;
    return c;
  };

  GridColumn action = centred(GridColumn::number(QStringLiteral("action"), QString(), kActionWidth));
  action.minWidth = 20;
  action.enableSorting = false;
  action.enableContextMenu = false;
  action.enableFilterMenuItem = false;
  action.renderer = [this, valid](const GridCellContext& c) -> TableCell {
    if (!valid(c)) return {};
    // The position in the data, not the place on screen, so sorting does not change which stock
    // the button removes.
    const int index = c.dataIndex;
    return removeButton([this, index] {
      if (removeStock_) removeStock_(index);
    });
  };

  GridColumn code = centred(GridColumn::text(QStringLiteral("code"), QStringLiteral("Code"), kCodeWidth));
  code.minWidth = 54;
  code.renderer = [item, valid](const GridCellContext& c) -> TableCell {
    if (!valid(c)) return {};
    const QString stock = item(c.dataIndex).stockCode;
    TableCell cell = TableCells::code(stock);
    if (!isListed(stock)) {
      cell.toolTip = delistedText(stock);
      cell.painter = [stock](QPainter& p, const QRect& rect) {
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        // In a cell 52 wide the box is 56 and the text is elided to 48, the same width as the
        // rectangle it is drawn in.
        const QRectF box = QRectF(rect).adjusted(-2, 3, 2, -3);
        QPainterPath path;
        path.addRoundedRect(box, 3, 3);
        p.fillPath(path, withOpacity(GlobalStyle::themeColors().fall, 50));
        const QFont f = TextStyle{std::nullopt, 12, 700}.font();
        p.setFont(f);
        p.setPen(GlobalStyle::themeColors().textPrimary);
        p.drawText(box.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft,
                   QFontMetricsF(f).elidedText(stock, Qt::ElideRight, box.width() - 8));
        p.restore();
      };
    } else if (stock.size() >= 18) {
      // A listed code of 18 characters or more gets itself as the tip, one of 17 does not; the tip
      // of a delisted code names the code already.
      cell.toolTip = stock;
    }
    return cell;
  };

  auto priceColumn = [&](const char* field, const char* title, double width, qint64 QuoteModel::*member) {
    // The member pointer picks the field, so the drawn price and the column's value come from the
    // same one. The inner lambdas copy item, valid and member because they outlive this call.
    GridColumn col = centred(GridColumn::number(QString::fromLatin1(field), QString::fromLatin1(title), width));
    col.minWidth = 48;
    col.renderer = [item, valid, member](const GridCellContext& c) -> TableCell {
      if (!valid(c)) return {};
      const QuoteModel& q = item(c.dataIndex);
      return priced(q.*member, q);
    };
    return RawGridData{col, [item, member](int i) { return QVariant(item(i).*member); }};
  };

  // The column's value is the change alone, without the percentage: +50 on 1000 and +50 on 5000
  // rank as equal.
  GridColumn change = centred(GridColumn::number(QStringLiteral("change"), QStringLiteral("Change"), kChangeWidth));
  change.minWidth = 88;
  change.textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
  change.renderer = [item, valid](const GridCellContext& c) -> TableCell {
    if (!valid(c)) return {};
    const QuoteModel& q = item(c.dataIndex);
    return ChangePriceWidget::tableCell(q.change, q.changePercent, 12);
  };

  RawGridData last = priceColumn("last", "Last", kLastWidth, &QuoteModel::lastPrice);
  last.column.minWidth = 52;
  return {
      {action, [](int i) { return QVariant(i); }},
      {code, [item](int i) { return QVariant(item(i).stockCode); }},
      last,
      {change, [item](int i) { return QVariant(item(i).change); }},
      priceColumn("open", "Open", kPriceWidth, &QuoteModel::openPrice),
      priceColumn("high", "High", kPriceWidth, &QuoteModel::highPrice),
      priceColumn("low", "Low", kPriceWidth, &QuoteModel::lowPrice),
  };
}

}  // namespace tiller
