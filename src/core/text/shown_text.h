#pragma once
// Texts from outside (a server's reply, a file) can be of any length, while a
// widget shows a few lines of them at most. What a widget lays out, shapes or
// elides is cut first to what it could show, so the work does not grow with
// the text: a reply with 100,000-character fields opens as fast as any.

#include <QString>

namespace tiller::ShownText {

// The most characters one line `width` pixels wide can show: no glyph a
// widget draws advances by less than a pixel. Never below kMinPerLine.
inline constexpr qsizetype kMinPerLine = 256;
qsizetype perLine(double width);

// The longest text a tool tip or a text without a width shows.
inline constexpr qsizetype kMaxLoose = 4096;

// At most maxChars characters of text, a surrogate pair never split; a text
// that was cut ends with "…", so what is shown says that there is more.
QString cut(const QString& text, qsizetype maxChars);

}  // namespace tiller::ShownText
