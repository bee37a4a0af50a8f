#include "ui/window/app_widget_view.h"

#include "core/base/service_registry.h"
#include "core/store/wlog.h"
#include "ui/controls/app_buttons.h"
#include "ui/theme/global_style.h"
#include "ui/theme/icons.h"
#include "ui/window/desk_windows.h"
#include "ui/window/second_press.h"

#include <QGraphicsBlurEffect>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tiller {

namespace {

// The window title in the title bar: primary colour, heavy, on at most two
// lines, shrinking from 13 down to 10 pixels to fit its box.
class TitleBox : public QWidget {
 public:
  TitleBox(QString text, double width, QWidget* parent) : QWidget(parent), text_(std::move(text)) {
    setFixedSize(int(std::lround(width)), 40);
    // A press on the title is the bar's: it moves the window.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(text_);
  }
  QString text() const { return text_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(GlobalStyle::theme().primary);
    const QStringList lines = text_.split(QLatin1Char('\n'));
    double px = 13;
    QFont f;
    for (;; px -= 0.5) {
      f = TextStyle{std::nullopt, px, 800}.font();
      const QFontMetricsF m(f);
      double widest = 0;
      for (const QString& l : lines) widest = std::max(widest, m.horizontalAdvance(l));
      if ((widest <= width() && m.height() * double(lines.size()) <= height()) || px <= 10) break;
    }
    p.setFont(f);
    const QFontMetricsF m(f);
    const double lineHeight = f.pixelSize();  // line height 1.0
    double y = (height() - lineHeight * double(lines.size())) / 2;
    for (const QString& l : lines.mid(0, 2)) {
      const QString shown = m.elidedText(l, Qt::ElideRight, width());
      p.drawText(QRectF(0, y, width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter, shown);
      y += lineHeight;
    }
  }

 private:
  QString text_;
};

// The body, laid over the whole space left below the title bar whatever its
// own size hints say.
class BodyHost : public QWidget {
 public:
  BodyHost(QWidget* body, QWidget* parent) : QWidget(parent), body_(body) {
    if (body_) body_->setParent(this);
  }

 protected:
  void resizeEvent(QResizeEvent*) override {
    if (body_) body_->setGeometry(rect());
  }

 private:
  QPointer<QWidget> body_;
};

// The window's content blurred under its dialogs, on the window's own card.
// A part of the content that says it is opaque keeps the window from
// painting under it; blurred, its edges let through what the screen held
// there (a row of the window behind): so the card is painted here first.
class ContentBlur : public QGraphicsBlurEffect {
 public:
  ContentBlur(std::function<void(QPainter&, const QRectF&)> card, QObject* parent)
      : QGraphicsBlurEffect(parent), card_(std::move(card)) {}

 protected:
  void draw(QPainter* painter) override {
    card_(*painter, sourceBoundingRect());
    QGraphicsBlurEffect::draw(painter);
  }

 private:
  std::function<void(QPainter&, const QRectF&)> card_;
};

// One open dialog: a tinted barrier over the whole window and the dialog's
// box in its middle.
class DialogPanel : public QWidget {
 public:
  static constexpr int kMargin = 16;

  DialogPanel(QPointer<AppWidgetController> controller, QString id, const WidgetDialog& dialog, QWidget* parent)
      : QWidget(parent), controller_(std::move(controller)), id_(std::move(id)), dialog_(dialog) {
    setObjectName(QStringLiteral("widgetDialog-") + id_);
    box_ = new QWidget(this);
    box_->setObjectName(QStringLiteral("dialogBox"));
    auto* l = new QVBoxLayout(box_);
    l->setContentsMargins(0, 0, 0, 0);
    content_ = dialog_.builder ? dialog_.builder(id_) : nullptr;
    if (content_) l->addWidget(content_);
    // Content that shows or hides a part, or changes its size otherwise,
    // asks the box for a new layout: the box follows its new height.
    box_->installEventFilter(this);
    second_press::shield(this);
    // The desk press that brings the window forward comes here right after.
    if (controller_)
      focusSub_ = controller_->isFocus.listen([this](bool focused) {
        forwardAtPress_ = focused && AppWidgetController::raisingByPress ? AppWidgetController::desktopPresses : -1;
      });
  }
  QRect boxRect() const { return box_->geometry(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), withOpacity(GlobalStyle::themeColors().backdrop, 30));
  }
  void mousePressEvent(QMouseEvent* e) override {
    e->accept();
    if (box_->geometry().contains(e->position().toPoint()) || !dialog_.isDismissable || !controller_) return;
    // A tap outside closes the dialog only in a window that was on top
    // already: the press that brings the window forward leaves it open.
    if (forwardAtPress_ == AppWidgetController::desktopPresses) return;
    controller_->closeWidgetDialogId(id_);
  }
  void resizeEvent(QResizeEvent*) override { placeBox(); }
  bool eventFilter(QObject* o, QEvent* e) override {
    if (o == box_ && e->type() == QEvent::LayoutRequest) placeBox();
    return QWidget::eventFilter(o, e);
  }

