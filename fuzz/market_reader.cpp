// The market reader with its decoders, the real-time store and the
// stock-ranking service behind them.
// Input: a control byte, a package id, a status word, then either a whole
// frame (form 0) or a body that the target wraps itself (plain, enciphered,
// compressed or both), so that every receive rule and every decoder is reached.
#include "core/wire/codec_errors.h"
#include "core/wire/encoder_message.h"
#include "core/base/global_variables.h"
#include "core/wire/message_cipher.h"
#include "core/wire/package_envelope.h"
#include "core/base/service_registry.h"
#include "core/service/stream_data_service.h"
#include "core/service/auth_service.h"
#include "core/service/watchlist_service.h"
#include "exchange/market_feed.h"
#include "core/service/stock_ranking_data_service.h"
#include "market/detail_packages.h"
#include "market/quote_packages.h"
#include "market/ranking_packages.h"
#include "market/trade_chart_packages.h"
#include "market/read_header_market_info.h"
#include "market/stock_group_packages.h"

#include <cstdint>
#include <cstdlib>

using namespace tiller;
using exchange::MarketFeed;
using exchange::PackageForm;

namespace {

HandleStreamDataController& store() {
  static HandleStreamDataController* s = [] {
    MessageCipher::useKey(QByteArrayView("0123456789ABCDEF", 16));
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});  // unknown-id lines
    auto& ranking = registry().emplace<StockRankingDataService>();
    for (int type : {1, 6, 8}) ranking.requestStockRanking(type);
    // A signed-in user, so that watchlist replies reach their service.
    auto users = std::make_shared<UserService>();
    LoginOrder login;
    login.loginId = QStringLiteral("ANDI");
    users->authService->currentLogin.set(login);
    registry().put<UserService>(users);
    return &registry().emplace<HandleStreamDataController>();
  }();
  return *s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  HandleStreamDataController& s = store();
  const uint8_t control = data[0];
  const int packageId = data[1] << 8 | data[2];
  const quint16 status = quint16(data[3] << 8 | data[4]);
  const QByteArray rest(reinterpret_cast<const char*>(data) + 5, qsizetype(size - 5));

  QByteArray frame;
  switch (control & 7) {
    case 0: frame = rest; break;
    case 1: frame = MarketFeed::wrapAs(PackageForm::Plain, packageId, rest, status); break;
    case 2: frame = MarketFeed::wrapAs(PackageForm::Encrypted, packageId, rest, status); break;
    case 3: frame = MarketFeed::wrapAs(PackageForm::Compressed, packageId, rest, status); break;
    case 4: frame = MarketFeed::wrapAs(PackageForm::EncryptedCompressed, packageId, rest, status); break;
    default: {
      // A compressed frame whose block is the input itself, corrupt or not.
      frame = PackageEnvelope::buildCompressed(packageId, rest, PackageChannel::Market, status);
      break;
    }
  }
  // Flag bits that mean nothing.
  if (control & 8 && frame.size() > 11) frame[11] = char(frame[11] | char(control & 0xF0));

  readHeaderMarketInfo(frame);

  // The decoders on the body as it stands: a short one throws RangeError and nothing else.
  const QByteArray package = EncoderMessage::createPackageHeader(18 + rest.size(), packageId) + rest;
  try {
    decodeQuote(package);
  } catch (const RangeError&) {
  }
  try {
    decodeIndexQuote(package);
  } catch (const RangeError&) {
  }
  for (auto decode : {+[](const QByteArray& p) { decodeOrderBook(p); }, +[](const QByteArray& p) { decodeTradeBook(p); },
                      +[](const QByteArray& p) { decodeBrokerSummary(p); },
                      +[](const QByteArray& p) { decodeRunningTrade(p); }, +[](const QByteArray& p) { decodeDailyChart(p); },
                      +[](const QByteArray& p) { decodeDailyIndexChart(p); },
                      +[](const QByteArray& p) { decodeDailyChartPoint(p); },
                      +[](const QByteArray& p) { decodeBrokerRanking(p); },
                      +[](const QByteArray& p) { StockRankingPKG::_decode(p); }}) {
    try {
      decode(package);
    } catch (const RangeError&) {
    }
  }

  if (s.listQuote.size() > size_t(HandleStreamDataController::maxData)) std::abort();
  if (s.listOrderBook.size() > size_t(HandleStreamDataController::maxData)) std::abort();
  if (s.listRunningTrades.size() > size_t(HandleStreamDataController::maxRunningTrades)) std::abort();
  if (s.listBrokerRanking.size() > 1 || s.listBrokerRankingByStock.size() > 1) std::abort();
  for (const auto& chart : s.listDailyIndexChart)
    for (size_t i = 1; i < chart.points.size(); ++i)
      if (chart.points[i - 1].date >= chart.points[i].date) std::abort();  // sorted, one point a date
  try {
    decodeStockGroupList(package);
  } catch (const RangeError&) {
  }
  try {
    decodeStockGroupMembers(package);
  } catch (const RangeError&) {
  }

  if (s.listQuote.size() > size_t(HandleStreamDataController::maxData)) std::abort();
  const WatchlistService* watchlists = WatchlistService::find();
  if (watchlists->stockGroups.empty() || watchlists->stockGroups.entries().front().first != WatchlistService::kDefaultGroup)
    std::abort();
  const int panic = GlobalVariables::panicMode();
  if (panic != 0 && panic != 1 && panic != 2 && panic != 4) std::abort();
  return 0;
}
