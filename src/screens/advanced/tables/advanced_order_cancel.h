#pragma once
// The cancel of a listed break or trailing order: its confirmation card, the
// same texts wherever a cancel is confirmed, and the send, which refuses a
// row without an id rather than cancel nothing (a GTC order's too).

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace tiller {

class AdvancedOrderCancel {
 public:
  inline static const QString kTitle = QStringLiteral("Cancle Break Order");
  inline static const QString kBody = QStringLiteral("Are you sure you want to cancle this Break Order ?\n Order Id : ");

  // Sends package 142 (break) or 143 (trailing) for the order id, or shows
  // "Please refresh page and retry" and sends nothing when the id is empty.
  // Returns whether it sent.
  static bool cancelBreak(const QString& accountId, const QString& orderId);
  static bool cancelTrailing(const QString& accountId, const QString& orderId);
  // Package 137 for a GTC id, the same way.
  static bool cancelGtc(const QString& accountId, const QString& gtcId);

  // The confirmation card: the title with a close button, the body with the
  // order id, "Cancel" and "Confirm". onClose serves the close button and
  // "Cancel"; "Confirm" calls onConfirm and then onClose. Its buttons are
  // named "dialogClose", "dialogCancel" and "dialogConfirm".
  static QWidget* confirmation(const QString& orderId, std::function<void()> onConfirm,
                               std::function<void()> onClose);
  // The confirmation's width: its question on one line, at least 360, at
  // most what the window has (then the text wraps); its height follows.
  static std::optional<double> dialogWidth(double available);

 private:
  static constexpr double kMinimumWidth = 360, kTextSize = 14;
  static constexpr int kTextWeight = 500, kTextMargin = 16;
};

}  // namespace tiller
