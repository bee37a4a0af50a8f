#pragma once
// The "Stock Chart" window: the server's full chart page for one fixed stock
// (BBRI, whatever the last quote was), following the terminal's theme. It
// sends no market request and does nothing on activation. The controller
// holds no widget: the view hands it the browser as a script runner.

#include "core/base/rx.h"
#include "ui/window/app_widget_controller.h"

#include <functional>

namespace tiller {

class StockCandelController : public AppWidgetController {
  Q_OBJECT
 public:
  inline static const QString kPageName = QStringLiteral("Stock Chart");

  explicit StockCandelController(QString tag);

  // The page's query, empty until onInit.
  Rx<QString> chartQuery;
  // Runs a script in the page; absent until the view has its browser.
  std::function<void(const QString& script)> webController;

  void onInit() override;
  void onClose() override;
  // Applies the terminal's theme to the page, when the browser is there.
  void setTheme();

 private:
  Subscription themeListener_;
};

}  // namespace tiller
