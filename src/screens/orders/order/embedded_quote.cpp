/*
 * Holds the latest quote of one stock on one board and hands each matching one on through
 * onUpdate.
 */
#include "screens/orders/order/embedded_quote.h"

namespace tiller {

EmbeddedQuote::EmbeddedQuote(QString ownerTag) : tag(tagFor(ownerTag)) {}

EmbeddedQuote::~EmbeddedQuote() = default;

void EmbeddedQuote::changeQuote(const QString& code, const QString& board) {
  code_ = code;
  board_ = board;
  // Drops the old stock's figures, so quote() is blank until take() gets a match.
  quote_ = QuoteModel{};
}

void EmbeddedQuote::activate() { active_ = true; }

void EmbeddedQuote::deactivate() { active_ = false; }

void EmbeddedQuote::close() { active_ = false; }

void EmbeddedQuote::take(const QuoteModel& quote) {
  if (quote.stockCode != code_ || quote.board != board_) return;
  quote_ = quote;
  if (onUpdate) onUpdate(quote_);
}

}  // namespace tiller
