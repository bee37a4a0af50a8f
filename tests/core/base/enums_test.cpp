/*
 * Pins down the look-ups from names, codes and flags to enum values, the instrument codes, the
 * notation table and the text form of enum values. Unknown input gives an empty optional, or an
 * empty string for instrument codes, so callers have to handle the empty case.
 */
#include "core/base/enums.h"

#include <gtest/gtest.h>

using namespace tiller;

TEST(BoardEnum, LookUps) {
  EXPECT_FALSE(Board::fromName("rg").has_value());
  EXPECT_EQ(Board::fromName("NG"), BoardEnum::NG);
  EXPECT_FALSE(Board::fromName("").has_value());
  // -1 is a valid code here, so it cannot serve as a mark for "not found".
  EXPECT_EQ(Board::fromCode(-1), BoardEnum::ALL);
  EXPECT_EQ(Board::fromCode(2), BoardEnum::NG);
  EXPECT_FALSE(Board::fromCode(5).has_value());
}

TEST(HashEnum, FlagsOfTheNineTablesMakeTheMask) {
  int mask = 0;
  // Nine distinct single-bit flags from 1 to 256 add up to 511. The two skipped values stay
  // outside that sum; LotSize has the next bit, 512.
  for (auto h : Hash::kAll)
    if (h != HashEnum::HashKeyData && h != HashEnum::LotSize) mask += Hash::flag(h);
  EXPECT_EQ(mask, 511);
  EXPECT_EQ(Hash::fromName("PriceFractionsData"), HashEnum::PriceFractionsData);
  EXPECT_EQ(Hash::fromFlag(512), HashEnum::LotSize);
}

TEST(StockInstrument, InstrumentCode) {
  EXPECT_EQ(StockInstrument::instrumentCode("ORDI_ACCEL"), "ACCEL");
  // CALL decides the result even when ACCEL follows it.
  EXPECT_EQ(StockInstrument::instrumentCode("WARI_CALL_ACCEL"), "X_CALL");
  EXPECT_EQ(StockInstrument::instrumentCode("RGHI_CALL"), "X_CALL");
  EXPECT_EQ(StockInstrument::instrumentCode(""), "");
  EXPECT_EQ(StockInstrument::instrumentCode("ORDI"), "");
}

TEST(StockNotations, SeventeenLettersEachWithItsText) {
  EXPECT_EQ(stockNotations().size(), 17u);
  EXPECT_EQ(stockNotation("B").value(), "Bankruptcy filing against the company");
  EXPECT_FALSE(stockNotation("Z").has_value());
}

TEST(Enums, TextFormIsEnumerationPointValue) {
  EXPECT_EQ(textForm(BoardEnum::RG), "BoardEnum.RG");
  EXPECT_EQ(textForm(TypeTransaction::WITHDRAW), "TypeTransaction.WITHDRAW");
  EXPECT_EQ(textForm(BindType::REQUESTONLY), "BindType.REQUESTONLY");
  EXPECT_EQ(textForm(HashEnum::LotSize), "HashEnum.LotSize");
  EXPECT_EQ(textForm(TextFormFieldType::threeLen), "TextFormFieldType.threeLen");
  EXPECT_EQ(textForm(InputDirection::right), "InputDirection.right");
}
