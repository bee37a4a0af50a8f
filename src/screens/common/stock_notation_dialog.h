#pragma once
// The special-notation dialog of a stock: one row per notation letter with
// the exchange's meaning, and the instrument's call-auction or acceleration
// mark when it has one. Shown as an in-window dialog.

#include "core/model/stock_model.h"
#include "ui/window/app_widget_controller.h"

#include <QWidget>

#include <functional>
#include <utility>
#include <vector>

namespace tiller {

class StockNotationInfoDialog : public QWidget {
  Q_OBJECT
 public:
  StockNotationInfoDialog(StockModel stock, std::function<void()> onClose, QWidget* parent = nullptr);

  static QString titleFor(const StockModel& stock);
  // (badge, meaning) of every row, in order: one per letter of specialNotify
  // (an empty meaning for a letter the table lacks), then the instrument's.
  static std::vector<std::pair<QString, QString>> rowsFor(const StockModel& stock);
  // The dialog of a stock in a window's dialog layer, sized to its rows; its
  // close button calls close with the dialog's id.
  static WidgetDialog inWindow(const StockModel& stock, std::function<void(const QString& id)> close);
  // What a window hands its controller to show the dialog of a stock: the
  // dialog closes in owner (a closed window closes nothing).
  static std::function<WidgetDialog(const StockModel&)> builderFor(AppWidgetController* owner);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  StockModel stock_;
};

}  // namespace tiller
