/*
 * Builds the notice from a Content record, adding only the parts that are filled in, from top to
 * bottom in one column. The two factories fill such a record: a warning gets the animation and an
 * "Ok" button, a processing notice gets a spinner and no button. The missing button also decides
 * that reject() does nothing, so hideSubmit sets both the look and the way the notice can be
 * closed. WarningAnimation runs on its own from construction, with phase_ as the one value its
 * painting depends on.
 */
#include "ui/notify/notification_dialog.h"

#include "core/text/shown_text.h"
#include "ui/theme/animation.h"
#include "ui/controls/app_buttons.h"
#include "ui/theme/global_style.h"
#include "ui/theme/icons.h"
#include "ui/controls/progress_indicator.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

namespace tiller {

WarningAnimation::WarningAnimation(QWidget* parent) : QWidget(parent) {
  setFixedSize(sizeHint());
  makeLoop(this, 1600, [this](double phase) {
    phase_ = phase;
    update();
  })->start();
}

void WarningAnimation::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor amber = GlobalStyle::themeColors().unchanged;
  const QPointF c = QRectF(rect()).center();
  // A ring that swells and fades around a steady warning mark.
  const double wave = std::sin(phase_ * M_PI);
  p.setPen(Qt::NoPen);
  p.setBrush(withOpacity(amber, 10 + 10 * (1 - phase_)));
  // The ring grows from the radius of the steady disc, 28, to 40, which still fits the half width
  // of 42.
  const double ring = 28 + 12 * phase_;
  p.drawEllipse(c, ring, ring);
  p.setBrush(withOpacity(amber, 18));
  p.drawEllipse(c, 28, 28);
  const double s = 34 + 4 * wave;
  Icons::paint(p, QRectF(c.x() - s / 2, c.y() - s / 2 - 1, s, s), IconKind::Warning, amber);
}

namespace {

// The rounded box of the notice.
class NoticeBox : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const Theme& t = GlobalStyle::theme();
    BoxDecoration{t.dialog.background, GlobalStyle::borderDefault(), 6}.paint(p, QRectF(rect()));
  }
};

}  // namespace

namespace {

// A message from a server can be of any length; the notice shows the first
// screenful of it.
constexpr qsizetype kMostShown = 1024;

}  // namespace

NotificationDialog::NotificationDialog(Content content, QWidget* parent)
    : BarrierDialog(parent), content_(std::move(content)) {
  auto* card = new NoticeBox;
  setBox(card);
  card->setMinimumSize(100, 150);
  card->setMaximumWidth(500);
  auto* col = new QVBoxLayout(card);
  col->setContentsMargins(24, 20, 24, 20);
  col->setSpacing(0);
  // The layout holds the card at its size hint, so the box follows its content and cannot be
  // resized by hand.
  col->setSizeConstraint(QLayout::SetFixedSize);
  if (content_.warningAnimation) col->addWidget(new WarningAnimation(card), 0, Qt::AlignHCenter);
  // Adding the icon to the layout makes the card its parent, so the notice owns the widget passed
  // in and deletes it with itself.
  if (content_.icon) col->addWidget(content_.icon, 0, Qt::AlignHCenter);
  col->addSpacing(10);
  if (!content_.title.isEmpty()) {
    title_ = new QLabel(ShownText::cut(content_.title, kMostShown), card);
    title_->setFont(TextStyle{std::nullopt, 13, 500}.font());
    title_->setAlignment(Qt::AlignCenter);
    title_->setWordWrap(true);
    col->addWidget(title_);
  }
  if (!content_.subtitle.isEmpty()) {
    subtitle_ = new QLabel(ShownText::cut(content_.subtitle, kMostShown), card);
    subtitle_->setFont(TextStyle{std::nullopt, 11, 400}.font());
    subtitle_->setAlignment(Qt::AlignCenter);
    subtitle_->setWordWrap(true);
    setTextColor(subtitle_, ThemedColor([] {
                   return withOpacity(GlobalStyle::theme().bodyMedium.colorOr(GlobalStyle::themeColors().textPrimary), 60);
                 }));
    col->addSpacing(4);
    col->addWidget(subtitle_);
  }
  // Without the button ok_ stays null, so okButton() has to be checked before use on a processing
  // notice.
  if (!content_.hideSubmit) {
    col->addSpacing(20);
    auto* label = AppButtons::label(QStringLiteral("Ok"), QColor(Qt::white));
    QFont f = label->font();
    f.setPixelSize(11);
    label->setFont(f);
    ok_ = AppButtons::solidPrimaryButton(label, [this] { accept(); });
    ok_->setMinimumSize(80, 35);
    ok_->setFocusable(true);
    col->addWidget(ok_, 0, Qt::AlignHCenter);
  }
}

NotificationDialog* NotificationDialog::warning(const QString& subtitle, const QString& title, QWidget* parent) {
  Content c;
  c.title = title;
  c.subtitle = subtitle;
  c.warningAnimation = true;
  return new NotificationDialog(c, parent);
}

NotificationDialog* NotificationDialog::loading(QWidget* parent) {
  Content c;
  c.subtitle = QStringLiteral("Processing Request");
  c.hideSubmit = true;
  // The fixed box gives the 48 pixel spinner 21 pixels of room on each side.
  auto* box = new QWidget;
  box->setFixedSize(90, 90);
  auto* l = new QVBoxLayout(box);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(new CircularProgressIndicator(48, 4), 0, Qt::AlignCenter);
  c.icon = box;
  return new NotificationDialog(c, parent);
}

// QDialog sends Escape here, so skipping the base call keeps the processing notice open. done()
// does not pass through this method and still closes it.
void NotificationDialog::reject() {
  if (closableByUser()) QDialog::reject();
}

}  // namespace tiller
