#include "shell/routes/terminal_start.h"

#include "core/service/app_service.h"
#include "core/stomp/stomp_connection.h"
#include "market/market_info_message_handler.h"
#include "market/master_data_packages.h"
#include "market/ranking_packages.h"
#include "market/stock_group_packages.h"
#include "market/template_packages.h"
#include "order/order_channel.h"
#include "shell/platform/desktop_platform_utils.h"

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

}  // namespace tiller
