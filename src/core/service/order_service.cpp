/*
 * Holds the order data of the signed-in user in observable lists and maps, and does the price, fee
 * and lot arithmetic on it. Setters replace the record with the same key or add a new one, so
 * lookups find at most one, and getters hand out copies. Windows enter the account and stock they
 * show in dataUsed; each change there runs prune, which drops the limits and balances that no
 * entry needs. Log-out empties the user's data through clearUserData. Money is multiplied in 128
 * bits and clamped to 64 at the end.
 */
#include "core/service/order_service.h"

#include "core/service/auth_service.h"
#include "core/bridge/notification.h"
#include "core/service/parameters_controller.h"
#include "core/base/service_registry.h"

#include <algorithm>
#include <limits>
#include <set>

namespace tiller {

namespace {

using Wide = __int128;

// Clamps to the nearest 64-bit limit; a plain cast would wrap a huge amount into an unrelated,
// possibly negative one.
qint64 saturate(Wide v) {
  if (v > Wide(std::numeric_limits<qint64>::max())) return std::numeric_limits<qint64>::max();
  if (v < Wide(std::numeric_limits<qint64>::min())) return std::numeric_limits<qint64>::min();
  return qint64(v);
}

QString speedKey(const QString& accountId, const QString& stockCode) { return accountId + QLatin1Char('-') + stockCode; }

}  // namespace

// Without an argument the registered AuthService is used, so it has to be registered before this
// runs: the log-out listener is attached here and is skipped when there is none.
OrderService::OrderService(AuthService* auth) {
  if (!auth) auth = AuthService::find();
  if (auth) loggedOut_ = auth->loggedOut.listen([this] { clearUserData(); });
  dataUsedListener_ = dataUsed.listen([this](const RxMap<QString, DataUsed>::Entries& used) { prune(used); });
}

OrderService::~OrderService() = default;

OrderService* OrderService::find() { return registry().find<OrderService>(); }

ParametersController* OrderService::parameters() { return registry().find<ParametersController>(); }

QString OrderService::getLoginId() const {
  auto* auth = AuthService::find();
  return auth ? auth->loginId() : QString();
}

// Empty without an AuthService as well as while no PIN is valid, so callers can't tell the two
// apart.
QString OrderService::getPin() const {
  auto* auth = AuthService::find();
  return auth ? auth->validatedPin() : QString();
}

int OrderService::lotSize() const { return ParametersController::currentLotSize(); }

std::optional<TradingLimitModel> OrderService::getTradingLimit(const std::optional<QString>& accountId,
                                                               const QString& stockCode) const {
  if (!accountId) return std::nullopt;
  for (const TradingLimitModel& t : listTradingLimitData)
    if (t.accountId == *accountId && t.stockCode == stockCode) return t;
  return std::nullopt;
}

std::optional<StockBalanceModel> OrderService::getListStockBalance(const QString& accountId) const {
  for (const StockBalanceModel& b : listStockBalanceData)
    if (b.accountId == accountId) return b;
  return std::nullopt;
}

// Two steps, account and then stock; an account that is known but lacks this stock also gives
// nullopt.
std::optional<SingleStockBalanceModel> OrderService::getSingleStockBalance(const QString& accountId,
                                                                           const QString& stockCode) const {
  const auto* inner = singleStockBalance.find(accountId);
  if (!inner) return std::nullopt;
  auto it = inner->find(stockCode);
  if (it == inner->end()) return std::nullopt;
  return it->second;
}

// Returns the shared cell of this account and stock, made on first request so that a window can
// listen before any book has arrived. Later books are set into the same cell. After log-out the
// old cell is no longer in the map, so a window has to ask again to receive updates.
std::shared_ptr<OrderService::RxSpeedOrder> OrderService::getRxSpeedOrderData(const QString& accountId,
                                                                              const QString& stockCode) {
  auto& slot = mapRxSpeedOrderData[speedKey(accountId, stockCode)];
  if (!slot) {
    // The placeholder must be a real book, not nullopt: setMapRxSpeedOrderFromRealtime ignores a
    // cell without a value.
    SpeedOrderBookModel empty;
    empty.accountId = accountId;
    empty.stockCode = stockCode;
    slot = std::make_shared<RxSpeedOrder>(std::optional<SpeedOrderBookModel>(std::move(empty)));
  }
  return slot;
}

void OrderService::setTradingLimit(const TradingLimitModel& record) {
  const auto& list = listTradingLimitData.value();
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].accountId == record.accountId && list[i].stockCode == record.stockCode) {
      // Leaves the loop at once, as list refers to the contents that have just been changed.
      listTradingLimitData.replaceAt(i, record);
      return;
    }
  }
  listTradingLimitData.append(record);
}

