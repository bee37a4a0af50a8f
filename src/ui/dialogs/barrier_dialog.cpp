/*
 * Covers a window with a dimmed modal dialog and keeps a shared list of the barriers now shown.
 * Showing a dialog fits it to its window, puts it on the list and then starts the picture of what
 * lies beneath, if one is needed; hiding undoes the last two. Each change to the list is signalled
 * with the covered window, and barriers that use a picture listen to choose anew what to follow.
 */
#include "ui/dialogs/barrier_dialog.h"

#include "ui/dialogs/window_picture.h"
#include "ui/window/translucent_windows.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace tiller {

// Reads the stack without creating it. The pointer turns null once the application has deleted the
// stack, so callers must check it.
QPointer<BarrierStack>& BarrierStack::slot() {
  static QPointer<BarrierStack> stack;
  return stack;
}

BarrierStack* BarrierStack::instance() {
  // Owned by the application: it goes with it.
  if (!slot() && QCoreApplication::instance()) slot() = new BarrierStack(QCoreApplication::instance());
  return slot();
}

BarrierDialog* BarrierStack::topOver(const QWidget* window) const {
  for (auto it = shown_.crbegin(); it != shown_.crend(); ++it)
    if (*it && (*it)->coveredWindow() == window) return *it;
  return nullptr;
}

// Remembers the latest barrier over the same window until it reaches the given one. The lowest
// barrier, one not on the list and one without a window get nullptr.
BarrierDialog* BarrierStack::below(const BarrierDialog* barrier) const {
  BarrierDialog* under = nullptr;
  for (const QPointer<BarrierDialog>& b : shown_) {
    if (b == barrier) return under;
    if (b && b->coveredWindow() && b->coveredWindow() == barrier->coveredWindow()) under = b;
  }
  return nullptr;
}

void BarrierStack::add(BarrierDialog* barrier) {
  // A barrier shown again moves to the top instead of standing in the list twice.
  shown_.removeAll(QPointer<BarrierDialog>(barrier));
  shown_.append(barrier);
  Q_EMIT changed(barrier->coveredWindow());
}

void BarrierStack::remove(BarrierDialog* barrier) {
  // Hiding and then destroying a dialog both lead here; only the first signals a change.
  if (shown_.removeAll(QPointer<BarrierDialog>(barrier)) == 0) return;
  Q_EMIT changed(barrier->coveredWindow());
}

BarrierDialog::BarrierDialog(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
  // Unblended, the barrier dims a picture of its window instead.
  const bool blended = translucent_windows::available();
  setAttribute(Qt::WA_TranslucentBackground, blended);
  if (!blended) {
    backdrop_ = new WindowPicture(this);
    connect(backdrop_, &WindowPicture::changed, this, [this](const QRegion& area) { update(area); });
    // A barrier under this one came or went: the picture follows what now lies under.
    if (BarrierStack* stack = BarrierStack::instance())
      connect(stack, &BarrierStack::changed, this, [this](QWidget* window) {
        if (window && window == coveredWindow()) followUnder(false);
      });
  }
  setWindowModality(Qt::ApplicationModal);
  if (parent) parent->window()->installEventFilter(this);
  box_ = new QWidget(this);
}

BarrierDialog::~BarrierDialog() {
  // What stands on the barrier goes back before the barrier's children go.
  if (BarrierStack* stack = BarrierStack::slot()) {
    // The removal below emits changed(), which must no longer reach this dialog while it is being
    // destroyed.
    disconnect(stack, nullptr, this, nullptr);
    stack->remove(this);
  }
}

void BarrierDialog::setBox(QWidget* box) {
  if (box == box_) return;
  delete box_;
  box_ = box;
  box_->setParent(this);
  if (isVisible()) resizeEvent(nullptr);
}

void BarrierDialog::coverParent() {
  QWidget* over = coveredWindow();
  QRect area;
  if (over)
    area = over->geometry();
  else if (QScreen* screen = QGuiApplication::primaryScreen())
    area = screen->geometry();
  if (area.isValid()) setGeometry(area);
}

// With again false, the picture restarts only if another window now lies under. Say A and then B
// cover the same window: B follows A, and when A hides, B switches to the window itself.
void BarrierDialog::followUnder(bool again) {
  if (!backdrop_ || !isVisible()) return;
  QWidget* under = coveredWindow();
  // Over another barrier, its box shows dimmed under this one's.
  if (BarrierStack* stack = BarrierStack::slot())
    if (BarrierDialog* lower = stack->below(this)) under = lower;
  if (!under || !under->isVisible()) {
    backdrop_->stop();
    update();
  } else if (again || backdrop_->window() != under) {
    backdrop_->follow(under);
  }
}

void BarrierDialog::showEvent(QShowEvent* e) {
  // The size comes first, then the place in the stack, which followUnder() needs to find a lower
  // barrier.
  coverParent();
  // Whatever stands above the window's content moves onto the barrier
  // first, so that the picture under the barrier does not hold it too.
  if (BarrierStack* stack = BarrierStack::instance()) stack->add(this);
  followUnder(true);
  QDialog::showEvent(e);
}

void BarrierDialog::hideEvent(QHideEvent* e) {
  if (BarrierStack* stack = BarrierStack::slot()) stack->remove(this);
  if (backdrop_) backdrop_->stop();
  QDialog::hideEvent(e);
}

void BarrierDialog::resizeEvent(QResizeEvent*) {
  box_->adjustSize();
  // An 800-pixel barrier puts a 300-pixel box at x = 250.
  box_->move((width() - box_->width()) / 2, (height() - box_->height()) / 2);
}

bool BarrierDialog::eventFilter(QObject* o, QEvent* e) {
  if (isVisible() && o == coveredWindow() && (e->type() == QEvent::Move || e->type() == QEvent::Resize)) {
    coverParent();
    // A move leaves the window's content as it was, but a new size needs a new picture.
    if (e->type() == QEvent::Resize) followUnder(true);
  }
  return QDialog::eventFilter(o, e);
}

void BarrierDialog::mousePressEvent(QMouseEvent* e) {
  // A press beside the box ends here even when it may not dismiss the dialog.
  if (!box_->geometry().contains(e->position().toPoint())) {
    if (barrierDismissible_) done(QDialog::Rejected);
    return;
  }
  QDialog::mousePressEvent(e);
}

void BarrierDialog::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (backdrop_) {
    // The black ground keeps the dialog opaque where the picture is absent or does not reach.
    p.fillRect(rect(), Qt::black);
    const QPixmap& picture = backdrop_->picture();
    if (!picture.isNull()) p.drawPixmap(QPoint(0, 0), picture);
  }
  p.fillRect(rect(), barrierColor());
}

}  // namespace tiller
