#pragma once
// The two ready-made search fields over the master lists held in memory:
// stocks by code or name, indices by code. Every search reads the list
// afresh, so a list loaded while a field is open is used from the next key.

#include "core/model/index_model.h"
#include "core/model/stock_model.h"
#include "ui/selectors/search_lite.h"

namespace tiller {

template <class T>
struct SearchFieldParams {
  std::optional<QString> initialText;
  TextController* controller = nullptr;
  FocusNode* focusNode = nullptr;
  std::function<void(const T&)> onPick;
  std::function<void(const QString&)> onSubmit;
};

class StockSearchWidget : public SearchLite<StockModel> {
 public:
  explicit StockSearchWidget(SearchFieldParams<StockModel> params, QWidget* parent = nullptr);

  static std::vector<StockModel> search(const QString& text);
  // The first result whose code is the typed text, ignoring case; -1 when none.
  static int position(const std::vector<StockModel>& results, const QString& text);
  static void paintRow(QPainter& p, const QRect& rect, const StockModel& stock);
};

class IndexSearchWidget : public SearchLite<IndexModel> {
 public:
  explicit IndexSearchWidget(SearchFieldParams<IndexModel> params, QWidget* parent = nullptr);

  static std::vector<IndexModel> search(const QString& text);
  static int position(const std::vector<IndexModel>& results, const QString& text);
  static void paintRow(QPainter& p, const QRect& rect, const IndexModel& index);
};

}  // namespace tiller
