#pragma once
// The columns of the stock-ranking table: "Code" (frozen, on a card that
// opens the stock's quote window), "Last", "Change", "Open", "High" and
// "Low", each price coloured against the previous close.

#include "ui/tables/horizontal_table_data.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

namespace tiller {

class CtrlStockRanking;
struct QuoteModel;

class TableStockRanking {
 public:
  // code(row) gives the ranked code of a row; the quote of the row is the
  // controller's getQuoteModel of it.
  static std::vector<HorizontalTableCellData> dataCell(std::function<QString(int row)> code,
                                                       QPointer<CtrlStockRanking> controller);
  static QuoteModel getQuoteModel(const QString& code, CtrlStockRanking* controller);
};

}  // namespace tiller
