/*
 * Makes random ids and estimates text width from the longest word: "AB CDE" at 7 per character
 * gives 3 * 7 = 21.
 */
#include "core/base/app_utils.h"

#include <QStringList>
#include <QUuid>

namespace tiller {

QString AppUtils::randomSeed() { return QUuid::createUuid().toString(QUuid::Id128); }

double AppUtils::calculateStringWidth(const QString& text, double characterWidth) {
  qsizetype longest = 0;
  for (const QString& part : text.split(QLatin1Char(' '))) longest = std::max(longest, part.size());
  return double(longest) * characterWidth;
}

}  // namespace tiller
