/*
 * Turns one market record into a BookPanel, a row count plus columns whose cells are computed on
 * demand from a row number. Each widget() first copies its record into a shared, read-only holder,
 * and the column functions capture that holder, so a panel stays valid after the caller's record
 * changes or goes away. New data therefore needs a new panel. The cells of all three panels go
 * through figure() for their numbers, which blanks zeros, and get their colour from a comparison
 * with a reference price, the plain text colour or the broker's nationality.
 */
#include "screens/common/tables/quote_book_panels.h"

#include "core/store/local_storage.h"
#include "core/text/string_formatters.h"
#include "ui/theme/color_formatters.h"
#include "ui/theme/global_style.h"

#include <memory>

namespace tiller {

namespace {

// A figure right-aligned, empty for 0.
TableCell figure(qint64 value, QColor color, double size, int weight) {
  // Zero is treated as "no figure", so a level or row that is missing draws as blank cells rather
  // than as zeros. A caller that wants a visible 0 has to put it back, as the trade book does.
  TableCell c;
  c.text = value == 0 ? QString() : StringFormatters::formatCurrency(value);
  c.color = color;
  c.size = size;
  c.weight = weight;
  c.alignment = Qt::AlignRight | Qt::AlignVCenter;
  c.shrinkToFit = true;
  return c;
}

}  // namespace

BookPanel NewOrderBookWidget::widget(const OrderBookModel& book, std::function<void(qint64)> onBid,
                                     std::function<void(qint64)> onOffer, qint64 previousPrice) {
  // The columns outlive this call: they hold their own copy of the book.
  auto b = std::make_shared<const OrderBookModel>(book);
  // A row past the end of the side yields a default level instead of reading out of range, because
  // the panel has a fixed row count while the two sides may be shorter and of different lengths. A
  // negative row is caught too, since the cast to size_t makes it huge.
  auto bid = [b](int row) { return size_t(row) < b->bids.size() ? b->bids[size_t(row)] : Bid{}; };
  auto offer = [b](int row) { return size_t(row) < b->offers.size() ? b->offers[size_t(row)] : Offer{}; };
  const std::optional<qint64> ref = previousPrice;
  // The colour of a whole side of a row follows that level's price against the previous price, so
  // order count, volume and price of one level share one colour.
  auto bidColor = [bid, ref](int row) { return ColorFormatters::Colorss(bid(row).price, ref); };
  auto offerColor = [offer, ref](int row) { return ColorFormatters::Colorss(offer(row).price, ref); };
  auto volume = [](qint64 v, QColor color) {
    TableCell c = figure(v, color, 13, 500);
    // The length is taken from the formatted text, not from the number, so whatever formatCurrency
    // adds counts towards the limit of 9. An empty text for a volume of 0 gets no tool tip.
    if (c.text.size() >= kToolTipLength) c.toolTip = c.text;
    return c;
  };

  BookPanel p;
  p.rowCount = kRows;
  // The initialisers are positional: title, base width, frozen, cell alignment, cell,
  // double-click, title alignment. Only this first column is frozen. The six base widths add up to
  // 340.
  p.columns.push_back({QStringLiteral("#"), 45, true, Qt::AlignRight,
                       [=](int r) { return figure(bid(r).orderCount, bidColor(r), 13, 500); }, {}, {}});
  p.columns.push_back({QStringLiteral("B.vol"), 65, false, Qt::AlignRight,
                       [=](int r) { return volume(bid(r).volume, bidColor(r)); }, {}, {}});
  p.columns.push_back({QStringLiteral("Bid"), 60, false, Qt::AlignRight,
                       [=](int r) { return figure(bid(r).price, bidColor(r), 13, 500); },
                       [=](int r) {
                         // The price comes from the panel's own copy, so a double-click passes on
                         // the price this panel draws even if the market has moved since. A price
                         // of 0 or an unset callback does nothing.
                         if (const qint64 price = bid(r).price; price != 0 && onBid) onBid(price);
                       },
                       {}});
  p.columns.push_back({QStringLiteral("Offer"), 60, false, Qt::AlignRight,
                       [=](int r) { return figure(offer(r).price, offerColor(r), 13, 500); },
                       [=](int r) {
                         if (const qint64 price = offer(r).price; price != 0 && onOffer) onOffer(price);
                       },
                       {}});
  p.columns.push_back({QStringLiteral("O.Vol"), 65, false, Qt::AlignRight,
                       [=](int r) { return volume(offer(r).volume, offerColor(r)); }, {}, {}});
  p.columns.push_back({QStringLiteral("#"), 45, false, Qt::AlignRight,
                       [=](int r) { return figure(offer(r).orderCount, offerColor(r), 13, 500); }, {}, {}});
  return p;
}

BookPanel NewTradeBookTable::widget(const std::vector<ArrayTradeBook>& rows, qint64 previousPrice) {
  auto list = std::make_shared<const std::vector<ArrayTradeBook>>(rows);
  // The pointer to member lets one function serve all four columns. The colour depends on the
  // row's price whatever field is shown: with a previous price of 1000, a trade row at 1010 has
  // its Volume cell coloured by 1010 against 1000 too.
  auto cell = [list, previousPrice](int r, qint64 ArrayTradeBook::*field) {
    // Unlike the order book's readers this one has no range check: r must lie from 0 to rowCount -
    // 1, which is why rowCount is taken from the same rows.
    const ArrayTradeBook& row = (*list)[size_t(r)];
    TableCell c = figure(row.*field, ColorFormatters::compareValue(row.price, previousPrice), 12, 500);
    if (c.text.isEmpty()) c.text = QStringLiteral("0");  // a missing figure reads 0 here
    return c;
  };
  BookPanel p;
  p.rowCount = int(rows.size());
  p.columns.push_back({QStringLiteral("Price"), 60, false, Qt::AlignRight,
                       [cell](int r) { return cell(r, &ArrayTradeBook::price); }, {}, {}});
  p.columns.push_back({QStringLiteral("Freq"), 60, false, Qt::AlignRight,
                       [cell](int r) { return cell(r, &ArrayTradeBook::frequency); }, {}, {}});
  p.columns.push_back({QStringLiteral("Volume"), 100, false, Qt::AlignRight,
                       [cell](int r) { return cell(r, &ArrayTradeBook::volume); }, {}, {}});
  p.columns.push_back({QStringLiteral("Value"), 120, false, Qt::AlignRight,
                       [cell](int r) { return cell(r, &ArrayTradeBook::value); }, {}, {}});
  return p;
}

BookPanel BrokerSummaryWidget::widget(const BrokerSummaryModel& summary,
                                      const std::optional<ListBrokerModel>* brokers) {
  auto s = std::make_shared<const BrokerSummaryModel>(summary);
  // The master list is copied when the panel is built, so a list loaded later shows only in a new
  // panel. A pointer to an empty optional counts as "no list" and does not fall back to the stored
  // one; only a null pointer does.
  auto list = std::make_shared<const std::optional<ListBrokerModel>>(brokers ? *brokers : LocalStorage::brokerListDB);
  auto buyer = [s](int r) { return size_t(r) < s->buyers.size() ? s->buyers[size_t(r)] : ArrayBuyerBS{}; };
  auto seller = [s](int r) { return size_t(r) < s->sellers.size() ? s->sellers[size_t(r)] : ArraySellerBS{}; };
  const std::optional<qint64> ref = s->prevPrice;
  auto average = [ref](qint64 avg) { return figure(avg, ColorFormatters::Colorss(avg, ref), 13, 500); };
  // The theme is read at each call, so cells asked for after a theme switch take the new text
  // colour without a new panel.
  auto plain = [](qint64 v) { return figure(v, GlobalStyle::themeColors().textPrimary, 13, 500); };
  // The broker's code as the master list gives it, its name as the tool tip.
  auto code = [list](const QString& brokerCode, Qt::Alignment align) {
    TableCell c;
    c.alignment = align | Qt::AlignVCenter;
    c.size = 13;
    c.weight = 600;
    c.shrinkToFit = true;
    if (!*list) {  // no master list: no code, the plain colour
      // The 2 is the same value used below for a broker that has no nationality, so both cases get
      // the same colour.
      c.color = ColorFormatters::brokerId(2);
      return c;
    }
    const BrokerModel b = (*list)->getBroker(brokerCode);
    // The text shown is the code held in the master record, not the one in the summary; a record
    // without a code leaves the cell empty.
    c.text = b.brokerCode.value_or(QString());
    c.toolTip = b.brokerName.value_or(QString());
    c.color = ColorFormatters::brokerId(int(b.nationality.value_or(2)));
    return c;
  };

  BookPanel p;
  // Row r puts the r-th buyer beside the r-th seller; the two are paired by position only. Entries
  // past the 30th are not shown, and a shorter side leaves its cells without figures.
  p.rowCount = kRows;
  p.columns.push_back({QStringLiteral("B.Avg"), 70, true, Qt::AlignRight,
                       [=](int r) { return average(buyer(r).averagePrice); }, {}, {}});
  p.columns.push_back({QStringLiteral("B.Vol"), 50, false, Qt::AlignRight,
                       [=](int r) { return plain(buyer(r).volume); }, {}, {}});
  // "Buyer" is titled at the left, over its codes.
  p.columns.push_back({QStringLiteral("Buyer"), 40, false, Qt::AlignLeft,
                       [=](int r) { return code(buyer(r).brokerCode, Qt::AlignLeft); }, {}, Qt::AlignLeft});
  p.columns.push_back({QStringLiteral("Seller"), 40, false, Qt::AlignRight,
                       [=](int r) { return code(seller(r).brokerCode, Qt::AlignRight); }, {}, {}});
  p.columns.push_back({QStringLiteral("S.Vol"), 50, false, Qt::AlignRight,
                       [=](int r) { return plain(seller(r).volume); }, {}, {}});
  p.columns.push_back({QStringLiteral("S.Avg"), 70, false, Qt::AlignRight,
                       [=](int r) { return average(seller(r).averagePrice); }, {}, {}});
  return p;
}

}  // namespace tiller
