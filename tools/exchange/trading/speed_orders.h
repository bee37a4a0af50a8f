#pragma once
// The exchange's speed-order book: the own open orders of an account in one
// stock and board, price by price (32, which also binds or unbinds a
// session's live updates, 65), and the moves (146) and withdrawals (147) of
// whole price levels through the order desk; a withdrawal that names no
// price takes the whole side.
//
// A level's first quantity is what is still open there, its second what was
// ordered there, in shares. A bound session gets the book again after every
// change of an order of that account, stock and board, for as long as it
// acts for the user that bound it.

#include "core/base/rx.h"
#include "core/model/account_models.h"
#include "exchange/handlers.h"
#include "exchange/stomp_server.h"  // RequestContext holds a Session

#include <QPointer>
#include <QString>

#include <vector>

namespace tiller::exchange {

class Exchange;

class SpeedOrders {
 public:
  explicit SpeedOrders(Exchange& exchange);

  // Highest price first.
  std::vector<ArraySpeedOrderBook> levels(const QString& accountId, const QString& stockCode,
                                          const QString& board) const;
  // From the account id to the rows: the body of 65, and of 32 between its
  // head and its final flag.
  QByteArray bookFields(const QString& accountId, int boardCode, const QString& stockCode) const;
  // Sessions bound now (those that have gone are not counted).
  int bindingCount() const;

 private:
  struct Binding {
    QPointer<Session> session;
    QString loginId;
    QString accountId;
    QString stockCode;
    int boardCode = 0;
  };
  // An open order of the account at a level.
  struct LevelOrder {
    QString orderId;
    QString idxId;
    qint64 remaining = 0;
  };

  void onBook(RequestContext& ctx, const Request& r);
  void onAmend(RequestContext& ctx, const Request& r);
  void onWithdraw(RequestContext& ctx, const Request& r);
  void onOrderChanged(const QString& orderId);
  std::vector<LevelOrder> openAt(const QString& accountId, const QString& stockCode, const QString& board,
                                 bool sell, qint64 price) const;

  Exchange& exchange_;
  std::vector<Binding> bindings_;
  Subscription changes_;
};

}  // namespace tiller::exchange
