/*
 * Keeps one vector per side, sorted best price first and then by arrival, so the front entry is
 * the next to trade. An incoming order eats into the other side from the front, and what is left
 * may rest. Replacing the house orders can leave the two sides overlapping, and cross() then has
 * to be called to trade that overlap away. The fills are only returned: updating the orders behind
 * them is up to the caller.
 */
#include "exchange/order_book.h"

#include <algorithm>

namespace tiller::exchange {

bool OrderBook::crosses(Side side, qint64 price, qint64 against) {
  return side == Side::Buy ? price >= against : price <= against;
}

// The sequence number is assigned here whatever the entry brought along, so an order that is taken
// out and put back loses its place in time.
void OrderBook::insert(Side side, BookEntry entry) {
  entry.seq = ++seq_;
  auto& list = sideOf(side);
  // Better price first; equal prices keep their arrival order.
  auto at = std::find_if(list.begin(), list.end(), [&](const BookEntry& e) {
    // The strict comparison skips equal prices. With bids at 105, 100 and 100, a new 103 goes
    // second and a new 100 goes last.
    return side == Side::Buy ? e.price < entry.price : e.price > entry.price;
  });
  list.insert(at, std::move(entry));
}

// A buy of 300 at 105 against offers of 100 at 100 and 500 at 105 gives two fills, 100 at 100 and
// 200 at 105, and leaves 300 of the second offer.
std::vector<Fill> OrderBook::submit(Side side, BookEntry order, bool rest) {
  std::vector<Fill> fills;
  auto& other = sideOf(side == Side::Buy ? Side::Sell : Side::Buy);
  while (order.remaining > 0 && !other.empty() && crosses(side, order.price, other.front().price)) {
    BookEntry& resting = other.front();
    const qint64 volume = std::min(order.remaining, resting.remaining);
    Fill f;
    f.price = resting.price;
    f.volume = volume;
    (side == Side::Buy ? f.buyOrderId : f.sellOrderId) = order.orderId;
    (side == Side::Buy ? f.sellOrderId : f.buyOrderId) = resting.orderId;
    fills.push_back(f);
    order.remaining -= volume;
    resting.remaining -= volume;
    // Last in the loop, because erasing ends the life of the reference to the front entry.
    if (resting.remaining == 0) other.erase(other.begin());
  }
  if (rest && order.remaining > 0) insert(side, std::move(order));
  return fills;
}

std::vector<Fill> OrderBook::cross() {
  std::vector<Fill> fills;
  while (!bids_.empty() && !offers_.empty() && bids_.front().price >= offers_.front().price) {
    BookEntry& bid = bids_.front();
    BookEntry& offer = offers_.front();
    const qint64 volume = std::min(bid.remaining, offer.remaining);
    // The older order was resting: its price holds.
    fills.push_back(Fill{bid.orderId, offer.orderId, bid.seq < offer.seq ? bid.price : offer.price, volume});
    bid.remaining -= volume;
    offer.remaining -= volume;
    if (bid.remaining == 0) bids_.erase(bids_.begin());
    if (offer.remaining == 0) offers_.erase(offers_.begin());
  }
  return fills;
}

// Needs a real order id: house entries have an empty one, so an empty argument would match them.
bool OrderBook::remove(const QString& orderId) {
  for (auto* list : {&bids_, &offers_}) {
    auto it = std::find_if(list->begin(), list->end(), [&](const BookEntry& e) { return e.orderId == orderId; });
    if (it != list->end()) {
      list->erase(it);
      return true;
    }
  }
  return false;
}

qint64 OrderBook::available(Side side, qint64 price) const {
  const auto& other = side == Side::Buy ? offers_ : bids_;
  qint64 total = 0;
  for (const BookEntry& e : other) {
    if (!crosses(side, price, e.price)) break;
    total += e.remaining;
  }
  return total;
}

bool OrderBook::meetsOwn(Side side, qint64 price, const QString& accountId) const {
  const auto& other = side == Side::Buy ? offers_ : bids_;
  for (const BookEntry& e : other) {
    if (!crosses(side, price, e.price)) break;
    if (!e.isHouse() && e.accountId == accountId) return true;
  }
  return false;
}

// User orders stay with their old sequence numbers, so new house entries queue behind them at the
// same price.
void OrderBook::setHouse(const std::vector<std::pair<qint64, qint64>>& bids,
                         const std::vector<std::pair<qint64, qint64>>& offers) {
  for (auto* list : {&bids_, &offers_})
    list->erase(std::remove_if(list->begin(), list->end(), [](const BookEntry& e) { return e.isHouse(); }),
                list->end());
  for (const auto& [price, shares] : bids) insert(Side::Buy, BookEntry{{}, {}, price, shares, 0});
  for (const auto& [price, shares] : offers) insert(Side::Sell, BookEntry{{}, {}, price, shares, 0});
}

bool OrderBook::hasUserOrders() const {
  for (const auto* list : {&bids_, &offers_})
    for (const BookEntry& e : *list)
      if (!e.isHouse()) return true;
  return false;
}

}  // namespace tiller::exchange
