/*
 * Bounds text before layout: perLine turns a pixel width into a character budget, and cut applies
 * one.
 */
#include "core/text/shown_text.h"

#include <algorithm>
#include <cmath>

namespace tiller::ShownText {

qsizetype perLine(double width) {
  // Written as a negation so that NaN also falls back.
  if (!(width > 0)) return kMinPerLine;
  return std::max(kMinPerLine, qsizetype(std::ceil(std::min(width, 1e6))));
}

QString cut(const QString& text, qsizetype maxChars) {
  if (text.size() <= maxChars) return text;
  qsizetype keep = std::max<qsizetype>(0, maxChars);
  if (keep > 0 && text.at(keep - 1).isHighSurrogate()) --keep;
  return text.left(keep) + QChar(0x2026);
}

}  // namespace tiller::ShownText
