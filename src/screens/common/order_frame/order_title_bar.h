#pragma once
// The stock picker that heads every order window's title bar, with the
// quote's change (no arrow) in a 96-pixel box at its end. The window keeps
// the picker's values; the picker is rebuilt from them whenever the quote,
// the search flag or the board list changes.

#include "core/base/rx.h"
#include "core/model/stock_model.h"

#include <QObject>
#include <QString>

#include <functional>

namespace tiller {

class AppbarSearchStock;
class CtrlQuote;
class FocusNode;
class TextController;

struct OrderStockPicker {
  QObject* owner = nullptr;  // the controller the fields below belong to
  CtrlQuote* quote = nullptr;
  TextController* search = nullptr;
  FocusNode* focus = nullptr;
  Rx<bool>* isSearchOpen = nullptr;
  Rx<QString>* boardListType = nullptr;
  Signal<>* quoteChanged = nullptr;
  std::function<QString()> code;
  std::function<QString()> board;
  std::function<void(const StockModel&, const QString& board)> onChanged;
  std::function<void(const StockModel&)> onTapNotation;  // empty: the marks are not tappable
};

// The picker, named "stockPicker", its change chip named "changeChip".
AppbarSearchStock* orderStockPicker(const OrderStockPicker& spec, SubscriptionBag& subs);

}  // namespace tiller
