#pragma once
// What the order-channel decoders and the error path call in the windows.
// The screen controllers implement these; the decoders reach the first open
// window of a page name through NavigationHelper::controllerFor<Interface>.
// Each interface grows with the decoders that call it.

#include "core/model/account_records.h"
#include "core/model/order_models.h"

#include <QString>

namespace tiller {

// "Order": replies and refusals of new, amend and withdraw (128 to 130),
// and the live order and trade notices (34, 35, 36).
class OrderWindow {
 public:
  static constexpr const char* kPage = "Order";
  virtual ~OrderWindow() = default;
  // Closes the loading dialog, sets the order state to success, focuses the price.
  virtual void onRequestOrderSuccess() = 0;
  // The same with the error state and the message.
  virtual void onRequestOrderFailed(const QString& message) = 0;
  // Implementations merge the notice into OrderService for whichever account
  // it is for (another window may show that account), and tell a rejection
  // of the account they show.
  virtual void realtimeOrderReply(const ArrayOrderListModel& row, const QString& accountId) = 0;
  // A trade of an order of the account (package 36): its cash and limit moved.
  virtual void onTradedNotice(const QString& accountId) = 0;
};

// "Order List": the live order notices while no "Order" window is open.
class OrderListWindow {
 public:
  static constexpr const char* kPage = "Order List";
  virtual ~OrderListWindow() = default;
  // Implementations call mergeNoticeInOrderList with the account the window
  // shows and, when it returns true, refresh their own copy of the list.
  virtual void realtimeOrderListT(const QString& accountId, const ArrayOrderListModel& row) = 0;
};

// "GTC Order": replies and refusals of 136 and 137, also those of a cancel
// sent from another window (replies carry no request id).
class GtcOrderWindow {
 public:
  static constexpr const char* kPage = "GTC Order";
  virtual ~GtcOrderWindow() = default;
  // Asks again for the window's list (OrderMessageHandler::reqGTCOrderListMessage
  // with its account and status 0), closes the loading dialog, focuses the price.
  virtual void onRequestOrderSuccess() = 0;
  // Closes the loading dialog and focuses the price; the error path shows the text.
  virtual void onRequestOrderFailed() = 0;
};

// "Password/PIN Change": the reply of package 3 (kind 1 PIN, else password),
// and its refusal (the error path shows the text).
class PasswordPinChangeWindow {
 public:
  static constexpr const char* kPage = "Password/PIN Change";
  virtual ~PasswordPinChangeWindow() = default;
  virtual void onRetrieveresponse(int kind) = 0;
  virtual void onRetrieveFailed() = 0;
};

// "Account Info": the reply of package 6 (a refusal is not told: the
// window's own time-out reports it).
class AccountInfoWindow {
 public:
  static constexpr const char* kPage = "Account Info";
  virtual ~AccountInfoWindow() = default;
  virtual void onGetResponse(const AccountInfoModel& info) = 0;
};

// "Portfolio": the reply of package 10 and its refusal (the window shows its
// own "Request Failed").
class PortfolioWindow {
 public:
  static constexpr const char* kPage = "Portfolio";
  virtual ~PortfolioWindow() = default;
  virtual void onReqPortfolioSuccess(const PortfolioModel& portfolio) = 0;
  virtual void onReqPortfolioFailed(const QString& message) = 0;
};

// "Cash Withdraw": replies and refusals of packages 12, 13 and 14.
class CashWithdrawWindow {
 public:
  static constexpr const char* kPage = "Cash Withdraw";
  virtual ~CashWithdrawWindow() = default;
  virtual void onWithdrawInfoSuccess(const FundWithdrawInfoModel& info) = 0;
  virtual void onWithdrawInfoFailed(int errorCode, const QString& message) = 0;
  virtual void onWithdrawHistorySuccess(const FundWithdrawList& history) = 0;
  virtual void onWithdrawHistoryFailed(const QString& message) = 0;
  virtual void onWithdrawOrderSuccess(qint64 transferId) = 0;
  virtual void onWithdrawOrderFailed(const QString& message) = 0;
};

// "Exercise Right/Warrant": replies and refusals of packages 17 to 20.
class ExerciseRightWarrantWindow {
 public:
  static constexpr const char* kPage = "Exercise Right/Warrant";
  virtual ~ExerciseRightWarrantWindow() = default;
  virtual void onExerciseRightWarrantInfoSuccess(const ExerciseRightWarrantInfo& info) = 0;
  virtual void onExerciseRightWarrantInfoFailed(const QString& message) = 0;
  virtual void onExerciseRightWarrantListSuccess(const ExerciseRightWarrantList& list) = 0;
  virtual void onExerciseRightWarrantListFailed(const QString& message) = 0;
  // With the id of the request just created or cancelled.
  virtual void onExerciseRightWarrantOrderSuccess(qint64 transactionId) = 0;
  virtual void onExerciseRightWarrantOrderFailed(const QString& message) = 0;
  virtual void onExerciseRightWarrantCancelSuccess(qint64 transactionId) = 0;
  virtual void onExerciseRightWarrantCancelFailed(const QString& message) = 0;
};

}  // namespace tiller
