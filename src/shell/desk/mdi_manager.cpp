#include "shell/desk/mdi_manager.h"

#include "shell/desk/mdi_controller.h"
#include "ui/theme/global_style.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace tiller {

namespace {

// The desk's floor: the page colour with faint guides of the window grid.
class DeskCanvas : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent* e) override {
    QPainter p(this);
    const Theme& t = GlobalStyle::theme();
    const QRect dirty = e->rect();
    p.fillRect(dirty, t.pageBackground);
    const QColor line = withOpacity(GlobalStyle::themeColors().textPrimary, 4);
    // Only the lines across the repainted part, only as long as it: a window
    // repainting a cell at 25 a second over a wide desk would otherwise
    // stroke the desk's whole height and width each time.
    const double cw = ResizableWindowState::kCellWidth, ch = ResizableWindowState::kCellHeight;
    const double top = dirty.top() - 2, bottom = dirty.bottom() + 3;
    const double left = dirty.left() - 2, right = dirty.right() + 3;
    // One-pixel lines as fills: a stroked line goes through the stroker each time.
    for (double x = std::max(1.0, std::floor(left / cw)) * cw; x < width() && x <= right; x += cw)
      p.fillRect(QRectF(std::floor(x), std::max(0.0, top), 1, std::min<double>(height(), bottom) - std::max(0.0, top)), line);
    for (double y = std::max(1.0, std::floor(top / ch)) * ch; y < height() && y <= bottom; y += ch)
      p.fillRect(QRectF(std::max(0.0, left), std::floor(y), std::min<double>(width(), right) - std::max(0.0, left), 1), line);
  }
};

// The keys go to the window on top, however it came there: unless the
// keyboard is in it already, the window takes it itself (its frame holds it),
// so that typing never reaches a field of a window it covers. The window's
// own choice of field, made as it comes forward, comes after this.
void keysToTop(ResizableWindow* top, QWidget* mainWindow) {
  if (!top || !top->isVisible()) return;
  QWidget* focused = QApplication::focusWidget();
  if (focused && (focused == top || top->isAncestorOf(focused))) return;
  // A dialog or a list open over the main window keeps the keyboard it has.
  if (focused && focused->window() != mainWindow) return;
  top->setFocus(Qt::OtherFocusReason);
}

}  // namespace

MdiManager::MdiManager(MdiController* controller, QWidget* parent)
    : QScrollArea(parent), controller_(controller), canvas_(new DeskCanvas) {
  setObjectName(QStringLiteral("desk"));
  setFrameShape(QFrame::NoFrame);
  // The bars are thumbs alone: beside them, and in the corner where they meet,
  // the desk's floor shows, not the translucent window under the desk (black
  // where nothing blends it).
  setBackgroundRole(QPalette::Window);
  setAutoFillBackground(true);
  setCornerWidget(new QWidget);  // in place of the style's framed corner
  setWidgetResizable(false);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  canvas_->setObjectName(QStringLiteral("deskCanvas"));
  setWidget(canvas_);
  if (controller_) {
    windowsSub_ = controller_->windowsStream.listen([this](const MdiController::Windows&) { showWindows(); });
    showWindows();  // starting from the current list
  }
}

MdiManager::~MdiManager() {
  // The windows belong to the desk model, not to this view.
  if (controller_)
    for (const auto& w : controller_->windows())
      if (w && w->parentWidget() == canvas_) {
        w->hide();
        w->setParent(nullptr);
      }
}

void MdiManager::resizeEvent(QResizeEvent* e) {
  QScrollArea::resizeEvent(e);
  if (controller_) controller_->updateDefaultScreenSize(QSizeF(viewport()->size()));
  fitCanvas();
}

void MdiManager::fitCanvas() {
  if (!controller_) return;
  const QSizeF visible(viewport()->size());
  const QSizeF s = controller_->screenSize;
  // Never an unchecked conversion: the windows' records bound the size, this keeps it so.
  const auto pixels = [](double v) {
    return int(std::ceil(std::isfinite(v) ? std::clamp(v, 0.0, double(QWIDGETSIZE_MAX)) : 0.0));
  };
  canvas_->resize(pixels(std::max(s.width(), visible.width())), pixels(std::max(s.height(), visible.height())));
}

void MdiManager::showWindows() {
  if (!controller_) return;
  fitCanvas();
  for (const auto& w : controller_->windows()) {
    if (!w) continue;
    if (w->parentWidget() != canvas_) w->setParent(canvas_);
    w->rebuild();
    w->show();
    w->raise();  // in list order: the last one ends on top
  }
  keysToTop(controller_->topWindow(), window());
}

}  // namespace tiller
