/*
 * Keeps one widget per page of the navigator's stack and shows the last. Each change signal runs
 * sync, which carries over the widgets of pages still present, asks new pages for theirs and
 * retires the rest; a resize only refits them.
 */
#include "shell/navigation/cus_nav.h"

#include "shell/navigation/cus_nav_controller.h"

#include <algorithm>

namespace tiller {

CusNav::CusNav(CusNavController* navigator, QWidget* parent) : QWidget(parent), nav_(navigator) {
  setObjectName(QStringLiteral("cusNav"));
  changedSub_ = nav_->changed.listen([this] { sync(); });
  sync();
}

CusNav::~CusNav() = default;

QWidget* CusNav::pageView(const QString& tag) const {
  for (const PageView& v : views_)
    if (v.tag == tag) return v.view;
  return nullptr;
}

QWidget* CusNav::topView() const { return views_.empty() ? nullptr : views_.back().view.data(); }

void CusNav::sync() {
  const auto& pages = nav_->pages();
  std::vector<PageView> next;
  next.reserve(pages.size());
  for (const auto& page : pages) {
    // Matched by page object, not by tag: the same page opened again is a new object and needs its
    // own view.
    auto same = std::find_if(views_.begin(), views_.end(), [&](const PageView& v) { return v.page.lock() == page; });
    if (same != views_.end() && same->view) {
      next.push_back(std::move(*same));
      // Taken out here, so what remains in views_ after the loop belongs to pages that left.
      views_.erase(same);
      continue;
    }
    QWidget* view = page->widget();
    // A page without a widget gets no entry, so topView may then be that of a lower page.
    if (!view) continue;
    view->setParent(this);
    next.push_back(PageView{page, page->tag(), view});
  }
  // Views of pages that left: gone after the event that is running now (it
  // may come from inside one of them).
  for (PageView& old : views_)
    if (old.view) {
      old.view->hide();
      old.view->deleteLater();
    }
  views_ = std::move(next);
  for (size_t i = 0; i < views_.size(); ++i) {
    QWidget* view = views_[i].view;
    if (!view) continue;
    view->setGeometry(rect());
    if (i + 1 == views_.size()) {
      view->show();
      view->raise();
    } else {
      view->hide();
    }
  }
}

void CusNav::resizeEvent(QResizeEvent*) {
  for (const PageView& v : views_)
    if (v.view) v.view->setGeometry(rect());
}

}  // namespace tiller
