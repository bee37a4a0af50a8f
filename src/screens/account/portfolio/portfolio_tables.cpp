/*
 * Turns one portfolio model into column descriptions for the horizontal table: one set for the
 * positions, one for the three settlement days. The columns hold closures rather than finished
 * cells, so a figure is looked up and its colour picked when a cell is asked for by row index. The
 * position closures share the model and the tick flags through shared pointers, while the
 * settlement closures carry their own copies of a day's figures. Both sets can be built from a
 * null portfolio.
 */
#include "screens/account/portfolio/portfolio_tables.h"

#include "core/store/local_storage.h"
#include "core/text/string_formatters.h"
#include "screens/market/quote/part_widget_card.h"
#include "ui/tables/table_cells.h"
#include "ui/theme/color_formatters.h"
#include "ui/theme/global_style.h"

namespace tiller {

namespace {

using Col = HorizontalTableCellData;

constexpr int kBold = 700;

bool listed(const QString& code) {
  if (code.isEmpty()) return false;
  return StringFormatterCells::isStockExist(code);
}

// Gives an empty string when the stock list is null, the code is unknown or the stock has no name,
// so callers need no check of their own.
QString stockName(const QString& code) {
  const StockModel* s = LocalStorage::stockListDB ? LocalStorage::stockListDB->findStock(code) : nullptr;
  return s ? s->name.value_or(QString()) : QString();
}

TableCell bold(TableCell c) {
  c.weight = kBold;
  return c;
}

QString percent(qint64 hundredths) { return StringFormatters::totalPGLper(hundredths) + QStringLiteral(" %"); }

}  // namespace

std::vector<HorizontalTableCellData> TableStockPortfolio::dataCell(std::shared_ptr<const PortfolioModel> portfolio,
                                                                   std::shared_ptr<const std::vector<bool>> checks,
                                                                   std::function<void(int)> onCheck, RowAction onBuy,
                                                                   RowAction onSell) {
  // Static because rows() returns a reference: the empty list has to outlive this call, as the
  // column closures run after it has returned.
  static const std::vector<ArrayPortfolio> none;
  auto rows = [portfolio]() -> const std::vector<ArrayPortfolio>& {
    return portfolio && portfolio->list ? *portfolio->list : none;
  };
  // The index is not checked here, so cells may be asked for only below the number of positions in
  // this same portfolio.
  auto row = [rows](int i) -> const ArrayPortfolio& { return rows()[size_t(i)]; };
  // A missing or short vector reads as unticked. With three positions and two flags, index 2 fails
  // the size test and gives false instead of reading past the end.
  auto checked = [checks](int i) { return checks && size_t(i) < checks->size() && (*checks)[size_t(i)]; };
  const auto end = TableCells::kEnd;

  return {
      Col::column(QStringLiteral("Action"), 54,
                  [row, checked, onCheck](int i) -> TableCell {
                    // An unlisted row keeps its place with an empty cell, so the index given to
                    // onCheck still matches the position's place in the list.
                    if (!listed(row(i).stockCode)) return {};
                    return TableCells::tickBox(checked(i), [onCheck, i] {
                      if (onCheck) onCheck(i);
                    });
                  })
          .asFrozen()
          .withFooter([] { return bold(TableCells::text(QStringLiteral("Total"), TableCells::kCentre)); }),
      Col::column(QStringLiteral("Stockcode"), 100,
                  [row, onBuy, onSell](int i) {
                    // A copy, not a reference: the Buy and Sell handlers keep it, and it stays
                    // valid even if the model is released before they run.
                    const ArrayPortfolio r = row(i);
                    const std::optional<QString> code =
                        r.stockCode.isEmpty() ? std::nullopt : std::optional<QString>(r.stockCode);
                    TableCell c = StringFormatterCells::codeFormatportfolioTable1(
                        code, stockName(r.stockCode),
                        [onBuy, r] {
                          if (onBuy) onBuy(r);
                        },
                        [onSell, r] {
                          if (onSell) onSell(r);
                        });
                    c.weight = 600;
                    // Only a cell that came back with a press handler gets the bracket.
                    if (c.onPress) c.trailing = PartWidgetCard::specialNotifierBracket(r.stockCode);
                    return c;
                  })
          .asFrozen()
          .alignedTo(TableCells::kCentre),
      Col::column(QStringLiteral("vol"), 100, [row](int i) { return StringFormatterCells::volFormat(row(i).volume); })
          .alignedTo(end),
      Col::column(QStringLiteral("Balance"), 100,
                  [row](int i) { return StringFormatterCells::volFormat(row(i).balance); })
          .alignedTo(end),
      Col::column(QStringLiteral("Last"), 100,
                  [row](int i) {
                    const ArrayPortfolio& r = row(i);
                    // Last is compared with Avg here and Avg with Last in the next column, so the
                    // two colours come from opposite comparisons: with Last 1050 and Avg 1000,
                    // this cell compares 1050 to 1000 and the other 1000 to 1050.
                    return TableCells::number(r.lastPrice, ColorFormatters::compareValue(r.lastPrice, r.avgPrice));
                  })
          .alignedTo(end),
      Col::column(QStringLiteral("Avg"), 100,
                  [row](int i) {
                    const ArrayPortfolio& r = row(i);
                    return TableCells::number(r.avgPrice, ColorFormatters::compareValue(r.avgPrice, r.lastPrice));
                  })
          .alignedTo(end),
      Col::column(QStringLiteral("G/L"), 100,
                  [row](int i) {
                    return TableCells::number(row(i).gainLoss, ColorFormatters::compareToZero(row(i).gainLoss));
                  })
          .alignedTo(end)
          .withFooter([portfolio] {
            // Taken from the model's own total, not summed from the rows; without a portfolio the
            // footer shows 0.
            const qint64 v = portfolio ? portfolio->totalGainLoss : 0;
            return bold(TableCells::number(v, ColorFormatters::compareToZero(v)));
          }),
      // Coloured by the amount, not by the percentage.
      Col::column(QStringLiteral("G/L (%) "), 100,
                  [row](int i) {
                    const ArrayPortfolio& r = row(i);
                    return TableCells::text(percent(r.gainLossPercent), TableCells::kEnd,
                                            ColorFormatters::compareToZero(r.gainLoss));
                  })
          .alignedTo(end)
          .withFooter([portfolio] {
            const qint64 v = portfolio ? portfolio->totalGainLossPercent : 0;
            return bold(TableCells::text(percent(v), TableCells::kEnd, ColorFormatters::compareToZero(v)));
          }),
      Col::column(QStringLiteral("O Buy"), 62, [row](int i) { return TableCells::number(row(i).openBuy); })
          .alignedTo(end),
      Col::column(QStringLiteral("O Sell"), 62, [row](int i) { return TableCells::number(row(i).openSell); })
          .alignedTo(end),
      Col::column(QStringLiteral("Market Val"), 100, [row](int i) { return TableCells::number(row(i).marketValue); })
          .alignedTo(end)
          .withFooter([portfolio] {
            const qint64 v = portfolio ? portfolio->totalMarketValue : 0;
            return bold(TableCells::number(v, ColorFormatters::compareToZero(v)));
          }),
      Col::column(QStringLiteral("%LQ"), 100, [row](int i) { return TableCells::number(row(i).lqPercent); })
          .alignedTo(end),
  };
}

std::vector<HorizontalTableCellData> ArApTable::dataCell(std::shared_ptr<const PortfolioModel> portfolio) {
  struct Day {
    qint64 date, receivable, payable, blocked, nett;
  };
  // Works on a copy. A null portfolio becomes a default one, so the table still gets its title
  // column and three day columns.
  const PortfolioModel p = portfolio ? *portfolio : PortfolioModel{};
  const Day days[] = {
      {p.settlementDate1, p.receivable1, p.payable1, p.blockedCash1, p.nett1},
      {p.settlementDate2, p.receivable2, p.payable2, p.blockedCash2, p.nett2},
      {p.settlementDate3, p.receivable3, p.payable3, p.blockedCash3, p.nett3},
  };
  static const QString kTitles[kRows] = {QStringLiteral("Receivable"), QStringLiteral("Payable"),
                                         QStringLiteral("Blocked Cash"), QStringLiteral("Nett")};
  std::vector<HorizontalTableCellData> cols;
  cols.push_back(Col::column(QStringLiteral("Settlement"), 120,
                             [](int i) {
                               // The remainder keeps the lookup inside the four titles; only index
                               // 3, the Nett row, is bold.
                               TableCell c = TableCells::text(kTitles[i % kRows]);
                               if (i == kRows - 1) c.weight = kBold;
                               return c;
                             })
                     .asFrozen()
                     .alignedTo(TableCells::kStart));
  for (const Day& d : days) {
    // d is captured by value because the days array ends with this call, while the cells are built
    // later.
    cols.push_back(Col::column(StringFormatters::formatInt2Date(d.date), 120, [d](int i) {
                     const ThemeColors c = GlobalStyle::themeColors();
                     switch (i) {
                       // The case numbers follow the order of kTitles and must change with it. A
                       // zero amount takes the plain text colour: a receivable of 0 gives
                       // textPrimary, one of 500 gives rise.
                       case 0: return TableCells::number(d.receivable, d.receivable ? c.rise : c.textPrimary);
                       case 1: return TableCells::number(d.payable, d.payable ? c.fall : c.textPrimary);
                       case 2: return TableCells::number(d.blocked, d.blocked ? c.fall : c.textPrimary);
                       default: return bold(TableCells::number(d.nett, ColorFormatters::compareToZero(d.nett)));
                     }
                   }).alignedTo(TableCells::kEnd));
  }
  return cols;
}

}  // namespace tiller
