/*
 * Fits the generic search field to stocks and to indices by handing it three static functions: one
 * fetches the results for a text, one finds the result whose code equals the text, and one paints
 * a result's row. The caller's controller, focus node and callbacks pass through unchanged. The
 * static functions keep no state between calls, so results depend only on the text and on the list
 * held in LocalStorage at that moment.
 */
#include "shell/pickers/stock_search.h"

#include "core/store/local_storage.h"
#include "shell/pickers/stock_marks.h"
#include "ui/theme/global_style.h"

#include <QPainter>

namespace tiller {

namespace {

// Compares whole codes, not prefixes: for "ab" among "ABC" and "AB" the answer is 1. The code
// argument extracts the text to compare, which lets both models share the loop.
template <class T, class Fn>
int firstWithCode(const std::vector<T>& results, const QString& text, Fn code) {
  for (size_t i = 0; i < results.size(); ++i)
    if (code(results[i]).compare(text, Qt::CaseInsensitive) == 0) return int(i);
  return -1;
}

// Moves the two callbacks out of params, so a parameter set serves for one field only.
template <class T>
typename SearchLite<T>::Options optionsOf(SearchFieldParams<T>& params) {
  typename SearchLite<T>::Options o;
  o.controller = params.controller;
  o.initialText = params.initialText;
  o.focusNode = params.focusNode;
  o.onPick = std::move(params.onPick);
  o.onSubmit = std::move(params.onSubmit);
  return o;
}

}  // namespace

// ------------------------------------------------------------ StockSearchWidget

StockSearchWidget::StockSearchWidget(SearchFieldParams<StockModel> params, QWidget* parent)
    : SearchLite<StockModel>(
          [&] {
            // This runs before the base class is constructed, so it may use params and static
            // functions but no member of the widget.
            auto o = optionsOf(params);
            o.search = &StockSearchWidget::search;
            o.position = &StockSearchWidget::position;
            o.rowPainter = &StockSearchWidget::paintRow;
            return o;
          }(),
          parent) {}

std::vector<StockModel> StockSearchWidget::search(const QString& text) {
  // Until a list is there, a search finds nothing instead of failing.
  return LocalStorage::stockListDB ? LocalStorage::stockListDB->search(text) : std::vector<StockModel>{};
}

int StockSearchWidget::position(const std::vector<StockModel>& results, const QString& text) {
  // A stock without a code compares as an empty text, so only an empty search text can match it.
  return firstWithCode(results, text, [](const StockModel& s) { return s.code.value_or(QString()); });
}

void StockSearchWidget::paintRow(QPainter& p, const QRect& rect, const StockModel& stock) {
  const ThemeColors c = GlobalStyle::themeColors();
  const QFont codeFont = TextStyle{std::nullopt, 12, 600}.font();
  const QFont nameFont = TextStyle{std::nullopt, 12, 400}.font();
  const QFontMetrics cm(codeFont), nm(nameFont);
  const int gap = 2;
  // Centres the two lines as one block: in a row 40 high with both fonts 15 high, (40 - 15 - 2 -
  // 15) / 2 puts the top 4 pixels down.
  const int top = rect.top() + (rect.height() - cm.height() - gap - nm.height()) / 2;
  int x = rect.left();
  if (stock.code) {
    p.setFont(codeFont);
    p.setPen(c.textPrimary);
    p.drawText(QPoint(x, top + cm.ascent()), *stock.code);
    x += cm.horizontalAdvance(*stock.code);
  }
  x += 4;
  for (const QString& mark : stockMarks(stock)) x += drawStockMark(p, x, top + cm.height() / 2, mark) + 3;
  if (stock.name) {
    p.setFont(nameFont);
    p.setPen(withOpacity(c.textPrimary, 60));
    // Text drawn at a point sits on its baseline, hence the added ascent; the name starts at the
    // row's left edge, below the code and marks.
    p.drawText(QPoint(rect.left(), top + cm.height() + gap + nm.ascent()),
               nm.elidedText(*stock.name, Qt::ElideRight, rect.width()));
  }
}

// ------------------------------------------------------------ IndexSearchWidget

IndexSearchWidget::IndexSearchWidget(SearchFieldParams<IndexModel> params, QWidget* parent)
    : SearchLite<IndexModel>(
          [&] {
            auto o = optionsOf(params);
            o.search = &IndexSearchWidget::search;
            o.position = &IndexSearchWidget::position;
            o.rowPainter = &IndexSearchWidget::paintRow;
            return o;
          }(),
          parent) {}

std::vector<IndexModel> IndexSearchWidget::search(const QString& text) {
  return LocalStorage::indexListDB ? LocalStorage::indexListDB->search(text) : std::vector<IndexModel>{};
}

int IndexSearchWidget::position(const std::vector<IndexModel>& results, const QString& text) {
  return firstWithCode(results, text, [](const IndexModel& i) { return i.indexCode; });
}

void IndexSearchWidget::paintRow(QPainter& p, const QRect& rect, const IndexModel& index) {
  p.setFont(TextStyle{std::nullopt, 12, 600}.font());
  p.setPen(GlobalStyle::themeColors().textPrimary);
  p.drawText(rect, Qt::AlignVCenter | Qt::AlignLeft, index.indexCode);
}

}  // namespace tiller
