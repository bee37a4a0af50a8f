#include "shell/holiday/holiday_controller.h"

#include "core/base/service_registry.h"
#include "core/store/local_storage.h"
#include "core/store/local_store_service.h"

namespace tiller {

HolidayController::HolidayController(QString tag)
    : AppWidgetController(std::move(tag)), store_(registry().findShared<LocalStoreService>()) {}

void HolidayController::onActive() {
  std::optional<ListHolidaysModel> read;
  if (store_) read = store_->readDB(QString::fromLatin1(StoreKey::Holidays), &ListHolidaysModel::fromJson);
  // What was read, or nothing, is the run's holiday table from now on.
  LocalStorage::holidaysDB = read;
  if (read) holidays.assign(read->holidays.value_or(std::vector<HolidaysModel>{}));
  AppWidgetController::onActive();
}

}  // namespace tiller
