#pragma once
// Small shared pieces of the market cards and tables: the label/value block
// and the special-notation marks of a stock with their meanings.

#include "core/model/stock_model.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

namespace tiller {

class PartWidgetCard {
 public:
  // A two-line block: the label (small, one line, cut with an ellipsis) above
  // the value (13.5, semi-bold, one line), both in color.
  static QWidget* stringPart(const QString& label, const QString& value, std::optional<QColor> color = std::nullopt,
                             Qt::Alignment alignment = Qt::AlignLeft);
  // "[E,L]" for a stock of the master list with notation letters, pressing it
  // shows their meanings; nullptr for an unknown code or a stock without letters.
  static QWidget* getSpecialNotifierText(const QString& stockCode);
  // The bracketed letters, "" when there are none.
  static QString specialNotifierBracket(const QString& stockCode);
  // The notation letters of a record: characters 19 to 29 of remark2 without
  // "-"; empty when remark2 is absent or shorter than 30 characters.
  static QString specialNotiferStringbuffer(const StockModel& stock);
  // "E: <meaning>\n" for each letter the table holds, in order; others skipped.
  static QString specialNotations(const QString& letters);
};

}  // namespace tiller
