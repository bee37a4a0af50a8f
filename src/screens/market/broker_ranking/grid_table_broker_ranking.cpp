/*
 * Builds the column lists and the cell contents of the broker grids. Both createDataGrid overrides
 * pair a GridColumn, whose renderer draws a cell, with a function that returns the raw value of a
 * data row. The small helpers above them give all columns the same title, figure and position
 * formatting. Renderers read items() each time they run, so new rows show without rebuilding the
 * columns. Names and colours are looked up by broker code in LocalStorage::brokerListDB, which may
 * be null.
 */
#include "screens/market/broker_ranking/grid_table_broker_ranking.h"

#include "core/store/local_storage.h"
#include "core/text/string_formatters.h"
#include "ui/tables/table_cells.h"
#include "ui/theme/color_formatters.h"

namespace tiller {

namespace {

// Titles centred; sorting by a click on them, no column menus.
GridColumn plain(GridColumn c) {
  c.titleAlignment = Qt::AlignCenter;
  c.enableContextMenu = false;
  c.enableFilterMenuItem = false;
  return c;
}

// A figure: grouped, right-aligned, one line, shrinking and then cut.
TableCell figure(qint64 value, std::optional<QColor> color, int weight = 500) {
  // The weight ranks the figures: 500 for totals, while net values pass 600 and the buyer and
  // seller grids pass 400. Without a colour the cell gets std::nullopt, not a theme colour chosen
  // here.
  TableCell c = TableCells::text(StringFormatters::formatCurrency(value), TableCells::kEnd, color);
  c.elide = true;
  c.weight = weight;
  return c;
}

// The row's position on screen, 1 first, in a small round badge or plain.
TableCell position(const GridCellContext& c, bool badge) {
  TableCell cell;
  if (badge) {
    // position counts from 0, so the top row shows 1. It is the place on screen, not dataIndex:
    // after a sort, data row 7 drawn at the top still shows 1.
    cell.badge = QString::number(c.position + 1);
    cell.alignment = Qt::AlignCenter;
    cell.color = withOpacity(GlobalStyle::themeColors().textPrimary, 70);
  } else {
    cell = TableCells::text(QString::number(c.position + 1), Qt::AlignCenter);
  }
  return cell;
}

}  // namespace

GridStyle GridTableBrokerRanking::gridStyle() {
  GridStyle s = GlobalStyle::gridStyle();
  s.cellPaddingH = 6;
  s.headerPaddingH = 6;
  return s;
}

QString GridTableBrokerRanking::brokerName(const QString& code) {
  // Without a master list the name is empty, and so it is for a broker whose record has no name.
  // Callers use the result as a tooltip without checking it.
  if (!LocalStorage::brokerListDB) return {};
  return LocalStorage::brokerListDB->getBroker(code).brokerName.value_or(QString());
}

QColor GridTableBrokerRanking::brokerColor(const QString& code) {
  // A broker the master list lacks counts as nationality 2: the main text colour.
  qint64 nationality = 2;
  // The default of 2 covers three cases at once: no master list, an unknown broker and a record
  // without a nationality.
  if (LocalStorage::brokerListDB) nationality = LocalStorage::brokerListDB->getBroker(code).nationality.value_or(2);
  return ColorFormatters::brokerId(int(nationality));
}

std::vector<RawGridData> GridTableBrokerRanking::createDataGrid() {
  // item does not check its index, so a renderer must ask valid first. Both capture this, so the
  // column functions may run only while this table object lives.
  auto item = [this](int i) -> const ArrayBrokerRanking& { return items()[size_t(i)]; };
  auto valid = [this](const GridCellContext& c) { return c.dataIndex >= 0 && c.dataIndex < int(items().size()); };
  std::vector<RawGridData> out;

  GridColumn index = plain(GridColumn::number(QStringLiteral("index"), QStringLiteral("#"), 46));
  index.minWidth = 36;
  index.renderer = [valid](const GridCellContext& c) { return valid(c) ? position(c, true) : TableCell{}; };
  // The raw value is the data index, while the renderer draws the screen position; the two differ
  // as soon as the rows are not in data order.
  out.push_back({index, [](int i) { return QVariant(i); }});

  GridColumn code = plain(GridColumn::text(QStringLiteral("code"), QStringLiteral("Code"), 54));
  code.minWidth = 48;
  code.renderer = [item, valid](const GridCellContext& c) -> TableCell {
    if (!valid(c)) return {};
    const QString broker = item(c.dataIndex).brokerCode;
    // The cell's colour and tooltip are separate lookups by the same code, so a broker without a
    // name still shows its code.
    TableCell cell = TableCells::code(broker, brokerColor(broker));
    cell.alignment = Qt::AlignCenter;
    cell.toolTip = brokerName(broker);
    return cell;
  };
  out.push_back({code, [item](int i) { return QVariant(item(i).brokerCode); }});

  enum Tone { Main, Buy, Sell, Net };
  // Adds one figure column to out. The lambda itself captures by reference and is used only inside
  // this function; the renderer and value function it stores copy what they need, because they run
  // after this function has returned.
  auto number = [&](const char* key, const char* title, double width, std::function<qint64(const ArrayBrokerRanking&)> value,
                    Tone tone) {
    GridColumn col = plain(GridColumn::number(QString::fromLatin1(key), QString::fromLatin1(title), width));
    // Wide enough for the figures at full size: a narrow window scrolls sideways.
    col.minWidth = width * 0.8;
    col.renderer = [item, valid, value, tone](const GridCellContext& c) -> TableCell {
      if (!valid(c)) return {};
      const ArrayBrokerRanking& r = item(c.dataIndex);
      // The theme is read at each drawing and not stored in the column, so a cell drawn after a
      // theme change takes the new colours.
      const ThemeColors t = GlobalStyle::themeColors();
      switch (tone) {
        case Buy:
          return figure(value(r), t.buy);
        case Sell:
          return figure(value(r), t.sell);
        case Net:
          // The colour comes from both sides, not from the difference shown: with 500 bought and
          // 700 sold the cell reads -200 and the colour function receives 500 and 700.
          return figure(value(r), ColorFormatters::nValColorBR(r.buyValue, r.sellValue), 600);
        case Main:
          break;
      }
      return figure(value(r), std::nullopt);
    };
    // The value function returns the plain number, not the grouped text, so 90 and 1000 compare as
    // numbers.
    out.push_back({col, [item, value](int i) { return QVariant(value(item(i))); }});
  };
  // The titles and keys are passed through fromLatin1, so they must stay within Latin-1. With a
  // factor of 0.8, a width of 136 gives a minimum of 108.8 and a width of 90 gives 72.
  number("t.val", "T.val", 136, [](const auto& r) { return r.totalValue; }, Main);
  number("n.val", "N.val", 136, [](const auto& r) { return r.buyValue - r.sellValue; }, Net);
  number("b.val", "B.val", 136, [](const auto& r) { return r.buyValue; }, Buy);
  number("s.val", "S.val", 136, [](const auto& r) { return r.sellValue; }, Sell);
  number("B.vol", "B.vol", 124, [](const auto& r) { return r.buyVolume; }, Buy);
  number("s.vol", "S.vol", 124, [](const auto& r) { return r.sellVolume; }, Sell);
  number("t.vol", "T.vol", 124, [](const auto& r) { return r.totalVolume; }, Main);
  number("B.freq", "B.freq", 90, [](const auto& r) { return r.buyFrequency; }, Buy);
  number("s.freq", "S.freq", 90, [](const auto& r) { return r.sellFrequency; }, Sell);
  number("t.freq", "T.freq", 90, [](const auto& r) { return r.totalFrequency; }, Main);
  return out;
}

std::vector<RawGridData> StockBrokerRankingGridTable::createDataGrid() {
  // The same index rule as in the table of all brokers: valid guards each renderer before item is
  // used.
  auto item = [this](int i) -> const ArrayBuyerBR& { return items()[size_t(i)]; };
  auto valid = [this](const GridCellContext& c) { return c.dataIndex >= 0 && c.dataIndex < int(items().size()); };
  std::vector<RawGridData> out;

  GridColumn no = plain(GridColumn::number(QStringLiteral("No"), QString(), 46));
  no.minWidth = 30;
  no.renderer = [valid](const GridCellContext& c) { return valid(c) ? position(c, false) : TableCell{}; };
  out.push_back({no, [](int i) { return QVariant(i); }});

  // buyers_ is read once, while the columns are built, and changes just the key and the title.
  // Which brokers appear depends on the rows handed to the table.
  GridColumn broker = plain(GridColumn::text(buyers_ ? QStringLiteral("buyer") : QStringLiteral("seller"),
                                             buyers_ ? QStringLiteral("Buyer") : QStringLiteral("Seller"), 54));
  broker.minWidth = 46;
  broker.renderer = [item, valid](const GridCellContext& c) -> TableCell {
    if (!valid(c)) return {};
    const QString code = item(c.dataIndex).brokerCode;
    TableCell cell = TableCells::text(code, Qt::AlignCenter);
    cell.weight = 700;
    cell.toolTip = GridTableBrokerRanking::brokerName(code);
    return cell;
  };
  out.push_back({broker, [item](int i) { return QVariant(item(i).brokerCode); }});

  // The columns here are plain fields, so a pointer to member replaces the value function. It
  // accepts qint64 members of ArrayBuyerBR only; a computed column would need a function as above.
  auto number = [&](const char* key, const char* title, double width, qint64 ArrayBuyerBR::*member) {
    GridColumn col = plain(GridColumn::number(QString::fromLatin1(key), QString::fromLatin1(title), width));
    col.minWidth = width * 0.8;
    col.renderer = [item, valid, member](const GridCellContext& c) -> TableCell {
      if (!valid(c)) return {};
      return figure(item(c.dataIndex).*member, std::nullopt, 400);
    };
    out.push_back({col, [item, member](int i) { return QVariant(item(i).*member); }});
  };
  number("freq", "Freq", 65, &ArrayBuyerBR::frequency);
  number("volume", "Volume", 90, &ArrayBuyerBR::volume);
  number("value", "Value(T)", 136, &ArrayBuyerBR::value);
  number("avg", "Avg", 65, &ArrayBuyerBR::averagePrice);
  return out;
}

}  // namespace tiller
