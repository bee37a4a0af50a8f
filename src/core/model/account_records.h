#pragma once
// The account windows' records as the order channel carries them: account
// information, portfolio, cash withdrawal and right and warrant exercise.
// Amounts and prices are whole rupiah, volumes shares, dates yyyymmdd and
// times hhmmss integers; percentages and ratios hundredths of a percent.
// A list that no reply has filled yet is absent (std::nullopt).

#include <QString>

#include <optional>
#include <vector>

namespace tiller {

// Package 6: the master record of one trading account.
struct AccountInfoModel {
  QString loginId;
  QString accountId;
  qint64 onlineFeeBuy = 0;
  qint64 onlineFeeSell = 0;
  QString kseiAccountNo;
  QString sid;
  QString accountStatus;
  QString idType;
  QString idNo;
  QString customerType;
  QString nationality;
  QString motherName;
  QString job;
  QString companyName;
  QString managingBranch;
  QString bankCode;
  QString bankAccountNo;
  QString bankAccountName;
  QString rdnBankCode;
  QString rdnAccountNo;
  QString rdnAccountName;
  qint64 openingDate = 0;
  QString email;
  QString phone;
  QString handphone;
  QString officePhone;
  QString homeAddress;
  QString officeAddress;
  bool operator==(const AccountInfoModel&) const = default;
};

// One stock position of a portfolio.
struct ArrayPortfolio {
  QString stockCode;
  qint64 avgPrice = 0;
  qint64 lastPrice = 0;
  qint64 volume = 0;
  qint64 balance = 0;  // may be negative
  qint64 openSell = 0;
  qint64 openBuy = 0;
  qint64 marketValue = 0;
  qint64 lqPercent = 0;  // shown as it comes
  qint64 gainLoss = 0;
  qint64 gainLossPercent = 0;
  bool operator==(const ArrayPortfolio&) const = default;
};

// Package 10: the portfolio of one trading account.
struct PortfolioModel {
  // The account the server valued (the reply's head names it).
  QString accountId;
  qint64 cash = 0;
  qint64 cashT2 = 0;
  qint64 tradingLimit = 0;
  qint64 currentRatio = 0;
  qint64 marketRatio = 0;
  std::optional<std::vector<ArrayPortfolio>> list;
  qint64 totalMarketValue = 0;
  qint64 totalGainLoss = 0;
  qint64 totalGainLossPercent = 0;
  qint64 settlementDate1 = 0;
  qint64 receivable1 = 0;
  qint64 payable1 = 0;
  qint64 blockedCash1 = 0;
  qint64 nett1 = 0;
  qint64 settlementDate2 = 0;
  qint64 receivable2 = 0;
  qint64 payable2 = 0;
  qint64 blockedCash2 = 0;
  qint64 nett2 = 0;
  qint64 settlementDate3 = 0;
  qint64 receivable3 = 0;
  qint64 payable3 = 0;
  qint64 blockedCash3 = 0;
  qint64 nett3 = 0;
  qint64 interest = 0;
  bool operator==(const PortfolioModel&) const = default;
};

// The state of a withdrawal or of an exercise request.
namespace TransferStatus {
inline constexpr int Rejected = 0;
inline constexpr int Open = 1;  // the only state that can be cancelled
inline constexpr int Transferring = 2;
inline constexpr int Transferred = 3;
inline constexpr int Canceled = 4;
// The history filter's last entry, "All".
inline constexpr int All = 5;
}  // namespace TransferStatus

// Package 12: the cash that can be withdrawn, the fees and the bank account.
struct FundWithdrawInfoModel {
  // The account the figures are for (the reply's head names it).
  QString accountId;
  qint64 t0Date = 0;
  qint64 t0Cash = 0;  // the most that can be withdrawn
  qint64 t1Date = 0;  // the first transfer date offered
  qint64 t1Cash = 0;
  qint64 t2Date = 0;  // the second transfer date offered
  qint64 t2Cash = 0;
  qint64 t3Date = 0;  // kept, not shown
  qint64 minimumAmount = 0;
  qint64 clearingFee = 0;     // added to the withdrawal total
  qint64 overbookingFee = 0;  // shown only
  QString bankAccountId;
  QString bankAccountName;
  QString bankName;
  QString bankBranch;
  bool operator==(const FundWithdrawInfoModel&) const = default;
};

// One withdrawal of the history.
struct ArrayFundWithdrawList {
  qint64 transferId = 0;  // what a cancel names
  qint64 subsDate = 0;
  qint64 subsTime = 0;
  qint64 transferDate = 0;
  qint64 executedDate = 0;
  qint64 amount = 0;
  qint64 fee = 0;
  int rtgs = 0;  // 1: by RTGS
  QString bankName;
  QString bankAccountId;
  int status = 0;  // TransferStatus
  QString inputBy;
  QString message;
  bool operator==(const ArrayFundWithdrawList&) const = default;
};

// Package 13: the withdrawal history, newest submission first.
struct FundWithdrawList {
  // The account the history is for (the reply's head names it).
  QString accountId;
  std::optional<std::vector<ArrayFundWithdrawList>> listWithdraw;
  bool operator==(const FundWithdrawList&) const = default;
};

// One right or warrant that can be exercised.
struct ArrayExerciseRightWarrantInfo {
  QString stockCode;
  qint64 exercisePrice = 0;
  qint64 volumeBalance = 0;
  qint64 oldShares = 0;
  qint64 newShares = 0;
  qint64 dateBegin = 0;
  qint64 dateEnd = 0;
  bool operator==(const ArrayExerciseRightWarrantInfo&) const = default;
};

// Package 17: the cash of the coming days and what can be exercised; the
// second and third day are the dates an exercise may ask for.
struct ExerciseRightWarrantInfo {
  // The account the figures are for (the reply's head names it).
  QString accountId;
  qint64 cashDate1 = 0;
  qint64 cashAmount1 = 0;
  qint64 cashDate2 = 0;
  qint64 cashAmount2 = 0;
  qint64 cashDate3 = 0;
  qint64 cashAmount3 = 0;
  std::optional<std::vector<ArrayExerciseRightWarrantInfo>> list;
  bool operator==(const ExerciseRightWarrantInfo&) const = default;
};

// One exercise request.
struct ArrayExerciseRightWarrantList {
  qint64 transactionId = 0;  // what a cancel names
  qint64 subsDate = 0;
  qint64 subsTime = 0;
  qint64 exerciseDate = 0;
  qint64 executedDate = 0;
  QString stockCode;
  qint64 exercisePrice = 0;
  qint64 exerciseQty = 0;
  qint64 exerciseAmount = 0;
  qint64 exerciseFee = 0;
  int status = 0;  // TransferStatus
  QString inputBy;
  QString message;
  bool operator==(const ArrayExerciseRightWarrantList&) const = default;
};

// Package 18: the exercise requests made.
struct ExerciseRightWarrantList {
  // The account the requests are of (the reply's head names it).
  QString accountId;
  std::optional<std::vector<ArrayExerciseRightWarrantList>> list;
  bool operator==(const ExerciseRightWarrantList&) const = default;
};

}  // namespace tiller
