#pragma once
// Layout helpers shared by the gallery's pages.

#include <QLabel>
#include <QWidget>

#include <initializer_list>

namespace tiller {
class CardContainer;
}

namespace gallery {

QLabel* heading(const QString& text);
// A titled card around one section of a page.
tiller::CardContainer* section(const QString& title, QWidget* content);
QWidget* line(Qt::Orientation o, std::initializer_list<QWidget*> widgets, int spacing);
QWidget* row(std::initializer_list<QWidget*> widgets, int spacing = 8);
QWidget* column(std::initializer_list<QWidget*> widgets, int spacing = 8);
// A button label in white.
QLabel* white(const QString& text);

}  // namespace gallery
