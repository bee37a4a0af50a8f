#pragma once
// The "Trailing Order" window: a buy placed once the price has come down to
// its drop price and risen again by its trailing step, or a sell placed once
// the price has fallen its step from the high it reached; the order goes at
// the best offer (buy) or bid (sell) plus 0 to 5 steps. What it shares with
// the break window is in AdvancedOrderController.

#include "core/model/advanced_order_models.h"
#include "order/advanced/advanced_packages.h"
#include "screens/advanced/advanced_order_controller.h"

namespace tiller {

class TrailingOrderCtrl : public AdvancedOrderController {
  Q_OBJECT
 public:
  inline static const QString kPage = QStringLiteral("Trailing Order");

  explicit TrailingOrderCtrl(QString tag);

  void requestOrderList() override;
  TextController& priceText() override { return dropPriceCtrl; }
  FocusNode& priceFocus() override { return dropPriceNode; }
  qint64 formPrice() const override { return dropPrice(); }

  // "Best Offer Price" .. "Best Offer Price +5" (buy) or the bid's (sell).
  static QStringList levelTexts(TypeTransaction side);
  // The six price types of the sell form, by code.
  static QStringList priceTypeTexts();
  std::vector<ArrayTrailingOrderListModel> listedRows() const;
  // The sell form shows no drop price: a sell checks its lots only.
  bool validateOrder() override;

  // The list's status filter: every status.
  Rx<int> listStatus{AdvancedListFilter::All};
  Rx<int> buySellAt{0};
  Rx<qint64> dropPrice{0};
  Rx<qint64> trailingStep{3};
  Rx<int> priceType{ConditionPrice::Lowest};
  TextController dropPriceCtrl{QStringLiteral("0")};
  TextController trailingStepCtrl{QStringLiteral("3")};
  FocusNode dropPriceNode, trailingStepNode;
  // What the confirmation shows and Confirm sends, beside pending.
  TrailingOrderRequest pendingRequest;

 protected:
  void takeSnapshot() override;
  void sendSnapshot() override;
  bool sendCancel(const QString& orderId) override;
  void followList() override;
};

}  // namespace tiller
