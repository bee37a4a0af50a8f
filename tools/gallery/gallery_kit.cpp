/*
 * Builds the headings, titled cards and packed rows that gallery pages are made of. The widgets
 * are given no parent here, so the caller has to place them in a layout or another widget for Qt
 * to own them.
 */
#include "gallery_kit.h"

#include "ui/controls/app_buttons.h"
#include "ui/controls/card_container.h"
#include "ui/theme/global_style.h"

#include <QBoxLayout>

using namespace tiller;

namespace gallery {

QLabel* heading(const QString& text) {
  auto* l = new QLabel(text);
  l->setFont(GlobalStyle::titleTextStyle().font());
  setTextColor(l, GlobalStyle::theme().primary);
  return l;
}

CardContainer* section(const QString& title, QWidget* content) {
  auto* box = new QWidget;
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(10);
  col->addWidget(heading(title));
  col->addWidget(content);
  // Takes up spare height, so title and content stay at the top when a grid stretches the card.
  col->addStretch(1);
  CardContainer::Options o;
  o.radius = 6;
  o.padding = QMargins(14, 12, 14, 14);
  return new CardContainer(box, o);
}

QWidget* line(Qt::Orientation o, std::initializer_list<QWidget*> widgets, int spacing) {
  auto* w = new QWidget;
  // The two branches have different pointer types, so one is cast to the common base for the
  // conditional to compile.
  QBoxLayout* l = o == Qt::Horizontal ? static_cast<QBoxLayout*>(new QHBoxLayout(w)) : new QVBoxLayout(w);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(spacing);
  for (QWidget* x : widgets) l->addWidget(x);
  // Keeps the widgets packed at the start of the line.
  l->addStretch(1);
  return w;
}
QWidget* row(std::initializer_list<QWidget*> widgets, int spacing) { return line(Qt::Horizontal, widgets, spacing); }
QWidget* column(std::initializer_list<QWidget*> widgets, int spacing) { return line(Qt::Vertical, widgets, spacing); }

QLabel* white(const QString& text) { return AppButtons::label(text, QColor(Qt::white)); }

}  // namespace gallery
