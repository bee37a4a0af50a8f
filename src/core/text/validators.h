#pragma once
// Form checks: each gives nothing when the text is acceptable, else the
// message shown under the field.

#include <QString>

#include <optional>

namespace tiller {

class Validator {
 public:
  using Result = std::optional<QString>;

  static Result basicText(const QString& userId);
  static Result email(const QString& text);
  static Result password(const QString& text, bool isNewPassword = false);
  static Result reTypePassword(const QString& text, const QString& password);
  static Result reTypePIN(const QString& text, const QString& pin);
  static Result pin(const QString& text);
};

}  // namespace tiller