 private:
  void placeBox() {
    const double wMax = width(), hMax = height();
    const double availW = std::max(0.0, wMax - 2 * kMargin), availH = std::max(0.0, hMax - 2 * kMargin);
    std::optional<double> w = dialog_.width ? dialog_.width(wMax) : std::nullopt;
    double bw = w.value_or(std::clamp(wMax, 200.0, 540.0));
    bw = std::min(bw, availW);
    std::optional<double> h = dialog_.height ? dialog_.height(hMax) : std::nullopt;
    double bh = 0;
    if (h) {
      bh = *h;
    } else if (content_) {
      bh = content_->hasHeightForWidth() ? content_->heightForWidth(int(bw)) : content_->sizeHint().height();
    }
    bh = std::min(bh, availH);
    box_->setGeometry(QRect(int((wMax - bw) / 2), int((hMax - bh) / 2), int(bw), int(bh)));
  }

  QPointer<AppWidgetController> controller_;
  QString id_;
  WidgetDialog dialog_;
  QWidget* box_;
  QWidget* content_ = nullptr;
  // The count of desk presses at the one that brought the window forward.
  int forwardAtPress_ = -1;
  Subscription focusSub_;
};

}  // namespace

AppWidgetView::AppWidgetView(QString tag, QWidget* parent) : QWidget(parent), tag(std::move(tag)) {
  controller_ = findWindowController(this->tag);
  setObjectName(QStringLiteral("window:") + this->tag);
}

AppWidgetView::~AppWidgetView() {
  // Widgets first: a held controller must outlive everything that points into it.
  for (const QPointer<QWidget>& part : retired_) delete part.data();
  for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) delete child;
}

void AppWidgetView::holdController() {
  if (!held_) held_ = registry().findShared<AppWidgetController>(tag);
}

void AppWidgetView::retire(QWidget* part) {
  if (!part) return;
  // Off the tree now, so lookups and layouts no longer see it; deleted later
  // because the swap may run inside one of the part's own event handlers.
  // Hidden first: a part made in this same turn still has a queued show
  // coming, which would make it a window of its own once unparented.
  part->hide();
  part->setParent(nullptr);
  part->deleteLater();
  std::erase_if(retired_, [](const QPointer<QWidget>& w) { return w.isNull(); });
  retired_.emplace_back(part);
}

QString AppWidgetView::titleText(const QString& pageName) {
  QString t = pageName;
  const auto blank = t.indexOf(QLatin1Char(' '));
  if (blank >= 0) t[blank] = QLatin1Char('\n');
  return t;
}

void AppWidgetView::build() {
  if (built_) return;
  built_ = true;
  if (!controller_) {
    // A programming fault: the page registry registers the controller first.
    WLog::error(QStringLiteral("No controller registered for ") + tag, AppWidgetController::kLogName);
    qWarning("tiller: no window controller registered for %s", qPrintable(tag));
    return;
  }
  content_ = viewBuilder();
  content_->setParent(this);
  dialogLayer_ = new QWidget(this);
  dialogLayer_->setObjectName(QStringLiteral("dialogOverlay"));
  dialogLayer_->hide();
  dialogSub_ = controller_->dialogViews.listen([this](const auto&) { syncDialogs(); });
  syncDialogs();
  resizeEvent(nullptr);
}

QWidget* AppWidgetView::viewBuilder() {
  auto* column = new QWidget;
  auto* l = new QVBoxLayout(column);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(0);
  if (useAppBar()) l->addWidget(appBarBuilder(showTitle(), appBar()));
  auto* divider = new FillBox([] { return GlobalStyle::theme().divider; });
  divider->setFixedHeight(1);
  l->addWidget(divider);
  l->addWidget(new BodyHost(body(), column), 1);
  return column;
}

QWidget* AppWidgetView::frameAround(QWidget* element) {
  auto* column = new QWidget;
  auto* l = new QVBoxLayout(column);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(0);
  l->addWidget(appBarBuilder(showTitle()));
  auto* divider = new FillBox([] { return GlobalStyle::theme().divider; });
  divider->setFixedHeight(1);
  l->addWidget(divider);
  if (element) l->addWidget(element, 1);
  return column;
}

QColor AppWidgetView::titleBarColor() { return GlobalStyle::themeColors().card; }

