#pragma once
// The view of the "Break Order" window (the frame it shares with the
// trailing window is AdvancedOrderScreen), its Buy and Sell forms and its
// " BREAK ORDER Confirmation".

#include "screens/advanced/advanced_order_form.h"
#include "screens/advanced/advanced_order_screen.h"

namespace tiller {

class CtrlBreakOrder;
class DropdownSelector;

class BreakOrderForm : public AdvancedOrderForm {
  Q_OBJECT
 public:
  BreakOrderForm(CtrlBreakOrder* controller, TypeTransaction side, bool withListPanel,
                 QWidget* parent = nullptr);
  QuantityTextField* priceField() const { return price_; }
  QuantityTextField* conditionPriceField() const { return conditionPrice_; }
  QuantityTextField* conditionVolumeField() const { return conditionVolume_; }
  DropdownSelector* volumeComparatorSelector() const { return volumeComparator_; }

 private:
  QuantityTextField* price_ = nullptr;
  QuantityTextField* conditionPrice_ = nullptr;
  QuantityTextField* conditionVolume_ = nullptr;
  DropdownSelector* volumeComparator_ = nullptr;
};

class BreakOrderMain : public AdvancedOrderScreen {
  Q_OBJECT
 public:
  bool showTitle() const override { return true; }
  explicit BreakOrderMain(QString tag, QWidget* parent = nullptr);

  static QString confirmationTitle(TypeTransaction side);

 protected:
  QWidget* makeForm(TypeTransaction side, bool withListPanel) override;
  QString listTitle() const override;
  QWidget* makeListTable(double radius) override;
  QWidget* makeConfirmation(const QString& dialogId) override;

 private:
  CtrlBreakOrder* breakController() const;
};

}  // namespace tiller
