// From sign-in to the main route: the login reply starts the master-data
// loader, which fills the store through the real connection; the next login
// of the run goes straight on, and the next run downloads only the lot size.
#include "core/masterdata/initialize_service.h"
#include "core/store/local_storage.h"
#include "core/service/parameters_controller.h"
#include "core/stomp/stomp_connection.h"
#include "exchange/master_data.h"
#include "market/market_info_message_handler.h"
#include "market/master_data_packages.h"
#include "order_fixture.h"
#include "support/live_exchange.h"
#include "support/master_data_run.h"

#include <QTemporaryDir>

namespace tiller::test {
namespace {

using exchange::TableFault;
using namespace Qt::StringLiterals;

class MasterDataSignIn : public LiveExchange {
 protected:
  void SetUp() override {
    LiveExchange::SetUp();
    ASSERT_TRUE(dir.isValid());
    prepareLiveTerminal(connection.get());
    installOrderChannel(connection.get());
    installMarketReader(*connection);
    installMasterDataRequests();
    ASSERT_TRUE(connectAndWait());
    andi = *exchange->accounts().find("ANDI");
    newRun();
  }
  void TearDown() override {
    loader.reset();
    run = {};
    users.reset();
    registry().reset();
    LocalStorage::reset();
    GlobalVariables::requestTimeOut = std::chrono::milliseconds(15000);
    LiveExchange::TearDown();
  }
  // A run of the terminal on the same store: its services anew, and the
  // login window's step after a login.
  void newRun() {
    run.start(dir.path());
    params = run.params;
    loader = run.loader;
    users = std::make_shared<UserService>();
    registry().put<UserService>(users);
    auth = users->authService.get();
    routedToMain = 0;
    auth->onLoginSuccessAction = [this](const LoginOrder&) { loader->initConfig([this] { ++routedToMain; }); };
  }
  bool signIn() { return test::signIn(*auth, andi.loginId, andi.password); }
  bool settle() {
    return waitUntil([&] { return routedToMain > 0 || (loader->isFailed() && !loader->isDownloading()); });
  }
  int masterRequests() const {
    int n = 0;
    for (int id : {3, 4, 5, 6, 14, 15, 47}) n += exchange->masterData().requestCount(id);
    return n;
  }

  QTemporaryDir dir;
  MasterDataRun run;
  std::shared_ptr<UserService> users;
  AuthService* auth = nullptr;
  std::shared_ptr<ParametersController> params;
  std::shared_ptr<InitializeService> loader;
  exchange::UserRecord andi;
  int routedToMain = 0;
};

TEST_F(MasterDataSignIn, SignInLoadsTheTablesThenOpensTheMainRoute) {
  std::vector<bool> overlay;
  auto sub = loader->isLoaderVisible.listen([&](bool v) { overlay.push_back(v); });
  ASSERT_TRUE(signIn());
  ASSERT_TRUE(settle());
  EXPECT_EQ(routedToMain, 1);
  EXPECT_EQ(overlay, (std::vector<bool>{true, false}));
  EXPECT_EQ(loader->statusText(), u"All data downloaded successfully "_s);
  ASSERT_TRUE(LocalStorage::stockListDB);
  EXPECT_TRUE(LocalStorage::stockListDB->isStockExist(u"TLKM"_s));
  EXPECT_FALSE(LocalStorage::indexListDB->isEmpty());
  EXPECT_FALSE(LocalStorage::brokerListDB->isEmpty());
  EXPECT_FALSE(LocalStorage::sectorListDB->isEmpty());
  EXPECT_FALSE(LocalStorage::priceFractionDB->isEmpty());
  EXPECT_FALSE(LocalStorage::holidaysDB->isEmpty());
  EXPECT_FALSE(LocalStorage::sourceTagDB->isEmpty());
  EXPECT_EQ(params->lotSize(), 100);

  // Logging out and in again in the same run goes straight to the main route.
  const int sent = masterRequests();
  auth->logOut();
  ASSERT_TRUE(signIn());
  ASSERT_TRUE(waitUntil([&] { return routedToMain == 2; }));
  spin(50);
  EXPECT_EQ(masterRequests(), sent);

  // The next run of the terminal asks for the hash codes and the lot size only.
  auth->logOut();
  newRun();
  ASSERT_TRUE(signIn());
  ASSERT_TRUE(settle());
  EXPECT_EQ(routedToMain, 1);
  EXPECT_EQ(masterRequests(), sent + 2);
  EXPECT_EQ(exchange->masterData().requestCount(47), 5);
}

TEST_F(MasterDataSignIn, AFailedTableWithStoredDataGoesOnWithIt) {
  ASSERT_TRUE(signIn());
  ASSERT_TRUE(settle());
  auth->logOut();

  // The broker list changed, but the exchange does not send it.
  exchange->masterData().tables.brokers.push_back({u"ZZ"_s, u"Sekuritas Baru"_s, 0});
  exchange->masterData().setFault(HashEnum::BrokerData, TableFault::Withhold);
  newRun();
  ASSERT_TRUE(signIn());
  ASSERT_TRUE(settle());
  EXPECT_EQ(routedToMain, 0);
  EXPECT_TRUE(loader->isFailed());
  EXPECT_EQ(loader->statusText(), u"Error Downloading BrokerData"_s);
  loader->onActivateUsingOldLocalData();
  ASSERT_TRUE(settle());
  EXPECT_EQ(routedToMain, 1);
  EXPECT_EQ(loader->statusText(), u"All data loaded successfully"_s);
  EXPECT_FALSE(LocalStorage::brokerListDB->getBroker(u"ZZ"_s).brokerCode);
}

}  // namespace
}  // namespace tiller::test
