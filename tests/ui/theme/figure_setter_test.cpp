// Figures set without shaping must land where the text layout puts them:
// the same glyphs at the same places, every pair of figure characters (the
// spacing of all pairs is learnt at once, from one long text) and whole
// figures as live panels show them, at the sizes and weights they use.
#include "ui/theme/figure_setter.h"
#include "ui/theme/theme.h"

#include <QTextLayout>

#include <gtest/gtest.h>

#include <cmath>

namespace tiller::test {
namespace {

struct Laid {
  QList<quint32> glyphs;
  QList<QPointF> positions;
  bool single = false;
};

Laid layOut(const QString& text, const QFont& font) {
  QTextLayout layout(text, font);
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  const QList<QGlyphRun> runs = layout.glyphRuns();
  Laid out;
  out.single = runs.size() == 1;
  if (out.single) {
    out.glyphs = runs[0].glyphIndexes();
    out.positions = runs[0].positions();
  }
  return out;
}

void expectSetAsLaidOut(FigureSetter& setter, const QFont& font, const QString& text) {
  SCOPED_TRACE(text.toStdString());
  const Laid want = layOut(text, font);
  ASSERT_TRUE(want.single);
  double width = 0;
  const std::optional<QGlyphRun> got = setter.set(text, &width);
  if (!got) return;  // left to the layout: drawn as the layout draws it
  ASSERT_EQ(got->glyphIndexes(), want.glyphs);
  const QList<QPointF> at = got->positions();
  ASSERT_EQ(at.size(), want.positions.size());
  for (qsizetype i = 0; i < at.size(); ++i) EXPECT_NEAR(at[i].x(), want.positions[i].x(), 1.0 / 64) << "glyph " << i;
}

struct Size {
  double px;
  int weight;
};
constexpr Size kSizes[] = {{13, 600}, {12, 400}, {10.5, 500}, {8, 600}};

TEST(FigureSetter, EveryPairOfFigureCharactersStandsWhereTheLayoutPutsIt) {
  for (const Size& s : kSizes) {
    const QFont font = TextStyle{std::nullopt, s.px, s.weight}.font();
    FigureSetter setter(font);
    for (int a = 0; a < FigureSetter::kCount; ++a)
      for (int b = 0; b < FigureSetter::kCount; ++b)
        expectSetAsLaidOut(setter, font, QString(QChar(FigureSetter::kChars[a])) + QChar(FigureSetter::kChars[b]));
  }
}

TEST(FigureSetter, FiguresAsPanelsShowThemAreSetAsLaidOutAndOthersAreNot) {
  const QStringList figures = {"1,234,567", "-12.50%", "+5", "0.00", "9.999.999.999", "-0", "100%", "7"};
  for (const Size& s : kSizes) {
    const QFont font = TextStyle{std::nullopt, s.px, s.weight}.font();
    FigureSetter setter(font);
    for (const QString& f : figures) {
      expectSetAsLaidOut(setter, font, f);
      double width = 0;
      if (setter.set(f, &width)) {
        QTextLayout layout(f, font);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        layout.endLayout();
        EXPECT_NEAR(width, line.naturalTextWidth(), 1.0 / 64) << f.toStdString();
      }
    }
    double width = 0;
    for (const QString& other : {QString("12 lots"), QString("BBCA"), QString()})
      EXPECT_FALSE(setter.set(other, &width)) << other.toStdString();
  }
}

}  // namespace
}  // namespace tiller::test
