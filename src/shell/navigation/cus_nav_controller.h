#pragma once
// The page stack of the single-page layout (below 1200 pixels of width): one
// page at a time, opened by name from the page registry. Opening a page
// replaces the whole stack; going back from a single page shows "Home"; the
// first switch to the layout pushes "Home" onto the empty stack. Every page
// on the stack is a copy of its registry entry with the window id "Primary"
// (tag "Order.Primary"), which owns its controller registration until it
// leaves the stack.
//
// The arguments of the pages are kept by page path: the snake forms of the
// names on the stack, bottom first, joined by "/".

#include "core/base/rx.h"
#include "core/model/parameter_window.h"
#include "shell/pages/cus_page.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace tiller {

class CusNavController {
 public:
  inline static const QString kRootPage = QStringLiteral("Home");

  // Over the page registry (CusNavRoute::routes()); the list must outlive the navigator.
  explicit CusNavController(const std::vector<CusPage>& routes);
  ~CusNavController();
  CusNavController(const CusNavController&) = delete;
  CusNavController& operator=(const CusNavController&) = delete;

  // The stack, bottom first; the last page is the one on screen.
  const std::vector<std::shared_ptr<CusPage>>& pages() const { return pages_; }
  // Told after every change of the stack (the views redraw on it). A page
  // that leaves is told after it left and before its controller goes; a new
  // page after its controller exists.
  Signal<> changed;
  // Called with the new top page after every change; does nothing unless set.
  std::function<void(const CusPage&)> onChangePage;
  const QString rootPage = kRootPage;

  QString currentPath() const;
  // The top page's name; "" on an empty stack.
  QString currentPage() const;
  // The arguments stored under the current path, or nullptr.
  SharedArguments args() const;
  const std::map<QString, SharedArguments>& pageArguments() const { return pageArguments_; }
  bool isSamePage(const QString& name) const;
  bool isTopPage(const QString& tag) const;

  // Shows page name as the only page. The top page of that name only takes
  // the new arguments (when given). A page that is not listed, or has no
  // screen, changes nothing.
  void offAll(const QString& name, SharedArguments argument = nullptr);
  // One page back; from a single page other than "Home", to "Home".
  void back();
  // Pushes "Home" unless it is on top already.
  void to();
  void deactivateCurrentPage();
  void reActivateCurrentPage();
  // The controller of the first page (bottom first) named exactly pageName, or nullptr.
  AppWidgetController* getPageController(const QString& pageName) const;
  template <class T>
  T* getPageController(const QString& pageName) const {
    return dynamic_cast<T*>(getPageController(pageName));
  }

  // Takes every page off the stack, top first, deactivated and disposed (the route ends).
  void onClose();

  // "Stock Favorite" -> "stock__favorite".
  static QString toSnakeCase(const QString& name);

 private:
  std::shared_ptr<CusPage> lookUp(const QString& name) const;
  static QString pathOf(const std::vector<std::shared_ptr<CusPage>>& pages, size_t count);
  // Takes the pages off the stack top first: deactivated, their arguments dropped, disposed.
  void clearStack();
  void changedTo(const std::shared_ptr<CusPage>& top);

  const std::vector<CusPage>& routes_;
  std::vector<std::shared_ptr<CusPage>> pages_;
  std::map<QString, SharedArguments> pageArguments_;
};

}  // namespace tiller
