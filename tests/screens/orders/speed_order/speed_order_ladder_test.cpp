// The ladder's decisions without a window: where own orders stand, the
// footer totals, what a drop and a double-click come to, the limit figures.
#include "screens/orders/speed_order/speed_order_ladder.h"

#include <gtest/gtest.h>

namespace tiller::test {
namespace {

OrderBookModel book(std::vector<qint64> bids, std::vector<qint64> offers) {
  OrderBookModel b;
  for (qint64 p : bids) b.bids.push_back(Bid{p, 1000, 3});
  for (qint64 p : offers) b.offers.push_back(Offer{p, 2000, 4});
  return b;
}

TEST(SpeedOrderLadder, ThreeBidsAndNoOffersLeaveTheOtherLevelsEmpty) {
  const auto rows = SpeedOrderLadder::rows(book({100, 99, 98}, {}), {});
  for (int i = 0; i < SpeedOrderLadder::kRows; ++i) {
    EXPECT_EQ(rows[size_t(i)].bid.has_value(), i < 3) << i;
    EXPECT_FALSE(rows[size_t(i)].offer.has_value()) << i;
  }
  EXPECT_EQ(rows[2].bid->price, 98);
}

TEST(SpeedOrderLadder, OwnOrdersStandOnTheLevelsOfTheirPriceAndAllCountInTheFooter) {
  std::vector<qint64> bids, offers;
  for (qint64 i = 0; i < 11; ++i) {
    bids.push_back(1000 - 5 * i);
    offers.push_back(1005 + 5 * i);
  }
  // Own rows: a buy at the third bid and a sell at the third offer (same row),
  // a buy at the eleventh bid level (off the ladder), a later row of the
  // third bid's price replacing the earlier one.
  const std::vector<ArraySpeedOrderBook> own = {
      {990, 1250, 0, 0, 0}, {1015, 0, 0, 700, 900}, {950, 300, 300, 0, 0}, {990, 500, 600, 0, 0}};
  const auto rows = SpeedOrderLadder::rows(book(bids, offers), own);
  EXPECT_EQ(rows[2].ownBuy, (OwnPair{500, 600}));
  EXPECT_EQ(rows[2].ownSell, (OwnPair{700, 900}));
  int placed = 0;
  for (const LadderRow& r : rows) placed += r.ownBuy.has_value() + r.ownSell.has_value();
  EXPECT_EQ(placed, 2);
  const LadderTotals t = SpeedOrderLadder::totals(own, 100);
  EXPECT_EQ(t, (LadderTotals{12 + 3 + 5, 3 + 6, 7, 9}));
  EXPECT_EQ(SpeedOrderLadder::totalText(t.buyFirst, t.buySecond), "20/9");
  // A lot size of 0 divides nothing.
  EXPECT_EQ(SpeedOrderLadder::totals(own, 0), LadderTotals{});
}

TEST(SpeedOrderLadder, OwnCellTexts) {
  struct Case {
    std::optional<OwnPair> pair;
    QString text;
  } cases[] = {
      {OwnPair{1250, 0}, "12/0"},
      {OwnPair{150'000, 200'000}, "1,500/2,000"},
      {OwnPair{0, 500}, ""},  // nothing open there: not shown
      {std::nullopt, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(SpeedOrderLadder::ownText(c.pair, 100), c.text) << c.text.toStdString();
}

TEST(SpeedOrderLadder, ADropAmendsTheDraggedSideOrSaysThePriceIsTheSame) {
  struct Case {
    TypeTransaction dragged;
    qint64 from, to;
    bool amend;
    QString title;
  } cases[] = {
      {TypeTransaction::BUY, 1000, 990, true, ""},
      // Own buys dropped on an offer price stay buys.
      {TypeTransaction::BUY, 1000, 1010, true, ""},
      {TypeTransaction::SELL, 1010, 1015, true, ""},
      {TypeTransaction::SELL, 1010, 1010, false, "Amend not Executed"},
      {TypeTransaction::BUY, 1000, 0, false, ""},  // an empty level
  };
  for (const Case& c : cases) {
    LadderDrag drag;
    drag.oldPrice = c.from;
    drag.typeOrder = c.dragged;
    const DropDecision d = SpeedOrderLadder::drop(drag, c.to);
    EXPECT_EQ(d.amend, c.amend) << c.from << " -> " << c.to;
    EXPECT_EQ(d.title, c.title);
    if (!c.title.isEmpty()) {
      EXPECT_EQ(d.message, "New price same with old price");
    }
    if (d.amend) {
      EXPECT_EQ(d.side, c.dragged);
      EXPECT_EQ(d.oldPrice, c.from);
      EXPECT_EQ(d.newPrice, c.to);
    }
  }
}

TEST(SpeedOrderLadder, CtrlTurnsTheSideOfADoubleClickRound) {
  EXPECT_EQ(SpeedOrderLadder::clickSide(true, false), TypeTransaction::BUY);
  EXPECT_EQ(SpeedOrderLadder::clickSide(true, true), TypeTransaction::SELL);
  EXPECT_EQ(SpeedOrderLadder::clickSide(false, false), TypeTransaction::SELL);
  EXPECT_EQ(SpeedOrderLadder::clickSide(false, true), TypeTransaction::BUY);
}

TEST(SpeedOrderLadder, LimitFigures) {
  TradingLimitModel limit;
  limit.cashT2 = 12'500'000;
  limit.ratio = 1250;
  const auto f = SpeedOrderLadder::limitFigures(limit, -3'000, 12'345, 100);
  ASSERT_EQ(f.size(), 4u);
  EXPECT_EQ(f[0].text, "12,500,000");
  EXPECT_EQ(f[1].text, "-3,000");
  EXPECT_LT(f[1].sign, 0);
  EXPECT_EQ(f[2].text, "12.5%");
  EXPECT_EQ(f[3].text, "123");
  EXPECT_EQ(f[3].label, "Stock");
  for (auto [ratio, text] : std::vector<std::pair<qint64, QString>>{{1000, "10.0%"}, {1234, "12.34%"}, {5, "0.05%"}, {-150, "-1.5%"}})
    EXPECT_EQ(SpeedOrderLadder::ratioText(ratio), text);
  // No record counts as 0.
  EXPECT_EQ(SpeedOrderLadder::limitFigures(std::nullopt, 0, 0, 100)[0].text, "0");
}

}  // namespace
}  // namespace tiller::test
