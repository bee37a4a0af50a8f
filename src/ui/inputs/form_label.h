#pragma once
// One row of a form: a label on the left, its input on the right, and an
// optional information mark that explains the field in a snack bar.

#include "ui/theme/theme.h"

#include <QWidget>

#include <optional>

class QLabel;

namespace tiller {

class AppGenerateButton;

struct FormLabelOptions {
  std::optional<TextStyle> style;  // default size 13, weight 400
  Qt::Alignment alignment = Qt::AlignLeft;
  int bottomGap = 4;
  std::optional<int> labelWidth;   // else the label takes 3 parts of the row and the field 10
  QString infoTitle, infoMessage;  // both, or no information mark
};

class FormLabel : public QWidget {
  Q_OBJECT
 public:
  using Options = FormLabelOptions;

  FormLabel(const QString& label, QWidget* field, Options options = {}, QWidget* parent = nullptr);
  // The information mark alone, for rows laid out otherwise: the "i" in a
  // circle that shows title and message in an information snack bar.
  static AppGenerateButton* infoMark(const QString& title, const QString& message);

  QLabel* label() const { return label_; }
  QWidget* labelPart() const { return labelPart_; }
  QWidget* field() const { return field_; }
  AppGenerateButton* infoButton() const { return info_; }

 private:
  QLabel* label_;
  QWidget* labelPart_;
  QWidget* field_;
  AppGenerateButton* info_ = nullptr;
};

}  // namespace tiller
