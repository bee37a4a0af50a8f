#pragma once
// The Buy and Sell pages of the order window and the confirmation of a new
// order. They keep no state: every control shows the controller's values
// and calls it back.

#include "core/base/enums.h"
#include "core/base/rx.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QStackedWidget;

namespace tiller {

class AppGenerateButton;
class CheckboxTextField;
class OrderController;
class QuantityTextField;
class TextController;

class OrderFormWidget : public QWidget {
  Q_OBJECT
 public:
  OrderFormWidget(OrderController* controller, TypeTransaction side, QWidget* parent = nullptr);

  // A number field with a "Randomize" check box beside it.
  static QWidget* widgetTextFieldRandomize(TextController* controller, Rx<bool>& flag,
                                           std::function<void(bool)> onChanged,
                                           TextFormFieldType textFiledType = TextFormFieldType::threeLen);

  TypeTransaction side() const { return side_; }
  QuantityTextField* priceField() const { return price_; }
  QuantityTextField* quantityField() const { return quantity_; }
  AppGenerateButton* orderButton() const { return orderButton_; }
  QWidget* optionsPanel() const { return options_; }

 private:
  QWidget* optionsPanel();

  QPointer<OrderController> c_;
  TypeTransaction side_;
  QuantityTextField* price_ = nullptr;
  QuantityTextField* quantity_ = nullptr;
  AppGenerateButton* orderButton_ = nullptr;
  QWidget* options_ = nullptr;
  SubscriptionBag subs_;
};

// "BUY Confirmation" / "SELL Confirmation": what will be sent.
class OrderConfirmationDialog : public QWidget {
  Q_OBJECT
 public:
  OrderConfirmationDialog(QString dialogId, OrderController* controller, QWidget* parent = nullptr);
  // The "Active" / "InActive" badge, with the value before it while active.
  static QWidget* activeWidget(bool active, const QString& value = {});

 private:
  QString id_;
  QPointer<OrderController> c_;
};

}  // namespace tiller
