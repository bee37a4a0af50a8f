#pragma once
// The "Holiday" window: the exchange holidays that the master-data load keeps
// in the local store under "holidays", read again at every activation so a
// table saved by a later load shows up.

#include "core/base/rx.h"
#include "core/model/parameter_models.h"
#include "ui/window/app_widget_controller.h"

#include <memory>

namespace tiller {

class LocalStoreService;

class HolidayController : public AppWidgetController {
  Q_OBJECT
 public:
  explicit HolidayController(QString tag);

  // The holidays shown, in stored order; empty until the window is first activated.
  RxList<HolidaysModel> holidays;

  void onActive() override;

 private:
  std::shared_ptr<LocalStoreService> store_;
};

}  // namespace tiller
