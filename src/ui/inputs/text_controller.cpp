/*
 * Holds a text with its selection and announces real changes: setText and setSelection both go
 * through setValue, which clamps the offsets to the text.
 */
#include "ui/inputs/text_controller.h"

#include <algorithm>

namespace tiller {

TextController::TextController(const QString& text, QObject* parent)
    : QObject(parent), text_(text), base_(int(text.size())), extent_(int(text.size())) {}

void TextController::setText(const QString& text) { setValue(text, int(text.size()), int(text.size())); }

void TextController::setSelection(int base, int extent) { setValue(text_, base, extent); }

void TextController::setValue(const QString& text, int base, int extent) {
  const int n = int(text.size());
  base = std::clamp(base, 0, n);
  extent = std::clamp(extent, 0, n);
  // Equal values end here silently, so fields and controller do not keep notifying each other.
  if (text == text_ && base == base_ && extent == extent_) return;
  text_ = text;
  base_ = base;
  extent_ = extent;
  Q_EMIT changed();
}

}  // namespace tiller
