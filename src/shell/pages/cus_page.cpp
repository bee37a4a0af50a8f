/*
 * Builds a page's controller and view from its factory and relays the openers' hooks to the
 * controller.
 */
#include "shell/pages/cus_page.h"

#include "ui/window/app_widget_view.h"

namespace tiller {

// The suffix is read from id before id is moved away, which relies on tagSuffix being declared
// ahead of id_.
CusPage::CusPage(QString name, std::optional<QString> id, PageFactory factory)
    : tagSuffix(id.value_or(kPrimary)), name_(std::move(name)), id_(std::move(id)), factory_(std::move(factory)) {}

// The copy has no controller, and its suffix comes from the declared id again.
CusPage CusPage::copyFrom(const CusPage& page) { return CusPage(page.name_, page.id_, page.factory_); }

AppWidgetController* CusPage::createController(const QString& tag) const {
  if (!factory_.makeController) return nullptr;
  auto controller = factory_.makeController(tag);
  if (!controller) return nullptr;
  return &registerWindowController(std::move(controller));
}

void CusPage::deleteController(const QString& tag) const { unregisterWindowController(tag); }

QWidget* CusPage::viewBuilder(const QString& tag) const {
  return factory_.makeView ? factory_.makeView(tag) : nullptr;
}

void CusPage::onInit() { controller_ = createController(tag()); }

void CusPage::onActive() {
  if (controller_) controller_->onActive();
}

void CusPage::onInActive() {
  if (controller_) controller_->onInActive();
}

void CusPage::onArgumentUpdate() {
  if (controller_) controller_->onArgumentUpdated();
}

// tagSuffix must not change between onInit and here, or the tag no longer matches the
// registration.
void CusPage::onDispose() { deleteController(tag()); }

}  // namespace tiller
