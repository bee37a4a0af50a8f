#pragma once
// The keyboard focus of one field, kept by the caller so that a window can
// give the focus to a field, take it away and ask whether the field has it,
// whichever widget currently shows the field.

#include <QObject>
#include <QPointer>

class QWidget;

namespace tiller {

class FocusNode : public QObject {
  Q_OBJECT
 public:
  explicit FocusNode(QObject* parent = nullptr);

  // The control binds the widget that takes the keyboard focus for it.
  void attach(QWidget* widget);
  QWidget* widget() const { return widget_; }

  bool hasFocus() const;
  // Asking before a widget is bound takes effect when it is, and asking while
  // it is not on screen when it shows.
  void requestFocus();
  void unfocus();

 Q_SIGNALS:
  void focusChanged(bool hasFocus);

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  QPointer<QWidget> widget_;
  bool pending_ = false;
};

}  // namespace tiller
