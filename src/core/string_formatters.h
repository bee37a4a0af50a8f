#pragma once
// Text helpers shared by the core and the screens.

#include <QString>

#include <optional>

namespace tiller {

class StringFormatters {
 public:
  // The host of "host" or "host:port" (host: letters, digits, '_', '.', '-';
  // port: digits), or nothing when the whole text has another form.
  static std::optional<QString> extractIP(const QString& text);
  // The port digits of "host:port", or nothing.
  static std::optional<QString> extractPort(const QString& text);
  // "ALL" -1, "RG" 0, "TN" 1, "NG" 2 (any case); any other text -1.
  static int formatAllBoardBoardtoInt(const QString& board);
};

}  // namespace tiller
