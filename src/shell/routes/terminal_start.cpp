#include "shell/routes/terminal_start.h"

#include "core/base/service_registry.h"
#include "core/service/app_service.h"
#include "core/stomp/stomp_connection.h"
#include "core/store/local_storage.h"
#include "market/market_info_message_handler.h"
#include "market/master_data_packages.h"
#include "market/ranking_packages.h"
#include "market/stock_group_packages.h"
#include "market/template_packages.h"
#include "order/order_channel.h"
#include "shell/platform/desktop_platform_utils.h"
#include "shell/routes/root_application.h"

#include <QCoreApplication>

namespace tiller {

bool startTerminal(QString* error) {
  const auto started = AppService::init(std::make_unique<DesktopPlatformUtils>());
  if (!started.isSuccess()) {
    if (error) *error = started.message();
    return false;
  }
  StompConnection* connection = (*started.value())->connection.get();
  installMarketReader(*connection);
  installOrderChannel(connection);
  installMasterDataRequests();
  installStockRanking();
  installTemplateRequests();
  installWatchlistPackages();
  return true;
}

void endTerminal(RootApplication* root) {
  // What was let go of earlier goes while all it may use still stands (the
  // toolkit holds back the deletes of an event that is still running).
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  if (root) root->stop();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  registry().reset();
  LocalStorage::close();
}

}  // namespace tiller
