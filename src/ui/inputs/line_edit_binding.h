#pragma once
// Keeps a line edit and a caller's TextController showing the same text and
// selection, in both directions. The binding belongs to the line edit.

#include <QObject>
#include <QPointer>

class QLineEdit;

namespace tiller {

class TextController;

class LineEditBinding : public QObject {
  Q_OBJECT
 public:
  LineEditBinding(QLineEdit* field, TextController* controller);
  TextController* controller() const { return controller_; }

 private:
  void toField();
  void toController();

  QLineEdit* field_;
  QPointer<TextController> controller_;
  bool syncing_ = false;
};

}  // namespace tiller
