#pragma once
// Numbers written the en_US way: "," groups thousands, "." separates decimals.
// Rounding is half away from zero; a result that rounds to zero has no sign.

#include <QString>
#include <QtGlobal>

namespace tiller::NumberText {

// 1234567 -> "1,234,567".
QString grouped(qint64 value);
// Exactly `decimals` decimals, grouped or not: 1234.5 -> "1,234.50".
QString fixed(double value, int decimals, bool grouping = true);
// At least minDecimals and at most maxDecimals, grouped, trailing zeros dropped
// ("#,##0" is 0/0, "#,##0.0" 1/1, "#,##0.##" 0/2).
QString pattern(double value, int minDecimals, int maxDecimals);
// Groups a run of digits of any length: "1250000" -> "1,250,000".
QString groupDigits(const QString& digits);

}  // namespace tiller::NumberText
