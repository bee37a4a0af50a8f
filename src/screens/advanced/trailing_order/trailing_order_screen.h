#pragma once
// The view of the "Trailing Order" window (the frame it shares with the
// break window is AdvancedOrderScreen), its Buy and Sell forms and its
// confirmation.

#include "screens/advanced/advanced_order_form.h"
#include "screens/advanced/advanced_order_screen.h"

namespace tiller {

class TrailingOrderCtrl;

class TrailingOrderForm : public AdvancedOrderForm {
  Q_OBJECT
 public:
  TrailingOrderForm(TrailingOrderCtrl* controller, TypeTransaction side, bool withListPanel,
                    QWidget* parent = nullptr);
  // The Buy form's drop price (nullptr on the Sell form).
  QuantityTextField* dropPriceField() const { return dropPrice_; }

 private:
  QuantityTextField* dropPrice_ = nullptr;
};

class TrailingOrderMain : public AdvancedOrderScreen {
  Q_OBJECT
 public:
  bool showTitle() const override { return true; }
  explicit TrailingOrderMain(QString tag, QWidget* parent = nullptr);

 protected:
  QWidget* makeForm(TypeTransaction side, bool withListPanel) override;
  QString listTitle() const override;
  QWidget* makeListTable(double radius) override;
  QWidget* makeConfirmation(const QString& dialogId) override;

 private:
  TrailingOrderCtrl* trailingController() const;
};

}  // namespace tiller
