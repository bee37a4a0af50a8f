#pragma once
// The quote that an order window embeds: one stock on one board that the
// window drives, bound while the window is active, reporting every new quote
// of that stock to the window.

#include "core/model/market_models.h"

#include <QString>

#include <functional>

namespace tiller {

class EmbeddedQuote {
 public:
  // The prefix of the tag an embedded quote is registered under: the prefix,
  // a dot and the owning window's tag.
  inline static const QString kTagPrefix = QStringLiteral("EmbeddedQuote");
  static QString tagFor(const QString& ownerTag) { return kTagPrefix + QLatin1Char('.') + ownerTag; }

  explicit EmbeddedQuote(QString ownerTag);
  ~EmbeddedQuote();
  EmbeddedQuote(const EmbeddedQuote&) = delete;
  EmbeddedQuote& operator=(const EmbeddedQuote&) = delete;

  const QString tag;
  std::function<void(const QuoteModel&)> onUpdate;

  QString code() const { return code_; }
  QString board() const { return board_; }
  const QuoteModel& quote() const { return quote_; }

  void changeQuote(const QString& code, const QString& board);
  void activate();
  void deactivate();
  void close();

  // A quote of the store (what the live data delivers).
  void take(const QuoteModel& quote);

 private:
  QString code_;
  QString board_ = QStringLiteral("RG");
  QuoteModel quote_;
  bool active_ = false;
};

}  // namespace tiller
