#pragma once
// The exchange's account side: account information (6), portfolio (10), cash
// withdrawal information, history, orders and cancels (12 to 15), and right
// and warrant exercise information, list, orders and cancels (17 to 20).
// Every request passes the session checks and must name one of the signed-in
// user's own accounts; anything else is refused with Record Not Found.
//
// Cash follows the order desk: today's trades settle on the second trading
// day, and what a withdrawal or an exercise takes out is blocked at once, so
// the order desk no longer lends it for buying; a cancel gives it back.
//
// What an account entry of the users file adds for this desk (all optional):
//   "profile": {"kseiAccountNo", "sid", "accountStatus", "idType", "idNo",
//     "customerType", "nationality", "motherName", "job", "companyName",
//     "managingBranch", "openingDate" (yyyymmdd), "email", "phone",
//     "handphone", "officePhone", "homeAddress", "officeAddress"},
//   "bank": {"bankCode", "bankName", "bankBranch", "bankAccountNo", "bankAccountName"},
//   "rdn": {"bankCode", "accountNo", "accountName"},
//   "averagePrices": {"BBCA": 8650}   (cost of the start-of-day holdings;
//     the previous close when missing),
//   "rights": [{"stockCode", "exercisePrice", "volume", "oldShares",
//     "newShares", "fromDay", "toDay"}]   (exercise period in days from today),
//   "withdrawals": [{"daysAgo", "time" (hhmmss), "amount", "rtgs", "status", "message"}]
//     (earlier withdrawals of the history).

#include "core/model/account_records.h"
#include "exchange/handlers.h"
#include "exchange/session_handlers.h"

#include <QDate>
#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace tiller::exchange {

class Exchange;
struct LinkedAccount;
struct UserRecord;

class AccountDesk : public QObject {
 public:
  static constexpr qint64 kMinimumWithdrawal = 100000;
  static constexpr qint64 kClearingFee = 5000;
  static constexpr qint64 kRtgsFee = 25000;
  static constexpr qint64 kOverbookingFee = 2500;
  static constexpr qint64 kExerciseFee = 5000;

  // Registers the handlers and lays out the users file's earlier withdrawals.
  explicit AccountDesk(Exchange& exchange);

  // The trading day `days` trading days after today (0: today), past
  // weekends and the exchange's holidays, as yyyymmdd.
  qint64 tradingDay(int days) const;

  AccountInfoModel accountInfo(const UserRecord& user, const LinkedAccount& account) const;
  PortfolioModel portfolio(const QString& accountId) const;
  FundWithdrawInfoModel withdrawInfo(const QString& accountId) const;
  // Oldest first; the history reply lays them so.
  std::vector<ArrayFundWithdrawList> withdrawals(const QString& accountId) const;
  ExerciseRightWarrantInfo exerciseInfo(const QString& accountId) const;
  std::vector<ArrayExerciseRightWarrantList> exercises(const QString& accountId) const;
  // The cash of the account on the settlement days 0 to 3 (cash on day 0
  // is what may be withdrawn: it leaves enough for today's purchases).
  qint64 cashOnDay(const QString& accountId, int day) const;

  // Reply bodies after the header, every field laid out. The fields the
  // records do not keep carry the fourth day and the RTGS fee.
  static QByteArray encodeAccountInfo(const AccountInfoModel& info, const QString& reference);
  QByteArray encodePortfolio(const PortfolioModel& p, const QString& accountId) const;
  QByteArray encodeWithdrawInfo(const FundWithdrawInfoModel& info, const QString& accountId) const;
  static QByteArray encodeWithdrawal(const ArrayFundWithdrawList& row);
  QByteArray encodeExerciseInfo(const ExerciseRightWarrantInfo& info, const QString& accountId) const;
  static QByteArray encodeExerciseRequest(const ArrayExerciseRightWarrantList& row);
  // The three texts that open every reply: "OK", "", the account id.
  static QByteArray head(const QString& accountId);

 private:
  struct Withdrawal {
    QString accountId;
    ArrayFundWithdrawList row;
  };
  struct Exercise {
    QString accountId;
    ArrayExerciseRightWarrantList row;
  };
  // Today's trades of an account: what settles on day 2, and the average
  // price of every stock after them.
  struct TradeDay {
    qint64 receivable = 0;
    qint64 payable = 0;
    std::map<QString, qint64> avgPrice;
  };

  void registerHandlers();
  void seedWithdrawals();
  // The request's prefix when its session may act for it: its login, PIN
  // and one of its accounts. Otherwise the refusal has been sent.
  std::optional<OrderRequestFields> admit(RequestContext& ctx, const Request& r, const OrderRequestFields& f);

  void onAccountInfo(RequestContext& ctx, const Request& r);
  void onPortfolio(RequestContext& ctx, const Request& r);
  void onWithdrawInfo(RequestContext& ctx, const Request& r);
  void onWithdrawHistory(RequestContext& ctx, const Request& r);
  void onWithdraw(RequestContext& ctx, const Request& r);
  void onWithdrawCancel(RequestContext& ctx, const Request& r);
  void onExerciseInfo(RequestContext& ctx, const Request& r);
  void onExerciseList(RequestContext& ctx, const Request& r);
  void onExercise(RequestContext& ctx, const Request& r);
  void onExerciseCancel(RequestContext& ctx, const Request& r);
  // A request still open, found by its account and id.
  struct Held {
    int* status = nullptr;  // nullptr: no such request
    QString* message = nullptr;
    qint64 cash = 0;  // what it holds of the account
  };
  // Reads the id of a cancel (15, 20) and cancels the request that find
  // gives: its cash goes back. Refused when there is none (2) or it is no
  // longer open (40).
  void cancel(RequestContext& ctx, const Request& r,
              const std::function<Held(const QString& accountId, qint64 id)>& find);

  const LinkedAccount* linked(const QString& accountId) const;
  TradeDay tradeDay(const QString& accountId) const;
  // Open withdrawals and exercises due on a day.
  qint64 blockedOn(const QString& accountId, qint64 date) const;
  std::vector<ArrayExerciseRightWarrantInfo> rights(const QString& accountId) const;

  Exchange& exchange_;
  std::vector<Withdrawal> withdrawals_;  // every account's, oldest first
  std::vector<Exercise> exercises_;
  qint64 nextTransfer_ = 3000000;
  qint64 nextExercise_ = 4000000;
};

}  // namespace tiller::exchange
