#pragma once
// The text of a field and its selection, kept by the caller (a window's
// controller) and shown by whichever field is bound to it. Fields never own
// their text: they follow the controller and write the user's edits back.

#include <QObject>
#include <QString>

#include <algorithm>

namespace tiller {

class TextController : public QObject {
  Q_OBJECT
 public:
  explicit TextController(const QString& text = {}, QObject* parent = nullptr);

  QString text() const { return text_; }
  int selectionStart() const { return std::min(base_, extent_); }
  int selectionEnd() const { return std::max(base_, extent_); }
  bool hasSelection() const { return base_ != extent_; }
  QString selectedText() const { return text_.mid(selectionStart(), selectionEnd() - selectionStart()); }

  // A new text puts the caret at its end.
  void setText(const QString& text);
  // Selection offsets are clamped to the text.
  void setSelection(int base, int extent);
  // Text and selection at once, with one notice.
  void setValue(const QString& text, int base, int extent);
  void selectAll() { setSelection(0, int(text_.size())); }
  void clear() { setText({}); }

 Q_SIGNALS:
  // The text or the selection changed.
  void changed();

 private:
  QString text_;
  int base_ = 0, extent_ = 0;
};

}  // namespace tiller
