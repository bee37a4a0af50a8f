// The two broker-ranking windows against the exchange, as a user works them:
// the request of the first period and the grid it fills, a period chosen in
// the dialog and applied, Escape closing the pickers and the dialog in
// order, and a reply for an earlier stock or period never shown.
#include "core/wire/byte_to_object.h"
#include "core/wire/encoder_message.h"
#include "exchange/exchange.h"
#include "exchange/market_history.h"
#include "screens/market/broker_ranking/broker_ranking_main.h"
#include "screens/market/broker_ranking/dialog_period_setting.h"
#include "screens/market/broker_ranking_by_stock/broker_ranking_by_stock_main.h"
#include "shell/frame/widgets/frame_widgets.h"
#include "shell/pages/cus_nav_route.h"
#include "support/screen_fixture.h"
#include "ui/controls/app_buttons.h"
#include "ui/inputs/date_box.h"
#include "ui/inputs/date_time_pickers.h"
#include "ui/tables/grid_table_widget.h"
#include "ui/ui_events.h"
#include "ui/ui_keys.h"
#include "ui/window/pointer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace tiller::test {
namespace {

using Keys = std::map<QString, int>;

// A broker-ranking request as the exchange received it.
struct Asked {
  int type = 0;
  qint64 from = 0, to = 0;
  int board = -1;
  QString code;
};

class BrokerRankingScreen : public ScreenFixture {
 protected:
  harness::LiveTerminalOptions terminalOptions() const override {
    harness::LiveTerminalOptions o;
    auto seen = seen_;
    o.onExchangeStarted = [seen](exchange::Exchange& ex) {
      const exchange::PackageHandler* original = ex.handlers().find(exchange::Channel::Request, 55);
      ASSERT_NE(original, nullptr);
      ex.handlers().add(exchange::Channel::Request, 55,
                        [seen, reply = *original](exchange::RequestContext& ctx, const exchange::Request& r) {
                          ByteToObject in(r.package, EncoderMessage::kHeaderSize);
                          in.readString();
                          Asked a;
                          a.type = in.encrypt1();
                          in.skip(1);
                          a.from = in.encrypt4();
                          a.to = in.encrypt4();
                          if (a.type == 1) {
                            a.board = in.encrypt1() & 0xFF;
                            a.code = in.readString();
                          }
                          seen->push_back(a);
                          reply(ctx, r);
                        });
    };
    return o;
  }
  void TearDown() override {
    PeriodSetting::clock.reset();
    ScreenFixture::TearDown();
  }
  static bool press(int k) {
    const bool handled = key(k, KeyPhase::Down);
    key(k, KeyPhase::Up);
    spin(10);
    return handled;
  }
  static qint64 number(QDate d) { return d.toString("yyyyMMdd").toLongLong(); }
  // Whether the middle of w is w's own on the screen: nothing covers it and
  // it lies inside everything around it.
  static bool reachable(QWidget* w) {
    QWidget* top = w->window();
    const QPoint at = w->mapTo(top, w->rect().center());
    for (QWidget* around = w->parentWidget(); around && around != top; around = around->parentWidget())
      if (!around->rect().contains(around->mapFrom(top, at))) return false;
    QWidget* hit = top->childAt(at);
    return hit == w || w->isAncestorOf(hit);
  }
  // A click in the middle of w, where the screen puts it.
  static void tapOn(QWidget* w) {
    QWidget* top = w->window();
    Pointer().click(top, w->mapTo(top, w->rect().center()));
    spin(10);
  }
  const std::vector<Asked>& asked() const { return *seen_; }
  template <class V>
  V* view(const QString& tag) const {
    return qobject_cast<V*>(terminal->pageView(tag));
  }
  // The shown codes of a grid, in display order.
  static QStringList shownCodes(GridTableWidget* grid, int column) {
    QStringList out;
    for (const GridRow& row : grid->state().rows()) out << row.cells[size_t(column)].toString();
    return out;
  }

