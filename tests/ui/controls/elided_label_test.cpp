#include "ui/controls/elided_label.h"
#include "ui/ui_events.h"

#include <gtest/gtest.h>

using namespace tiller;

// A break in the text starts a new line; each line is cut on its own, and a
// text without a break stays one line.
TEST(ElidedLabel, CutsEachLineOfATextWithBreaksOnItsOwn) {
  test::ThemeScope theme(true);
  struct Case {
    QString text;
    int width;
    QStringList shown;
  };
  const std::vector<Case> cases = {
      {"WITHDRAW\nCONFIMATION", 400, {"WITHDRAW", "CONFIMATION"}},
      {"WITHDRAW\nCONFIMATION AND MORE TEXT THAN FITS", 90, {"WITHDRAW", "~"}},
      {"ONE LINE THAT IS FAR TOO LONG", 90, {"~"}},
      {"BBCA", 90, {"BBCA"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.text.toStdString());
    ElidedLabel label(k.text, 14, 600);
    label.resize(k.width, 60);
    const QStringList shown = label.shownText().split('\n');
    ASSERT_EQ(shown.size(), k.shown.size());
    for (qsizetype i = 0; i < shown.size(); ++i) {
      if (k.shown[i] == "~")
        EXPECT_TRUE(shown[i].endsWith(QChar(0x2026))) << shown[i].toStdString();
      else
        EXPECT_EQ(shown[i], k.shown[i]);
    }
    // Tall enough for every line.
    const int line = ElidedLabel(QStringLiteral("X"), 14, 600).sizeHint().height();
    EXPECT_EQ(label.sizeHint().height(), int(shown.size()) * line);
    EXPECT_EQ(label.minimumSizeHint().height(), int(shown.size()) * line);
  }
}

// The cut text is kept between paints: a new width or a new text cuts again.
TEST(ElidedLabel, ANewWidthOrTextIsCutAgain) {
  test::ThemeScope theme(true);
  ElidedLabel label(QStringLiteral("ASTRA INTERNATIONAL TBK"), 14, 600);
  label.resize(400, 30);
  EXPECT_EQ(label.shownText(), "ASTRA INTERNATIONAL TBK");
  label.resize(90, 30);
  EXPECT_TRUE(label.shownText().endsWith(QChar(0x2026))) << label.shownText().toStdString();
  label.setText(QStringLiteral("BBCA"));
  EXPECT_EQ(label.shownText(), "BBCA");
  label.setText(QStringLiteral("BANK CENTRAL ASIA TBK"));
  EXPECT_TRUE(label.shownText().startsWith("BANK")) << label.shownText().toStdString();
  EXPECT_TRUE(label.shownText().endsWith(QChar(0x2026)));
  label.resize(400, 30);
  EXPECT_EQ(label.shownText(), "BANK CENTRAL ASIA TBK");
}
