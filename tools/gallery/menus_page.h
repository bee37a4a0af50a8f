#pragma once
// The gallery's third page: the menu in its grid (at rest and while editing
// the favourites) and list views, the dialog shell, and the terms panels;
// and pictures of the application-wide terms dialogs.

#include <QString>
#include <QWidget>

#include <memory>

namespace gallery {

class MenusPage : public QWidget {
 public:
  MenusPage();
  ~MenusPage() override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Writes menus-<theme>.png and terms-dialogs-<theme>.png into dir for the theme in force.
bool writeMenuPngs(const QString& dir, const QString& theme);

}  // namespace gallery
