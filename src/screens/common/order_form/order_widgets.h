#pragma once
// The panels that every order window shares: the account selector, the
// trading-limit strip, the estimate with value, fee and nett, the order-type
// and expiry menus, and the quote information panel that also heads the
// quote window. None keeps state: each reads the sign-in, the order service
// or a quote controller and reports choices through callbacks.

#include "core/base/enums.h"
#include "core/model/account_models.h"
#include "core/model/login_order.h"
#include "core/model/market_models.h"
#include "screens/common/tables/quote_book_panels.h"

#include <QColor>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace tiller {

class CtrlQuote;
class DropdownSelector;

// One label/value cell of a panel.
struct FormFigure {
  QString label;
  QString text;
  QColor color;
};

class OrderWidgets {
 public:
  // --- account selector
  // "<accountId> - <accountName>" of each linked account, in the login reply's order.
  static QStringList accountItems(const std::vector<LinkAccount>& accounts);
  // "<id> - <name>", or empty for an account without an id.
  static QString accountText(const LinkAccount& account);
  // The account with that id, else the first.
  static int accountIndex(const std::vector<LinkAccount>& accounts, const std::optional<QString>& accountId);
  // Over the signed-in user's accounts; a choice becomes the selected account
  // of the sign-in (for every window, and stored), then goes to onChanged.
  static DropdownSelector* dropDownLinkAccount(std::function<void(int, const LinkAccount&)> onChanged,
                                               const std::optional<QString>& accountId);

  // --- trading-limit strip: "Cash T+2", "RTL", "Ratio" (a missing record counts as 0)
  static std::vector<FormFigure> tradingLimitFigures(const std::optional<TradingLimitModel>& limit);
  static QWidget* tradingLimitWidget(const std::optional<TradingLimitModel>& limit);
  // The same strip with other figures, redrawn from figures() at every theme
  // change and update(); cells in the proportions given.
  static QWidget* figureStrip(std::function<std::vector<FormFigure>()> figures, std::vector<double> proportions);

  // --- estimate: "Estimation", "Fee", "Nett"
  static std::vector<FormFigure> estimationFigures(qint64 price, TypeTransaction side, qint64 lots);
  static QWidget* stockEstimation(qint64 price, TypeTransaction side, qint64 lots);

  // --- order type and expiry
  static QStringList expiryItems(int orderTypeIndex);
  static DropdownSelector* typeOrderMenu(std::function<void(int)> onChanged, int selectedIndex);
  static DropdownSelector* typeExpiryOrderMenu(std::function<void(int)> onChanged, int selectedIndex,
                                               int orderTypeIndex);

  // --- quote information: five rows of two figures, redrawn with every quote
  static std::vector<std::pair<FormFigure, FormFigure>> quoteInfoRows(const QuoteModel& quote);
  static QWidget* quoteInfoWidget(CtrlQuote& controller);
  // The flat colour the panel stands on, which it then paints itself (none: it is see-through).
  static void setQuoteInfoBackdrop(QWidget* panel, std::function<QColor()> colour);
  // What one of the panels above (trading limit, estimate, quote) paints now, row by row.
  static std::vector<FormFigure> figuresShown(const QWidget* panel);

  // --- the trade book of a quote
  static BookPanel quoteTradeBook(const TradeBookModel& tradeBook, qint64 previousPrice);
};

}  // namespace tiller
