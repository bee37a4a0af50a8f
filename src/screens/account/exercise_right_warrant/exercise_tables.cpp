/*
 * Builds the column definitions of the two tables: each column has a title, a width and a function
 * that makes the cell of a given row when the table asks for it. These functions share one list of
 * records through a shared pointer, which keeps the rows alive as long as the columns exist. The
 * helpers at the top give the cells a common look. The buttons hand a copy of their record to the
 * caller's callback, so what a press leads to is decided by the caller and not here.
 */
#include "screens/account/exercise_right_warrant/exercise_tables.h"

#include "core/bridge/notification.h"
#include "core/text/string_formatters.h"
#include "screens/account/cash_withdraw/fund_withdrawal_history.h"
#include "ui/tables/table_cells.h"
#include "ui/theme/global_style.h"
#include "ui/theme/icons.h"

#include <QPainter>

namespace tiller {

namespace {

using Col = HorizontalTableCellData;

TableCell centred(const QString& s) { return TableCells::text(s, TableCells::kCentre); }
TableCell faded(const QString& s, int weight) {
  TableCell c = centred(s);
  c.weight = weight;
  c.color = withOpacity(GlobalStyle::themeColors().textPrimary, 55);
  return c;
}
TableCell amount(qint64 v) { return TableCells::number(v); }
TableCell date(qint64 d) { return centred(StringFormatters::dateAjaGarisMiring(d)); }

// A small icon button in the middle of its cell.
TableCell iconButton(IconKind icon, std::function<QColor()> color, const QString& description,
                     std::function<void()> onPress) {
  TableCell c;
  c.text = description;
  c.toolTip = description;
  c.painter = [icon, color](QPainter& p, const QRect& rect) {
    // The colour is asked for at each paint and not stored in the cell, so a change of theme shows
    // at the next repaint without new columns.
    const QColor tint = color();
    // A box of 23 by 20 around the middle of the cell, hence the offsets of half its size. For a
    // centre of (22, 15) it runs from 10.5 to 33.5 across and from 5 to 25 down. The margins below
    // leave 14 by 13 for the icon.
    const QRectF box(rect.center().x() - 11.5, rect.center().y() - 10, 23, 20);
    // The painter belongs to the caller. Without save and restore the missing pen, the brush and
    // the render hint would carry over to whatever is drawn after this cell.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(withOpacity(tint, 14));
    p.drawRoundedRect(box, 4, 4);
    Icons::paint(p, box.adjusted(4.5, 3.5, -4.5, -3.5), icon, tint);
    p.restore();
  };
  c.onPress = [onPress](const QPoint&) {
    // Calling an empty std::function throws std::bad_function_call, so a button without an action
    // must do nothing instead.
    if (onPress) onPress();
  };
  return c;
}

}  // namespace

// The number, the button and the stock code are frozen, 45 + 45 + 100 = 190 wide. The six columns
// after them are marked as paired, so their order matters: price with balance, old with new
// shares, first with last date.
std::vector<HorizontalTableCellData> TableListRightWarrantInfo::dataCell(
    Rows rows, std::function<void(const ArrayExerciseRightWarrantInfo&)> onApply) {
  // The pointer is captured by value, so each column holds its own share of the list. The written
  // return type keeps the result a reference; without it every call would copy a record. The index
  // is not checked: rows must not be null and i must lie within the list.
  auto row = [rows](int i) -> const ArrayExerciseRightWarrantInfo& { return (*rows)[size_t(i)]; };
  const auto end = TableCells::kEnd;
  return {
      Col::column(QStringLiteral("No."), 45, [](int i) { return faded(QString::number(i + 1), 700); }).asFrozen(),
      Col::column(QStringLiteral(" "), 45,
                  [row, onApply](int i) {
                    // A copy, because the press comes later than the making of the cell: the
                    // callback then gets the record this button was made for and depends on no
                    // reference into the list.
                    const ArrayExerciseRightWarrantInfo r = row(i);
                    return iconButton(IconKind::Plus, [] { return GlobalStyle::themeColors().information; },
                                      QStringLiteral("Apply"), [onApply, r] {
                                        if (onApply) onApply(r);
                                      });
                  })
          .asFrozen(),
      Col::column(QStringLiteral("Stockcode"), 100, [row](int i) { return faded(row(i).stockCode, 700); }).asFrozen(),
      Col::column(QStringLiteral("Excercise Price"), 125, [row](int i) { return amount(row(i).exercisePrice); })
          .asPaired()
          .alignedTo(end),
      Col::column(QStringLiteral("Volume Balance"), 125, [row](int i) { return amount(row(i).volumeBalance); })
          .asPaired()
          .alignedTo(end),
      Col::column(QStringLiteral("Old Shares"), 125, [row](int i) { return amount(row(i).oldShares); })
          .asPaired()
          .alignedTo(end),
      Col::column(QStringLiteral("New Shares"), 125, [row](int i) { return amount(row(i).newShares); })
          .asPaired()
          .alignedTo(end),
      Col::column(QStringLiteral("Date Begin"), 125, [row](int i) { return date(row(i).dateBegin); }).asPaired(),
      Col::column(QStringLiteral("Date End"), 125, [row](int i) { return date(row(i).dateEnd); }).asPaired(),
  };
}

// The wording is shared with the cash withdrawal history, so a change there shows in this table
// too.
QString TableExerciseList::statusText(int status) { return TableCashWithdrawHistory::statusText(status); }

// "Rejected by broker" gives "Rejected". A message without a blank comes back whole, an empty one
// stays empty, and one that begins with a blank gives an empty text.
QString TableExerciseList::messageShown(const QString& message) {
  const int blank = message.indexOf(QLatin1Char(' '));
  return blank < 0 ? message : message.left(blank);
}

std::vector<HorizontalTableCellData> TableExerciseList::dataCell(
    Rows rows, std::function<void(const ArrayExerciseRightWarrantList&)> onCancel) {
  auto row = [rows](int i) -> const ArrayExerciseRightWarrantList& { return (*rows)[size_t(i)]; };
  const auto end = TableCells::kEnd;
  return {
      Col::column(QStringLiteral("No."), 45, [](int i) { return faded(QString::number(i + 1), 400); }).asFrozen(),
      Col::column(QStringLiteral(" "), 45,
                  [row, onCancel](int i) -> TableCell {
                    const ArrayExerciseRightWarrantList r = row(i);
                    // Only a request with status 1 gets a button; the others get a default cell.
                    // The lambda names TableCell as its return type because the bare braces could
                    // not be deduced.
                    if (r.status != 1) return {};
                    return iconButton(IconKind::Close, [] { return GlobalStyle::themeColors().fall; },
                                      QStringLiteral("Cancel"), [onCancel, r] {
                                        if (onCancel) onCancel(r);
                                      });
                  })
          .asFrozen(),
      Col::column(QStringLiteral("Status"), 100,
                  [row](int i) {
                    TableCell c = centred(statusText(row(i).status));
                    c.weight = 600;
                    return c;
                  })
          .asFrozen()
          .asPaired(),
      Col::column(QStringLiteral("Exercise Date"), 100, [row](int i) { return date(row(i).exerciseDate); })
          .asFrozen()
          .asPaired(),
      Col::column(QStringLiteral("Stockcode"), 100,
                  [row](int i) {
                    TableCell c = centred(row(i).stockCode);
                    c.weight = 600;
                    return c;
                  })
          .asPaired(),
      Col::column(QStringLiteral("Executed Date"), 100, [row](int i) { return date(row(i).executedDate); }).asPaired(),
      Col::column(QStringLiteral("Exercise Price"), 100, [row](int i) { return amount(row(i).exercisePrice); })
          .asPaired()
          .alignedTo(end),
      Col::column(QStringLiteral("Exercise QTY"), 100, [row](int i) { return amount(row(i).exerciseQty); })
          .asPaired()
          .alignedTo(end),
      Col::column(QStringLiteral("Exercise Amount"), 100, [row](int i) { return amount(row(i).exerciseAmount); })
          .asPaired()
          .alignedTo(end),
      Col::column(QStringLiteral("Excercise Fee"), 100, [row](int i) { return amount(row(i).exerciseFee); })
          .asPaired()
          .alignedTo(end),
      Col::column(QStringLiteral("Subs Date"), 100, [row](int i) { return date(row(i).subsDate); }).asPaired(),
      Col::column(QStringLiteral("Subs Time"), 100,
                  [row](int i) { return centred(StringFormatters::dateTimeAJa(row(i).subsTime)); })
          .asPaired(),
      Col::column(QStringLiteral("Input By"), 100, [row](int i) { return centred(row(i).inputBy); }).asPaired(),
      Col::column(QStringLiteral("Message"), 100,
                  [row](int i) {
                    const QString m = row(i).message;
                    TableCell c = centred(messageShown(m));
                    c.elide = true;
                    c.toolTip = m;
                    // An empty message gets no press handler, so no blank snack bar can pop up.
                    // The handler holds its own copy of the text, as the cell shows only the first
                    // word.
                    if (!m.isEmpty())
                      c.onPress = [m](const QPoint&) {
                        NotificationPopup::snackbarInfo(m, QStringLiteral("Message Exercise"));
                      };
                    return c;
                  })
          .asPaired(),
  };
}

}  // namespace tiller
