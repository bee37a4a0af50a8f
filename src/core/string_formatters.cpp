/*
 * Splits a "host:port" text and maps a board name to its code; both extractors share one pattern,
 * so they agree on which texts are well formed.
 */
#include "core/string_formatters.h"

#include "core/enums.h"

#include <QRegularExpression>

namespace tiller {

namespace {
const QRegularExpression& hostPort() {
  // The anchors span the whole text, so "host:" does not match and yields neither host nor port.
  static const QRegularExpression re(QStringLiteral("\\A([A-Za-z0-9_.\\-]+)(?::([0-9]+))?\\z"));
  return re;
}
}  // namespace

std::optional<QString> StringFormatters::extractIP(const QString& text) {
  const auto m = hostPort().match(text);
  if (!m.hasMatch()) return std::nullopt;
  return m.captured(1);
}

std::optional<QString> StringFormatters::extractPort(const QString& text) {
  const auto m = hostPort().match(text);
  // A bare host matches too, but leaves group 2 unset.
  if (!m.hasMatch() || !m.hasCaptured(2)) return std::nullopt;
  return m.captured(2);
}

int StringFormatters::formatAllBoardBoardtoInt(const QString& board) {
  const auto b = Board::fromName(board.toUpper());
  return b ? Board::code(*b) : Board::code(BoardEnum::ALL);
}

}  // namespace tiller
