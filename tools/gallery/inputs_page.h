#pragma once
// The gallery's second page: the fields, selectors, search boxes, form rows,
// date and time pickers and the title-bar pickers, closed and open.

#include <QWidget>

#include <functional>
#include <vector>

class QMenu;

namespace gallery {

// Puts a small stock and index list and the price fractions in memory, as the master-data load does.
void loadDemoMasterData();

class InputsPage : public QWidget {
 public:
  InputsPage();
  // Opens the lists that the page shows open (once it is on screen).
  void openLists();
  // Opens the board menu of the chip; the menu is a window of its own.
  QMenu* openBoardMenu();

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  std::vector<std::function<void()>> openers_;
  std::function<QMenu*()> boardMenu_;
};

}  // namespace gallery
