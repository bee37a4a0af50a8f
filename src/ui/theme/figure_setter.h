#pragma once
// Figures set without shaping. A live table or panel shows new figures all
// the time (volumes, values), each seen once: shaping every one of them
// costs more than the rest of its painting.
//
// Figures use a few characters only, so each font learns from the text
// layout, once, the glyph and the advance of each of them and the spacing of
// each pair (the font's kerning), and sets a figure from those: the same
// glyphs at the same places as the layout would put them. Anything else, or
// a character the font lacks, goes through the text layout.

#include <QFont>
#include <QGlyphRun>
#include <QRawFont>
#include <QString>

#include <array>
#include <optional>

namespace tiller {

class FigureSetter {
 public:
  static constexpr char16_t kChars[] = u"0123456789.,-+%";
  static constexpr int kCount = int(sizeof(kChars) / sizeof(kChars[0])) - 1;

  explicit FigureSetter(const QFont& font);
  // The glyphs of text at their places, its top at 0 (its advance in
  // *width), or nothing when the text is not a figure of this font.
  std::optional<QGlyphRun> set(const QString& text, double* width);

 private:
  static int indexOf(char16_t u);
  void learnPairs();
  double pairAdvance(int first, int second);

  QFont font_;
  double ascent_;
  QRawFont raw_;
  std::array<quint32, kCount> glyph_{};
  std::array<double, kCount> advance_{};
  std::array<double, kCount * kCount> pair_{};
};

// The setter of a font, made once per size (in half pixels) and weight.
FigureSetter& figureSetterOf(const QFont& font, int halfPixels, int weight);

}  // namespace tiller
