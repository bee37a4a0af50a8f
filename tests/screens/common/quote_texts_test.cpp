// The texts of the quote window's small pieces: the change chip's percent,
// the notation letters of a master record and their meanings, the rows of
// the notation dialog.
#include "core/base/enums.h"
#include "screens/common/change_price_widget.h"
#include "screens/common/part_widget_card.h"
#include "screens/common/stock_notation_dialog.h"
#include "support/qt_print.h"
#include "ui/theme/color_formatters.h"
#include "ui/theme/global_style.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>

#include <gtest/gtest.h>

#include <limits>
#include <ostream>

namespace tiller {
namespace {

struct PercentCase {
  qint64 hundredths;
  const char* text;
};
// Readable case names (the default prints the bytes, pointers included).
void PrintTo(const PercentCase& c, std::ostream* os) { *os << c.hundredths; }

class PercentText : public ::testing::TestWithParam<PercentCase> {};

TEST_P(PercentText, IsTheShortestExactDecimalWithOneDecimalAtLeast) {
  EXPECT_EQ(ChangePriceWidget::percentText(GetParam().hundredths), QString::fromLatin1(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(Table, PercentText,
                         ::testing::Values(PercentCase{125, "1.25%"}, PercentCase{100, "1.0%"}, PercentCase{0, "0.0%"},
                                           PercentCase{-50, "-0.5%"}, PercentCase{5000, "50.0%"},
                                           PercentCase{1234, "12.34%"}, PercentCase{-5, "-0.05%"},
                                           PercentCase{10, "0.1%"}, PercentCase{-12345, "-123.45%"},
                                           PercentCase{std::numeric_limits<qint64>::min(),
                                                       "-92233720368547758.08%"}));

TEST(ChangeChip, WithoutAQuoteReadsZeroInTheUnchangedColourAndNoArrow) {
  ChangePriceWidget chip({0, 0, std::nullopt, true, 0.9});
  EXPECT_EQ(chip.changeText(), "0");
  EXPECT_EQ(ChangePriceWidget::percentText(chip.values().changePercent), "0.0%");
  EXPECT_EQ(chip.color(), GlobalStyle::themeColors().unchanged);
  EXPECT_TRUE(IconFormatters::compareToZero(0, 16).isEmpty());
  ChangePriceWidget fall({-25, -200, std::nullopt, true, 1});
  EXPECT_EQ(fall.changeText(), "-25");
  EXPECT_EQ(fall.color(), GlobalStyle::themeColors().fall);
}

// In a title bar the chip's width lays the bar out: a change that moves by
// a digit's width keeps the width laid out, a longer one widens it at once,
// and a clearly shorter one gives the room back.
TEST(ChangeChip, KeepsItsWidthAcrossSmallMovesAndGrowsAtOnce) {
  QWidget bar;
  auto* chip = new ChangePriceWidget({25, 100, std::nullopt, true, 1});
  (new QHBoxLayout(&bar))->addWidget(chip);
  bar.show();
  QCoreApplication::sendPostedEvents();
  struct Counter : QObject {
    int requests = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::LayoutRequest) ++requests;
      return false;
    }
  } counter;
  bar.installEventFilter(&counter);
  auto settle = [] { QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest); };
  const int start = chip->sizeHint().width();

  chip->setValues({-5000, -200, std::nullopt, true, 1});  // a sign and two digits more: wider at once
  settle();
  const int wide = chip->sizeHint().width();
  EXPECT_GT(wide, start);
  EXPECT_EQ(counter.requests, 1);

  for (qint64 change : {7500, -2500, 5000, -7500, 2500}) chip->setValues({change, change / 25, std::nullopt, true, 1});
  settle();
  EXPECT_EQ(chip->sizeHint().width(), wide) << "a move of a digit's width lays nothing out";
  EXPECT_EQ(counter.requests, 1);

  chip->setValues({-1234567, -9000, std::nullopt, true, 1});
  settle();
  const int widest = chip->sizeHint().width();
  EXPECT_GT(widest, wide);
  // Far shorter, but a price about its previous close comes back: the room
  // is given back only once the shorter change has held.
  chip->setValues({0, 0, std::nullopt, true, 1});
  chip->setValues({-1234567, -9000, std::nullopt, true, 1});
  settle();
  EXPECT_EQ(chip->sizeHint().width(), widest);
  for (int i = 0; i < ChangePriceWidget::kShrinkAfter - 1; ++i)
    chip->setValues({i % 2 ? 5 : -5, i % 2 ? 1 : -1, std::nullopt, true, 1});
  settle();
  EXPECT_EQ(chip->sizeHint().width(), widest);
  EXPECT_EQ(counter.requests, 2);
  chip->setValues({0, 0, std::nullopt, true, 1});
  settle();
  EXPECT_LT(chip->sizeHint().width(), widest);
  EXPECT_EQ(counter.requests, 3);
}

// A price crossing its previous close shows the arrow and hides it: the
// chip keeps the arrow's room, so the title bar is not laid out at each crossing.
TEST(ChangeChip, CrossingThePreviousCloseLaysNothingOut) {
  QWidget bar;
  auto* chip = new ChangePriceWidget({0, 0, std::nullopt, true, 0.9});
  (new QHBoxLayout(&bar))->addWidget(chip);
  bar.show();
  QCoreApplication::sendPostedEvents();
  const int start = chip->sizeHint().width();
  for (qint64 change : {5, 0, -5, 0, 5, -5, 0}) {
    chip->setValues({change, change, std::nullopt, true, 0.9});
    EXPECT_EQ(chip->sizeHint().width(), start) << change;
  }
}

StockModel withRemark(const QString& remark2, const QString& instrument = {}) {
  return StockModel::make(QStringLiteral("BBCA"), QStringLiteral("Bank Central Asia"), instrument, remark2, 1);
}

struct NotationCase {
  const char* remark2;
  const char* letters;
};
void PrintTo(const NotationCase& c, std::ostream* os) { *os << '"' << c.remark2 << '"'; }

class NotationLetters : public ::testing::TestWithParam<NotationCase> {};

TEST_P(NotationLetters, ComeFromCharacters19To29WithoutDashes) {
  EXPECT_EQ(PartWidgetCard::specialNotiferStringbuffer(withRemark(QString::fromLatin1(GetParam().remark2))),
            QString::fromLatin1(GetParam().letters));
}

INSTANTIATE_TEST_SUITE_P(
    Table, NotationLetters,
    ::testing::Values(NotationCase{"0123456789012345678E-L--------", "EL"},
                      NotationCase{"0123456789012345678E-L--------XYZ", "EL"},   // only up to 29
                      NotationCase{"0123456789012345678-----------", ""},
                      NotationCase{"0123456789012345678E-L--", ""},              // 25 characters: none
                      NotationCase{"0123456789012345678ABCDEFGHIJ-", "ABCDEFGHIJ"}));

TEST(NotationLetters, AnAbsentRemarkHasNone) {
  EXPECT_EQ(PartWidgetCard::specialNotiferStringbuffer(StockModel{}), "");
}

TEST(NotationMeanings, OneLinePerKnownLetterAndNothingForOthers) {
  const QString text = PartWidgetCard::specialNotations(QStringLiteral("EL"));
  EXPECT_EQ(text, QStringLiteral("E: ") + *stockNotation("E") + "\nL: " + *stockNotation("L") + "\n");
  EXPECT_EQ(text.count('\n'), 2);
  EXPECT_EQ(PartWidgetCard::specialNotations(QStringLiteral("Z")), "");
  EXPECT_EQ(*stockNotation("M"), "Moratorioum of debt payment");
}

TEST(NotationDialog, ListsEveryLetterAndTheInstrumentMark) {
  StockModel stock = withRemark(QStringLiteral("0123456789012345678EZ---------"), QStringLiteral("ORDI_WATCH_CALL"));
  ASSERT_EQ(stock.specialNotify, (QStringList{"E", "Z"}));
  const auto rows = StockNotationInfoDialog::rowsFor(stock);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].first, "E");
  EXPECT_EQ(rows[0].second, "Latest financial report showing negative equity");
  EXPECT_EQ(rows[1], (std::pair<QString, QString>{"Z", ""}));  // a letter the table lacks
  EXPECT_EQ(rows[2], (std::pair<QString, QString>{"X_CALL", "ORDI_WATCH_CALL"}));
  EXPECT_EQ(StockNotationInfoDialog::titleFor(stock), "Special Notation 'BBCA'");

  EXPECT_EQ(StockNotationInfoDialog::rowsFor(withRemark({}, QStringLiteral("ACCEL_BOARD"))).back().first, "ACCEL");
  EXPECT_TRUE(StockNotationInfoDialog::rowsFor(withRemark({}, QStringLiteral("ORDI"))).empty());
  EXPECT_TRUE(StockNotationInfoDialog::rowsFor(StockModel{}).empty());
  EXPECT_EQ(StockNotationInfoDialog::titleFor(StockModel{}), "Special Notation ''");
}

}  // namespace
}  // namespace tiller
