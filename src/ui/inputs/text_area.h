#pragma once
// A multi-line text field: a label above it, a hint inside, at most a given
// number of characters, and a counter of the typed characters against that
// limit under it. Like the single-line fields it shows a caller's
// TextController. Enter submits; Shift+Enter starts a new line.

#include <QPlainTextEdit>
#include <QWidget>

#include <functional>

class QLabel;

namespace tiller {

class FocusNode;
class TextController;

class AppTextArea : public QWidget {
  Q_OBJECT
 public:
  struct Options {
    QString label;  // shown above the field at all times; none when empty
    QString hint;
    int maxLength = 500;
    FocusNode* focusNode = nullptr;
    std::function<void(const QString&)> onSubmitted;
  };

  AppTextArea(TextController* controller, Options options, QWidget* parent = nullptr);

  QPlainTextEdit* edit() const { return edit_; }
  QLabel* counter() const { return counter_; }
  QString counterText() const;
  int maxLength() const { return options_.maxLength; }

 private:
  void toField();
  void toController();
  // Cuts what was just inserted beyond the limit.
  void enforceLimit(int position, int added);
  void refreshCounter();

  TextController* controller_;
  Options options_;
  QPlainTextEdit* edit_;
  QLabel* counter_;
  bool syncing_ = false;
  int lastPosition_ = 0, lastAdded_ = 0;
};

}  // namespace tiller
