#pragma once
// The general single-line field and the small order-dialog field. Both show
// a caller's TextController and take their limits and filters from their kind.

#include "core/base/enums.h"
#include "core/base/rx.h"

#include <QLineEdit>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QAction;
class QLabel;

namespace tiller {

class FocusNode;
class TextController;
class TextInputFormatter;

// A line edit that reports a tap after it has placed its caret, so that a
// tap handler may select the whole text.
class FieldLineEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit FieldLineEdit(QWidget* parent = nullptr);
  std::function<void()> onTap;

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override;
};

// What a kind allows.
struct FieldRules {
  enum class Keyboard { number, text };
  int maxLength = 50;               // on the text as shown, separators included
  TextInputFormatter* formatter = nullptr;
  Keyboard keyboard = Keyboard::text;
  Qt::Alignment alignment = Qt::AlignLeft;
  bool isInputNumber = false;

  static FieldRules of(TextFormFieldType type);
};

class AppTextFormField : public QWidget {
  Q_OBJECT
 public:
  using Validator = std::function<std::optional<QString>(const QString&)>;
  struct Options {
    QString hint;
    std::optional<QString> initialText;
    bool enabled = true;
    bool password = false;
    bool autofocus = false;
    FocusNode* focusNode = nullptr;
    std::function<void()> onTap;
    std::function<void(const QString&)> onChanged;
    std::function<void(const QString&)> onSubmitted;
    Validator validator;
    TextFormFieldType textFiledType = TextFormFieldType::all;
    std::optional<Qt::Alignment> textAlign;
  };

  AppTextFormField(TextController* controller, Options options, QWidget* parent = nullptr);

  const FieldRules& rules() const { return rules_; }
  QLineEdit* lineEdit() const { return edit_; }
  TextController* controller() const { return controller_; }

  void setFieldEnabled(bool enabled);
  bool isFieldEnabled() const { return options_.enabled; }
  // A password field hides its text until its eye is used; each use flips it.
  bool isObscured() const;
  void toggleObscured();
  QAction* eyeAction() const { return eye_; }

  // Runs the validator and shows its message under the field; true when none.
  bool validate();
  QString errorText() const;
  // Takes the message and the error border away, as a form reset does.
  void resetValidation();

 private:
  void refreshLook();

  TextController* controller_;
  Options options_;
  FieldRules rules_;
  FieldLineEdit* edit_;
  QLabel* error_;
  QAction* eye_ = nullptr;
  bool shown_ = false;
  Subscription themeSub_;
};

// The outlined, filled field of at most 10 characters in the account dialogs.
// A press anywhere outside it takes the focus away from it.
class TextFieldForOrder : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kMaxLength = 10;

  TextFieldForOrder(TextFormFieldType type, TextController* controller, std::function<void(const QString&)> onChanged,
                    std::function<void()> onTap, FocusNode* focusNode, QColor fill,
                    AppTextFormField::Validator validator = {}, QWidget* parent = nullptr);

  static TextInputFormatter& inputformatter(TextFormFieldType type);
  static Qt::Alignment textAlign(TextFormFieldType type) { return FieldRules::of(type).alignment; }

  QLineEdit* lineEdit() const { return edit_; }
  bool validate();
  QString errorText() const;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  FieldLineEdit* edit_;
  QLabel* error_;
  AppTextFormField::Validator validator_;
  bool watching_ = false;
  Subscription themeSub_;
};

}  // namespace tiller
