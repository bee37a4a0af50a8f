// The wrapped texts of the frame and the account windows: a text of any
// length (a server's reply) costs no more layout than what its lines show,
// and a layout asking the same width again costs nothing.
#include "shell/frame/widgets/frame_widgets.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

namespace tiller::test {
namespace {

QString longText(qsizetype n) {
  const QString word = QStringLiteral("Jalan Kemang Raya ");
  return word.repeated(n / word.size() + 1).left(n);
}

TEST(ThemedText, AHundredThousandCharactersAreLaidOutOnlyAsFarAsTheLinesShow) {
  const QString huge = longText(100000);
  struct Case {
    const char* what;
    int maxLines;  // 0: one line with an ellipsis
  };
  for (const Case& c : {Case{"one line", 0}, Case{"three lines", 3}}) {
    ThemedText text(huge, 12, 700, {});
    if (c.maxLines > 0)
      text.setMaxLines(c.maxLines);
    else
      text.setSingleLine(true);
    text.resize(220, 60);
    const qint64 before = ThemedText::charactersLaidOut();
    text.sizeHint();
    text.heightForWidth(220);
    text.grab();
    const qint64 first = ThemedText::charactersLaidOut() - before;
    EXPECT_LT(first, 8000) << c.what;
    // The same width again, as a layout asks it: nothing laid out anew.
    for (int i = 0; i < 20; ++i) text.heightForWidth(220);
    EXPECT_EQ(ThemedText::charactersLaidOut() - before, first) << c.what;
    EXPECT_EQ(text.text(), huge);
    EXPECT_LT(text.laidOutText().size(), 4000) << c.what;
    EXPECT_TRUE(huge.startsWith(text.laidOutText().left(30))) << c.what;
  }
}

TEST(ThemedText, HeightsFollowTheLinesAsBefore) {
  ThemedText text(QString(), 12, 400, {});
  const int line = QFontMetrics(text.textFont()).height();
  struct Case {
    QString text;
    int maxLines;
    int lines;
  };
  const Case cases[] = {
      {"short", 0, 1},
      {"one\ntwo", 0, 2},
      {longText(400), 0, 0},  // wraps to many lines at 100 pixels
      {longText(400), 2, 2},
      {longText(100000), 3, 3},
  };
  for (const Case& c : cases) {
    text.setText(c.text);
    text.setMaxLines(c.maxLines);
    const int h = text.heightForWidth(100);
    if (c.lines > 0)
      EXPECT_EQ(h, c.lines * line) << c.text.left(20).toStdString() << " " << c.maxLines;
    else
      EXPECT_GT(h, 5 * line) << c.text.left(20).toStdString();
  }
  // A new text at the same width is wrapped anew.
  text.setMaxLines(0);
  text.setText(QStringLiteral("a"));
  EXPECT_EQ(text.heightForWidth(100), line);
  text.setText(longText(400));
  EXPECT_GT(text.heightForWidth(100), 5 * line);
}

}  // namespace
}  // namespace tiller::test
