#pragma once
// The view of the single-page stack: every page of the stack fills the
// whole area, the top page in front. Only the top page is shown and takes
// input; the pages under it keep their views (and their state) until they
// leave the stack.

#include "core/base/rx.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

namespace tiller {

class CusNavController;
class CusPage;

class CusNav : public QWidget {
  Q_OBJECT
 public:
  // The navigator must outlive the view.
  explicit CusNav(CusNavController* navigator, QWidget* parent = nullptr);
  ~CusNav() override;

  // The view of the page of that tag on the stack, or nullptr.
  QWidget* pageView(const QString& tag) const;
  // The view of the top page, or nullptr.
  QWidget* topView() const;

 protected:
  void resizeEvent(QResizeEvent*) override;

 private:
  void sync();

  struct PageView {
    std::weak_ptr<CusPage> page;
    QString tag;
    QPointer<QWidget> view;
  };
  CusNavController* nav_;
  std::vector<PageView> views_;
  Subscription changedSub_;
};

}  // namespace tiller
