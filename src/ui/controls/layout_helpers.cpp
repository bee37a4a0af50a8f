/*
 * Helpers that build, empty and watch layouts. Replacing a layout's content starts by emptying it,
 * which walks down into nested layouts. Watching a widget's size rests on an event filter object
 * that the widget itself owns.
 */
#include "ui/controls/layout_helpers.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLayout>
#include <QWidget>

namespace tiller {

namespace {

// A child of the watched widget that tells its owner about every resize.
class ResizeWatch : public QObject {
 public:
  ResizeWatch(QWidget* watched, std::function<void()> fn) : QObject(watched), fn_(std::move(fn)) {
    watched->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Resize) fn_();
    return QObject::eventFilter(o, e);
  }

 private:
  std::function<void()> fn_;
};

}  // namespace

// The watch is a child of watched, so Qt deletes it along with that widget.
void onResize(QWidget* watched, std::function<void()> fn) { new ResizeWatch(watched, std::move(fn)); }

QWidget* centred(QWidget* w) {
  auto* row = new QWidget;
  auto* l = new QHBoxLayout(row);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(0);
  l->addStretch(1);
  l->addWidget(w);
  l->addStretch(1);
  return row;
}

void clearLayout(QLayout* layout) {
  if (!layout) return;
  while (QLayoutItem* item = layout->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      w->hide();
      w->setParent(nullptr);
      w->deleteLater();
    } else if (QLayout* inner = item->layout()) {
      clearLayout(inner);
    }
    // takeAt gave up the layout's hold on the item, so it is freed here. A widget item does not
    // own its widget, which is why the widget goes separately above.
    delete item;
  }
}

void replaceLayoutContent(QLayout* layout, QWidget* w) {
  clearLayout(layout);
  layout->addWidget(w);
}

}  // namespace tiller
