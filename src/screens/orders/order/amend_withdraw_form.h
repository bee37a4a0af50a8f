#pragma once
// The Amend and Withdraw pages of the order window: the loaded order row
// with the new price and lots (editable on Amend only), its estimate and
// "Confirm"; and the confirmation that follows.

#include "core/base/enums.h"
#include "core/base/rx.h"

#include <QPointer>
#include <QWidget>

namespace tiller {

class AppGenerateButton;
class ElidedLabel;
class OrderController;
class QuantityTextField;

class AmendWithdrawFormWidget : public QWidget {
  Q_OBJECT
 public:
  AmendWithdrawFormWidget(OrderController* controller, TypeTransaction transaction, QWidget* parent = nullptr);

  QuantityTextField* priceField() const { return price_; }
  QuantityTextField* quantityField() const { return quantity_; }
  AppGenerateButton* confirmButton() const { return confirm_; }
  // The value shown beside a label ("Stock", "Order ID", "IDX ID.", "Order Type").
  QString shown(const QString& label) const;

 private:
  void refresh();

  QPointer<OrderController> c_;
  TypeTransaction transaction_;
  QuantityTextField* price_ = nullptr;
  QuantityTextField* quantity_ = nullptr;
  AppGenerateButton* confirm_ = nullptr;
  std::map<QString, ElidedLabel*> values_;
  SubscriptionBag subs_;
};

// "AMEND Confirmation" / "WITHDRAW Confirmation".
class AmendWithdrawConfirmationDialog : public QWidget {
  Q_OBJECT
 public:
  AmendWithdrawConfirmationDialog(QString dialogId, OrderController* controller, QWidget* parent = nullptr);

 private:
  QString id_;
  QPointer<OrderController> c_;
};

}  // namespace tiller
