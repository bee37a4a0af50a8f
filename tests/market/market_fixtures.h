#pragma once
// Hand-laid market packages for the decoder and reader tests. Every field,
// kept or not, holds its own value, so a decoder that reads a field at the
// wrong offset or with the wrong width gets a wrong number.

#include "core/model/market_models.h"

#include <QByteArray>

namespace tiller::test {

// Body of package 9 (after the header) and the record it must decode to.
QByteArray quoteBody(const QString& code = QStringLiteral("BBCA"), const QString& board = QStringLiteral("RG"));
QuoteModel expectedQuote(const QString& code = QStringLiteral("BBCA"), const QString& board = QStringLiteral("RG"));
// Body of package 8 and its record.
QByteArray indexQuoteBody(const QString& code = QStringLiteral("LQ45"));
IndexQuoteModel expectedIndexQuote(const QString& code = QStringLiteral("LQ45"));

// Big-endian field writers for hand-laid bodies.
QByteArray u16(quint64 v);
QByteArray u32(quint64 v);
QByteArray u64(quint64 v);
QByteArray str(const QByteArray& latin1);

// Loads the shipped settings (the message key) for enciphered packages.
void loadShippedSettings();

}  // namespace tiller::test
