/*
 * Translates the numeric codes of orders, advanced orders and their break and trailing conditions
 * into display texts, and decides which advanced orders a list filter lets through. Most names
 * come from tables indexed by the code itself through pick, so the order of a table's entries must
 * match its constants. Codes outside a table give an empty text, never an error.
 */
#include "core/model/order_models.h"

#include <array>

namespace tiller {

namespace {
// The test for negative codes comes before the cast to size_t, which would turn -1 into a huge
// index. An order row starts with status -1, so that value does arrive here and yields an empty
// text.
template <size_t N>
QString pick(const std::array<const char*, N>& table, int code) {
  return code >= 0 && size_t(code) < N ? QString::fromLatin1(table[size_t(code)]) : QString();
}
}  // namespace

QString OrderStatus::name(int status) {
  static constexpr std::array<const char*, 7> k{"Rejected", "Open",     "Matched", "Amending",
                                                "Withdrawing", "Withdrawn", "Amended"};
  return pick(k, status);
}

// Letters are not unique: 3 and 6 both give "A", 4 and 5 both give "W", so a letter cannot be
// turned back into a status.
QString OrderStatus::letter(int status) {
  static constexpr std::array<const char*, 7> k{"R", "O", "M", "A", "W", "W", "A"};
  return pick(k, status);
}

QString OrderCommand::name(int command) {
  static constexpr std::array<const char*, 5> k{"Buy Order", "Sell Order", "Margin Buy", "Short Sell",
                                                "Price Stab (Buy)"};
  return pick(k, command);
}

bool OrderCommand::isSell(int command) { return command == Sell || command == ShortSell; }

QString OrderExpiry::name(int expiry) {
  static constexpr std::array<const char*, 4> k{"Day Order", "Session Order", "Fill And Kill", "Fill Or Kill"};
  return pick(k, expiry);
}

// Differs from name only for code 1, "Session" instead of "Session Order"; a new expiry needs an
// entry in both tables.
QString OrderExpiry::formName(int expiry) {
  static constexpr std::array<const char*, 4> k{"Day Order", "Session", "Fill And Kill", "Fill Or Kill"};
  return pick(k, expiry);
}

}  // namespace tiller

#include "core/model/advanced_order_models.h"

namespace tiller {

QString AdvancedOrderStatus::name(int status) {
  switch (status) {
    case Unsubscribe: return QStringLiteral("Unsubscribe");
    case Open: return QStringLiteral("Open");
    case Done: return QStringLiteral("Done");
    case Withdrawn: return QStringLiteral("Withdrawn");
    default: return {};
  }
}

// Taken from the first character of name, so renaming a status can change its letter or make two
// of them equal.
QString AdvancedOrderStatus::letter(int status) {
  const QString n = name(status);
  return n.isEmpty() ? QString() : n.left(1);
}

}  // namespace tiller

namespace tiller {

QString AdvancedListFilter::name(int filter) {
  static constexpr std::array<const char*, 5> k{"All", "Open", "Executed", "Withdrawn", "RMS Rejected"};
  return pick(k, filter);
}

// Filter codes and status codes are separate numberings, so they are matched through their
// constants and never compared directly. RmsRejected selects the status named "Unsubscribe", and
// an unknown filter admits nothing.
bool AdvancedListFilter::admits(int filter, int status) {
  switch (filter) {
    case All: return true;
    case Open: return status == AdvancedOrderStatus::Open;
    case Executed: return status == AdvancedOrderStatus::Done;
    case Withdrawn: return status == AdvancedOrderStatus::Withdrawn;
    case RmsRejected: return status == AdvancedOrderStatus::Unsubscribe;
    default: return false;
  }
}

QString ConditionPrice::name(int type) {
  static constexpr std::array<const char*, 6> k{"Best Bid Price", "Best Offer Price", "Last Price",
                                                "Avg Price",      "High Price",       "Lowest Price"};
  return pick(k, type);
}

// These codes do not line up with volumeCriteriaName: 1 is "Lower (<)" here but "Bigger than (>=)"
// there.
QString BreakCondition::priceCriteriaName(int criteria) {
  static constexpr std::array<const char*, 3> k{"Equals (=)", "Lower (<)", "Bigger (>)"};
  return pick(k, criteria);
}

QString BreakCondition::volumeTypeName(int type) {
  static constexpr std::array<const char*, 4> k{"None", "Traded Volume", "Best Bid Volume", "Best Offer Volume"};
  return pick(k, type);
}

QString BreakCondition::volumeCriteriaName(int criteria) {
  static constexpr std::array<const char*, 2> k{"Lower than (<=)", "Bigger than (>=)"};
  return pick(k, criteria);
}

// A buy starts from the best offer and a sell from the best bid. Offset 2 on a buy gives "Best
// Offer Price +2", offset 0 gives the bare name.
QString TrailingStart::name(int offset, bool buy) {
  if (offset < 0 || offset > MaxOffset) return {};
  const QString base = buy ? QStringLiteral("Best Offer Price") : QStringLiteral("Best Bid Price");
  return offset == 0 ? base : base + QStringLiteral(" +%1").arg(offset);
}

}  // namespace tiller
