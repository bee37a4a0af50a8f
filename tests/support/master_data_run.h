#pragma once
// One run of the terminal as far as the master data goes: the store read
// anew from a folder, then the trading parameters and the loader registered.
// Header-only.

#include "core/base/global_variables.h"
#include "core/masterdata/initialize_service.h"
#include "core/store/local_storage.h"
#include "core/service/parameters_controller.h"
#include "core/base/service_registry.h"

#include <gtest/gtest.h>

#include <memory>

namespace tiller::test {

struct MasterDataRun {
  std::shared_ptr<ParametersController> params;
  std::shared_ptr<InitializeService> loader;

  // Flushes the store of the run before and opens the one in folder.
  void start(const QString& folder) {
    LocalStorage::flush();
    LocalStorage::reset();
    ASSERT_TRUE(LocalStorage::initLocalStore(folder));
    LocalStorage::initDb();
    params = std::make_shared<ParametersController>();
    registry().put<ParametersController>(params);
    loader = std::make_shared<InitializeService>();
    registry().put<InitializeService>(loader);
    loader->onInit();
    // Short enough for a test that waits for it, long enough for a loaded machine.
    GlobalVariables::requestTimeOut = std::chrono::milliseconds(1500);
  }
};

}  // namespace tiller::test
