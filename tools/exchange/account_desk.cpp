/*
 * Answers the account side of the order channel: account details, portfolio, cash withdrawals and
 * the exercise of rights, with lists and cancellations for the last two. A handler reads its
 * fields from the package, passes them through admit, builds a model or changes a record, and
 * sends the encoded reply. Withdrawals and exercises are kept in this desk's own lists, while
 * cash, trades and holdings come from the order desk. The two must move together: taking a request
 * adds a row and lowers the order desk's cash, and cancelling marks the row and gives the same sum
 * back. Positions and cash per day are worked out afresh on each request by replaying the trades,
 * so no totals are stored here.
 */
#include "exchange/account_desk.h"

#include "core/model/login_order.h"
#include "core/model/order_models.h"
#include "core/text/string_formatters.h"
#include "core/wire/byte_to_object.h"
#include "core/wire/encoder_message.h"
#include "exchange/exchange.h"
#include "exchange/market_feed.h"
#include "exchange/market_universe.h"
#include "exchange/master_data.h"
#include "exchange/order_desk.h"

#include <QDateTime>
#include <QJsonArray>

#include <algorithm>
#include <set>

namespace tiller::exchange {

namespace {

using E = EncoderMessage;

// Message ids on Channel::Order. registerHandlers ties each to its method, so a new id needs both
// a constant here and an add call there.
constexpr quint16 kAccountInfo = 6;
constexpr quint16 kPortfolio = 10;
constexpr quint16 kWithdrawInfo = 12;
constexpr quint16 kWithdrawHistory = 13;
constexpr quint16 kWithdraw = 14;
constexpr quint16 kWithdrawCancel = 15;
constexpr quint16 kExerciseInfo = 17;
constexpr quint16 kExerciseList = 18;
constexpr quint16 kExercise = 19;
constexpr quint16 kExerciseCancel = 20;

// Refusals of this desk besides those of the session checks.
constexpr quint16 kNotEnoughVolume = 8;
constexpr quint16 kBelowMinimum = 48;
constexpr quint16 kInvalidDate = 49;
constexpr quint16 kNotEnoughCash = 50;

// Ratios are multiplied by this before the integer division, so 500 stands for 5.00%. Dividing
// first would cut almost every ratio below one down to zero.
constexpr qint64 kPercentScale = 10000;  // hundredths of a percent
constexpr qint64 kFeeScale = LinkAccount::kFeeScale;
constexpr qint64 kDebtInterestPerYear = 18;  // percent, on a negative cash at T+2
constexpr int kLqMember = 70;                // %LQ of an LQ45 stock
constexpr int kLqMainBoard = 50;

QByteArray str(const QString& s) { return E::encodeStringField(s); }
QByteArray byte(qint64 v) { return E::encode1byte(v); }
QByteArray u32(qint64 v) { return E::set32(v); }
QByteArray s64(qint64 v) { return E::set64(v); }

// Packs a date into one number, such as 20240305 for 5 March 2024. Such values sort in date order,
// so plain < and > work on them, but they can't be added or subtracted to count days; use QDate
// for that.
qint64 dateValue(const QDate& d) { return d.year() * 10000 + d.month() * 100 + d.day(); }
qint64 today() { return dateValue(QDate::currentDate()); }
qint64 nowTime() { return StringFormatters::formatdatetimetoInt(QDateTime::currentDateTime()); }

QString text(const QJsonObject& o, const char* key) { return o.value(QLatin1String(key)).toString(); }
// A missing or non-object section gives an empty object, and text then gives an empty string, so
// incomplete account records need no checks by the callers.
QJsonObject section(const LinkedAccount& a, const char* key) { return a.record.value(QLatin1String(key)).toObject(); }

// What a stock's value counts for as collateral, in percent.
int lqPercent(const QString& code) {
  // Index membership is tested before the board, so an LQ45 stock on the main board counts 70 and
  // not 50. Stocks the universe doesn't know, and those on other boards, count 0.
  const MarketUniverse& universe = MarketUniverse::instance();
  const IndexInfo* lq45 = universe.index(QStringLiteral("LQ45"));
  if (lq45 && lq45->members.contains(code)) return kLqMember;
  const StockInfo* info = universe.stock(code);
  return info && info->listingBoard == QLatin1String("Main") ? kLqMainBoard : 0;
}

// Open is the one state in which a request can still be cancelled, and the one blockedOn counts.
// Later states no longer give cash back.
bool isOpen(int status) { return status == TransferStatus::Open; }
// What an exercise or withdrawal still holds of the account.
bool holdsVolume(int status) {
  // Wider than isOpen on purpose: rights that have been exercised stay used up after the request
  // leaves Open. Only states outside these three, such as Canceled, return the volume to the
  // balance in rights.
  return status == TransferStatus::Open || status == TransferStatus::Transferring ||
         status == TransferStatus::Transferred;
}

}  // namespace

// Both calls reach through the exchange at once, for its handler table, user accounts and order
// desk, so those must be usable before this desk is constructed.
AccountDesk::AccountDesk(Exchange& exchange) : exchange_(exchange) {
  registerHandlers();
  seedWithdrawals();
}

// ------------------------------------------------------------ calendar and cash

qint64 AccountDesk::tradingDay(int days) const {
  // Counts forward over weekdays that aren't listed holidays. With days = 1 on a Friday, Saturday
  // and Sunday are stepped over and Monday is returned, or Tuesday if Monday is a holiday. With
  // days = 0 the loop doesn't run and today comes back even on a weekend, so day 0 means "today"
  // and not "the current trading day".
  std::set<qint64> holidays;
  for (const auto& h : exchange_.masterData().tables.holidays) holidays.insert(h.date);
  QDate d = QDate::currentDate();
  for (int left = days; left > 0;) {
    d = d.addDays(1);
    if (d.dayOfWeek() <= 5 && !holidays.count(dateValue(d))) --left;
  }
  return dateValue(d);
}

// Searches the accounts of all users and returns the first match, or null when nobody has that id.
// The result points at the record instead of copying it, so use it straight away and don't keep
// it.
const LinkedAccount* AccountDesk::linked(const QString& accountId) const {
  for (const UserRecord& u : exchange_.accounts().users())
    for (const LinkedAccount& a : u.accounts)
      if (a.accountId == accountId) return &a;
  return nullptr;
}

// Replays the account's trades over the holdings in its record to get average prices and the sums
// due at settlement. An unknown account gives an empty result, which callers read as no trades.
AccountDesk::TradeDay AccountDesk::tradeDay(const QString& accountId) const {
  TradeDay day;
  const LinkedAccount* a = linked(accountId);
  if (!a) return day;
  // A working copy, since the replay changes the counts while the account's record has to stay as
  // it is.
  std::map<QString, qint64> shares = a->holdings;
  const QJsonObject costs = section(*a, "averagePrices");
  for (const auto& [code, held] : shares) {
    const StockInfo* info = MarketUniverse::instance().stock(code);
    // The starting average is the recorded cost, else the previous close, else 0 for a stock the
    // universe doesn't know.
    day.avgPrice[code] = costs.contains(code) ? costs.value(code).toInteger() : (info ? info->prevClose : 0);
  }
  std::vector<ArrayTradeListModel> trades = exchange_.orders().tradeList(accountId);
  // Order matters because each buy is averaged against the shares held at that moment. Replaying a
  // sale on the wrong side of a buy would give the earlier shares the wrong weight.
  std::reverse(trades.begin(), trades.end());  // oldest first
  for (const ArrayTradeListModel& t : trades) {
    const qint64 value = t.price * t.volume;
    // The order desk's own fee arithmetic, so that its cash and this agree.
    if (OrderCommand::isSell(t.command)) {
      // A sale brings in its value less the fee and lowers the share count, but leaves the average
      // price alone, since the remaining shares cost what they did before.
      day.receivable += value - value * a->onlineFeeSell / kFeeScale;
      shares[t.stockCode] -= t.volume;
      continue;
    }
    day.payable += value + value * a->onlineFeeBuy / kFeeScale;
    // Both references stay valid together because they point into two different maps, and a stock
    // not held before starts here with zero shares.
    qint64& held = shares[t.stockCode];
    qint64& avg = day.avgPrice[t.stockCode];
    // Weighted average of old and new shares, without the fee. Holding 100 at 1000 and buying 100
    // at 1200 gives (100000 + 120000) / 200 = 1100. The test avoids a division by zero or by a
    // negative count, and falls back on the trade's price. The average must be set before held
    // grows, or the new shares would be counted twice.
    avg = held + t.volume > 0 ? (avg * held + value) / (held + t.volume) : t.price;
    held += t.volume;
  }
  return day;
}

qint64 AccountDesk::cashOnDay(const QString& accountId, int day) const {
  // The order desk's cash already includes today's trades, so taking their net back out gives the
  // settled cash. With 1000 after a sale worth 300, settled is 700: days 0 and 1 show 700, and day
  // 2 onwards shows 1000. With 700 after a purchase of 300, settled is 1000, but the lower 700 is
  // shown on every day because the rest is already spent.
  const qint64 afterTrades = exchange_.orders().cash(accountId);
  const TradeDay trades = tradeDay(accountId);
  const qint64 settled = afterTrades - (trades.receivable - trades.payable);
  // Before today's trades settle, only what they leave over may go.
  return day < 2 ? std::min(settled, afterTrades) : afterTrades;
}

qint64 AccountDesk::blockedOn(const QString& accountId, qint64 date) const {
  // Sums, fees included, what open requests will take on exactly this date. Their cash has already
  // left the order desk's balance when they were taken, so this total is for display per day;
  // subtracting it from cashOnDay would count it twice.
  qint64 total = 0;
  for (const Withdrawal& w : withdrawals_)
    if (w.accountId == accountId && isOpen(w.row.status) && w.row.transferDate == date)
      total += w.row.amount + w.row.fee;
  for (const Exercise& e : exercises_)
    if (e.accountId == accountId && isOpen(e.row.status) && e.row.exerciseDate == date)
      total += e.row.exerciseAmount + e.row.exerciseFee;
  return total;
}

// ------------------------------------------------------------ records

AccountInfoModel AccountDesk::accountInfo(const UserRecord& user, const LinkedAccount& a) const {
  // The model is filled from three nested sections of the record, while the ids and fees come from
  // typed fields. The fees are the same ones tradeDay uses, so what the client sees matches what
  // is charged in the portfolio.
  const QJsonObject p = section(a, "profile");
  const QJsonObject bank = section(a, "bank");
  const QJsonObject rdn = section(a, "rdn");
  AccountInfoModel m;
  m.loginId = user.loginId;
  m.accountId = a.accountId;
  m.onlineFeeBuy = a.onlineFeeBuy;
  m.onlineFeeSell = a.onlineFeeSell;
  m.kseiAccountNo = text(p, "kseiAccountNo");
  m.sid = text(p, "sid");
  m.accountStatus = text(p, "accountStatus");
  m.idType = text(p, "idType");
  m.idNo = text(p, "idNo");
  m.customerType = text(p, "customerType");
  m.nationality = text(p, "nationality");
  m.motherName = text(p, "motherName");
  m.job = text(p, "job");
  m.companyName = text(p, "companyName");
  m.managingBranch = text(p, "managingBranch");
  m.bankCode = text(bank, "bankCode");
  m.bankAccountNo = text(bank, "bankAccountNo");
  m.bankAccountName = text(bank, "bankAccountName");
  m.rdnBankCode = text(rdn, "bankCode");
  m.rdnAccountNo = text(rdn, "accountNo");
  m.rdnAccountName = text(rdn, "accountName");
  m.openingDate = p.value(QStringLiteral("openingDate")).toInteger();
  m.email = text(p, "email");
  m.phone = text(p, "phone");
  m.handphone = text(p, "handphone");
  m.officePhone = text(p, "officePhone");
  m.homeAddress = text(p, "homeAddress");
  m.officeAddress = text(p, "officeAddress");
  return m;
}

// Merges two sources by stock code: volumes and open orders from the order desk, and average
// prices from tradeDay. The map keeps the rows in code order.
PortfolioModel AccountDesk::portfolio(const QString& accountId) const {
  const OrderDesk& desk = exchange_.orders();
  const TradeDay trades = tradeDay(accountId);
  std::map<QString, ArrayPortfolio> rows;
  for (const auto& [code, shares] : desk.holdings(accountId))
    if (shares > 0) rows[code].volume = shares;
  // Only open orders count, and only by the volume not yet filled, since the filled part already
  // shows in the holdings. A stock that is merely on order gets a row too, with volume 0 and its
  // openBuy set.
  for (const ArrayOrderListModel& o : desk.orderList(accountId)) {
    if (o.status != OrderStatus::Open) continue;
    ArrayPortfolio& row = rows[o.stockCode];
    (OrderCommand::isSell(o.command) ? row.openSell : row.openBuy) += o.remainingVolume;
  }
  PortfolioModel p;
  std::vector<ArrayPortfolio> list;
  qint64 totalCost = 0;
  for (auto& [code, row] : rows) {
    row.stockCode = code;
    auto avg = trades.avgPrice.find(code);
    row.avgPrice = avg == trades.avgPrice.end() ? 0 : avg->second;
    const auto quote = exchange_.market().quote(code);
    // Uses the last trade price, then the previous price when nothing has traded, then the average
    // price when there is no quote at all. The last case makes gain and loss zero, and is why
    // avgPrice has to be set first.
    row.lastPrice = quote && quote->lastPrice > 0 ? quote->lastPrice : quote ? quote->prevPrice : row.avgPrice;
    // Shares still free to sell: 1000 held with 300 in open sell orders leaves 700. The market
    // value below still counts all 1000, as they are owned until sold.
    row.balance = row.volume - row.openSell;
    row.marketValue = row.volume * row.lastPrice;
    row.gainLoss = (row.lastPrice - row.avgPrice) * row.volume;
    // With an average of 1000 and a last price of 1050, this is 50 * 10000 / 1000 = 500, meaning
    // 5.00%. An average of 0 would divide by zero, so it gives 0.
    row.gainLossPercent = row.avgPrice > 0 ? (row.lastPrice - row.avgPrice) * kPercentScale / row.avgPrice : 0;
    row.lqPercent = lqPercent(code);
    p.totalMarketValue += row.marketValue;
    p.totalGainLoss += row.gainLoss;
    totalCost += row.avgPrice * row.volume;
    list.push_back(row);
  }
  p.list = std::move(list);
  // Taken from the summed gain and summed cost. Averaging the rows' percentages would give a small
  // position as much weight as a large one.
  p.totalGainLossPercent = totalCost > 0 ? p.totalGainLoss * kPercentScale / totalCost : 0;
  p.cash = cashOnDay(accountId, 0);
  p.cashT2 = cashOnDay(accountId, 2);
  p.tradingLimit = std::max<qint64>(0, desk.availableCash(accountId));
  // Ratios and interest are filled only for a debit, hence the minus signs that turn it positive.
  // The first ratio measures it against what the stocks cost, the second against their present
  // value.
  if (p.cashT2 < 0) {
    // A debit at settlement against the stocks that cover it.
    p.currentRatio = totalCost > 0 ? -p.cashT2 * kPercentScale / totalCost : 0;
    p.marketRatio = p.totalMarketValue > 0 ? -p.cashT2 * kPercentScale / p.totalMarketValue : 0;
    // One day's interest: a debit of 36500000 gives 36500000 * 18 / 36500 = 18000. Multiplying
    // first keeps the fraction from being lost.
    p.interest = -p.cashT2 * kDebtInterestPerYear / (100 * 365);
  }
  // Fills one settlement column. Today's trades settle on day 2, so only that column has a
  // receivable and a payable; blocked sums are looked up by the column's own date. The n passed in
  // runs from 0 while the field names run from 1.
  auto day = [&](int n, qint64& date, qint64& receivable, qint64& payable, qint64& blocked, qint64& nett) {
    date = tradingDay(n);
    receivable = n == 2 ? trades.receivable : 0;
    payable = n == 2 ? trades.payable : 0;
    blocked = blockedOn(accountId, date);
    nett = receivable - payable - blocked;
  };
  day(0, p.settlementDate1, p.receivable1, p.payable1, p.blockedCash1, p.nett1);
  day(1, p.settlementDate2, p.receivable2, p.payable2, p.blockedCash2, p.nett2);
  day(2, p.settlementDate3, p.receivable3, p.payable3, p.blockedCash3, p.nett3);
  return p;
}

FundWithdrawInfoModel AccountDesk::withdrawInfo(const QString& accountId) const {
  FundWithdrawInfoModel m;
  m.t0Date = tradingDay(0);
  m.t0Cash = cashOnDay(accountId, 0);
  m.t1Date = tradingDay(1);
  m.t1Cash = cashOnDay(accountId, 1);
  m.t2Date = tradingDay(2);
  m.t2Cash = cashOnDay(accountId, 2);
  // Only the date is filled for the fourth day; encodeWithdrawInfo works out that day's cash
  // itself.
  m.t3Date = tradingDay(3);
  m.minimumAmount = kMinimumWithdrawal;
  m.clearingFee = kClearingFee;
  m.overbookingFee = kOverbookingFee;
  if (const LinkedAccount* a = linked(accountId)) {
    const QJsonObject bank = section(*a, "bank");
    m.bankAccountId = text(bank, "bankAccountNo");
    m.bankAccountName = text(bank, "bankAccountName");
    m.bankName = text(bank, "bankName");
    m.bankBranch = text(bank, "bankBranch");
  }
  return m;
}

std::vector<ArrayFundWithdrawList> AccountDesk::withdrawals(const QString& accountId) const {
  std::vector<ArrayFundWithdrawList> rows;
  for (const Withdrawal& w : withdrawals_)
    if (w.accountId == accountId) rows.push_back(w.row);
  return rows;
}

// Builds the current balance of each right on every call: the recorded volume less what exercises
// still hold. A right for 1000 with an open exercise of 400 and a cancelled one of 300 has 600
// left. Nothing is written back to the record, so cancelling an exercise restores its volume
// simply by changing its status.
std::vector<ArrayExerciseRightWarrantInfo> AccountDesk::rights(const QString& accountId) const {
  std::vector<ArrayExerciseRightWarrantInfo> out;
  const LinkedAccount* a = linked(accountId);
  if (!a) return out;
  const QDate now = QDate::currentDate();
  for (const QJsonValue& v : a->record.value(QStringLiteral("rights")).toArray()) {
    const QJsonObject o = v.toObject();
    ArrayExerciseRightWarrantInfo r;
    r.stockCode = text(o, "stockCode");
    r.exercisePrice = o.value(QStringLiteral("exercisePrice")).toInteger();
    r.volumeBalance = o.value(QStringLiteral("volume")).toInteger();
    r.oldShares = o.value(QStringLiteral("oldShares")).toInteger();
    r.newShares = o.value(QStringLiteral("newShares")).toInteger();
    // The record gives the exercise period as day offsets from today, so it moves along with the
    // calendar. An offset below zero starts the period in the past.
    r.dateBegin = dateValue(now.addDays(o.value(QStringLiteral("fromDay")).toInt()));
    r.dateEnd = dateValue(now.addDays(o.value(QStringLiteral("toDay")).toInt()));
    for (const Exercise& e : exercises_)
      if (e.accountId == accountId && e.row.stockCode == r.stockCode && holdsVolume(e.row.status))
        r.volumeBalance -= e.row.exerciseQty;
    out.push_back(r);
  }
  return out;
}

ExerciseRightWarrantInfo AccountDesk::exerciseInfo(const QString& accountId) const {
  ExerciseRightWarrantInfo info;
  info.cashDate1 = tradingDay(0);
  info.cashAmount1 = cashOnDay(accountId, 0);
  info.cashDate2 = tradingDay(1);
  info.cashAmount2 = cashOnDay(accountId, 1);
  info.cashDate3 = tradingDay(2);
  info.cashAmount3 = cashOnDay(accountId, 2);
  info.list = rights(accountId);
  return info;
}

std::vector<ArrayExerciseRightWarrantList> AccountDesk::exercises(const QString& accountId) const {
  std::vector<ArrayExerciseRightWarrantList> rows;
  for (const Exercise& e : exercises_)
    if (e.accountId == accountId) rows.push_back(e.row);
  return rows;
}

// Turns the withdrawals in the account records into rows like those onWithdraw makes. It runs once
// from the constructor; a second run would add the rows again and take the cash of the open ones
// twice.
void AccountDesk::seedWithdrawals() {
  const QDate now = QDate::currentDate();
  for (const UserRecord& u : exchange_.accounts().users()) {
    for (const LinkedAccount& a : u.accounts) {
      const QJsonObject bank = section(a, "bank");
      for (const QJsonValue& v : a.record.value(QStringLiteral("withdrawals")).toArray()) {
        const QJsonObject o = v.toObject();
        ArrayFundWithdrawList row;
        // Shares its counter with onWithdraw, so new requests carry on after the seeded ids and an
        // id names a single withdrawal.
        row.transferId = ++nextTransfer_;
        const QDate submitted = now.addDays(-o.value(QStringLiteral("daysAgo")).toInt());
        row.subsDate = dateValue(submitted);
        row.subsTime = o.value(QStringLiteral("time")).toInteger();
        // The next weekday after submission: Friday (5) adds 3, Saturday 2, Sunday 1, other days
        // 1. This goes by weekday alone, unlike tradingDay, which also skips holidays.
        row.transferDate = dateValue(submitted.addDays(submitted.dayOfWeek() >= 5 ? 8 - submitted.dayOfWeek() : 1));
        row.amount = o.value(QStringLiteral("amount")).toInteger();
        row.rtgs = o.value(QStringLiteral("rtgs")).toInt() ? 1 : 0;
        row.fee = kClearingFee + (row.rtgs ? kRtgsFee : 0);
        row.bankName = text(bank, "bankName");
        row.bankAccountId = text(bank, "bankAccountNo");
        row.status = o.value(QStringLiteral("status")).toInt();
        row.executedDate = row.status == TransferStatus::Transferred ? row.transferDate : 0;
        row.inputBy = u.loginId;
        row.message = text(o, "message");
        // A withdrawal still to be made holds its cash, as a new one does.
        if (isOpen(row.status)) exchange_.orders().moveCash(a.accountId, -(row.amount + row.fee));
        withdrawals_.push_back({a.accountId, row});
      }
    }
  }
}

// ------------------------------------------------------------ handlers

void AccountDesk::registerHandlers() {
  HandlerTable& t = exchange_.handlers();
  // The table is given this desk's address, so the desk must stay alive and in place for as long
  // as requests can be dispatched.
  auto add = [&](quint16 id, void (AccountDesk::*fn)(RequestContext&, const Request&)) {
    t.add(Channel::Order, id, deskHandler(this, fn));
  };
  add(kAccountInfo, &AccountDesk::onAccountInfo);
  add(kPortfolio, &AccountDesk::onPortfolio);
  add(kWithdrawInfo, &AccountDesk::onWithdrawInfo);
  add(kWithdrawHistory, &AccountDesk::onWithdrawHistory);
  add(kWithdraw, &AccountDesk::onWithdraw);
  add(kWithdrawCancel, &AccountDesk::onWithdrawCancel);
  add(kExerciseInfo, &AccountDesk::onExerciseInfo);
  add(kExerciseList, &AccountDesk::onExerciseList);
  add(kExercise, &AccountDesk::onExercise);
  add(kExerciseCancel, &AccountDesk::onExerciseCancel);
}

// The gate in front of each handler's work. When it returns nothing, the handler must stop without
// replying, because the refusal has been dealt with by then. Only the fields it returns should be
// used to pick an account.
std::optional<OrderRequestFields> AccountDesk::admit(RequestContext& ctx, const Request& r,
                                                     const OrderRequestFields& f) {
  SessionHandlers& sh = exchange_.sessionHandlers();
  if (!sh.authorize(ctx, r.packageId, f)) return std::nullopt;
  // authorize lets an empty account through; every request here names one.
  if (f.accountId.isEmpty()) {
    SessionHandlers::replyError(ctx, r.packageId, ErrorCodes::RecordNotFound);
    return std::nullopt;
  }
  return f;
}

void AccountDesk::onAccountInfo(RequestContext& ctx, const Request& r) {
  const auto f = admit(ctx, r, SessionHandlers::readPrefix(r.package));
  if (!f) return;
  // Neither lookup is tested for null here, so both depend on admit having passed only a known
  // login and a linked account.
  const UserRecord& user = *exchange_.accounts().find(f->loginId);
  exchange_.sessionHandlers().reply(ctx, r.packageId,
                                    encodeAccountInfo(accountInfo(user, *linked(f->accountId)), user.reference));
}

void AccountDesk::onPortfolio(RequestContext& ctx, const Request& r) {
  const auto f = admit(ctx, r, SessionHandlers::readPrefix(r.package));
  if (!f) return;
  exchange_.sessionHandlers().reply(ctx, r.packageId, encodePortfolio(portfolio(f->accountId), f->accountId));
}

void AccountDesk::onWithdrawInfo(RequestContext& ctx, const Request& r) {
  const auto f = admit(ctx, r, SessionHandlers::readPrefix(r.package));
  if (!f) return;
  exchange_.sessionHandlers().reply(ctx, r.packageId, encodeWithdrawInfo(withdrawInfo(f->accountId), f->accountId));
}

void AccountDesk::onWithdrawHistory(RequestContext& ctx, const Request& r) {
  // The filter fields follow the common prefix, so the reader starts at prefix.end and has to take
  // them in wire order, whatever their later use. Despite their names, the encrypt calls are reads
  // of 1, 4 and 8 bytes.
  const OrderRequestFields prefix = SessionHandlers::readPrefix(r.package);
  ByteToObject in(r.package, prefix.end);
  const int status = in.encrypt1();
  const qint64 from = in.encrypt4();
  const qint64 to = in.encrypt4();
  const auto f = admit(ctx, r, prefix);
  if (!f) return;
  std::vector<ArrayFundWithdrawList> rows;
  for (const ArrayFundWithdrawList& w : withdrawals(f->accountId)) {
    // A status of All or above switches the filter off. The date range applies to the submission
    // date, not the transfer date, and includes both ends.
    const bool statusMatches = status >= TransferStatus::All || w.status == status;
    if (statusMatches && w.subsDate >= from && w.subsDate <= to) rows.push_back(w);
  }
  // The filters are echoed ahead of the row count, and the count has to be that of the filtered
  // rows, since it tells the reader how many follow.
  QByteArray body = head(f->accountId) + byte(status) + u32(from) + u32(to) + u32(qint64(rows.size()));
  for (const ArrayFundWithdrawList& w : rows) body += encodeWithdrawal(w);
  exchange_.sessionHandlers().reply(ctx, r.packageId, body);
}

// Checks the request completely before touching any state, so a refused withdrawal uses up no id
// and moves no cash.
void AccountDesk::onWithdraw(RequestContext& ctx, const Request& r) {
  const OrderRequestFields prefix = SessionHandlers::readPrefix(r.package);
  ByteToObject in(r.package, prefix.end);
  const qint64 transferDate = in.encrypt4();
  const qint64 amount = in.encrypt8();
  const bool rtgs = in.encrypt1() != 0;
  const auto f = admit(ctx, r, prefix);
  if (!f) return;
  ArrayFundWithdrawList row;
  row.transferDate = transferDate;
  row.amount = amount;
  row.rtgs = rtgs ? 1 : 0;
  row.fee = kClearingFee + (rtgs ? kRtgsFee : 0);
  quint16 refusal = 0;
  // The first failing check decides the code sent. Cash is tested as of day 0 even for a transfer
  // on day 2, so money from today's sales can't be withdrawn yet. The fee comes on top of the
  // amount, and subtracting it from the cash instead of adding it to the amount keeps a huge
  // requested amount from overflowing.
  if (transferDate != tradingDay(1) && transferDate != tradingDay(2))
    refusal = kInvalidDate;
  else if (amount < kMinimumWithdrawal)
    refusal = kBelowMinimum;
  else if (amount > cashOnDay(f->accountId, 0) - row.fee)
    refusal = kNotEnoughCash;
  if (refusal) {
    SessionHandlers::replyError(ctx, r.packageId, refusal);
    return;
  }
  const QJsonObject bank = section(*linked(f->accountId), "bank");
  row.transferId = ++nextTransfer_;
  row.subsDate = today();
  row.subsTime = nowTime();
  row.bankName = text(bank, "bankName");
  row.bankAccountId = text(bank, "bankAccountNo");
  row.status = TransferStatus::Open;
  row.inputBy = exchange_.sessionHandlers().actingLogin(ctx.session());
  row.message = QStringLiteral("Waiting for transfer date");
  // The hold on the cash and the stored row belong together. The sum must equal amount plus fee as
  // kept in the row, because that is what onWithdrawCancel gives back.
  exchange_.orders().moveCash(f->accountId, -(row.amount + row.fee));
  withdrawals_.push_back({f->accountId, row});
  exchange_.sessionHandlers().reply(ctx, r.packageId, head(f->accountId) + s64(row.transferId));
}

void AccountDesk::onWithdrawCancel(RequestContext& ctx, const Request& r) {
  // Matching the account as well as the id means another account's withdrawal is reported as not
  // found. The Held result points into the stored row, so that cancel can change it in place.
  cancel(ctx, r, [this](const QString& accountId, qint64 id) {
    for (Withdrawal& w : withdrawals_)
      if (w.accountId == accountId && w.row.transferId == id)
        return Held{&w.row.status, &w.row.message, w.row.amount + w.row.fee};
    return Held{};
  });
}

// Common path for both kinds of request; find supplies the row's status, message and held sum. The
// pointers lead into the desk's lists, so nothing may be added to those lists between the lookup
// and the writes.
void AccountDesk::cancel(RequestContext& ctx, const Request& r,
                         const std::function<Held(const QString& accountId, qint64 id)>& find) {
  const OrderRequestFields prefix = SessionHandlers::readPrefix(r.package);
  ByteToObject in(r.package, prefix.end);
  const qint64 id = in.encrypt8();
  const auto f = admit(ctx, r, prefix);
  if (!f) return;
  const Held held = find(f->accountId, id);
  // A null status means no such row, while any state but Open means it is too late. This test also
  // makes the refund happen once: a second cancel finds Canceled and is refused.
  if (!held.status || !isOpen(*held.status)) {
    SessionHandlers::replyError(ctx, r.packageId,
                                held.status ? ErrorCodes::ConditionNotMatch : ErrorCodes::RecordNotFound);
    return;
  }
  *held.status = TransferStatus::Canceled;
  *held.message = QStringLiteral("Canceled by ") + exchange_.sessionHandlers().actingLogin(ctx.session());
  // Returns the whole hold, fee included. The changed status alone takes the row out of blockedOn
  // and, for an exercise, out of the volume held in rights.
  exchange_.orders().moveCash(f->accountId, held.cash);
  exchange_.sessionHandlers().reply(ctx, r.packageId, head(f->accountId) + s64(id));
}

void AccountDesk::onExerciseInfo(RequestContext& ctx, const Request& r) {
  const auto f = admit(ctx, r, SessionHandlers::readPrefix(r.package));
  if (!f) return;
  exchange_.sessionHandlers().reply(ctx, r.packageId, encodeExerciseInfo(exerciseInfo(f->accountId), f->accountId));
}

void AccountDesk::onExerciseList(RequestContext& ctx, const Request& r) {
  const auto f = admit(ctx, r, SessionHandlers::readPrefix(r.package));
  if (!f) return;
  const auto rows = exercises(f->accountId);
  QByteArray body = head(f->accountId) + u32(qint64(rows.size()));
  for (const ArrayExerciseRightWarrantList& e : rows) body += encodeExerciseRequest(e);
  exchange_.sessionHandlers().reply(ctx, r.packageId, body);
}

void AccountDesk::onExercise(RequestContext& ctx, const Request& r) {
  const OrderRequestFields prefix = SessionHandlers::readPrefix(r.package);
  ByteToObject in(r.package, prefix.end);
  const QString stockCode = in.readString();
  const qint64 date = in.encrypt4();
  const qint64 shares = in.encrypt8();
  const auto f = admit(ctx, r, prefix);
  if (!f) return;
  // These balances already exclude earlier exercises, so two requests for the same right can't use
  // the same shares.
  const auto all = rights(f->accountId);
  auto right = std::find_if(all.begin(), all.end(),
                            [&](const ArrayExerciseRightWarrantInfo& x) { return x.stockCode == stockCode; });
  ArrayExerciseRightWarrantList row;
  quint16 refusal = 0;
  if (right == all.end()) {
    refusal = ErrorCodes::InvalidStockCode;
  } else {
    row.exercisePrice = right->exercisePrice;
    row.exerciseQty = shares;
    row.exerciseAmount = right->exercisePrice * shares;
    row.exerciseFee = kExerciseFee;
    // Maps the date to the day number cashOnDay expects, with -1 for a date that is neither of the
    // next two trading days. The -1 is refused below before it can reach the cash check.
    const int day = date == tradingDay(1) ? 1 : date == tradingDay(2) ? 2 : -1;
    // Volume, date and cash are tested in that order, and the right's period includes both end
    // dates. Cash is taken for the exercise day itself: for day 2 the proceeds of today's sales
    // count, for day 1 they don't. onWithdraw is stricter and looks at day 0 only.
    if (shares <= 0 || shares > right->volumeBalance)
      refusal = kNotEnoughVolume;
    else if (day < 0 || date < right->dateBegin || date > right->dateEnd)
      refusal = kInvalidDate;
    else if (row.exerciseAmount + row.exerciseFee > cashOnDay(f->accountId, day))
      refusal = kNotEnoughCash;
  }
  if (refusal) {
    SessionHandlers::replyError(ctx, r.packageId, refusal);
    return;
  }
  // From here the request is accepted. Exercises number themselves separately from withdrawals, so
  // the same number can occur in both lists and each kind needs its own cancel message.
  row.transactionId = ++nextExercise_;
  row.subsDate = today();
  row.subsTime = nowTime();
  row.exerciseDate = date;
  row.stockCode = stockCode;
  row.status = TransferStatus::Open;
  row.inputBy = exchange_.sessionHandlers().actingLogin(ctx.session());
  row.message = QStringLiteral("Waiting for exercise date");
  // Takes the price and fee now, though the exercise date is later, so that orders and withdrawals
  // made meanwhile can't spend them.
  exchange_.orders().moveCash(f->accountId, -(row.exerciseAmount + row.exerciseFee));
  exercises_.push_back({f->accountId, row});
  exchange_.sessionHandlers().reply(ctx, r.packageId, head(f->accountId) + s64(row.transactionId));
}

void AccountDesk::onExerciseCancel(RequestContext& ctx, const Request& r) {
  cancel(ctx, r, [this](const QString& accountId, qint64 id) {
    for (Exercise& e : exercises_)
      if (e.accountId == accountId && e.row.transactionId == id)
        return Held{&e.row.status, &e.row.message, e.row.exerciseAmount + e.row.exerciseFee};
    return Held{};
  });
}

// ------------------------------------------------------------ wire

QByteArray AccountDesk::head(const QString& accountId) {
  // Opening of the successful replies built here. Refusals go through replyError instead.
  return str(QStringLiteral("OK")) + str(QString()) + str(accountId);
}

QByteArray AccountDesk::encodeAccountInfo(const AccountInfoModel& m, const QString& reference) {
  // Fields are known to the reader only by position and width, so moving, dropping or resizing one
  // shifts everything after it. The constant zeros hold places in that layout and must stay.
  return str(m.loginId) + str(reference) + str(m.accountId) + u32(m.onlineFeeBuy) + u32(m.onlineFeeSell) +
         str(m.kseiAccountNo) + str(m.sid) + str(m.accountStatus) + str(m.idType) + str(m.idNo) + u32(0) +
         str(m.customerType) + str(m.nationality) + str(m.motherName) + str(m.job) + str(m.companyName) + u32(0) +
         str(m.managingBranch) + str(m.bankCode) + str(m.bankAccountNo) + str(m.bankAccountName) + str(m.rdnBankCode) +
         str(m.rdnAccountNo) + str(m.rdnAccountName) + u32(m.openingDate) + str(m.email) + str(m.phone) +
         str(m.handphone) + str(m.officePhone) + str(m.homeAddress) + str(m.officeAddress);
}

QByteArray AccountDesk::encodePortfolio(const PortfolioModel& p, const QString& accountId) const {
  // The list is optional in the model; a missing one is sent as a count of 0 with no rows.
  const std::vector<ArrayPortfolio> rows = p.list.value_or(std::vector<ArrayPortfolio>{});
  QByteArray b = head(accountId) + s64(p.cash) + s64(p.cashT2) + s64(p.tradingLimit) + u32(p.currentRatio) +
                 u32(p.marketRatio) + u32(0) + u32(qint64(rows.size()));
  for (const ArrayPortfolio& r : rows)
    b += str(r.stockCode) + u32(r.avgPrice) + u32(r.lastPrice) + s64(r.volume) + s64(r.balance) + s64(r.openSell) +
         s64(r.openBuy) + s64(r.marketValue) + u32(r.lqPercent) + s64(r.gainLoss) + u32(r.gainLossPercent) +
         E::uint16(0);
  b += s64(p.totalMarketValue) + s64(p.totalGainLoss) + u32(p.totalGainLossPercent);
  // Three settlement columns in the order portfolio filled them, followed by a fourth made here in
  // the same shape.
  b += u32(p.settlementDate1) + s64(p.receivable1) + s64(p.payable1) + s64(p.blockedCash1) + s64(p.nett1);
  b += u32(p.settlementDate2) + s64(p.receivable2) + s64(p.payable2) + s64(p.blockedCash2) + s64(p.nett2);
  b += u32(p.settlementDate3) + s64(p.receivable3) + s64(p.payable3) + s64(p.blockedCash3) + s64(p.nett3);
  // The fourth day: nothing of today settles then.
  const qint64 blocked4 = blockedOn(accountId, tradingDay(3));
  b += u32(tradingDay(3)) + s64(0) + s64(0) + s64(blocked4) + s64(-blocked4);
  return b + s64(p.interest);
}

QByteArray AccountDesk::encodeWithdrawInfo(const FundWithdrawInfoModel& m, const QString& accountId) const {
  // Mostly a plain copy of the model, except that the fourth day's cash and the RTGS fee are put
  // in here.
  return head(accountId) + u32(m.t0Date) + s64(m.t0Cash) + u32(m.t1Date) + s64(m.t1Cash) + u32(m.t2Date) +
         s64(m.t2Cash) + u32(m.t3Date) + s64(cashOnDay(accountId, 3)) + u32(m.minimumAmount) + u32(m.clearingFee) +
         u32(kRtgsFee) + u32(m.overbookingFee) + str(m.bankAccountId) + str(m.bankAccountName) + str(m.bankName) +
         str(m.bankBranch);
}

QByteArray AccountDesk::encodeWithdrawal(const ArrayFundWithdrawList& w) {
  return s64(w.transferId) + u32(w.subsDate) + u32(w.subsTime) + u32(w.transferDate) + u32(w.executedDate) +
         s64(w.amount) + u32(w.fee) + byte(w.rtgs) + str(w.bankName) + str(w.bankAccountId) + byte(w.status) +
         str(w.inputBy) + str(w.message);
}

QByteArray AccountDesk::encodeExerciseInfo(const ExerciseRightWarrantInfo& info, const QString& accountId) const {
  // The fourth cash day is added here as in encodeWithdrawInfo, since exerciseInfo fills only the
  // first three.
  const std::vector<ArrayExerciseRightWarrantInfo> rows =
      info.list.value_or(std::vector<ArrayExerciseRightWarrantInfo>{});
  QByteArray b = head(accountId) + u32(info.cashDate1) + s64(info.cashAmount1) + u32(info.cashDate2) +
                 s64(info.cashAmount2) + u32(info.cashDate3) + s64(info.cashAmount3) + u32(tradingDay(3)) +
                 s64(cashOnDay(accountId, 3)) + u32(qint64(rows.size()));
  for (const ArrayExerciseRightWarrantInfo& r : rows)
    b += str(r.stockCode) + u32(r.exercisePrice) + s64(r.volumeBalance) + u32(r.oldShares) + u32(r.newShares) +
         u32(r.dateBegin) + u32(r.dateEnd);
  return b;
}

QByteArray AccountDesk::encodeExerciseRequest(const ArrayExerciseRightWarrantList& e) {
  // Writes one list row without a head, as encodeWithdrawal does; the caller sends the head and
  // count once before the rows.
  return s64(e.transactionId) + u32(e.subsDate) + u32(e.subsTime) + u32(e.exerciseDate) + u32(e.executedDate) +
         str(e.stockCode) + u32(e.exercisePrice) + s64(e.exerciseQty) + s64(e.exerciseAmount) + u32(e.exerciseFee) +
         byte(0) + byte(e.status) + str(e.inputBy) + str(e.message);
}

}  // namespace tiller::exchange
