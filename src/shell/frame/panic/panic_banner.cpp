/*
 * Announces a panic mode in two ways: a banner that takes turns with the widget it is given, and a
 * ticker that hands the same text to a marquee. The banner lays that widget and its message over
 * the same rectangle; from the first showing on, a timer flips between them and one animation
 * cross-fades the two. The banner reads the current mode again at each flip, whereas the ticker
 * keeps the text of the mode it was built with.
 */
#include "shell/frame/panic/panic_banner.h"

#include "core/base/global_variables.h"
#include "shell/frame/widgets/frame_widgets.h"
#include "ui/controls/small_controls.h"
#include "ui/theme/global_style.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace tiller {

// A mode other than 1, 2 or 4 gives an empty text.
QString PanicTexts::message(int panicMode) {
  switch (panicMode) {
    case 1: return QStringLiteral("Panic Mode has been Activated");
    case 2: return QStringLiteral("ETF Panic Mode has been Activated");
    case 4: return QStringLiteral("ETF & Panic Mode has been Activated");
    default: return {};
  }
}

HeaderPanicMode::HeaderPanicMode(QWidget* child, QWidget* parent) : QWidget(parent), child_(child) {
  setObjectName(QStringLiteral("panicBanner"));
  setFixedHeight(kHeight);
  child_->setParent(this);

  message_ = new QWidget(this);
  auto* l = new QVBoxLayout(message_);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(0);
  l->addStretch(1);
  messageLine_ = new ThemedText({}, 12, 600, FrameColors::themed(&ThemeColors::fall));
  messageLine_->setObjectName(QStringLiteral("panicMessage"));
  messageLine_->setAlignment(Qt::AlignCenter);
  messageLine_->setSingleLine(true);
  auto* second = new ThemedText(PanicTexts::kSecondLine, 11, 400, FrameColors::textPrimary(80));
  second->setAlignment(Qt::AlignCenter);
  second->setSingleLine(true);
  l->addWidget(messageLine_);
  l->addWidget(second);
  l->addStretch(1);
  refreshMessage();

  childFade_ = new QGraphicsOpacityEffect(child_);
  messageFade_ = new QGraphicsOpacityEffect(message_);
  // Qt deletes an effect the widget already had, so the child can't keep a graphics effect of its
  // own.
  child_->setGraphicsEffect(childFade_);
  message_->setGraphicsEffect(messageFade_);
  childFade_->setOpacity(0);
  messageFade_->setOpacity(1);
  child_->hide();

  fade_ = new QVariantAnimation(this);
  fade_->setDuration(kFadeMs);
  fade_->setStartValue(0.0);
  fade_->setEndValue(1.0);
  connect(fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    // t goes from the old face to the new one.
    const double t = v.toDouble();
    // On the way to the title, t = 0.25 puts the child at 0.25 and the message at 0.75; on the way
    // back the two values change places.
    childFade_->setOpacity(showTitle_ ? t : 1 - t);
    messageFade_->setOpacity(showTitle_ ? 1 - t : t);
  });
  connect(fade_, &QVariantAnimation::finished, this, [this] {
    // The faded-out face is hidden as well, because a widget at zero opacity would still take
    // mouse input.
    child_->setVisible(showTitle_);
    message_->setVisible(!showTitle_);
  });
}

HeaderPanicMode::~HeaderPanicMode() {
  if (timer_) timer_->stop();
}

QString HeaderPanicMode::messageShown() const { return messageLine_->text(); }

void HeaderPanicMode::refreshMessage() { messageLine_->setText(PanicTexts::message(GlobalVariables::panicMode())); }

void HeaderPanicMode::showEvent(QShowEvent*) {
  // The 5-second turns start after the first frame.
  if (timer_) return;
  timer_ = new QTimer(this);
  timer_->setInterval(kPeriodMs);
  connect(timer_, &QTimer::timeout, this, &HeaderPanicMode::flip);
  // The timer is the context of the single shot, so if the banner is destroyed before the event
  // loop turns, the start is dropped with it.
  QTimer::singleShot(0, timer_, [t = timer_] { t->start(); });
}

void HeaderPanicMode::flip() {
  showTitle_ = !showTitle_;
  refreshMessage();
  // Both faces have to be visible during the fade; the finished handler hides the old one.
  child_->show();
  message_->show();
  // start() does nothing on a running animation, so a fade still under way is stopped first.
  fade_->stop();
  fade_->start();
}

void HeaderPanicMode::resizeEvent(QResizeEvent*) {
  child_->setGeometry(rect());
  message_->setGeometry(rect());
}

PanicTicker::PanicTicker(int panicMode, QWidget* parent) : QWidget(parent), message_(PanicTexts::message(panicMode)) {
  setObjectName(QStringLiteral("panicTicker"));
  auto* row = new QWidget;
  auto* l = new QHBoxLayout(row);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(10);
  auto* label = new FillBox(FrameColors::themed(&ThemeColors::fall), 3);
  auto* ll = new QHBoxLayout(label);
  ll->setContentsMargins(8, 2, 8, 2);
  auto* text = new ThemedText(message_, 13, 600, [] { return QColor(Qt::white); });
  text->setSingleLine(true);
  // The full text width as minimum keeps the layout from squeezing the line.
  text->setMinimumWidth(text->sizeHint().width());
  ll->addWidget(text);
  l->addWidget(label);
  const TextStyle value = GlobalStyle::valueTextStyle();
  auto* second = new ThemedText(PanicTexts::kSecondLine, value.size, value.weight,
                                [] { return GlobalStyle::valueTextStyle().colorOr(Qt::white); });
  second->setSingleLine(true);
  second->setMinimumWidth(second->sizeHint().width());
  l->addWidget(second);
  // No layout holds the row yet, so it takes its size from its contents here, before the marquee
  // gets it.
  row->adjustSize();
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(new MarqueeWidget(row));
}

}  // namespace tiller
