/*
 * Tests the price before the lots, so a form wrong in both shows a single snack bar; a market
 * order passes with a price of zero or less.
 */
#include "screens/common/order_form/order_checks.h"

#include "core/bridge/notification.h"

namespace tiller {

bool OrderChecks::priceAndLots(qint64 price, qint64 lots, bool marketOrder) {
  if (price <= 0 && !marketOrder) {
    NotificationPopup::snackbarFailed(QStringLiteral("The price must exceed zero"), QStringLiteral("Price not valid"));
    return false;
  }
  if (lots <= 0) {
    NotificationPopup::snackbarFailed(QStringLiteral("The quantity must exceed zero"),
                                      QStringLiteral("Quantity not valid"));
    return false;
  }
  return true;
}

}  // namespace tiller