void OrderService::setListStockBalance(const StockBalanceModel& record) {
  if (record.accountId.isEmpty()) return;
  const auto& list = listStockBalanceData.value();
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].accountId == record.accountId) {
      listStockBalanceData.replaceAt(i, record);
      return;
    }
  }
  listStockBalanceData.append(record);
}

// Works on a copy of the account's inner map, changes one stock and puts the whole map back, so
// the account's other stocks stay.
void OrderService::setSingleStockBalance(const QString& accountId, const SingleStockBalanceModel& record,
                                         const QString& stockCode) {
  // Listeners hear of every balance that changes, not only of an account's
  // first: a window that switched stock waits for its balance.
  auto inner = singleStockBalance.valueOr(accountId);
  const bool isNew = !singleStockBalance.contains(accountId);
  const auto held = inner.find(stockCode);
  if (!isNew && held != inner.end() && held->second == record) return;
  inner[stockCode] = record;
  singleStockBalance.put(accountId, std::move(inner));
}

// An existing cell is set in place; a new cell in the slot would leave present listeners on the
// old one, without updates.
void OrderService::setMapRxSpeedOrder(const SpeedOrderBookModel& book) {
  auto& slot = mapRxSpeedOrderData[speedKey(book.accountId, book.stockCode)];
  if (slot)
    slot->set(book);
  else
    slot = std::make_shared<RxSpeedOrder>(std::optional<SpeedOrderBookModel>(book));
}

// Takes over only the rows and keeps the rest of the stored book. It never creates a cell: updates
// for a pair nobody has asked for are dropped.
void OrderService::setMapRxSpeedOrderFromRealtime(const SpeedOrderBookModel& book) {
  auto it = mapRxSpeedOrderData.find(speedKey(book.accountId, book.stockCode));
  if (it == mapRxSpeedOrderData.end() || !it->second || !it->second->value()) return;
  // Listeners hear of it once, changed or not.
  it->second->update([&](std::optional<SpeedOrderBookModel>& stored) { stored->rows = book.rows; });
}

// Counts listeners, not holders: a cell that is held but not yet listened to is dropped too, and
// later books go to a new one. Listen right after getRxSpeedOrderData, before this can run.
void OrderService::removeUnusedSpeedOrderData() {
  for (auto it = mapRxSpeedOrderData.begin(); it != mapRxSpeedOrderData.end();) {
    if (!it->second || it->second->listenerCount() == 0)
      it = mapRxSpeedOrderData.erase(it);
    else
      ++it;
  }
}

void OrderService::updateHistoricalOrderList(const HistoricalOrderListModel& model) { historicalOrderlist.set(model); }

// One entry per window tag: a window that moves from stock X to Y overwrites its entry, and X's
// limit goes unless another window still shows X for that account.
void OrderService::updateDataUsed(const QString& accountId, const QString& windowTag, const QString& stockCode) {
  dataUsed.put(windowTag, DataUsed{accountId, stockCode});
}

void OrderService::removeDataUsed(const QString& windowTag) { dataUsed.remove(windowTag); }

// Calls onResult exactly once, before returning, so it must not be empty. "XYZ-R" gives TN; "XYZ"
// or no code gives RG.
void OrderService::checkRightIssueBoard(const std::optional<QString>& stockCode,
                                        const std::function<void(ButtonBoardType, const QString&)>& onResult) {
  if (stockCode && stockCode->contains(QLatin1String("-R")))
    onResult(ButtonBoardType::OnlyTN, QStringLiteral("TN"));
  else
    onResult(ButtonBoardType::OnlyRG, QStringLiteral("RG"));
}

