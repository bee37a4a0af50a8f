// The watchlist packages: their decoders field by field, the way names
// travel, and where replies and refusals go.
#include "core/bridge/notification.h"
#include "core/service/auth_service.h"
#include "core/service/error_code_handler.h"
#include "core/service/watchlist_service.h"
#include "core/wire/codec_errors.h"
#include "core/wire/package_envelope.h"
#include "exchange/watchlists.h"
#include "market/one_shot_requests.h"
#include "market/read_header_market_info.h"
#include "market/stock_group_packages.h"
#include "market_fixtures.h"
#include "support/fresh_terminal.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

namespace tiller {
namespace {

using namespace Qt::StringLiterals;
using exchange::Watchlists;
using test::str;
using test::u32;

QByteArray package(int id, const QByteArray& body) { return PackageEnvelope::buildPlain(id, body); }

TEST(StockGroupDecoders, NamesInWireOrderAnyNonZeroByteFlags) {
  const QByteArray body = str("lead") + u32(3) + str("Banks") + "\x00"_ba + str("Mining") + "\x02"_ba +
                          str("Telco") + "\x01"_ba;
  EXPECT_EQ(decodeStockGroupList(package(35, body)),
            (std::vector<StockGroupModel>{{"Banks", false}, {"Mining", true}, {"Telco", true}}));
  EXPECT_TRUE(decodeStockGroupList(package(35, str("") + u32(0))).empty());
}

TEST(StockGroupDecoders, MembersKeepTheFirstPlaceOfARepeatedGroupWithItsLaterCodes) {
  const QByteArray body = str("lead") + u32(3) +                                  //
                          str("Banks") + u32(2) + str("BBCA") + str("BMRI") +     //
                          str("Mining") + u32(0) +                                //
                          str("Banks") + u32(1) + str("BBRI");
  EXPECT_EQ(decodeStockGroupMembers(package(36, body)), (StockGroupMap{{"Banks", {"BBRI"}}, {"Mining", {}}}));
}

// Every count that claims more than the body holds stops the decoder.
TEST(StockGroupDecoders, ShortRepliesThrow) {
  const QByteArray names = str("") + u32(2) + str("A") + "\x01"_ba + str("B") + "\x00"_ba;
  const QByteArray members = str("") + u32(1) + str("A") + u32(2) + str("BBCA") + str("TLKM");
  for (qsizetype cut = 1; cut <= names.size(); ++cut)
    EXPECT_THROW(decodeStockGroupList(package(35, names.chopped(cut))), RangeError) << cut;
  for (qsizetype cut = 1; cut <= members.size(); ++cut)
    EXPECT_THROW(decodeStockGroupMembers(package(36, members.chopped(cut))), RangeError) << cut;
}

// A name goes out one byte per character and comes back as the same text:
// through the terminal's save request, the exchange's reading of it, and the
// exchange's replies read by the terminal's decoders.
TEST(StockGroupNames, Latin1NamesRoundTripThroughBothSides) {
  const QString name = u"Caf\u00e9 \u00dcbersicht \u00ff"_s;
  const QByteArray request =
      createRequestUpdateStockGroupListMember("tag", name, "ANDI", {{name, {"BBCA"}}, {"Plain", {"TLKM"}}});
  EXPECT_TRUE(request.contains(QByteArray("\x00\x10" "Caf\xe9 \xdc" "bersicht \xff", 18)));  // count, then one byte each

  const Watchlists::SaveRequest read = Watchlists::readSave(request);
  EXPECT_EQ(read.loginId, "ANDI");
  EXPECT_EQ(read.groups, (std::vector<Watchlists::Group>{{name, true, {"BBCA"}}, {"Plain", false, {"TLKM"}}}));

  EXPECT_EQ(decodeStockGroupList(package(35, Watchlists::encodeNames("ANDI", read.groups))),
            (std::vector<StockGroupModel>{{name, true}, {"Plain", false}}));
  EXPECT_EQ(decodeStockGroupMembers(package(36, Watchlists::encodeMembers("ANDI", read.groups, {"Plain", name}))),
            (StockGroupMap{{"Plain", {"TLKM"}}, {name, {"BBCA"}}}));
}

// Outside Latin-1 a character keeps only its low 8 bits on the wire: the name
// would come back as another one, so the service does not send it.
TEST(StockGroupNames, OtherCharactersWouldChangeTheName) {
  const QString name = u"Saham \u20ac"_s;  // U+20AC travels as 0xAC
  const Watchlists::SaveRequest read =
      Watchlists::readSave(createRequestUpdateStockGroupListMember("tag", "", "ANDI", {{name, {"BBCA"}}}));
  EXPECT_EQ(read.groups.at(0).name, u"Saham \u00ac"_s);
  EXPECT_FALSE(WatchlistService::isGroupNameAllowed(name));
}

class StockGroupRouting : public ::testing::Test {
 protected:
  void SetUp() override {
    test::resetTerminalState();
    installWatchlistPackages();
    users = std::make_shared<UserService>();
    registry().put<UserService>(users);
    LoginOrder login;
    login.loginId = QStringLiteral("ANDI");
    users->authService->currentLogin.set(login);
    service = users->watchlistService.get();
  }
  void TearDown() override {
    for (int id : {35, 36, 37}) ErrorPopup::removeFailureHandler(id);
    users.reset();
    test::resetTerminalState();
  }
  static std::vector<QString> snackbars() {
    std::vector<QString> out;
    for (const SnackbarRequest& r : NotificationPopup::recorded()) out.push_back(r.title + ": " + r.message);
    return out;
  }

