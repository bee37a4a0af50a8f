#pragma once
// The page registry: the 33 pages of the terminal by name, in a fixed order,
// with their declared window ids. Nothing else knows every page. A page's
// screen library provides its factory at start-up (provide); until then the
// page is listed but cannot be opened, and its menu entry stays disabled
// (isAvailable).
//
// Page names are exact texts; only getCusPage ignores letter case.

#include "core/base/rx.h"
#include "shell/pages/cus_page.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace tiller {

class CusNavRoute {
 public:
  // The registry, built on first use and kept for the run. Its order is the
  // order of look-ups.
  static std::vector<CusPage>& routes();
  // The first entry whose name equals name ignoring case, or nullptr.
  // Callers copy it (CusPage::copyFrom) before opening.
  static const CusPage* getCusPage(const QString& name);
  // Whether the page exists and its screen is built.
  static bool isAvailable(const QString& name);
  // The names of the terminal's pages whose screens exist, in registry order.
  static QStringList availablePages();

  // Gives a page its screen; false for a name the registry does not list.
  static bool provide(const QString& name, PageFactory factory);
  // Appends a page that is not one of the terminal's (tests and tools); it
  // stays until removeExtraPage.
  static void addExtraPage(CusPage page);
  static void removeExtraPage(const QString& name);
  // Told whenever a page gains or loses its screen, or an extra page comes or goes.
  static Subscription onChanged(std::function<void()> fn);

  static constexpr int kPageCount = 33;
};

// A factory given to a page for a scope, the previous one put back at its end.
class ScopedPageFactory {
 public:
  ScopedPageFactory(QString name, PageFactory factory);
  ~ScopedPageFactory();
  ScopedPageFactory(const ScopedPageFactory&) = delete;
  ScopedPageFactory& operator=(const ScopedPageFactory&) = delete;

 private:
  QString name_;
  PageFactory previous_;
};

// An extra page for a scope.
class ScopedExtraPage {
 public:
  explicit ScopedExtraPage(CusPage page);
  ~ScopedExtraPage();
  ScopedExtraPage(const ScopedExtraPage&) = delete;
  ScopedExtraPage& operator=(const ScopedExtraPage&) = delete;

 private:
  QString name_;
};

}  // namespace tiller
