/*
 * Answers three kinds of account request: the trading limit, all stock balances and the balance of
 * one stock. Each handler reads the request fields, has the session authorised, checks the stock
 * code where there is one and sends a body built from the order desk, the account records and the
 * quotes. The one figure kept here is the average price per account and stock. averagePrice()
 * fills it on first use and onTrade() moves it on with each trade the desk signals.
 */
#include "exchange/trading/account_balances.h"

#include "core/wire/byte_to_object.h"
#include "core/wire/codec_errors.h"
#include "exchange/exchange.h"
#include "exchange/market_feed.h"
#include "exchange/market_universe.h"
#include "exchange/order_desk.h"
#include "exchange/trading/trading_common.h"

#include <algorithm>

namespace tiller::exchange {

namespace {

using E = EncoderMessage;
using Trading::byte;
using Trading::linkedAccount;
using Trading::str;

constexpr quint16 kTradingLimit = 4;
constexpr quint16 kStockBalance = 5;
constexpr quint16 kSingleStockBalance = 27;

}  // namespace

AccountBalances::AccountBalances(Exchange& exchange) : exchange_(exchange) {
  HandlerTable& t = exchange_.handlers();
  Trading::addOrderHandler(t, kTradingLimit, this, &AccountBalances::onTradingLimit);
  Trading::addOrderHandler(t, kStockBalance, this, &AccountBalances::onStockBalance);
  Trading::addOrderHandler(t, kSingleStockBalance, this, &AccountBalances::onSingleStockBalance);
  trades_ = exchange_.orders().traded.listen([this](const QString& accountId, const ArrayTradeListModel& t) {
    onTrade(accountId, t.stockCode, !OrderCommand::isSell(t.command), t.price, t.volume);
  });
}

// ------------------------------------------------------------ figures

qint64 AccountBalances::startingLimit(const QString& accountId) const {
  const LinkedAccount* a = linkedAccount(exchange_.accounts(), accountId);
  return a ? a->tradingLimit : 0;
}

qint64 AccountBalances::cashT2(const QString& accountId) const { return exchange_.orders().cash(accountId); }

qint64 AccountBalances::remainingLimit(const QString& accountId) const {
  return exchange_.orders().availableCash(accountId);
}

qint64 AccountBalances::ratio(const QString& accountId) const {
  const qint64 start = startingLimit(accountId);
  if (start <= 0) return 0;
  // With a limit of 50,000,000 and 12,500,000 left, 37,500,000 * 10,000 / 50,000,000 gives 7,500,
  // which is 75%. The product is taken in 128 bits because it could overflow 64. The clamp below
  // covers a remaining limit above the starting one, which would make the result negative.
  const __int128 used = __int128(start - remainingLimit(accountId)) * 10000 / start;
  return qint64(std::clamp<__int128>(used, 0, 10000));
}

qint64 AccountBalances::averagePrice(const QString& accountId, const QString& stockCode) const {
  const auto key = std::make_pair(accountId, stockCode);
  auto it = average_.find(key);
  if (it != average_.end()) return it->second;
  qint64 average = 0;
  const LinkedAccount* a = linkedAccount(exchange_.accounts(), accountId);
  const StockInfo* info = MarketUniverse::instance().stock(stockCode);
  // Only a stock in the account's own record gets a seeded price. The hash has the fixed seed 0
  // and % 28 gives 0 to 27, so percent runs from 85 to 112 and comes out the same for the same
  // account and stock.
  if (a && info && a->holdings.count(stockCode)) {
    // Bought some weeks ago: within 15% under and 12% over the last close.
    const qint64 percent = 85 + qint64(qHash(accountId + QLatin1Char('/') + stockCode, 0) % 28);
    average = MarketUniverse::onFraction(info->prevClose * percent / 100);
  }
  // A 0 is cached as well and stands until a trade changes it.
  average_.emplace(key, average);
  return average;
}

void AccountBalances::onTrade(const QString& accountId, const QString& stockCode, bool buy, qint64 price,
                              qint64 volume) {
  // Must run before average_ is indexed below: indexing creates an entry of 0, which
  // averagePrice() would then return in place of the seeded price.
  const qint64 before = averagePrice(accountId, stockCode);
  const auto held = exchange_.orders().holdings(accountId);
  const qint64 after = held.count(stockCode) ? held.at(stockCode) : 0;
  qint64& average = average_[{accountId, stockCode}];
  if (after <= 0) {
    average = 0;
  } else if (buy) {
    // The desk's holding is taken to include this trade already. Holding 1,500 after buying 500 at
    // 560 means 1,000 earlier; at an average of 500 that gives (500,000 + 280,000) / 1,500 = 520.
    // The division drops any fraction of a rupiah.
    const qint64 earlier = std::max<qint64>(0, after - volume);
    average = qint64((__int128(before) * earlier + __int128(price) * volume) / after);
  }
  // A sale leaves the average of what remains as it was.
}

// ------------------------------------------------------------ replies

QByteArray AccountBalances::tradingLimitBody(const QString& accountId, const QString& stockCode) const {
  const LinkedAccount* a = linkedAccount(exchange_.accounts(), accountId);
  const qint64 cash = cashT2(accountId);
  // Nothing settles later than T+2 here: T+0 and T+1 show the same cash.
  return Trading::head(accountId) + str(stockCode) + str(a ? a->accountName : QString()) + E::set64(cash) +
         E::set64(cash) + E::set64(cash) + E::set32(ratio(accountId)) + E::set64(startingLimit(accountId)) +
         E::set64(remainingLimit(accountId));
}

QByteArray AccountBalances::stockBalanceBody(const QString& accountId) const {
  OrderDesk& desk = exchange_.orders();
  // Empty holdings are filtered out first because the row count is written ahead of the rows.
  std::vector<std::pair<QString, qint64>> held;
  for (const auto& [code, shares] : desk.holdings(accountId))
    if (shares > 0) held.emplace_back(code, shares);
  QByteArray body = Trading::head(accountId) + E::set32(qint64(held.size()));
  for (const auto& [code, shares] : held) {
    const auto quote = exchange_.market().quote(code);
    const qint64 last = quote ? quote->lastPrice : 0;
    const qint64 average = averagePrice(accountId, code);
    // The gain is the price difference times the shares: 1,000 shares at 500 with a last price of
    // 520 give 20,000. The last field counts whole lots, so a remainder below one lot is dropped.
    body += str(code) + E::set32(average) + E::set32(last) + E::set64(shares) +
            E::set64(desk.availableShares(accountId, code)) + E::set64((last - average) * shares) +
            E::set32(shares / MarketUniverse::kLotSize);
  }
  return body;
}

// The board code is echoed in the reply and does not narrow the figures. A stock not held gives a
// share count of 0.
QByteArray AccountBalances::singleStockBalanceBody(const QString& accountId, int boardCode,
                                                   const QString& stockCode) const {
  OrderDesk& desk = exchange_.orders();
  const auto held = desk.holdings(accountId);
  const qint64 shares = held.count(stockCode) ? held.at(stockCode) : 0;
  return Trading::head(accountId) + byte(boardCode) + str(stockCode) + E::set64(shares) +
         E::set64(desk.availableShares(accountId, stockCode));
}

// ------------------------------------------------------------ handlers

void AccountBalances::onTradingLimit(RequestContext& ctx, const Request& r) {
  // The stock code sits inside the prefix, before the client tag.
  ByteToObject in(r.package, E::kHeaderSize);
  // The reads follow the wire order, each moving the cursor on, so swapping two of them would
  // misread what comes after.
  OrderRequestFields f;
  f.clientIp = in.readString();
  f.loginId = in.readString();
  f.pin = in.readString();
  f.accountId = in.readString();
  const QString stockCode = in.readString();
  f.clientTag = in.readString();
  f.source = in.encrypt1();
  SessionHandlers& sh = exchange_.sessionHandlers();
  if (!sh.authorize(ctx, r.packageId, f)) return;
  if (!MarketUniverse::instance().stock(stockCode)) {
    SessionHandlers::replyError(ctx, r.packageId, ErrorCodes::InvalidStockCode);
    return;
  }
  sh.reply(ctx, r.packageId, tradingLimitBody(f.accountId, stockCode));
}

void AccountBalances::onStockBalance(RequestContext& ctx, const Request& r) {
  const OrderRequestFields f = SessionHandlers::readPrefix(r.package);
  SessionHandlers& sh = exchange_.sessionHandlers();
  if (!sh.authorize(ctx, r.packageId, f)) return;
  sh.reply(ctx, r.packageId, stockBalanceBody(f.accountId));
}

void AccountBalances::onSingleStockBalance(RequestContext& ctx, const Request& r) {
  const OrderRequestFields f = SessionHandlers::readPrefix(r.package);
  ByteToObject in(r.package, f.end);
  const int board = in.encrypt1();
  const QString stockCode = in.readString();
  SessionHandlers& sh = exchange_.sessionHandlers();
  if (!sh.authorize(ctx, r.packageId, f)) return;
  if (!MarketUniverse::instance().stock(stockCode)) {
    SessionHandlers::replyError(ctx, r.packageId, ErrorCodes::InvalidStockCode);
    return;
  }
  sh.reply(ctx, r.packageId, singleStockBalanceBody(f.accountId, board, stockCode));
}

}  // namespace tiller::exchange
