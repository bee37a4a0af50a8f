#pragma once
// Small shared helpers of the windows.

#include <QString>

namespace tiller {

struct AppUtils {
  // A new random version-4 UUID without its dashes: 32 hexadecimal digits.
  // New window ids are made with it.
  static QString randomSeed();
  // The longest blank-separated part of text, in characters, times characterWidth.
  static double calculateStringWidth(const QString& text, double characterWidth);
};

}  // namespace tiller
