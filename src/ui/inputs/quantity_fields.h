#pragma once
// The number fields of the order forms: the price and lot field with its
// minus and plus steps, the ticked two-digit field and the trailing-step field.

#include "core/base/enums.h"
#include "core/base/rx.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QKeyEvent;
class QLineEdit;

namespace tiller {

class AppCheckBox;
class AppTextFormField;
class FieldLineEdit;
class FocusNode;
class TextController;

// The rounded input box of the order forms; its border shows the focus of the field inside.
class FieldFrame : public QWidget {
  Q_OBJECT
 public:
  explicit FieldFrame(QWidget* parent = nullptr);
  void watch(FocusNode* node);
  QColor borderColor() const;
  void setFieldEnabled(bool enabled);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  // The node belongs to a controller that may go before this frame is deleted.
  QPointer<FocusNode> node_;
  bool enabled_ = true;
};

class QuantityTextField : public QWidget {
  Q_OBJECT
 public:
  // The step from value upwards (up) or downwards.
  using StepRule = std::function<qint64(qint64 value, bool up)>;
  struct Options {
    bool enabled = true;
    std::function<void()> onTap;
    std::optional<TextFormFieldType> type;  // volume for lots, price for prices
    std::optional<qint64> step;             // 1 when not given
  };

  QuantityTextField(TextController* controller, FocusNode* focusNode, Options options, QWidget* parent = nullptr);

  // The exchange's price steps: up by the step that applies above the value,
  // down by the step that applies to it, so that a price on the grid stays on it.
  static StepRule priceFractionSteps();
  // Replaces the fixed step.
  void setStepRule(StepRule rule) { rule_ = std::move(rule); }
  void setStep(std::optional<qint64> step) { options_.step = step; }

  // Digits the value may have, separators not counted.
  int maxLength() const;
  static int maxLength(std::optional<TextFormFieldType> type);
  qint64 fraction() const { return options_.step.value_or(1); }
  qint64 value() const { return value_; }

  void increment();
  void decrement();
  // Every key event of the application passes here first; true when it stepped.
  bool keyHandler(const QKeyEvent& event);

  void setFieldEnabled(bool enabled);
  QLineEdit* lineEdit() const;
  QWidget* minusButton() const { return minus_; }
  QWidget* plusButton() const { return plus_; }

 private:
  qint64 stepFrom(qint64 value, bool up) const;
  void show(qint64 value);

  TextController* controller_;
  FocusNode* focus_;
  Options options_;
  StepRule rule_;
  qint64 value_ = 0;
  FieldFrame* frame_;
  FieldLineEdit* edit_;
  QWidget* minus_;
  QWidget* plus_;
  QWidget* divider_;
  Subscription keys_;
};

// A two-digit number field usable only while the check box on its left is
// ticked. The ticked flag is the caller's: setTicked shows what it decided.
class CheckboxTextField : public QWidget {
  Q_OBJECT
 public:
  CheckboxTextField(bool ticked, FocusNode* focusNode, TextController* controller, std::function<void(bool)> onTick,
                    std::function<void(const QString&)> onChanged = {}, std::function<void()> onTap = {},
                    QWidget* parent = nullptr);

  void setTicked(bool ticked);
  bool isTicked() const { return ticked_; }
  AppTextFormField* field() const { return field_; }
  AppCheckBox* checkBox() const { return box_; }

 protected:
  void resizeEvent(QResizeEvent*) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void placeBox();
  bool ticked_;
  FocusNode* focus_;
  TextController* controller_;
  std::function<void(bool)> onTick_;
  AppTextFormField* field_;
  AppCheckBox* box_;
};

// The two-character "Trailing Step" field: the order-form box without steps.
class TrailingStepTextField : public QWidget {
  Q_OBJECT
 public:
  TrailingStepTextField(std::function<void()> onTap, TextController* controller, FocusNode* focusNode,
                        QWidget* parent = nullptr);
  QLineEdit* lineEdit() const;

 private:
  FieldLineEdit* edit_;
};

}  // namespace tiller
