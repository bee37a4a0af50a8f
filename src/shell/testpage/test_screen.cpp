/*
 * Lays out the test page and passes its button taps to the controller. viewBuilder() returns
 * body() itself, so nothing is put around the page, and the bar at the top is what moves the
 * window. Colours are read from the theme through functions, so the page can follow a theme
 * switch.
 */
#include "shell/testpage/test_screen.h"

#include "ui/controls/app_buttons.h"
#include "ui/theme/global_style.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace tiller {

namespace {

// The bar across the top, in the theme's primary colour.
class PrimaryBar : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), GlobalStyle::theme().primary); }
};

// The text doubles as the object name, so a button can be found by what it shows. The fill is
// transparent, which leaves only the tint to be seen on hover and press.
AppGenerateButton* textButton(const QString& text, std::function<void()> onTap) {
  auto* label = AppButtons::label(text, themed(&Theme::primary));
  label->setFont(TextStyle{std::nullopt, 13, 600}.font());
  auto* b = new AppGenerateButton(label, std::move(onTap));
  b->setObjectName(text);
  b->setFill([] { return QColor(Qt::transparent); });
  b->setSplashColor([] { return withOpacity(GlobalStyle::theme().primary, 12); });
  b->setInnerPadding(QMargins(12, 8, 12, 8));
  return b;
}

}  // namespace

QWidget* TestScreenMain::viewBuilder() { return body(); }

QWidget* TestScreenMain::body() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("testPage"));
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  auto* bar = new PrimaryBar;
  auto* barRow = new QHBoxLayout(bar);
  barRow->setContentsMargins(8, 6, 0, 6);
  barRow->setSpacing(0);
  // Bound to nothing: what is typed here goes nowhere.
  auto* field = new QLineEdit;
  field->setObjectName(QStringLiteral("freeText"));
  barRow->addWidget(field, 1);
  // The field stretches over the rest of the bar; these 40 pixels stay bare, so that there is a
  // place to grab the bar without pressing in the field.
  barRow->addSpacing(40);
  bar->setFixedHeight(44);
  bar->setObjectName(QStringLiteral("testBar"));
  column->addWidget(bar);
  movesWindow(bar);

  auto* divider = new QFrame;
  divider->setFrameShape(QFrame::HLine);
  divider->setFixedHeight(1);
  // The style sheet holds the colour as plain text, so it has to be written again when the theme
  // changes.
  followTheme(divider, "style", [divider] {
    divider->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(cssColor(GlobalStyle::theme().divider)));
  });
  column->addWidget(divider);

  // Guarded, because the buttons may outlive the controller; a tap after that does nothing.
  QPointer<TestController> c = controller();
  auto* buttons = new QVBoxLayout;
  buttons->setContentsMargins(8, 8, 8, 8);
  buttons->setSpacing(4);
  buttons->addWidget(textButton(QStringLiteral("SendReqStockRanking"), [c] { if (c) c->sendStockRanking(); }), 0, Qt::AlignLeft);
  buttons->addWidget(textButton(QStringLiteral("SendReqStockQuote"), [c] { if (c) c->sendStockQuote(); }), 0, Qt::AlignLeft);
  buttons->addWidget(textButton(QStringLiteral("Holiday"), [c] { if (c) c->openHoliday(); }), 0, Qt::AlignLeft);
  column->addLayout(buttons);
  column->addStretch(1);
  return page;
}

}  // namespace tiller
