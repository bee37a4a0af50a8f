#pragma once
// The Buy and Sell forms of the break and trailing windows share their frame:
// a scrolling column of labelled rows that each window fills with its own
// fields, and the rows they have in common (quantity with its Max buttons,
// automatic order, expiry, the estimate and the action row). The forms keep
// no state: every control shows the controller's values and calls it back.

#include "core/base/enums.h"
#include "core/base/rx.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace tiller {

class AdvancedOrderController;
class AppGenerateButton;
class DropdownSelector;
class QuantityTextField;

class AdvancedOrderForm : public QWidget {
  Q_OBJECT
 public:
  using Watch = std::function<void(SubscriptionBag&, std::function<void()>)>;

  TypeTransaction side() const { return side_; }
  bool withListPanel() const { return withListPanel_; }
  QuantityTextField* quantityField() const { return quantity_; }
  AppGenerateButton* orderButton() const { return orderButton_; }

 protected:
  AdvancedOrderForm(AdvancedOrderController* controller, TypeTransaction side, bool withListPanel,
                    QWidget* parent = nullptr);

  void addRow(const QString& label, QWidget* field, QWidget* trailing = nullptr);
  // "Quantity" with "Max Cash" and "Max Limit" (Buy) or "Max Stock Balance" (Sell).
  void addQuantityRow();
  void addAutoOrderRow();
  void addExpiryRow();
  // The estimate of price() on the form's side, then "<list label>" (narrow
  // layout only), "Stock Balance" (Sell) and BUY or SELL.
  void addActionPanel(const QString& listLabel, std::function<qint64()> price, const Watch& priceWatch);
  // A drop-down over items showing value, whose entries stand for the codes
  // first, first + 1, ...; a choice sets value, or goes to onChosen when given.
  DropdownSelector* selector(Rx<int>& value, const QStringList& items, const QString& name,
                             std::optional<int> width = std::nullopt, int first = 0,
                             std::function<void(int)> onChosen = {});

  QPointer<AdvancedOrderController> c_;
  TypeTransaction side_;
  bool withListPanel_;
  QVBoxLayout* column_ = nullptr;
  QuantityTextField* quantity_ = nullptr;
  AppGenerateButton* orderButton_ = nullptr;
  SubscriptionBag subs_;
};

// The confirmation of the controller's snapshot: "Account", "Stock" and
// "Board" of what will be sent, then rows, then "Cancel" and "Confirm".
// Confirm waits until the quote of the stock has arrived.
class AdvancedOrderConfirmation : public QWidget {
  Q_OBJECT
 public:
  AdvancedOrderConfirmation(AdvancedOrderController* controller, QString dialogId, const QString& title,
                            const std::vector<QWidget*>& rows, QWidget* parent = nullptr);
  AppGenerateButton* confirmButton() const { return confirm_; }
  // A row of the card: the label and the value ("-" when empty), or trailing in its place.
  static QWidget* row(const QString& label, const QString& value, QWidget* trailing = nullptr);

 private:
  QPointer<AdvancedOrderController> c_;
  QString id_;
  AppGenerateButton* confirm_ = nullptr;
  SubscriptionBag subs_;
};

}  // namespace tiller