// Limits are kept per account and stock, balances per account. With entries (A, X) and (A, Y), the
// limit of (A, Z) goes while the balance of A stays; with no entries both lists end up empty.
void OrderService::prune(const RxMap<QString, DataUsed>::Entries& used) {
  std::set<std::pair<QString, QString>> pairs;
  std::set<QString> accounts;
  for (const auto& [tag, u] : used) {
    pairs.emplace(u.accountId, u.stockCode);
    accounts.insert(u.accountId);
  }
  auto limits = listTradingLimitData.value();
  const auto limitsEnd = std::remove_if(limits.begin(), limits.end(), [&](const TradingLimitModel& t) {
    return !pairs.count({t.accountId, t.stockCode});
  });
  // Assigns only when something was removed, so listeners aren't woken by a change that leaves the
  // list as it was.
  if (limitsEnd != limits.end()) {
    limits.erase(limitsEnd, limits.end());
    listTradingLimitData.assign(std::move(limits));
  }
  auto balances = listStockBalanceData.value();
  const auto balancesEnd = std::remove_if(balances.begin(), balances.end(),
                                          [&](const StockBalanceModel& b) { return !accounts.count(b.accountId); });
  if (balancesEnd != balances.end()) {
    balances.erase(balancesEnd, balances.end());
    listStockBalanceData.assign(std::move(balances));
  }
}

// Live notice rules, for the row's order id in the account's list:
//  - no list or an empty one: the list becomes this row alone;
//  - no row of that order id: the row goes on top;
//  - status Open over an existing row: an amendment; the old row becomes
//    Amended and the new one goes just before it;
//  - status Amended: ignored while the row there is Open (the amendment's
//    new row is already in), else it replaces the row;
//  - any other status replaces the row.
OrderService::Merge OrderService::mergeRealtimeOrder(const QString& accountId, const ArrayOrderListModel& row) {
  const OrderListModel* current = dataOrderList.find(accountId);
  if (!current || current->isEmpty()) {
    dataOrderList.put(accountId, OrderListModel{accountId, std::vector<ArrayOrderListModel>{row}});
    return Merge::FirstRow;
  }
  // Edits a copy; the stored list stays unchanged until the put at the end, and an ignored notice
  // leaves without one.
  std::vector<ArrayOrderListModel> rows = *current->list;
  auto it = std::find_if(rows.begin(), rows.end(),
                         [&](const ArrayOrderListModel& r) { return r.orderId == row.orderId; });
  Merge result = Merge::Replaced;
  if (it == rows.end()) {
    rows.insert(rows.begin(), row);
    result = Merge::Inserted;
  } else if (row.status == OrderStatus::Open) {
    // Marks the old row before the insert, which invalidates the iterator. With order 7 Open, a
    // new Open notice gives 7 Open, 7 Amended. The newer row comes first, so later notices for 7
    // find it and not the old one.
    it->status = OrderStatus::Amended;
    rows.insert(it, row);
    result = Merge::Inserted;
  } else if (row.status == OrderStatus::Amended && it->status == OrderStatus::Open) {
    return Merge::Ignored;
  } else {
    *it = row;
  }
  dataOrderList.put(accountId, OrderListModel{current->accountId.value_or(accountId), std::move(rows)});
  return result;
}

void OrderService::announceRejection(const ArrayOrderListModel& row) {
  if (row.status != OrderStatus::Rejected) return;
  NotificationPopup::snackbarFailed(QStringLiteral("Order ") + row.stockCode + QStringLiteral(" is rejected"),
                                    QStringLiteral("REJECTED"));
}

// Text that isn't a plain whole number gives step 1: " 250 " is read as 250, while "", "2.5" and
// "1,250" fail.
qint64 OrderService::getPriceFraction(const QString& priceText) const {
  bool ok = false;
  const qint64 price = priceText.trimmed().toLongLong(&ok);
  return ok ? getPriceFraction(price) : 1;
}

// Searches from the end for the first row whose price is strictly below the given one, so the rows
// must be in ascending order. With rows 0 → 1, 200 → 2 and 500 → 5, a price of 200 still steps by
// 1 and 201 steps by 2.
qint64 OrderService::getPriceFraction(qint64 price) const {
  auto* p = parameters();
  if (!p) return 1;
  const auto& list = p->priceFractions.value();
  for (auto it = list.rbegin(); it != list.rend(); ++it)
    if (it->price.value_or(0) < price) {
      // A row without a usable step would stall the price field and divide by zero in step checks.
      const qint64 step = it->fraction.value_or(0);
      return step >= 1 ? step : 1;
    }
  return 1;
}

// The rate comes from the account selected for requests; nullopt means that it is unknown, which
// differs from a rate of 0.
std::optional<int> OrderService::feeRate(TypeTransaction side) const {
  auto* auth = AuthService::find();
  if (!auth) return std::nullopt;
  const LinkAccount& account = auth->selectedAccount();
  if (side == TypeTransaction::BUY) return account.onlineFeeBuy;
  if (side == TypeTransaction::SELL) return account.onlineFeeSell;
  return std::nullopt;
}

