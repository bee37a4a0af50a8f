/*
 * Builds the stock search of the list filters; a picked stock and a submitted text both end in
 * onStock, which may be empty.
 */
#include "screens/advanced/advanced_list/list_filter_fields.h"

#include "core/model/stock_model.h"
#include "shell/pickers/stock_search.h"

namespace tiller::list_filter {

StockSearchWidget* stockSearch(TextController* text, FocusNode* focus, std::function<void(const QString&)> onStock) {
  SearchFieldParams<StockModel> params;
  params.controller = text;
  params.focusNode = focus;
  params.onPick = [onStock](const StockModel& stock) {
    // A stock without a code gives an empty string, which changeStockCode takes as no stock
    // filter.
    if (onStock) onStock(stock.code.value_or(QString()));
  };
  params.onSubmit = [onStock](const QString& code) {
    if (onStock) onStock(code);
  };
  auto* search = new StockSearchWidget(std::move(params));
  search->setObjectName(QStringLiteral("stockSearch"));
  search->setFixedHeight(kFieldHeight);
  return search;
}

}  // namespace list_filter