  ScopedPageFactory all{BrokerRankingController::kPage,
                        PageFactory::of<BrokerRankingController, BrokerRankingMain>()};
  ScopedPageFactory byStock{BrokerRankingByStockController::kPage,
                            PageFactory::of<BrokerRankingByStockController, BrokerRankingByStockMain>()};
  std::shared_ptr<std::vector<Asked>> seen_ = std::make_shared<std::vector<Asked>>();
};

TEST_F(BrokerRankingScreen, OpensOnTheLastDayAndAppliesAChosenPeriod) {
  // 16:59: the period ends yesterday.
  const QDate today = QDate::currentDate();
  PeriodSetting::clock = [today] { return QDateTime(today, QTime(16, 59)); };
  const Keys before = heldKeys();
  const QString tag = openPage(BrokerRankingController::kPage);
  ASSERT_FALSE(tag.isEmpty());
  auto* v = view<BrokerRankingMain>(tag);
  auto* c = v->controller();
  ASSERT_TRUE(waitUntil([&] { return asked().size() == 1; }));
  const qint64 yesterday = number(today.addDays(-1));
  EXPECT_EQ(asked()[0].type, 0);
  EXPECT_EQ(asked()[0].from, yesterday);
  EXPECT_EQ(asked()[0].to, yesterday);
  EXPECT_EQ(v->periodCard()->text(), today.addDays(-1).toString("yyyy/MM/dd"));

  // The grid shows the exchange's ranking of that day, in its order.
  const BrokerRankingModel expected = terminal->exchange().marketHistory().brokerRanking(yesterday, yesterday);
  ASSERT_FALSE(expected.listArrayBrokerRanking.empty());
  ASSERT_TRUE(waitUntil([&] {
    return c->brokerRanking().listArrayBrokerRanking == expected.listArrayBrokerRanking;
  }));
  GridTableWidget* grid = v->grid();
  ASSERT_TRUE(waitUntil([&] { return int(grid->state().rows().size()) == int(expected.listArrayBrokerRanking.size()); }));
  EXPECT_EQ(shownCodes(grid, 1).first(), expected.listArrayBrokerRanking[0].brokerCode);
  // Exact keys, mixed case included.
  QStringList fields;
  for (const GridColumn& col : c->gridTableBrokerRanking.columns()) fields << col.field;
  EXPECT_EQ(fields.mid(0, 12), (QStringList{"index", "code", "t.val", "n.val", "b.val", "s.val", "B.vol", "s.vol",
                                            "t.vol", "B.freq", "s.freq", "t.freq"}));

  // From 17:00 "Last 7 Days" ends today: the card opens the dialog, the
  // radio choice and "Apply" ask again.
  PeriodSetting::clock = [today] { return QDateTime(today, QTime(17, 0)); };
  click(v->periodCard());
  ASSERT_TRUE(waitUntil([&] { return c->isWidgetDialogIdOpen(c->period.periodDialogId()); }));
  auto* dialog = v->findChild<DialogPeriodSetting*>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(dialog->customRow()->isVisible());
  click(dialog->choices()[1]);
  EXPECT_EQ(c->period.periodIndex(), 1);
  EXPECT_EQ(asked().size(), 1u);  // nothing until "Apply"
  click(dialog->applyButton());
  ASSERT_TRUE(waitUntil([&] { return asked().size() == 2; }));
  EXPECT_FALSE(c->isWidgetDialogIdOpen(c->period.periodDialogId()));
  EXPECT_EQ(asked()[1].from, number(today.addDays(-6)));
  EXPECT_EQ(asked()[1].to, number(today));
  EXPECT_EQ(v->periodCard()->text(),
            today.addDays(-6).toString("yyyy/MM/dd") + " - " + today.toString("yyyy/MM/dd"));
  const BrokerRankingModel week =
      terminal->exchange().marketHistory().brokerRanking(number(today.addDays(-6)), number(today));
  ASSERT_TRUE(waitUntil([&] {
    return int(grid->state().rows().size()) == int(week.listArrayBrokerRanking.size()) &&
           c->brokerRanking().toDate == number(today);
  }));

  closePage(tag);
  EXPECT_TRUE(holdsReturnTo(before));  // it never held a key
}

TEST_F(BrokerRankingScreen, EscapeClosesThePickerThenTheDialog) {
  const QString tag = openPage(BrokerRankingController::kPage);
  auto* v = view<BrokerRankingMain>(tag);
  auto* c = v->controller();
  ASSERT_TRUE(waitUntil([&] { return asked().size() == 1; }));
  click(v->periodCard());
  auto* dialog = v->findChild<DialogPeriodSetting*>();
  ASSERT_NE(dialog, nullptr);
  // "Custom": the from date moves 30 days back at once; the boxes show.
  click(dialog->choices()[3]);
  EXPECT_TRUE(dialog->customRow()->isVisible());
  const QDate last = c->period.toQDate();
  EXPECT_EQ(c->period.fromQDate(), QDate::currentDate().addDays(-30));
  click(dialog->fromDateBox());
  ASSERT_TRUE(waitUntil([&] { return c->isWidgetDialogIdOpen(c->period.fromDateDialogId()); }));
  auto* picker = v->findChild<AppDatePicker*>();
  ASSERT_NE(picker, nullptr);
  // The from picker cannot go past the to date.
  EXPECT_FALSE(picker->chooseDay(last.addDays(1)));
  EXPECT_TRUE(picker->chooseDay(last.addDays(-3)));
  click(picker->okButton());
  ASSERT_TRUE(waitUntil([&] { return !c->isWidgetDialogIdOpen(c->period.fromDateDialogId()) ||
                                     c->period.fromDateDialogId().isEmpty(); }));
  EXPECT_EQ(c->period.fromQDate(), last.addDays(-3));
  // The box draws the new date.
  EXPECT_TRUE(waitUntil([&] { return dialog->fromDateBox()->shownText() == c->period.fromDateText.text(); }));

  click(dialog->toDateBox());
  ASSERT_TRUE(waitUntil([&] { return c->isWidgetDialogIdOpen(c->period.toDateDialogId()); }));
  EXPECT_TRUE(press(Qt::Key_Escape));  // the picker
  EXPECT_FALSE(c->isWidgetDialogIdOpen(c->period.toDateDialogId()));
  EXPECT_TRUE(c->isWidgetDialogIdOpen(c->period.periodDialogId()));
  EXPECT_TRUE(press(Qt::Key_Escape));  // the dialog
  EXPECT_FALSE(c->isWidgetDialogOpen());
  // Closed without "Apply": nothing asked, "Custom" stays chosen.
  EXPECT_EQ(asked().size(), 1u);
  EXPECT_EQ(c->period.periodIndex(), PeriodSetting::kCustom);
  // A third Escape is not the window's: the desk closes the window with it.
  press(Qt::Key_Escape);
  EXPECT_TRUE(waitUntil([&] { return terminal->pageView(tag) == nullptr; }));
}

TEST_F(BrokerRankingScreen, CustomGrowsTheDialogToShowBothWholeDatesAndAPresetShrinksIt) {
  ASSERT_TRUE(showActive(terminal->deskWindow()));
  const QString tag = openPage(BrokerRankingController::kPage);
  auto* v = view<BrokerRankingMain>(tag);
  auto* c = v->controller();
  ASSERT_TRUE(waitUntil([&] { return asked().size() == 1; }));
  tapOn(v->periodCard());
  ASSERT_TRUE(waitUntil([&] { return c->isWidgetDialogIdOpen(c->period.periodDialogId()); }));
  auto* dialog = v->findChild<DialogPeriodSetting*>();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(waitUntil([&] { return dialog->isVisible() && reachable(dialog->applyButton()); }));
  const int presetHeight = dialog->height();

  // "Custom": the dialog grows to hold the date row above "Apply", and both
  // boxes draw their whole dates.
  tapOn(dialog->choices()[PeriodSetting::kCustom]);
  ASSERT_EQ(c->period.periodIndex(), PeriodSetting::kCustom);
  ASSERT_TRUE(waitUntil([&] { return dialog->height() > presetHeight; }));
  spin(50);
  EXPECT_TRUE(reachable(dialog->fromDateBox()));
  EXPECT_TRUE(reachable(dialog->toDateBox()));
  EXPECT_TRUE(reachable(dialog->applyButton()));
  EXPECT_GE(dialog->applyButton()->mapTo(dialog, QPoint(0, 0)).y(),
            dialog->customRow()->mapTo(dialog, QPoint(0, dialog->customRow()->height())).y());
  EXPECT_TRUE(waitUntil([&] {
    return dialog->fromDateBox()->shownText() == c->period.fromDateText.text() &&
           dialog->toDateBox()->shownText() == c->period.toDateText.text();
  }));
  EXPECT_EQ(dialog->fromDateBox()->shownText().size(), 10);  // yyyy/MM/dd, not cut

  // A preset takes the row away: the dialog shrinks back.
  tapOn(dialog->choices()[1]);
  ASSERT_TRUE(waitUntil([&] { return dialog->height() == presetHeight; }));
  EXPECT_FALSE(dialog->customRow()->isVisible());
  EXPECT_TRUE(reachable(dialog->applyButton()));

  // Back on "Custom", the from date box takes the click and opens its picker.
  tapOn(dialog->choices()[PeriodSetting::kCustom]);
  ASSERT_TRUE(waitUntil([&] { return reachable(dialog->fromDateBox()); }));
  tapOn(dialog->fromDateBox());
  EXPECT_TRUE(waitUntil([&] { return c->isWidgetDialogIdOpen(c->period.fromDateDialogId()); }));
  closePage(tag);
}

TEST_F(BrokerRankingScreen, ByStockShowsOnlyTheReplyToTheLatestChoice) {
  const Keys before = heldKeys();
  const QString tag = openPage(BrokerRankingByStockController::kPage);
  auto* v = view<BrokerRankingByStockMain>(tag);
  auto* c = v->controller();
  ASSERT_TRUE(waitUntil([&] { return asked().size() == 1; }));
  EXPECT_EQ(asked()[0].type, 1);
  EXPECT_EQ(asked()[0].code, "GOTO");
  EXPECT_EQ(asked()[0].board, 0);
  const qint64 day = c->period.toDate();
  ASSERT_TRUE(waitUntil([&] { return c->brokerRankingByStock().stockCode == "GOTO"; }));

  // Every shown reply, from now on.
  QStringList shown;
  Subscription sub = c->brokerRankingByStock.listen([&](const BrokerRankingByStockModel& m) {
    if (!m.stockCode.isEmpty()) shown << m.stockCode;
  });
  // Two stocks chosen in the picker while the replies are held back: the
  // tables clear at once, and only the second stock's reply shows.
  terminal->exchange().faults().replyDelayMs = 200;
  auto stock = [](const char* code) {
    StockModel s;
    s.code = QString(code);
    return s;
  };
  v->picker()->chooseStock(stock("BBCA"));
  EXPECT_TRUE(c->buyerGridTable.items().empty());
  v->picker()->chooseStock(stock("TLKM"));
  ASSERT_TRUE(waitUntil([&] { return asked().size() == 3; }));
  EXPECT_EQ(asked()[1].code, "BBCA");
  EXPECT_EQ(asked()[2].code, "TLKM");
  ASSERT_TRUE(waitUntil([&] { return c->brokerRankingByStock().stockCode == "TLKM"; }));
  spin(400);
  EXPECT_EQ(shown, QStringList{"TLKM"});
  const BrokerRankingByStockModel expected =
      terminal->exchange().marketHistory().brokerRankingByStock("TLKM", "RG", day, day);
  EXPECT_EQ(c->brokerRankingByStock().listArrayBrokerRankingBuyer, expected.listArrayBrokerRankingBuyer);
  EXPECT_EQ(int(v->sellerGrid()->state().rows().size()), int(expected.listArrayBrokerRankingSeller.size()));

  // The board "ALL" travels as the byte 255.
  terminal->exchange().faults().replyDelayMs = 0;
  c->onStockChosen("TLKM", "ALL");
  ASSERT_TRUE(waitUntil([&] { return asked().size() == 4; }));
  EXPECT_EQ(asked()[3].board, 255);
  closePage(tag);
  EXPECT_TRUE(holdsReturnTo(before));
}

}  // namespace
}  // namespace tiller::test
