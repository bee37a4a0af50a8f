/*
 * Switches an area between a spinner, an error panel and its content, and builds that error panel.
 * The switch keeps the three pages in one stacked layout, and setState picks the page and records
 * which one is shown. The reload callback is handed to the error panel, whose button calls it. The
 * panel has no layout around it: it is placed by hand on each resize, and its background is
 * painted by the widget beneath it.
 */
#include "ui/controls/load_state_widget.h"

#include "ui/controls/app_buttons.h"
#include "ui/theme/global_style.h"
#include "ui/theme/icons.h"
#include "ui/controls/progress_indicator.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace tiller {

// -------------------------------------------------------------- CantLoadWidget

CantLoadWidget::CantLoadWidget(const QString& message, std::function<void()> onReload, QWidget* parent)
    : QWidget(parent), onReload_(std::move(onReload)) {
  panel_ = new QWidget(this);
  auto* col = new QVBoxLayout(panel_);
  col->setContentsMargins(20, 20, 20, 20);
  col->setSpacing(0);

  // The icon, title and message stand at half strength.
  auto* faded = new QWidget(panel_);
  auto* fcol = new QVBoxLayout(faded);
  fcol->setContentsMargins(0, 0, 0, 0);
  fcol->setSpacing(0);
  fcol->addWidget(new IconView(IconKind::BrokenLink, 40, faded), 0, Qt::AlignHCenter);
  auto* title = new QLabel(QStringLiteral("Can't load data"), faded);
  title->setFont(TextStyle{std::nullopt, 16, 500}.font());
  title->setAlignment(Qt::AlignCenter);
  title->setWordWrap(true);
  // Room for two lines of text and 2 spare pixels; a longer wrapped title is cut off rather than
  // making the panel taller.
  title->setMaximumHeight(QFontMetrics(title->font()).lineSpacing() * 2 + 2);
  fcol->addWidget(title);
  fcol->addSpacing(10);
  message_ = new QLabel(faded);
  message_->setAlignment(Qt::AlignCenter);
  message_->setWordWrap(true);
  message_->setMaximumHeight(QFontMetrics(message_->font()).lineSpacing() * 2 + 2);
  fcol->addWidget(message_);
  // The effect covers faded and its children. The button is added to the panel's own column,
  // outside faded, so it keeps its full strength.
  auto* half = new QGraphicsOpacityEffect(faded);
  half->setOpacity(0.5);
  faded->setGraphicsEffect(half);
  col->addWidget(faded);
  col->addSpacing(20);

  auto* content = new QWidget;
  auto* row = new QHBoxLayout(content);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(6);
  row->addWidget(AppButtons::label(QStringLiteral("Reload")));
  row->addWidget(new IconView(IconKind::Refresh, 18));
  reload_ = new ButtonAction([this] {
    // With an empty callback the button still shows, and a press does nothing.
    if (onReload_) onReload_();
  }, 100, std::nullopt, AppButtons::light(), content, panel_);
  reload_->setBoxSize(100, 36);
  // The label and icon follow the button's foreground.
  for (auto* icon : content->findChildren<IconView*>()) icon->setColor(AppButtons::light());
  col->addWidget(reload_, 0, Qt::AlignHCenter);
  setMessage(message);
}

void CantLoadWidget::setMessage(const QString& message) { message_->setText(message); }
QString CantLoadWidget::message() const { return message_->text(); }

// A width of 500 halves to 250 and is raised to 300, 700 gives 350, and 1000 halves to 500 and is
// held at 400.
int CantLoadWidget::panelWidthFor(int available) { return std::clamp(available / 2, 300, 400); }

QRect CantLoadWidget::panelRect() const { return panel_->geometry(); }

void CantLoadWidget::resizeEvent(QResizeEvent*) {
  const int w = panelWidthFor(width());
  panel_->setFixedWidth(w);
  const int h = panel_->sizeHint().height();
  // A widget 800 wide gets a 400 wide panel at x = 200. The top is kept at 0 or below it, so in an
  // area that is too short the panel loses its bottom, not its icon and title.
  panel_->setGeometry((width() - w) / 2, std::max(0, (height() - h) / 2), w, h);
}

void CantLoadWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QColor primary = GlobalStyle::theme().primary;
  BoxDecoration box{withOpacity(primary, 2), Border{withOpacity(primary, 5), 2, false}, 8};
  box.paint(p, QRectF(panel_->geometry()));
}

// ------------------------------------------------------------- LoadStateWidget

LoadStateWidget::LoadStateWidget(std::function<void()> onReload, QWidget* child, QWidget* parent)
    : QWidget(parent), child_(child) {
  stack_ = new QStackedLayout(this);
  loadingPage_ = new QWidget(this);
  auto* l = new QVBoxLayout(loadingPage_);
  spinner_ = new CircularProgressIndicator(36, 4);
  l->addWidget(spinner_, 0, Qt::AlignCenter);

  errorPage_ = new QWidget(this);
  auto* e = new QVBoxLayout(errorPage_);
  e->setContentsMargins(12, 12, 12, 12);
  // The panel starts with no message; setState fills it in just before the page is shown.
  error_ = new CantLoadWidget(QString(), std::move(onReload));
  e->addWidget(error_);

  stack_->addWidget(loadingPage_);
  stack_->addWidget(errorPage_);
  // A null child is replaced by an empty widget, so the stack has a content page to show and
  // child() has something to return.
  if (!child_) child_ = new QWidget;
  stack_->addWidget(child_);
  // A stacked layout starts on the first page added, here the spinner. This puts it on the
  // content, in step with the initial value of shown_.
  stack_->setCurrentWidget(child_);
}

// Loading is tested first, so a reload that still carries the old error shows the spinner. The
// message is used only in the error case. Leaving the loading page hides the spinner, which stops
// its animation.
void LoadStateWidget::setState(bool isLoading, bool isError, const QString& message) {
  if (isLoading) {
    shown_ = Shown::Loading;
    stack_->setCurrentWidget(loadingPage_);
  } else if (isError) {
    shown_ = Shown::Error;
    error_->setMessage(message);
    stack_->setCurrentWidget(errorPage_);
  } else {
    shown_ = Shown::Content;
    stack_->setCurrentWidget(child_);
  }
}

}  // namespace tiller
