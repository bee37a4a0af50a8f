#pragma once
// The stock filter dialog of the running-trade window ("Select Multiple
// Stock"): the stock search box, the working copy of the filter, and the
// buttons "Set Filter" and "Reset Filter". Everything it does goes through
// the window's controller; the list follows the working copy.

#include "core/base/rx.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class QVBoxLayout;

namespace tiller {

class AppGenerateButton;
class CtrlRunningTrade;
class StockSearchWidget;

class FilterDialog : public QWidget {
  Q_OBJECT
 public:
  FilterDialog(QString id, CtrlRunningTrade& controller, QWidget* parent = nullptr);
  ~FilterDialog() override;

  StockSearchWidget* searchBox() const { return search_; }
  AppGenerateButton* setButton() const { return set_; }
  AppGenerateButton* resetButton() const { return reset_; }
  AppGenerateButton* closeButton() const { return close_; }
  // The rows of the working copy on show: "<code> - <name>", in order.
  QStringList rowTexts() const;
  // The delete button of a row, or nullptr.
  AppGenerateButton* deleteButton(int row) const;

 private:
  void rebuildRows();

  QString id_;
  QPointer<CtrlRunningTrade> c_;
  StockSearchWidget* search_ = nullptr;
  QVBoxLayout* rows_ = nullptr;
  AppGenerateButton* set_ = nullptr;
  AppGenerateButton* reset_ = nullptr;
  AppGenerateButton* close_ = nullptr;
  std::vector<QPointer<AppGenerateButton>> deletes_;
  QStringList texts_;
  Subscription draftSub_;
};

}  // namespace tiller
