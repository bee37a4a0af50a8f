#pragma once
// The "Fund Withdrawal History" tab of the "Cash Withdraw" window: the
// status filter and the From and To date boxes, then the transfers of that
// range, newest first, with a cancel button on the ones still open.

#include "core/model/account_records.h"
#include "ui/tables/horizontal_table_data.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace tiller {

class CtrlCashWithdrawal;
class DatePickerWidget;
class DropdownSelector;
class HorizontalTableWidget;
class LoadStateWidget;

class TableCashWithdrawHistory {
 public:
  using Rows = std::shared_ptr<const std::vector<ArrayFundWithdrawList>>;
  // The 14 columns over rows; the Action cell of an open transfer runs onCancel.
  static std::vector<HorizontalTableCellData> dataCell(Rows rows,
                                                       std::function<void(const ArrayFundWithdrawList&)> onCancel);
  // The status as the table words it, typos included; the code itself for an unknown one.
  static QString statusText(int status);
  // The message up to its first "By".
  static QString messageShown(const QString& message);
};

class FundWithdrawalHistory : public QWidget {
  Q_OBJECT
 public:
  // The date boxes' tool tips, worded as this panel words them ("form", no blanks).
  inline static const QString kFromToolTip = QStringLiteral("Ctrl+F to set form date");
  inline static const QString kToToolTip = QStringLiteral("Ctrl+T to set to date");

  explicit FundWithdrawalHistory(CtrlCashWithdrawal* controller, QWidget* parent = nullptr);

  DropdownSelector* statusSelector() const { return status_; }
  DatePickerWidget* fromBox() const { return from_; }
  DatePickerWidget* toBox() const { return to_; }
  HorizontalTableWidget* table() const { return table_; }
  LoadStateWidget* loadState() const { return loadState_; }

 private:
  QPointer<CtrlCashWithdrawal> c_;
  DropdownSelector* status_ = nullptr;
  DatePickerWidget* from_ = nullptr;
  DatePickerWidget* to_ = nullptr;
  HorizontalTableWidget* table_ = nullptr;
  LoadStateWidget* loadState_ = nullptr;
};

}  // namespace tiller
