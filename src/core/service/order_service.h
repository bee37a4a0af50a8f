#pragma once
// The signed-in user's order and account data as the order-channel decoders
// deliver them, and the arithmetic every order form needs: the price step,
// fee and net amount of an order and the most lots the account can trade.
// Screens read and listen here instead of keeping copies.
//
// Money is computed in 64-bit integers from the fee rates in ten-thousandths
// (as they travel); a lot size of 0 gives no lots and never divides.
// Everything of the user is cleared when AuthService raises loggedOut.

#include "core/model/account_models.h"
#include "core/model/advanced_order_models.h"
#include "core/base/enums.h"
#include "core/model/login_order.h"
#include "core/model/order_models.h"
#include "core/base/rx.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace tiller {

class AuthService;
class ParametersController;

// What a window uses: one account and one stock.
struct DataUsed {
  QString accountId;
  QString stockCode;
  bool operator==(const DataUsed&) const = default;
};

class OrderService {
 public:
  using RxSpeedOrder = Rx<std::optional<SpeedOrderBookModel>>;

  // Listens to auth's loggedOut (AuthService::find() when not given).
  explicit OrderService(AuthService* auth = nullptr);
  ~OrderService();
  OrderService(const OrderService&) = delete;
  OrderService& operator=(const OrderService&) = delete;

  // Key: account id + "-" + stock code.
  std::map<QString, std::shared_ptr<RxSpeedOrder>> mapRxSpeedOrderData;
  RxList<TradingLimitModel> listTradingLimitData;
  RxList<StockBalanceModel> listStockBalanceData;
  // account id -> stock code -> balance.
  RxMap<QString, std::map<QString, SingleStockBalanceModel>> singleStockBalance;
  // account id -> that account's order list.
  RxMap<QString, OrderListModel> dataOrderList;
  Rx<GTCOrderListModel> dataGTCOrderList;
  Rx<TradeListModel> dataTradeList;
  Rx<BreakOrderListModel> dataBreakOrderList;
  Rx<TrailingOrderListModel> dataTrailingOrderList;
  Rx<HistoricalOrderListModel> historicalOrderlist;
  Rx<HistoricalTradeListModel> historicalTradelist;
  // window tag -> the account and stock it shows; drives the pruning.
  RxMap<QString, DataUsed> dataUsed;

  // The registered instance, or nullptr.
  static OrderService* find();

  // --- getters
  QString getLoginId() const;
  QString getPin() const;
  int lotSize() const;  // ParametersController's, 100 without one
  std::optional<TradingLimitModel> getTradingLimit(const std::optional<QString>& accountId,
                                                   const QString& stockCode) const;
  std::optional<StockBalanceModel> getListStockBalance(const QString& accountId) const;
  std::optional<SingleStockBalanceModel> getSingleStockBalance(const QString& accountId,
                                                               const QString& stockCode) const;
  // The book under accountId-stockCode, created empty (account and stock
  // set) when there is none; the same observable on every call.
  std::shared_ptr<RxSpeedOrder> getRxSpeedOrderData(const QString& accountId, const QString& stockCode);

  // --- setters (decoders and windows)
  void setTradingLimit(const TradingLimitModel& record);
  void setListStockBalance(const StockBalanceModel& record);
  void setSingleStockBalance(const QString& accountId, const SingleStockBalanceModel& record,
                             const QString& stockCode);
  void setMapRxSpeedOrder(const SpeedOrderBookModel& book);
  void setMapRxSpeedOrderFromRealtime(const SpeedOrderBookModel& book);
  void removeUnusedSpeedOrderData();
  void updateHistoricalOrderList(const HistoricalOrderListModel& model);
  void updateDataUsed(const QString& accountId, const QString& windowTag, const QString& stockCode);
  // A window that closes gives its entry up.
  void removeDataUsed(const QString& windowTag);
  // (OnlyTN, "TN") for a rights issue (code contains "-R"), else (OnlyRG, "RG").
  static void checkRightIssueBoard(const std::optional<QString>& stockCode,
                                   const std::function<void(ButtonBoardType, const QString&)>& onResult);

  // --- live order notices
  enum class Merge { Ignored, FirstRow, Inserted, Replaced };
  // Merges a notice row into the account's order list (see the .cpp for the
  // rules) and stores a new list, so every listener refreshes.
  Merge mergeRealtimeOrder(const QString& accountId, const ArrayOrderListModel& row);
  // The failure snack bar "Order <code> is rejected" ("REJECTED") for a row
  // of status 0.
  static void announceRejection(const ArrayOrderListModel& row);

  // --- arithmetic: prices whole rupiah, quantities lots
  // The step that applies at the price given as decimal text (1 when none
  // applies or the text is not a whole number).
  qint64 getPriceFraction(const QString& priceText) const;
  qint64 getPriceFraction(qint64 price) const;
  // Of the selected account's online fee for BUY or SELL; 0 otherwise.
  qint64 calculateFee(qint64 price, qint64 lots, TypeTransaction side) const;
  // Gross plus fee (BUY) or minus fee (SELL); 0 without a rate for the side.
  qint64 calculateNett(qint64 price, qint64 lots, TypeTransaction side) const;
  qint64 calculateMaxBuy(const LinkAccount& account, qint64 price, const QString& stockCode, MaxTypeEnum maxType) const;
  qint64 calculateMaxSell(const LinkAccount& account, qint64 price, const QString& stockCode,
                          MaxTypeEnum maxType) const;
  // "Max Stock Balance" of the Sell forms: the shares of the cached single-stock
  // balance of that account and stock in whole lots; 0 without one.
  inline static const QString kStockBalanceNotEnough = QStringLiteral("Your stock balance is not enough");
  qint64 calculateMaxStockBalance(const QString& accountId, const QString& stockCode) const;

  // The same figures with everything given, for the forms and the tests.
  // feeRate in ten-thousandths; results saturate at the 64-bit range.
  static qint64 fee(qint64 price, qint64 lots, qint64 lotSize, int feeRate);
  static qint64 maxLots(qint64 amount, qint64 price, qint64 lotSize, int feeRate);

  // Empties everything that belongs to the user (log-out).
  void clearUserData();

 private:
  std::optional<int> feeRate(TypeTransaction side) const;
  void prune(const RxMap<QString, DataUsed>::Entries& used);
  static ParametersController* parameters();

  Subscription loggedOut_;
  Subscription dataUsedListener_;
};

}  // namespace tiller
