#include "ui/theme/figure_setter.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QHash>
#include <QTextLayout>

#include <cmath>
#include <functional>
#include <vector>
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
  learnPairs();
}

// Every pair's spacing from one layout of a text in which each pair stands
// once (a de Bruijn sequence): a live panel meets new pairs for minutes, and a
// layout of its own for each costs more than the paint it serves. A pair the
// long text draws otherwise than its two glyphs is left to pairAdvance.
void FigureSetter::learnPairs() {
  if (!raw_.isValid()) return;
  std::vector<int> order;  // indexes into kChars
  {
    // The sequence of order 2 over kCount symbols (the FKM algorithm), closed on its first symbol.
    std::vector<int> a(3, 0);
    std::function<void(int, int)> db = [&](int t, int p) {
      if (t > 2) {
        if (2 % p == 0)
          for (int j = 1; j <= p; ++j) order.push_back(a[size_t(j)]);
        return;
      }
      a[size_t(t)] = a[size_t(t - p)];
      db(t + 1, p);
      for (int j = a[size_t(t - p)] + 1; j < kCount; ++j) {
        a[size_t(t)] = j;
        db(t + 1, t);
      }
    };
    db(1, 1);
    order.push_back(order.front());
  }
  QString text;
  for (int i : order) text.append(QChar(kChars[i]));
  QTextLayout layout(text, font_);
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  const QList<QGlyphRun> runs = layout.glyphRuns();
  if (runs.size() != 1 || runs[0].rawFont() != raw_) return;
  const QList<quint32> glyphs = runs[0].glyphIndexes();
  const QList<QPointF> at = runs[0].positions();
  if (glyphs.size() != qsizetype(order.size()) || at.size() != glyphs.size()) return;
  for (size_t k = 0; k + 1 < order.size(); ++k) {
    const int first = order[k], second = order[k + 1];
    if (glyph_[size_t(first)] == 0 || glyph_[size_t(second)] == 0) continue;
    if (glyphs[qsizetype(k)] != glyph_[size_t(first)] || glyphs[qsizetype(k + 1)] != glyph_[size_t(second)]) continue;
    pair_[size_t(first * kCount + second)] = at[qsizetype(k + 1)].x() - at[qsizetype(k)].x();
  }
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
