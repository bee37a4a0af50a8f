#pragma once
// The "Break Order" window: a buy or sell that the broker keeps until a
// condition on a market price (best bid, best offer, last or average price
// below or above a price), and optionally on a volume, holds between an
// effective date and a due date. What it shares with the trailing window is
// in AdvancedOrderController; here are its condition fields and its request.

#include "core/model/advanced_order_models.h"
#include "order/advanced/advanced_packages.h"
#include "screens/advanced/advanced_order_controller.h"

namespace tiller {

class CtrlBreakOrder : public AdvancedOrderController {
  Q_OBJECT
 public:
  inline static const QString kPage = QStringLiteral("Break Order");
  // The entries of the condition drop-downs, by their codes.
  inline static const QStringList priceTypes{QStringLiteral("Best Bid Price"), QStringLiteral("Best Offer Price"),
                                             QStringLiteral("Last Price"), QStringLiteral("Avg Price")};
  inline static const QStringList volumeTypes{QStringLiteral("None"), QStringLiteral("Traded Volume"),
                                              QStringLiteral("Best Bid Volume"), QStringLiteral("Best Offer Volume")};
  // The comparators' arrows: left is "lower than", right "bigger than".
  inline static const QString kLeftArrow = QStringLiteral("\u2190");
  inline static const QString kRightArrow = QStringLiteral("\u2192");

  explicit CtrlBreakOrder(QString tag);

  void requestOrderList() override;
  TextController& priceText() override { return priceInputCtrl; }
  FocusNode& priceFocus() override { return priceNode; }
  qint64 formPrice() const override { return orderPrice(); }

  // A new volume type; "None" puts the comparator and the volume back.
  void setVolumeType(int type);
  // The rows of the last list reply when it answers this window's account.
  std::vector<ArrayBreakOrderList> listedRows() const;
  // The arrow of a price comparator (1 left, 2 right) or of a volume comparator (0 left, 1 right).
  static QString priceArrow(int comparator);
  static QString volumeArrow(int comparator);

  Rx<qint64> orderPrice{0};
  Rx<int> priceType{ConditionPrice::BestBid};
  Rx<int> priceComparator{BreakCondition::PriceBelow};
  Rx<int> volumeType{BreakCondition::VolumeNone};
  Rx<int> volumeComparator{BreakCondition::VolumeAtMost};
  TextController priceInputCtrl{QStringLiteral("0")};
  TextController conditionPriceCtrl{QStringLiteral("0")};
  TextController conditionVolumeCtrl{QStringLiteral("0")};
  FocusNode priceNode, conditionPriceNode, conditionVolumeNode;
  // What the confirmation shows and Confirm sends, beside pending.
  BreakOrderRequest pendingRequest;

 protected:
  void takeSnapshot() override;
  void sendSnapshot() override;
  bool sendCancel(const QString& orderId) override;
  void followList() override;
};

}  // namespace tiller
