#pragma once
// The table cells of the formatters. A cell is a description that the table
// delegates paint: no widget per cell, so live lists stay fast.

#include "core/base/hook.h"
#include "core/model/parameter_models.h"

#include <QColor>
#include <QPoint>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QPainter;
class QRect;
class QWidget;

namespace tiller {

struct TableCell {
  QString text;
  std::optional<QColor> color;  // the theme's textPrimary when unset
  double size = 12;
  int weight = 400;
  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
  bool shrinkToFit = false;  // the font shrinks until the text fits
  bool elide = false;        // one line, cut with an ellipsis
  QString trailing;          // drawn 4 pixels after the text (special-notation marks)
  std::optional<QString> badge;  // a round 18 x 18 badge in the text colour after the text
  // Draws the whole cell in place of the text (buttons, marks); the text stays its description.
  std::function<void(QPainter& p, const QRect& rect)> painter;
  QString toolTip;
  bool boxedToolTip = false;  // bold text on a header-coloured box, rather than the plain tool tip
  std::function<void(const QPoint& globalPos)> onPress;

  bool isEmpty() const { return text.isEmpty() && trailing.isEmpty() && !badge; }
  QColor textColor() const;
  // Painted in rect: nothing goes beyond it (a text too wide shrinks, then
  // is cut with an ellipsis at its end).
  void paint(QPainter& p, const QRect& rect) const;
  // The same, aligned as a column asks rather than as the cell does.
  void paint(QPainter& p, const QRect& rect, Qt::Alignment alignment) const;
  // The text drawn in a cell `width` pixels wide (the cell's text itself
  // when a painter draws it).
  QString shownText(int width) const;
  // Shows the cell's tool tip at a screen position (nothing when it has none).
  void showToolTip(const QPoint& globalPos, QWidget* over) const;
};

class StringFormatterCells {
 public:
  // The order-source list ("sourceDBkey"); nothing when there is none: the
  // copy that LocalStorage holds in memory (read at start-up, replaced by each
  // load), so that painting a cell never reads the encrypted store.
  static std::optional<std::vector<SourceIdModel>> storedSourceList();
  inline static Hook<std::optional<std::vector<SourceIdModel>>()> sourceList{"StringFormatterCells::sourceList",
                                                                             storedSourceList};
  // Whether a code is in the stock list that LocalStorage holds.
  static bool isListedStock(const QString& code);
  inline static Hook<bool(const QString& code)> isStockExist{"StringFormatterCells::isStockExist", isListedStock};

  static TableCell formatSourceIdWidget(std::optional<int> index);
  static TableCell rejectNoteInfo(const std::optional<QString>& note);
  // The stock-code cell of the portfolio: a press opens the Buy / Sell menu, which
  // calls the caller's actions (bound to the row). The caller adds a listed
  // stock's special-notation marks (the quote's notation, above this kit).
  static TableCell codeFormatportfolioTable1(const std::optional<QString>& stockCode, const QString& toolTip,
                                             std::function<void()> onBuy, std::function<void()> onSell);
  static TableCell volFormat(std::optional<qint64> shares);

  // The small Buy / Sell popup at a screen position; it closes itself after a choice.
  static QWidget* showBuySellMenu(const QPoint& globalPos, std::function<void()> onBuy,
                                  std::function<void()> onSell);
};

}  // namespace tiller
