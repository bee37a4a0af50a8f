#pragma once
// The gallery's third page: the table kinds with sample figures. The data
// grid sorted, with its filter row and a current row; the horizontal table
// with a frozen column and a footer, scrolled sideways; the paired mode; the
// two small fixed tables.

#include <QWidget>

#include <memory>

namespace tiller {
class GridBuilderBase;
}

namespace gallery {

class TablesPage : public QWidget {
 public:
  TablesPage();
  ~TablesPage() override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  std::unique_ptr<tiller::GridBuilderBase> grid_;  // what a window's controller would own
};

}  // namespace gallery
