/*
 * Shows the store's running trades from a private copy that is renewed as late as possible. A
 * change in the store only raises a flag and tells the inner table it is out of date; the copy is
 * made by the hook that runs before a repaint, or earlier if someone asks for the trades. The
 * cells read that copy by row number, so the table's row count and the copy's size must be kept
 * equal.
 */
#include "screens/market/running_trade/running_trade_table.h"

#include "core/service/stream_data_service.h"
#include "core/text/string_formatters.h"
#include "screens/common/change_price_widget.h"
#include "ui/tables/horizontal_table_widget.h"
#include "ui/tables/table_cells.h"
#include "ui/theme/color_formatters.h"
#include "ui/theme/global_style.h"

#include <QVBoxLayout>

namespace tiller {

namespace {

// Used for time and volume, so that the code and the coloured prices stand out.
QColor muted() { return withOpacity(GlobalStyle::themeColors().textPrimary, 80); }

// A text of known short length (a time, a code, a price): drawn as it is,
// without measuring it first.
TableCell plain(TableCell c) {
  c.elide = false;
  return c;
}

// A figure of any length (a volume): shrunk until it fits.
TableCell fitted(TableCell c) {
  c.shrinkToFit = true;
  return c;
}

}  // namespace

// The columns know only a function from row to trade, not where the trades are kept. The reference
// it gives is used while one cell is built and is not stored, because the next copy replaces the
// elements.
std::vector<HorizontalTableCellData> RunningTradeTable::dataCell(
    std::function<const RunningTradesModel&(int row)> trade) {
  using Col = HorizontalTableCellData;
  const QMargins pad(6, 0, 6, 0);
  return {
      Col::column(QStringLiteral("Time"), 70,
                  [trade](int r) {
                    return plain(TableCells::text(StringFormatters::formatTime(trade(r).time), TableCells::kStart,
                                                  muted()));
                  })
          .asFrozen()
          .alignedTo(TableCells::kStart)
          .titledTo(TableCells::kStart)
          .withPadding(pad),
      Col::column(QStringLiteral("Code"), 56, [trade](int r) { return plain(TableCells::code(trade(r).stockCode)); })
          .alignedTo(TableCells::kStart)
          .titledTo(TableCells::kStart)
          .withPadding(pad),
      Col::column(QStringLiteral("Last"), 56,
                  [trade](int r) {
                    const RunningTradesModel& t = trade(r);
                    // The colour comes from comparing the change with 0, not from the price, so a
                    // price is coloured by its direction.
                    return plain(TableCells::text(StringFormatters::formatCurrency(t.lastPrice), TableCells::kEnd,
                                                  ColorFormatters::compareValue(t.change, 0)));
                  })
          .alignedTo(TableCells::kEnd)
          .titledTo(TableCells::kEnd)
          .withPadding(pad),
      Col::column(QStringLiteral("Change"), 96,
                  [trade](int r) {
                    const RunningTradesModel& t = trade(r);
                    return ChangePriceWidget::tableCell(t.change, t.changePercent, 12);
                  })
          .alignedTo(TableCells::kEnd)
          .titledTo(TableCells::kEnd)
          .withPadding(pad),
      Col::column(QStringLiteral("Vol"), 56,
                  [trade](int r) {
                    return fitted(TableCells::text(StringFormatters::formatCurrency(trade(r).volume),
                                                   TableCells::kEnd, muted()));
                  })
          .alignedTo(TableCells::kEnd)
          .titledTo(TableCells::kEnd)
          .withPadding(pad),
  };
}

RunningTradeTable::RunningTradeTable(HandleStreamDataController* store, QWidget* parent)
    : QWidget(parent), store_(store) {
  setObjectName(QStringLiteral("runningTradeTable"));
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  HorizontalTableWidget::Options o;
  o.radius = 0;
  // In a burst every row is new at every repaint: ten a second are as much
  // as anyone reads, and a quiet feed still paints each trade at once.
  o.repaintIntervalMs = kRepaintIntervalMs;
  // The row is not checked here. It is valid as long as the table asks only for rows within the
  // count last given to it.
  o.dataCells = dataCell([this](int row) -> const RunningTradesModel& { return trades_[size_t(row)]; });
  table_ = new HorizontalTableWidget(std::move(o));
  l->addWidget(table_);
  // The list is read once per repaint, however many trades came since.
  table_->setBeforeRepaint([this] {
    // The flag keeps a repaint with no new trades, after scrolling for example, from copying the
    // list again.
    if (stale_) showTrades();
  });
  if (store_) {
    // Nothing is copied here: twenty changes between two repaints raise the same flag twenty times
    // and lead to one copy.
    listSub_ = store_->listRunningTrades.listen([this](const auto&) {
      stale_ = true;
      table_->markStale();
    });
    showTrades();
  }
}

RunningTradeTable::~RunningTradeTable() = default;

const std::vector<RunningTradesModel>& RunningTradeTable::trades() const {
  // A reader between two repaints gets the current list this way. The flag is raised only by the
  // store's listener, so the call cannot happen without a store.
  if (stale_) const_cast<RunningTradeTable*>(this)->showTrades();
  return trades_;
}

// Needs a store and does not check for one: the constructor calls it inside its own check, and the
// other callers depend on the flag.
void RunningTradeTable::showTrades() {
  // Cleared before the list is read, so a later change raises it again.
  stale_ = false;
  ++copies_;
  const auto list = store_->listRunningTrades();
  trades_.assign(list.begin(), list.end());
  // An equal count does not mean equal trades: a list that stays at 39 rows can have new content
  // in each, so it is refreshed.
  if (table_->itemCount() != int(trades_.size()))
    table_->setItemCount(int(trades_.size()));
  else
    table_->refresh();
}

}  // namespace tiller
