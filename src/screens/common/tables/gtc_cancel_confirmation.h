#pragma once
// "Cancel Order Confirmation" of an Open good-till-cancelled row: the
// account, the row's id, stock, board, price, quantity in shares, automatic
// order and dates, with "Close" and "Confirm". The "GTC Order" window and
// the "Historical GTC Order List" window show the same card.

#include "core/model/advanced_order_models.h"
#include "core/model/login_order.h"

#include <QWidget>

#include <functional>

namespace tiller {

class AppGenerateButton;

class CancelGtcOrderConfirmationDialog : public QWidget {
  Q_OBJECT
 public:
  // onClose serves "Close" and the close control; "Confirm" calls onConfirm
  // with the row's GTC id (empty when the row has none).
  CancelGtcOrderConfirmationDialog(const LinkAccount& account, ArrayGTCOrderListModel row,
                                   std::function<void()> onClose, std::function<void(const QString&)> onConfirm,
                                   QWidget* parent = nullptr);
  AppGenerateButton* confirmButton() const { return confirm_; }
  AppGenerateButton* closeButton() const { return close_; }
  const ArrayGTCOrderListModel& row() const { return row_; }

 private:
  ArrayGTCOrderListModel row_;
  AppGenerateButton* confirm_ = nullptr;
  AppGenerateButton* close_ = nullptr;
};

}  // namespace tiller
