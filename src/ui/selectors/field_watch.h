#pragma once
// Watches a field from itself up to its window, for what opens over the
// window and belongs to the field (a list under it): moved() whenever the
// field may stand elsewhere (it, a parent or the window moved or resized),
// gone() once when it is no longer shown in that window (hidden, or taken
// out of it). A field that is deleted tells nothing: what belongs to it
// closes in its owner's destructor.

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

namespace tiller {

class FieldWatch : public QObject {
  Q_OBJECT
 public:
  FieldWatch(QWidget* field, std::function<void()> moved, std::function<void()> gone, QObject* parent);

  // The field is still shown (or will be, with its window) in the window it
  // stood in when the watch began.
  bool holds() const;
  // No more calls: what it served is closing.
  void stop();

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void watchChain();
  void unwatchChain();
  void lose();

  QPointer<QWidget> field_;
  QPointer<QWidget> window_;
  std::vector<QPointer<QWidget>> chain_;
  std::function<void()> moved_;
  std::function<void()> gone_;
};

}  // namespace tiller
