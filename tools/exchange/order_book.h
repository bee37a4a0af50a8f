#pragma once
// The book of one stock on one board: resting bids and offers in price-time
// priority, and the matching of an order that reaches the other side. A
// trade takes the price of the order that was resting. Entries without an
// order id are the market's own liquidity ("house" orders), which the desk
// lays around the current quote.

#include <QString>

#include <vector>

namespace tiller::exchange {

enum class Side { Buy, Sell };

struct BookEntry {
  QString orderId;    // empty: a house order
  QString accountId;  // empty: a house order
  qint64 price = 0;
  qint64 remaining = 0;  // shares
  quint64 seq = 0;       // time priority, set by the book

  bool isHouse() const { return orderId.isEmpty(); }
};

struct Fill {
  QString buyOrderId;  // empty: the house
  QString sellOrderId;
  qint64 price = 0;
  qint64 volume = 0;
};

class OrderBook {
 public:
  // Matches the order against the other side while the prices cross, then
  // rests what is left when `rest` (else it is dropped: fill-and-kill).
  std::vector<Fill> submit(Side side, BookEntry order, bool rest = true);
  // Matches resting orders that cross (after new house orders were laid).
  std::vector<Fill> cross();
  bool remove(const QString& orderId);

  // Shares of the other side that an order of this side and price would
  // meet now.
  qint64 available(Side side, qint64 price) const;
  // Whether an order of the account on this side and price would meet one of
  // its own orders on the other side.
  bool meetsOwn(Side side, qint64 price, const QString& accountId) const;

  // Replaces the house orders by these levels (price, shares).
  void setHouse(const std::vector<std::pair<qint64, qint64>>& bids,
                const std::vector<std::pair<qint64, qint64>>& offers);
  bool hasUserOrders() const;

  const std::vector<BookEntry>& bids() const { return bids_; }      // best first
  const std::vector<BookEntry>& offers() const { return offers_; }  // best first

 private:
  static bool crosses(Side side, qint64 price, qint64 against);
  void insert(Side side, BookEntry entry);
  std::vector<BookEntry>& sideOf(Side s) { return s == Side::Buy ? bids_ : offers_; }

  std::vector<BookEntry> bids_;
  std::vector<BookEntry> offers_;
  quint64 seq_ = 0;
};

}  // namespace tiller::exchange
