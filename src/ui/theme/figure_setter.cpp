#include "ui/theme/figure_setter.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QHash>
#include <QTextLayout>

#include <cmath>
#include <limits>

namespace tiller {

FigureSetter::FigureSetter(const QFont& font) : font_(font), ascent_(QFontMetricsF(font).ascent()) {
  glyph_.fill(0);
  for (int i = 0; i < kCount; ++i) {
    QTextLayout layout(QString(QChar(kChars[i])), font_);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (runs.size() != 1 || runs[0].glyphIndexes().size() != 1) continue;  // a fallback font: not set here
    if (!raw_.isValid()) raw_ = runs[0].rawFont();
    if (runs[0].rawFont() != raw_) continue;
    glyph_[size_t(i)] = runs[0].glyphIndexes()[0];
    advance_[size_t(i)] = line.naturalTextWidth();
  }
  pair_.fill(std::numeric_limits<double>::quiet_NaN());
}

std::optional<QGlyphRun> FigureSetter::set(const QString& text, double* width) {
  if (text.isEmpty() || !raw_.isValid()) return std::nullopt;
  QList<quint32> glyphs;
  QList<QPointF> positions;
  glyphs.reserve(text.size());
  positions.reserve(text.size());
  double x = 0;
  int previous = -1;
  for (QChar ch : text) {
    const int i = indexOf(ch.unicode());
    if (i < 0 || glyph_[size_t(i)] == 0) return std::nullopt;
    if (previous >= 0) {
      const double step = pairAdvance(previous, i);
      if (std::isinf(step)) return std::nullopt;
      x += step;
    }
    glyphs.append(glyph_[size_t(i)]);
    positions.append(QPointF(x, ascent_));
    previous = i;
  }
  *width = x + advance_[size_t(previous)];
  QGlyphRun run;
  run.setRawFont(raw_);
  run.setGlyphIndexes(glyphs);
  run.setPositions(positions);
  return run;
}

int FigureSetter::indexOf(char16_t u) {
  for (int i = 0; i < kCount; ++i)
    if (kChars[i] == u) return i;
  return -1;
}

// Where the second of a pair starts after the first, kerning included;
// infinite when the font draws the pair otherwise than its two glyphs (a
// contextual form, such as a minus or a colon between digits).
double FigureSetter::pairAdvance(int first, int second) {
  double& d = pair_[size_t(first * kCount + second)];
  if (std::isnan(d)) {
    QTextLayout layout(QString(QChar(kChars[first])) + QChar(kChars[second]), font_);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    const bool plain = runs.size() == 1 && runs[0].rawFont() == raw_ &&
                       runs[0].glyphIndexes() == QList<quint32>{glyph_[size_t(first)], glyph_[size_t(second)]} &&
                       runs[0].positions()[0].x() == 0;
    d = plain ? runs[0].positions()[1].x() : std::numeric_limits<double>::infinity();
  }
  return d;
}

FigureSetter& figureSetterOf(const QFont& font, int halfPixels, int weight) {
  static QHash<QPair<int, int>, FigureSetter*>* setters = nullptr;
  if (!setters) {
    setters = new QHash<QPair<int, int>, FigureSetter*>;
    qAddPostRoutine([] {
      qDeleteAll(*setters);
      delete setters;
      setters = nullptr;
    });
  }
  FigureSetter*& setter = (*setters)[{halfPixels, weight}];
  if (!setter) setter = new FigureSetter(font);
  return *setter;
}

}  // namespace tiller