  std::shared_ptr<UserService> users;
  WatchlistService* service = nullptr;
};

TEST_F(StockGroupRouting, RepliesReachTheServiceThroughTheReader) {
  readHeaderMarketInfo(package(35, str("") + u32(2) + str("Banks") + "\x00"_ba + str("Mining") + "\x01"_ba));
  EXPECT_EQ(service->selectedGroup(), "Mining");
  readHeaderMarketInfo(package(36, str("") + u32(1) + str("Mining") + u32(1) + str("ADRO")));
  EXPECT_EQ(service->stockGroups.entries(),
            (StockGroupMap{{"Default", GlobalVariables::defaultStockWatchlist}, {"Mining", {"ADRO"}}}));
  EXPECT_EQ(service->defaultWatchList(), QStringList{"ADRO"});

  // A short reply changes nothing.
  readHeaderMarketInfo(package(36, str("") + u32(2) + str("Banks") + u32(0)));
  EXPECT_EQ(service->stockGroups.size(), 2u);
  // The save's reply with no favourites window open changes nothing either.
  readHeaderMarketInfo(package(37, {}));
  EXPECT_EQ(service->stockGroups.size(), 2u);
  EXPECT_TRUE(snackbars().empty());
}

// The refusals come as order-channel errors with the watchlist package id.
TEST_F(StockGroupRouting, RefusalsShowTheWatchlistSnackbarThenTheGenericOne) {
  service->selectedGroup.set("Banks");
  errorPackage(2, 35);
  errorPackage(1, 36);
  EXPECT_EQ(snackbars(), (std::vector<QString>{"Watchlist Request Failed: Record Not Found", "Failed: Record Not Found",
                                               "Watchlist Request Failed: DB Error", "Failed: DB Error"}));
  EXPECT_EQ(service->selectedGroup(), "Banks");
  EXPECT_EQ(service->stockGroups.size(), 1u);

  // Without the service only the generic snack bar remains.
  NotificationPopup::clearRecorded();
  users.reset();
  registry().remove<UserService>();
  errorPackage(2, 35);
  EXPECT_EQ(snackbars(), std::vector<QString>{"Failed: Record Not Found"});
}

}  // namespace
}  // namespace tiller