QWidget* AppWidgetView::appBarBuilder(bool showTitle, QWidget* child) {
  auto* bar = new FillBox([] { return titleBarColor(); });
  bar->setObjectName(QStringLiteral("titleBar"));
  bar->setFixedHeight(kTitleBarHeight);
  auto* row = new QHBoxLayout(bar);
  const bool desk = controller_ && controller_->isDesktopMode();
  row->setSpacing(6);
  if (desk) {
    // Made on every desk bar and shown while showTitle() holds: a view may
    // name itself only from some width on, so it is looked at again at
    // every layout.
    auto* windows = DeskWindows::find();
    auto* title = new TitleBox(titleText(windows ? windows->getTitle(tag) : QString()), titleWidth(), bar);
    title->setObjectName(QStringLiteral("windowTitle"));
    row->addWidget(title);
    titles_.push_back({bar, title});
  }
  showTitleIn(bar, showTitle && desk);
  if (child)
    row->addWidget(child, 1);
  else
    row->addStretch(1);
  if (desk) {
    QPointer<AppWidgetController> c = controller_;
    const QString t = tag;
    // A press anywhere in a window brings it forward first (the desk does
    // it), so a window closes on its first click like every control acts.
    auto* close = AppButtons::closeButton([c, t] {
      if (!c || !c->isFocus()) return;
      if (auto* windows = DeskWindows::find()) windows->deleteWindow(t);
    });
    row->addWidget(close);
  }
  // On the desk the bar moves the window; the frame exists once the view stands in it.
  unattachedBars_.emplace_back(bar);
  attachTitleBars();
  return bar;
}

void AppWidgetView::movesWindow(QWidget* handle) {
  if (!handle || !controller_ || !controller_->isDesktopMode()) return;
  unattachedBars_.emplace_back(handle);
  attachTitleBars();
}

void AppWidgetView::attachTitleBars() {
  WindowFrameHandle* frame = controller_ ? controller_->windowKey.currentState() : nullptr;
  if (!frame) return;
  for (const auto& bar : unattachedBars_)
    if (bar) frame->dragWidget(bar);
  unattachedBars_.clear();
}

void AppWidgetView::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  attachTitleBars();
}

void AppWidgetView::paintEvent(QPaintEvent*) {
  if (!controller_) return;  // nothing to show
  QPainter p(this);
  paintCard(p, QRectF(rect()));
}

void AppWidgetView::paintCard(QPainter& p, const QRectF& area) const {
  const double radius = controller_ && controller_->isDesktopMode() ? 4 : 0;
  GlobalStyle::cardDecoration(GlobalStyle::borderNone(), radius, GlobalStyle::themeColors().surface).paint(p, area);
}

void AppWidgetView::resizeEvent(QResizeEvent*) {
  if (!controller_ || !content_) return;
  controller_->widthScale = ParameterWindow::getWidthScale(width());
  content_->setGeometry(rect());
  dialogLayer_->setGeometry(rect());
  for (auto& [id, panel] : dialogs_)
    if (panel) panel->setGeometry(dialogLayer_->rect());
  dialogLayer_->raise();
  for (const auto& [bar, title] : titles_)
    if (bar) showTitleIn(bar, showTitle());
}

void AppWidgetView::showTitleIn(QWidget* bar, bool shown) {
  for (const auto& [b, title] : titles_)
    if (b == bar && title) title->setVisible(shown);
  if (auto* row = bar->layout()) row->setContentsMargins(shown ? 10 : 4, 0, 6, 0);
}

void AppWidgetView::syncDialogs() {
  if (!controller_) return;
  const auto& open = controller_->dialogViews.entries();
  // Drop the panels of closed dialogs.
  for (auto it = dialogs_.begin(); it != dialogs_.end();) {
    const bool stillOpen = std::any_of(open.begin(), open.end(), [&](const auto& e) { return e.first == it->first; });
    if (!stillOpen) {
      if (it->second) {
        it->second->hide();
        it->second->deleteLater();
      }
      it = dialogs_.erase(it);
    } else {
      ++it;
    }
  }
  bool blur = false;
  for (const auto& [id, dialog] : open) {
    blur |= dialog.isBlur;
    if (dialogs_.count(id)) continue;
    auto* panel = new DialogPanel(controller_, id, dialog, dialogLayer_);
    panel->setGeometry(dialogLayer_->rect());
    panel->show();
    panel->raise();  // opened later, drawn higher
    dialogs_[id] = panel;
  }
  dialogLayer_->setVisible(!open.empty());
  if (blur && !content_->graphicsEffect()) {
    auto* effect = new ContentBlur([this](QPainter& p, const QRectF& area) { paintCard(p, area); }, content_);
    effect->setBlurRadius(4);  // about sigma 2
    content_->setGraphicsEffect(effect);
  } else if (!blur && content_->graphicsEffect()) {
    content_->setGraphicsEffect(nullptr);
  }
}

}  // namespace tiller
