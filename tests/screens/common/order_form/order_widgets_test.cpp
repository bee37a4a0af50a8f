// The order-form panels with the demo user signed in: the account selector,
// the trading-limit strip, the estimate, the expiry menu and the quote panel.
#include "core/service/auth_service.h"
#include "core/store/local_storage.h"
#include "screens/common/order_form/order_widgets.h"
#include "screens/common/stock_notation_dialog.h"
#include "screens/market/quote/ctrl_quote.h"
#include "support/qt_print.h"
#include "support/screen_fixture.h"
#include "ui/selectors/dropdown_selector.h"
#include "ui/theme/global_style.h"

#include <gtest/gtest.h>

#include <QLabel>

#include <functional>
#include <memory>

namespace tiller::test {
namespace {

// Keeps just the texts, in display order, so a whole panel can be compared in one go and colours
// are checked apart.
QStringList texts(const std::vector<FormFigure>& figures) {
  QStringList out;
  for (const FormFigure& f : figures) out << f.text;
  return out;
}

class OrderForm : public ScreenFixture {};

// An id that is unknown or absent falls back to index 0, so a selector starts on the first account
// rather than on none.
TEST_F(OrderForm, TheAccountSelectorPreselectsTheGivenAccountAndAChoiceReachesEveryWindow) {
  const auto accounts = terminal->auth().listLinkedAccount();
  ASSERT_EQ(accounts.size(), 2u);
  EXPECT_EQ(OrderWidgets::accountItems(accounts)[1], accounts[1].accountId.value() + " - " + accounts[1].accountName.value());
  EXPECT_EQ(OrderWidgets::accountIndex(accounts, accounts[1].accountId), 1);
  EXPECT_EQ(OrderWidgets::accountIndex(accounts, QStringLiteral("99X9999")), 0);
  EXPECT_EQ(OrderWidgets::accountIndex(accounts, std::nullopt), 0);

  std::vector<int> chosen;
  // The selector is created without a parent, so the unique_ptr owns and deletes it.
  std::unique_ptr<DropdownSelector> selector(
      OrderWidgets::dropDownLinkAccount([&](int i, const LinkAccount&) { chosen.push_back(i); }, accounts[1].accountId));
  EXPECT_EQ(selector->selectedIndex(), 1);
  std::unique_ptr<DropdownSelector> other(OrderWidgets::dropDownLinkAccount({}, QStringLiteral("unknown")));
  EXPECT_EQ(other->selectedIndex(), 0);

  // Index 1 is already selected, yet choosing it still calls back. That chosen then holds exactly
  // one entry also shows that preselecting at construction does not count as a choice.
  selector->choose(1);
  EXPECT_EQ(chosen, (std::vector<int>{1}));
  EXPECT_EQ(terminal->auth().selectedAccount().accountId, accounts[1].accountId);
  // The choice is stored as a preference as well as in the signed-in state, so both have to change
  // together.
  EXPECT_EQ(LocalStorage::userPreferencesDB.lastAccountId, accounts[1].accountId.value());
}

// With no limit record the panel still shows three figures, each a zero, instead of being empty.
TEST_F(OrderForm, AMissingTradingLimitReadsZeroInTheUnchangedColour) {
  const auto figures = OrderWidgets::tradingLimitFigures(std::nullopt);
  EXPECT_EQ(texts(figures), (QStringList{"0", "0", "0.0%"}));
  for (const FormFigure& f : figures) EXPECT_EQ(f.color, GlobalStyle::themeColors().unchanged);
  EXPECT_EQ(figures[0].label, "Cash T+2");
  EXPECT_EQ(figures[1].label, "RTL");
  EXPECT_EQ(figures[2].label, "Ratio");

  // The model's order differs from the panel's: cash, ratio, then RTL here, but cash, RTL, ratio
  // on screen. The ratio is held in hundredths of a percent, so 1234 reads 12.34% and 5000 reads
  // 50.0%.
  const auto some = OrderWidgets::tradingLimitFigures(TradingLimitModel{"00A1001", "BBCA", 25000000, 1234, -500});
  EXPECT_EQ(texts(some), (QStringList{"25,000,000", "-500", "12.34%"}));
  EXPECT_EQ(some[0].color, GlobalStyle::themeColors().rise);
  EXPECT_EQ(some[1].color, GlobalStyle::themeColors().fall);
  EXPECT_EQ(some[2].color, GlobalStyle::themeColors().rise);
  EXPECT_EQ(OrderWidgets::tradingLimitFigures(TradingLimitModel{{}, {}, 0, 5000, 0})[2].text, "50.0%");
  // Under one percent the colour truncates to unchanged.
  EXPECT_EQ(OrderWidgets::tradingLimitFigures(TradingLimitModel{{}, {}, 0, 50, 0})[2].color,
            GlobalStyle::themeColors().unchanged);
}

// The volume is in lots of 100 shares: 1250 x 10 x 100 = 1,250,000. A buy adds its fee, 1,250,000
// x 0.0015 = 1,875, and a sell takes its fee off, 1,250,000 - 3,125 = 1,246,875.
TEST_F(OrderForm, TheEstimateShowsValueFeeAndNettOfTheSide) {
  const auto accounts = terminal->auth().listLinkedAccount();
  // estimationFigures takes no account; the fee rates come from the selected one, so it must be
  // set before the figures are asked for.
  terminal->auth().selectedAccount = accounts[0];  // buy 0.0015, sell 0.0025
  const ThemeColors c = GlobalStyle::themeColors();
  const auto buy = OrderWidgets::estimationFigures(1250, TypeTransaction::BUY, 10);
  EXPECT_EQ(texts(buy), (QStringList{"1,250,000", "1,875", "1,251,875"}));
  EXPECT_EQ(buy[0].color, c.textPrimary);
  EXPECT_EQ(buy[1].color, c.fall);
  const auto sell = OrderWidgets::estimationFigures(1250, TypeTransaction::SELL, 10);
  EXPECT_EQ(texts(sell), (QStringList{"1,250,000", "3,125", "1,246,875"}));
  EXPECT_EQ(sell[2].color, c.rise);
  // An amend belongs to neither side, so the value is still worked out but fee and nett stay 0.
  EXPECT_EQ(texts(OrderWidgets::estimationFigures(1250, TypeTransaction::AMEND, 10)),
            (QStringList{"1,250,000", "0", "0"}));

  // An account without a sell fee: 0 and 0, not the value.
  LinkAccount noFee = accounts[0];
  // The account is a copy, so dropping its fee leaves the listed accounts as they were. The new
  // selection has to be assigned again to take effect.
  noFee.onlineFeeSell.reset();
  terminal->auth().selectedAccount = noFee;
  EXPECT_EQ(texts(OrderWidgets::estimationFigures(1250, TypeTransaction::SELL, 10)),
            (QStringList{"1,250,000", "0", "0"}));
}

TEST_F(OrderForm, ALimitOrderOffersTwoExpiriesAndAMarketOrderFour) {
  EXPECT_EQ(OrderWidgets::expiryItems(0), (QStringList{"Day Order", "Session"}));
  EXPECT_EQ(OrderWidgets::expiryItems(1), (QStringList{"Day Order", "Session", "Fill And Kill", "Fill Or Kill"}));
  std::vector<int> picked;
  // Order type 1 is the market order, whose menu has four entries. Index 3, Fill Or Kill, would
  // not exist in the two-entry menu of a limit order.
  std::unique_ptr<DropdownSelector> menu(OrderWidgets::typeExpiryOrderMenu([&](int i) { picked.push_back(i); }, 1, 1));
  EXPECT_EQ(menu->options().items.size(), 4);
  EXPECT_EQ(menu->selectedIndex(), 1);
  menu->choose(3);
  EXPECT_EQ(picked, (std::vector<int>{3}));
  std::unique_ptr<DropdownSelector> types(OrderWidgets::typeOrderMenu({}, 0));
  EXPECT_EQ(types->options().items, (QStringList{"Limit Order", "Market Order"}));
}

TEST_F(OrderForm, TheQuotePanelShowsTheFiguresWithValueInThousands) {
  QuoteModel q;
  q.prevPrice = 9000;
  q.lastPrice = 9025;
  q.openPrice = 9000;
  q.highPrice = 9050;
  q.lowPrice = 8950;
  q.frequency = 1234;
  q.volume = 56789;
  // Val(K) divides by 1000 and drops the rest: 1,234,567 shows as 1,234, where rounding would give
  // 1,235.
  q.value = 1234567;
  q.iep = 9010;
  q.iev = 300;
  const auto rows = OrderWidgets::quoteInfoRows(q);
  ASSERT_EQ(rows.size(), 5u);
  QStringList labels, values;
  // Each row holds a left and a right figure; flattening them left first gives the reading order
  // of the expected lists.
  for (const auto& [l, r] : rows) {
    labels << l.label << r.label;
    values << l.text << r.text;
  }
  EXPECT_EQ(labels, (QStringList{"Last", "Freq", "Open", "Prev", "High", "Vol", "Low", "Val(K)", "IEP", "IEV"}));
  EXPECT_EQ(values, (QStringList{"9,025", "1,234", "9,000", "9,000", "9,050", "56,789", "8,950", "1,234", "9,010", "300"}));
  const ThemeColors c = GlobalStyle::themeColors();
  // Prices are coloured against the previous price of 9000: Last at 9025 rises, Open at 9000 is
  // unchanged, Low at 8950 falls. IEP keeps the plain colour although 9010 is above it.
  EXPECT_EQ(rows[0].first.color, c.rise);
  EXPECT_EQ(rows[1].first.color, c.unchanged);
  EXPECT_EQ(rows[3].first.color, c.fall);
  EXPECT_EQ(rows[0].second.color, c.textSecondary);
  EXPECT_EQ(rows[4].first.color, c.textSecondary);
}

// Built in the dark theme and left open, the panels show the light colours
// after a switch, before any new figure arrives.
TEST_F(OrderForm, ThePanelsTakeTheLightColoursAtASwitch) {
  // The rows below capture this controller by reference, and it gets its quote before any panel is
  // built. No later quote is set, so a colour change can come from the theme switch alone.
  CtrlQuote quote(QStringLiteral("Quote.ThemeSwitch"));
  QuoteModel q;
  q.prevPrice = 9000;
  q.lastPrice = 9025;
  quote.quote.set(q);
  // Returns a reader for the figure at position i, which asks the live panel for its colour each
  // time it is called.
  auto figure = [](int i) { return [i](QWidget* w) { return OrderWidgets::figuresShown(w).at(size_t(i)).color; }; };
  auto label = [](const char* name) {
    return [name](QWidget* w) { return w->findChild<QLabel*>(name)->palette().color(QPalette::WindowText); };
  };
  // The expected colour is a function, not a stored value, because it is asked once in the dark
  // theme and again after the switch.
  auto rise = [] { return GlobalStyle::themeColors().rise; };
  struct Row {
    const char* what;
    std::function<QWidget*()> build;
    std::function<QColor(QWidget*)> shown;
    std::function<QColor()> expected;
  };
  const Row rows[] = {
      {"trading limit: cash above 0",
       [] { return OrderWidgets::tradingLimitWidget(TradingLimitModel{{}, {}, 25000000, 1234, -500}); }, figure(0), rise},
      {"estimate: the fee of a sell", [] { return OrderWidgets::stockEstimation(9000, TypeTransaction::SELL, 2); },
       figure(1), rise},
      {"quote panel: last above the close", [&quote] { return OrderWidgets::quoteInfoWidget(quote); }, figure(0), rise},
      {"quote panel: a plain figure", [&quote] { return OrderWidgets::quoteInfoWidget(quote); }, figure(1),
       [] { return GlobalStyle::themeColors().textSecondary; }},
      {"notation dialog without notations", [] { return new StockNotationInfoDialog(StockModel{}, {}); },
       label("noNotation"), [] { return GlobalStyle::themeColors().textSecondary; }},
  };
  for (const Row& r : rows) {
    // The previous pass ended in the light theme, so dark is put back for each row, and before the
    // build so that the panel takes its first colours from it.
    AppTheme::install(true);
    std::unique_ptr<QWidget> w(r.build());
    const QColor dark = r.expected();
    EXPECT_EQ(r.shown(w.get()), dark) << r.what;
    AppTheme::setDark(false);
    ASSERT_NE(r.expected(), dark) << r.what << ": the same colour in both themes proves nothing";
    // The same widget is read again, with no rebuild and no new figures in between, so the panel
    // must have recoloured itself.
    EXPECT_EQ(r.shown(w.get()), r.expected()) << r.what;
  }
  // Each panel is destroyed at the end of its own pass, so none of them is still open when the
  // theme is taken down.
  AppTheme::uninstall();
}

}  // namespace
}  // namespace tiller::test
