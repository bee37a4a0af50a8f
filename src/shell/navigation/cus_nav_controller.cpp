/*
 * Holds the single-page stack and drives its pages through onInit, onActive, onInActive and
 * onDispose. offAll replaces the stack with one page, to() puts the root page on top, and back
 * removes the top page. Arguments are stored under the path of the whole stack, so their key
 * depends on which pages are on it at that moment. The changed signal goes out before a page is
 * disposed of, which lets the view release it first.
 */
#include "shell/navigation/cus_nav_controller.h"

namespace tiller {

CusNavController::CusNavController(const std::vector<CusPage>& routes) : routes_(routes) {}

CusNavController::~CusNavController() { onClose(); }

// A space and a capital each add an underscore, and leading ones are dropped: "AskMe" gives
// "ask_me", while "Stock Chart" gives "stock__chart" with two.
QString CusNavController::toSnakeCase(const QString& name) {
  QString out;
  out.reserve(name.size() * 2);
  for (QChar c : name) {
    if (c == QLatin1Char(' ')) {
      out += QLatin1Char('_');
    } else if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) {
      out += QLatin1Char('_');
      out += c.toLower();
    } else {
      out += c;
    }
  }
  qsizetype start = 0;
  while (start < out.size() && out[start] == QLatin1Char('_')) ++start;
  return out.mid(start).toLower();
}

QString CusNavController::pathOf(const std::vector<std::shared_ptr<CusPage>>& pages, size_t count) {
  QStringList names;
  for (size_t i = 0; i < count && i < pages.size(); ++i) names << toSnakeCase(pages[i]->name());
  return names.join(QLatin1Char('/'));
}

QString CusNavController::currentPath() const { return pathOf(pages_, pages_.size()); }

QString CusNavController::currentPage() const { return pages_.empty() ? QString() : pages_.back()->name(); }

SharedArguments CusNavController::args() const {
  auto it = pageArguments_.find(currentPath());
  return it == pageArguments_.end() ? nullptr : it->second;
}

bool CusNavController::isSamePage(const QString& name) const {
  return !pages_.empty() && pages_.back()->name() == name;
}

bool CusNavController::isTopPage(const QString& tag) const {
  return !pages_.empty() && pages_.back()->tag() == tag;
}

std::shared_ptr<CusPage> CusNavController::lookUp(const QString& name) const {
  const QString wanted = name.toLower();
  for (const CusPage& p : routes_)
    if (p.name().toLower() == wanted) {
      // A page whose screen is not built cannot be shown.
      if (!p.isAvailable()) return nullptr;
      // A copy, so that the suffix set here and the page's life on the stack leave the route
      // table's entry alone.
      auto copy = std::make_shared<CusPage>(CusPage::copyFrom(p));
      copy->tagSuffix = CusPage::kPrimary;
      return copy;
    }
  return nullptr;
}

void CusNavController::changedTo(const std::shared_ptr<CusPage>& top) {
  changed.emit();
  if (top && onChangePage) onChangePage(*top);
}

void CusNavController::clearStack() {
  std::vector<std::shared_ptr<CusPage>> snapshot = std::move(pages_);
  pages_.clear();
  if (snapshot.empty()) return;
  // The views let go of the pages before their controllers go.
  changed.emit();
  for (size_t i = snapshot.size(); i-- > 0;) {
    snapshot[i]->onInActive();
    // pages_ is empty by now, so the key is rebuilt from the snapshot: with two pages, first the
    // path of both, then that of the lower one.
    pageArguments_.erase(pathOf(snapshot, i + 1));
    snapshot[i]->onDispose();
  }
}

void CusNavController::offAll(const QString& name, SharedArguments argument) {
  if (isSamePage(name)) {
    if (!argument) return;
    pageArguments_[currentPath()] = std::move(argument);
    pages_.back()->onArgumentUpdate();
    return;
  }
  // Looked up before the stack is cleared, so an unknown or unavailable name changes nothing.
  auto page = lookUp(name);
  if (!page) return;
  clearStack();

  pages_.push_back(page);
  // Stored after the push, which sets the key, and before onInit, so that args() already answers
  // while the page makes its controller.
  if (argument) pageArguments_[currentPath()] = std::move(argument);
  page->onInit();
  if (!page->controller()) {  // the screen failed to make its controller
    pageArguments_.erase(currentPath());
    pages_.clear();
    changed.emit();
    return;
  }
  page->onArgumentUpdate();
  page->onActive();
  changedTo(page);
}

void CusNavController::back() {
  if (pages_.size() == 1) {
    // A lone page is not popped here: the root page stays, and another page is replaced by the
    // root page.
    if (pages_.back()->name() != kRootPage) offAll(kRootPage);
    return;
  }
  if (pages_.empty()) return;
  auto top = pages_.back();
  top->onInActive();
  // Erased before the pop, while currentPath still includes the page that leaves.
  pageArguments_.erase(currentPath());
  pages_.pop_back();
  changed.emit();
  top->onDispose();
  if (!pages_.empty()) {
    pages_.back()->onActive();
    changedTo(pages_.back());
  }
}

void CusNavController::to() {
  if (isSamePage(kRootPage)) return;
  auto home = lookUp(kRootPage);
  if (!home) return;
  // Its controller is made before it is on the stack: it is not the top page yet.
  home->onInit();
  // Giving up here leaves the stack as it was, with its top page not deactivated.
  if (!home->controller()) return;
  if (!pages_.empty()) pages_.back()->onInActive();
  pages_.push_back(home);
  home->onActive();
  changedTo(home);
}

void CusNavController::deactivateCurrentPage() {
  if (!pages_.empty()) pages_.back()->onInActive();
}

void CusNavController::reActivateCurrentPage() {
  if (!pages_.empty()) pages_.back()->onActive();
}

AppWidgetController* CusNavController::getPageController(const QString& pageName) const {
  for (const auto& page : pages_)
    if (page->name() == pageName) return findWindowController(page->tag());
  return nullptr;
}

// A second call finds the stack empty and does nothing, as when the destructor follows an explicit
// close.
void CusNavController::onClose() { clearStack(); }

}  // namespace tiller
