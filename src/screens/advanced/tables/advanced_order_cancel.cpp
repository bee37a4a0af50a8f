/*
 * Sends the cancels of break, trailing and GTC orders and builds the card that asks beforehand.
 * The two halves are not tied together here: the card only runs the callbacks it is given, so its
 * user puts the matching cancel call into onConfirm. The three cancels share one id check, which
 * shows a failure message in place of sending.
 */
#include "screens/advanced/tables/advanced_order_cancel.h"

#include "core/bridge/notification.h"
#include "order/order_message_handler.h"
#include "shell/frame/widgets/frame_widgets.h"
#include "ui/controls/app_buttons.h"
#include "ui/dialogs/dialog_widgets.h"
#include "ui/theme/global_style.h"

#include <QFontMetricsF>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tiller {

namespace {

// A cancel of nothing would reach the server as an empty id.
bool hasId(const QString& orderId) {
  if (!orderId.isEmpty()) return true;
  NotificationPopup::snackbarFailed(QStringLiteral("Please refresh page and retry"),
                                    QStringLiteral("Transaction Id Empty"));
  return false;
}

}  // namespace

bool AdvancedOrderCancel::cancelBreak(const QString& accountId, const QString& orderId) {
  // A false return means the user has already seen the message, so a caller need not show another.
  if (!hasId(orderId)) return false;
  OrderMessageHandler::reqBreakCancelMessage(accountId, orderId);
  return true;
}

bool AdvancedOrderCancel::cancelTrailing(const QString& accountId, const QString& orderId) {
  if (!hasId(orderId)) return false;
  OrderMessageHandler::reqTrailingCancelMessage(accountId, orderId);
  return true;
}

bool AdvancedOrderCancel::cancelGtc(const QString& accountId, const QString& gtcId) {
  if (!hasId(gtcId)) return false;
  OrderMessageHandler::reqGTCCancelMessage(accountId, gtcId);
  return true;
}

std::optional<double> AdvancedOrderCancel::dialogWidth(double available) {
  // The question on one line, and the order id under it, with the card's margins.
  const QFontMetricsF m(TextStyle{std::nullopt, kTextSize, kTextWeight}.font());
  double widest = 0;
  // The twelve zeros take the place of an order id for measuring. Splitting at the line break
  // measures the question and the id line separately, and the wider one counts.
  for (const QString& line : QString(kBody + QStringLiteral("000000000000")).split(QLatin1Char('\n')))
    widest = std::max(widest, m.horizontalAdvance(line));
  const double margins = 2 * (kTextMargin + DialogWidgets::kDefaultPadding + 1) + 4;
  // The minimum is applied first and the window's limit last, so the limit wins: a need of 290.4
  // with 800 available gives 360, but with 300 available it gives 300. Rounding up keeps a lost
  // fraction of a pixel from wrapping the question.
  return std::min(std::max(kMinimumWidth, std::ceil(widest + margins)), available);
}

QWidget* AdvancedOrderCancel::confirmation(const QString& orderId, std::function<void()> onConfirm,
                                           std::function<void()> onClose) {
  auto* body = new QWidget;
  auto* l = new QVBoxLayout(body);
  l->setContentsMargins(kTextMargin, kTextMargin, kTextMargin, kTextMargin);
  // Whole: in a window too narrow for the dialog's width the text wraps.
  auto* text = new ThemedText(kBody + orderId, kTextSize, kTextWeight, FrameColors::textPrimary());
  text->setObjectName(QStringLiteral("cancelText"));
  text->setAlignment(Qt::AlignCenter);
  l->addWidget(text, 1);
  ActionBar* actions = DialogWidgets::action2Button(onClose, [onConfirm, onClose] {
    // Either callback may be empty and is then skipped. onConfirm runs first, so its work is done
    // before the card is told to close.
    if (onConfirm) onConfirm();
    if (onClose) onClose();
  });
  actions->cancelButton()->setObjectName(QStringLiteral("dialogCancel"));
  actions->confirmButton()->setObjectName(QStringLiteral("dialogConfirm"));
  DialogContainer* d = DialogWidgets::container(onClose, body, kTitle, actions);
  d->closeButton()->setObjectName(QStringLiteral("dialogClose"));
  d->setObjectName(QStringLiteral("cancelAdvancedOrder"));
  return d;
}

}  // namespace tiller
