#pragma once
// The Buy and Sell forms of the "GTC Order" window and its dialogs: the
// order confirmation, the cancel confirmation of a listed row, the list
// dialog and the two date pickers. They keep no state: every control shows
// the controller's values and calls it back.

#include "core/base/enums.h"
#include "core/base/rx.h"
#include "core/model/advanced_order_models.h"
#include "screens/common/tables/gtc_cancel_confirmation.h"

#include <QPointer>
#include <QWidget>

namespace tiller {

class AppGenerateButton;
class GtcOrderController;
class QuantityTextField;

class GtcOrderFormWidget : public QWidget {
  Q_OBJECT
 public:
  GtcOrderFormWidget(GtcOrderController* controller, TypeTransaction side, QWidget* parent = nullptr);

  TypeTransaction side() const { return side_; }
  QuantityTextField* priceField() const { return price_; }
  QuantityTextField* quantityField() const { return quantity_; }
  AppGenerateButton* orderButton() const { return orderButton_; }

  // The dialogs the form opens, built in the window's dialog layer.
  static QWidget* showDialogGTCOrderList(GtcOrderController* c, const QString& dialogId);

 private:
  QPointer<GtcOrderController> c_;
  TypeTransaction side_;
  QuantityTextField* price_ = nullptr;
  QuantityTextField* quantity_ = nullptr;
  AppGenerateButton* orderButton_ = nullptr;
  SubscriptionBag subs_;
};

// "BUY Confirmation" / "SELL Confirmation": what will be sent. Confirm waits
// until the quote of the stock has arrived.
class GtcOrderConfirmationDialog : public QWidget {
  Q_OBJECT
 public:
  GtcOrderConfirmationDialog(GtcOrderController* controller, QString dialogId, QWidget* parent = nullptr);
  AppGenerateButton* confirmButton() const { return confirm_; }

 private:
  QPointer<GtcOrderController> c_;
  QString id_;
  AppGenerateButton* confirm_ = nullptr;
  SubscriptionBag subs_;
};


}  // namespace tiller
