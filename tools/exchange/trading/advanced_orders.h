#pragma once
// The exchange's good-till-cancelled, break and trailing orders: placed (136,
// 140, 141), kept, listed by status (138, 144, 145) and cancelled (137, 142,
// 143). When one comes due it becomes a normal order of the order desk,
// with the desk's own checks:
//
// - good-till-cancelled: placed in the book on every day from its effective
//   date to its due date until it has traded whole; Done once it has.
// - break: placed when its price condition (best bid, best offer, last or
//   average price below or above a price) and its volume condition (traded,
//   best bid or best offer volume at most or at least a volume) hold, looked
//   at when it is placed and at every market move of its stock.
// - trailing sell: follows the highest watched price; placed at the best bid
//   plus its offset once the price falls its trailing step (in price steps)
//   under that high. Trailing buy: starts once the last price is at or under
//   its drop price (at once for 0), follows the lowest last price, and is
//   placed at the best offer plus its offset once the price rises its step
//   over that low.
//
// The users file may give accounts standing GTC orders (seedGtc).
//
// An order refused by the desk's checks when it comes due is "Unsubscribe"
// (the lists' "RMS Rejected"), with the refusal as its result note.

#include "core/base/rx.h"
#include "core/model/advanced_order_models.h"
#include "exchange/handlers.h"
#include "exchange/stomp_server.h"  // RequestContext holds a Session
#include "exchange/order_book.h"

#include <QString>

#include <map>
#include <vector>

namespace tiller::exchange {

class Exchange;
struct NewOrder;
struct OrderRequestFields;

class AdvancedOrders {
 public:
  explicit AdvancedOrders(Exchange& exchange);

  // The rows of an account under a list status filter, newest first.
  std::vector<ArrayGTCOrderListModel> gtcList(const QString& accountId, int filter) const;
  std::vector<ArrayBreakOrderList> breakList(const QString& accountId, int filter) const;
  std::vector<ArrayTrailingOrderListModel> trailingList(const QString& accountId, int filter) const;

  // Row layouts, every field laid out.
  static QByteArray encodeGtcRow(const ArrayGTCOrderListModel& row);
  static QByteArray encodeBreakRow(const ArrayBreakOrderList& row, int source = 0,
                                   const QString& deskOrderId = {});
  static QByteArray encodeTrailingRow(const ArrayTrailingOrderListModel& row, int source = 0,
                                      const QString& deskOrderId = {});

 private:
  struct Owner {
    QString loginId;
    QString accountId;
    Side side = Side::Buy;
    int source = 0;
  };
  struct Gtc {
    Owner owner;
    ArrayGTCOrderListModel row;
    QString deskOrderId;      // today's order in the book
    qint64 placedDay = 0;     // the day it was last placed
    qint64 tradedEarlier = 0;  // shares traded by its orders of earlier placements
  };
  struct Break {
    Owner owner;
    ArrayBreakOrderList row;
    QString deskOrderId;  // the order it became
  };
  struct Trailing {
    Owner owner;
    ArrayTrailingOrderListModel row;
    bool following = false;  // a buy follows once the price is down to its drop price
    QString deskOrderId;
  };

  // The users' standing GTC orders ("gtcOrders" of an account), as if placed
  // on earlier days: dates are counted from today, Open ones start tomorrow
  // or later so that nothing of them reaches today's book.
  void seedGtc();
  void onGtcOrder(RequestContext& ctx, const Request& r);
  void onGtcCancel(RequestContext& ctx, const Request& r);
  void onGtcList(RequestContext& ctx, const Request& r);
  void onBreakOrder(RequestContext& ctx, const Request& r);
  void onTrailingOrder(RequestContext& ctx, const Request& r);
  void onBreakCancel(RequestContext& ctx, const Request& r);
  void onTrailingCancel(RequestContext& ctx, const Request& r);
  void onBreakList(RequestContext& ctx, const Request& r);
  void onTrailingList(RequestContext& ctx, const Request& r);
  void onMarketMove(const QString& stockCode);
  void onOrderChanged(const QString& orderId);

  // Authorizes the request and checks what every advanced order needs;
  // replies with the refusal and returns false when one applies.
  bool admit(RequestContext& ctx, const Request& r, const OrderRequestFields& f, const QString& stockCode,
             qint64 volume, int side, const QString& board, qint64 effectiveDate, qint64 dueDate);
  Owner owner(RequestContext& ctx, const OrderRequestFields& f, int side) const;
  // Places the order on the desk: its order id, or empty with the refusal in *note.
  QString place(const Owner& owner, const QString& stockCode, const QString& board, qint64 price, qint64 volume,
                QString* note);
  void placeGtc(Gtc& g);
  void evaluate(Break& b);
  void evaluate(Trailing& t);
  // Sends the order of a break or trailing order whose condition holds;
  // Done, or Unsubscribe with the desk's refusal.
  template <class Kind>
  void fire(Kind& k, qint64 price);
  // Cancels an Open break or trailing order of the request's account.
  template <class Kind>
  void cancel(RequestContext& ctx, const Request& r, std::map<QString, Kind>& kinds);
  template <class Kind>
  void expireOrEvaluate(Kind& k);
  // The price a condition watches (ConditionPrice), 0 when there is none.
  qint64 watched(const QString& stockCode, const QString& board, int type) const;
  static bool dueToday(qint64 effectiveDate, qint64 dueDate);

  Exchange& exchange_;
  std::map<QString, Gtc> gtc_;
  std::map<QString, Break> breaks_;
  std::map<QString, Trailing> trailing_;
  std::vector<QString> placed_;  // ids of every kind, oldest first
  quint64 nextId_ = 300000;
  Subscription marketMoves_;
  Subscription orderChanges_;
};

}  // namespace tiller::exchange
