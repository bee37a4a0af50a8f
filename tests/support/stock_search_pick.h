#pragma once
// Picks a stock from the open result list of a title-bar stock search the
// way a user does: a click on its row, where Qt finds the row under the
// pointer. Header-only, for the screen tests.

#include "shell/pickers/stock_search.h"
#include "ui/ui_events.h"

#include <QString>

#include <gtest/gtest.h>

namespace tiller::test {

inline void clickSearchResult(StockSearchWidget* search, const QString& code) {
  ASSERT_NE(search, nullptr);
  ASSERT_TRUE(search->isListOpen()) << "no result list for " << code.toStdString();
  int row = -1;
  for (int i = 0; i < int(search->results().size()); ++i)
    if (search->results()[size_t(i)].code == code) row = i;
  ASSERT_GE(row, 0) << code.toStdString() << " is not among the results";
  click(search->list()->viewport(), search->list()->rowRect(row).center());
}

}  // namespace tiller::test