// At price 1000, 10 lots of 100 and rate 15, the gross is 1,000,000 and the fee 1500. A gross of
// 5000 would give 7.5, cut to 7.
qint64 OrderService::fee(qint64 price, qint64 lots, qint64 lotSize, int feeRate) {
  const Wide gross = Wide(price) * lots * lotSize;
  return saturate(gross * feeRate / LinkAccount::kFeeScale);  // truncated towards zero
}

// The largest whole number of lots that amount pays for, fee included. An amount of 1,000,000 at
// price 1000, lot size 100 and rate 15 gives 10,000,000,000 / 1,001,500,000, so 9 lots; without
// the fee it would be 10.
qint64 OrderService::maxLots(qint64 amount, qint64 price, qint64 lotSize, int feeRate) {
  if (lotSize <= 0 || price <= 0) return 0;
  // amount / (price × (1 + rate/10000) × lotSize), with the scale moved up.
  const Wide denominator = Wide(price) * lotSize * (LinkAccount::kFeeScale + Wide(feeRate));
  // A rate of -10000 or lower would make the divisor zero or negative.
  if (denominator <= 0) return 0;
  return saturate(Wide(amount) * LinkAccount::kFeeScale / denominator);
}

qint64 OrderService::calculateFee(qint64 price, qint64 lots, TypeTransaction side) const {
  const auto rate = feeRate(side);
  return rate ? fee(price, lots, lotSize(), *rate) : 0;
}

// An unknown rate gives 0, not the gross. For a gross of 1,000,000 and a fee of 1500, a buy costs
// 1,001,500 and a sale brings 998,500.
qint64 OrderService::calculateNett(qint64 price, qint64 lots, TypeTransaction side) const {
  const auto rate = feeRate(side);
  if (!rate) return 0;
  const Wide gross = Wide(price) * lots * lotSize();
  const qint64 f = fee(price, lots, lotSize(), *rate);
  return saturate(side == TypeTransaction::BUY ? gross + f : gross - f);
}

// Takes the fee from the account passed in, not from the selected one as calculateFee does. A
// price below 1 gives 1 lot, not 0. MAXLIMIT spends rtl; every other type spends cashT2.
qint64 OrderService::calculateMaxBuy(const LinkAccount& account, qint64 price, const QString& stockCode,
                                     MaxTypeEnum maxType) const {
  if (lotSize() <= 0) return 0;
  if (price < 1) return 1;
  const TradingLimitModel limit = getTradingLimit(account.accountId, stockCode).value_or(TradingLimitModel{});
  const qint64 amount = maxType == MaxTypeEnum::MAXLIMIT ? limit.rtl : limit.cashT2;
  return maxLots(amount, price, lotSize(), account.onlineFeeBuy.value_or(0));
}

qint64 OrderService::calculateMaxSell(const LinkAccount& account, qint64 price, const QString& stockCode,
                                      MaxTypeEnum maxType) const {
  // The buy figure with no fee: the sell rate takes no part.
  LinkAccount withoutFee = account;
  withoutFee.onlineFeeBuy = 0;
  return calculateMaxBuy(withoutFee, price, stockCode, maxType);
}

// Whole lots only: 250 shares at lot size 100 give 2. A negative balance, an unknown one or a lot
// size of 0 gives 0.
qint64 OrderService::calculateMaxStockBalance(const QString& accountId, const QString& stockCode) const {
  const auto balance = getSingleStockBalance(accountId, stockCode);
  const int lot = lotSize();
  return balance && lot > 0 ? std::max<qint64>(0, balance->balance / lot) : 0;
}

// Empties each speed order cell before dropping it from the map: windows may still hold the cell
// and would otherwise go on showing the old user's book. dataUsed stays, as it describes windows
// and not the user's data.
void OrderService::clearUserData() {
  for (auto& [key, book] : mapRxSpeedOrderData)
    if (book) book->set(std::nullopt);
  mapRxSpeedOrderData.clear();
  listTradingLimitData.clear();
  listStockBalanceData.clear();
  singleStockBalance.clear();
  dataOrderList.clear();
  dataGTCOrderList.set({});
  dataTradeList.set({});
  dataBreakOrderList.set({});
  dataTrailingOrderList.set({});
  historicalOrderlist.set({});
  historicalTradelist.set({});
}

}  // namespace tiller
