#pragma once
// The test page: a bar with a free text field, then the three buttons
// "SendReqStockRanking", "SendReqStockQuote" and "Holiday". It draws its own
// frame, without the windows' title bar; on the desk its bar moves it.

#include "shell/testpage/test_controller.h"
#include "ui/window/app_widget_view.h"

namespace tiller {

class TestScreenMain : public AppWidgetViewOf<TestController> {
  Q_OBJECT
 public:
  using AppWidgetViewOf::AppWidgetViewOf;

 protected:
  QWidget* viewBuilder() override;
  QWidget* body() override;
};

}  // namespace tiller
