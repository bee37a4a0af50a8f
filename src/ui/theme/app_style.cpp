#include "ui/theme/app_style.h"

#include "ui/theme/global_style.h"

#include <QApplication>
#include <QHelpEvent>
#include <QPointer>
#include <QScreen>
#include <QStyleFactory>
#include <QStyleOptionViewItem>
#include <QToolTip>
#include <QWidget>

#include <algorithm>

namespace tiller {

namespace {

// Shows a control's own tool tip at the theme's gap from the control instead
// of under the pointer. Controls without a tip of their own (item views, cells)
// place theirs themselves.
class ToolTipPlacement : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::ToolTip || !o->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(o);
    const QString text = w->toolTip();
    if (text.isEmpty()) return false;
    const QPoint below = w->mapToGlobal(QPoint(w->width() / 2, w->height()));
    QToolTip::showText(below, text, w, QRect(), w->toolTipDuration());
    QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect();
    const QRect control(w->mapToGlobal(QPoint(0, 0)), w->size());
    for (QWidget* tip : QApplication::topLevelWidgets())
      if (tip->inherits("QTipLabel") && tip->isVisible())
        tip->move(toolTipPosition(control, tip->frameGeometry().size(), GlobalStyle::theme().toolTip.offset, area));
    return true;
  }
};

}  // namespace

AppStyle::AppStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

int AppStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                        QStyleHintReturn* returnData) const {
  if (hint == SH_ToolTip_WakeUpDelay) {
    if (widget && widget->property("toolTipWaitMs").isValid()) return widget->property("toolTipWaitMs").toInt();
    if (auto wait = GlobalStyle::theme().toolTip.waitMs) return *wait;
  }
  return QProxyStyle::styleHint(hint, option, widget, returnData);
}

void AppStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const {
  // A row's panel under an item that is neither selected nor alternate draws
  // nothing, yet Fusion works out its frame colours first, for every cell a
  // live table repaints.
  if (element == PE_PanelItemViewRow)
    if (const auto* item = qstyleoption_cast<const QStyleOptionViewItem*>(option);
        item && !(item->state & State_Selected) && !(item->features & QStyleOptionViewItem::Alternate))
      return;
  QProxyStyle::drawPrimitive(element, option, painter, widget);
}

QPoint toolTipPosition(const QRect& globalRect, const QSize& tipSize, int gap, const QRect& screen) {
  int x = globalRect.center().x() + 1 - tipSize.width() / 2;
  int y = globalRect.bottom() + 1 + gap;
  if (screen.isValid()) {
    if (y + tipSize.height() > screen.bottom() + 1 && globalRect.top() - gap - tipSize.height() >= screen.top())
      y = globalRect.top() - gap - tipSize.height();
    x = std::clamp(x, screen.left(), std::max(screen.left(), screen.right() + 1 - tipSize.width()));
  }
  return QPoint(x, y);
}

void installAppStyle() {
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (!app) return;
  static QPointer<AppStyle> style;
  if (!style) {
    style = new AppStyle;
    app->setStyle(style);  // the application owns it
  }
  static QPointer<ToolTipPlacement> placement;
  if (!placement) {
    placement = new ToolTipPlacement(app);
    app->installEventFilter(placement);
  }
}

}  // namespace tiller
