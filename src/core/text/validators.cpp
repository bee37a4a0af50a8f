/*
 * Checks form fields one rule at a time: the first rule that fails gives the message, and nullopt
 * means the text passed. Emptiness is tested first, so a blank field is asked for rather than
 * called invalid. The patterns are static, compiled once and reused by later calls.
 */
#include "core/text/validators.h"

#include <QRegularExpression>

namespace tiller {

namespace {

// True when the pattern matches the whole text ("$" must not stop before a final newline).
bool matchesWhole(const QRegularExpression& re, const QString& text) {
  const auto m = re.match(text);
  return m.hasMatch() && m.capturedStart() == 0 && m.capturedEnd() == text.size();
}

}  // namespace

Validator::Result Validator::basicText(const QString& userId) {
  // The negative lookahead refuses a call such as f(x), an opening bracket with a closing one
  // somewhere after it, and a letter, digit or underscore followed by "=" or ":", as in a=1.
  static const QRegularExpression kUserId(QStringLiteral(
      R"(^(?!(.*[a-zA-Z0-9_]+\(.*\))|(.*[{\[(].*[\}\])]).*|(.*[a-zA-Z0-9_]+\s*([=:]).*)).*$)"));
  if (userId.isEmpty()) return QStringLiteral("UserId is required");
  if (!matchesWhole(kUserId, userId)) return QStringLiteral("UserId contains illegal characters");
  return std::nullopt;
}

Validator::Result Validator::email(const QString& text) {
  // Tied to the start of the text only, so a domain with further parts after the second one
  // passes.
  static const QRegularExpression kEmail(QStringLiteral(R"(^[a-zA-Z0-9.]+@[a-zA-Z0-9]+\.[a-zA-Z]+)"));
  if (text.isEmpty()) return QStringLiteral("Email is required");
  if (!kEmail.match(text).hasMatch()) return QStringLiteral("Please enter a valid email address");
  return std::nullopt;
}

Validator::Result Validator::password(const QString& text, bool isNewPassword) {
  static const QRegularExpression kStrong(QStringLiteral(R"(^(?=.*[a-zA-Z])(?=.*\d)(?=.*[@!#?&*$]).*$)"));
  if (text.isEmpty()) return QStringLiteral("Password is required");
  if (text.size() < 6 || text.size() > 20) return QStringLiteral("Password must be between 6 and 20 characters");
  // Only a new password must mix the three kinds, in any order; an existing one passes on length
  // alone.
  if (isNewPassword && !matchesWhole(kStrong, text))
    return QStringLiteral("Password must contain letters, numbers, and special characters (@!#?&*$)");
  return std::nullopt;
}

Validator::Result Validator::reTypePassword(const QString& text, const QString& password) {
  if (text.isEmpty()) return QStringLiteral("Re-type Password is required");
  if (text != password) return QStringLiteral("Re-type Password does not match Password");
  return std::nullopt;
}

Validator::Result Validator::reTypePIN(const QString& text, const QString& pin) {
  if (text.isEmpty()) return QStringLiteral("Re-type PIN is required");
  if (text != pin) return QStringLiteral("Re-type PIN does not match PIN");
  return std::nullopt;
}

Validator::Result Validator::pin(const QString& text) {
  // Through matchesWhole, six digits and a line feed are refused, though "$" alone would accept
  // them.
  static const QRegularExpression kPin(QStringLiteral(R"(^\d{6}$)"));
  if (text.isEmpty()) return QStringLiteral("PIN is required");
  if (!matchesWhole(kPin, text)) return QStringLiteral("PIN must be exactly 6 digits");
  return std::nullopt;
}

}  // namespace tiller
