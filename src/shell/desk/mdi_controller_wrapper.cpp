/*
 * Pairs each page, kept under its tag, with a window of the desk model through a shared WindowKey.
 * Opening starts the page first and then hands its widget to a new window; closing takes the
 * window away, then deactivates and disposes the page. Focus changes come back from the model by
 * key and are passed to the page's controller. onInit has to run first, since without the model no
 * window opens.
 */
#include "shell/desk/mdi_controller_wrapper.h"

#include "core/base/service_registry.h"
#include "shell/pages/cus_nav_route.h"

namespace tiller {

MdiControllerWrapper::MdiControllerWrapper() = default;

MdiControllerWrapper::~MdiControllerWrapper() {
  if (mdi_) onClose();
}

void MdiControllerWrapper::onInit() {
  mdi_ = std::make_unique<MdiController>();
  mdi_->config([this](WindowKey key, bool focused) { focusCallback(key, focused); });
}

void MdiControllerWrapper::onClose() {
  deleteAllWindows();
  // The page without a window (the status bar, which holds the composite
  // index) ends with the desk too: nothing of the route outlives it.
  const auto rest = windowsByTag_.entries();
  // Walks a copy, because dispose removes entries from the map.
  for (const auto& [tag, data] : rest) dispose(tag, data);
  if (mdi_) mdi_->onDispose();
}

std::shared_ptr<MdiControllerWrapper::WindowData> MdiControllerWrapper::entry(const QString& tag) const {
  const auto* e = windowsByTag_.find(tag);
  return e ? *e : nullptr;
}

void MdiControllerWrapper::openWindow(const ParameterWindow& p) {
  if (!mdi_) return;
  const ParameterWindow w = p.copyWith(p.id + kDeskSuffix);
  // The page under the registry's own spelling, so that a second opening
  // finds the window whatever the letter case of the title.
  const CusPage* listed = CusNavRoute::getCusPage(w.title);
  // An unlisted title falls back to the record's own tag, which can match an entry already there
  // but never opens a new page.
  const QString tag = listed ? CusPage::generateTag(listed->name(), w.id) : w.tag();
  if (auto open = entry(tag)) {
    mdi_->updateArgument(w.argument, open->key);
    mdi_->bringToFront(open->key);
    open->argument = w.argument;
    open->page.onArgumentUpdate();
    return;
  }
  if (!listed || !listed->isAvailable()) return;

  auto data = std::make_shared<WindowData>(WindowData{WindowKey::create(), CusPage::copyFrom(*listed), w.argument});
  data->page.tagSuffix = w.id;
  // Entered before onInit, so that the page's arguments can already be found by tag while it
  // starts.
  windowsByTag_.insert(tag, data);
  data->page.onInit();
  data->page.onActive();
  AppWidgetController* controller = data->page.controller();
  if (!controller) {  // the screen failed to make its controller
    windowsByTag_.remove(tag);
    return;
  }
  // Has to be set before addWindow, which reports the focus at once and so reaches this controller
  // before it returns.
  controller->windowKey = data->key;
  mdi_->addWindow(data->page.widget(), data->key, w);
}

// Neither tag nor data may refer into the map, because the removal at the end would destroy them.
// The entry goes last, so the page can still be found by tag while it ends.
void MdiControllerWrapper::dispose(const QString& tag, const std::shared_ptr<WindowData>& data) {
  data->page.onInActive();
  data->page.onDispose();
  windowsByTag_.remove(tag);
}

void MdiControllerWrapper::deleteWindow(const QString& tag) {
  auto data = entry(tag);
  if (!data) return;
  if (mdi_) mdi_->closeWindow(data->key);
  dispose(tag, data);
}

void MdiControllerWrapper::deleteTopWindows() {
  if (!mdi_) return;
  const auto key = mdi_->closeTopWindow();
  if (!key) return;
  for (const auto& [tag, data] : windowsByTag_.entries())
    if (data->key == *key) {
      // Copies, since dispose removes the entry that tag and data refer to; the return then leaves
      // the loop before it can step on.
      const QString t = tag;
      const auto keep = data;
      dispose(t, keep);
      return;
    }
}

void MdiControllerWrapper::deleteAllWindows() {
  if (mdi_) mdi_->closeAllWindow();
  const auto entries = windowsByTag_.entries();
  for (const auto& [tag, data] : entries)
    if (data->page.name() != kStatusBar) dispose(tag, data);
}

// The fresh key belongs to no window, so desk calls made with it find nothing. The page is only
// entered here, not started.
void MdiControllerWrapper::insertPage(const QString& tag, CusPage page) {
  windowsByTag_.insert(tag, std::make_shared<WindowData>(
                                WindowData{WindowKey::create(), std::move(page), std::make_shared<WindowArguments>()}));
}

WindowArguments MdiControllerWrapper::getArgument(const QString& tag) const {
  auto data = entry(tag);
  return data && data->argument ? *data->argument : WindowArguments{};
}

void MdiControllerWrapper::updateParamArgument(SharedArguments argument, const QString& tag) {
  auto data = entry(tag);
  // An unknown tag gives a null key, which the model ignores.
  if (mdi_) mdi_->updateArgument(argument, data ? data->key : WindowKey());
  if (data) data->argument = std::move(argument);
}

std::vector<ParameterWindow> MdiControllerWrapper::getListWindow() const {
  std::vector<ParameterWindow> out;
  if (!mdi_) return out;
  for (const auto& [key, p] : mdi_->parameters()) out.push_back(p);
  return out;
}

void MdiControllerWrapper::activeAllWindows() {
  // With a copy, a page that opens or closes a window from onActive does not disturb the loop.
  const auto entries = windowsByTag_.entries();
  for (const auto& [tag, data] : entries) data->page.onActive();
}

void MdiControllerWrapper::inActiveAllWindows() {
  const auto entries = windowsByTag_.entries();
  for (const auto& [tag, data] : entries) data->page.onInActive();
}

// The name only finds the entry; the controller is then looked up by the page's tag. The search
// ends at the first match, even if that page has no controller.
AppWidgetController* MdiControllerWrapper::getPageController(const QString& pageName) const {
  for (const auto& [tag, data] : windowsByTag_)
    if (data->page.name() == pageName) return findWindowController(data->page.tag());
  return nullptr;
}

bool MdiControllerWrapper::isWindowsOnTop(const QString& tag) const {
  auto data = entry(tag);
  return data && mdi_ && mdi_->isWindowsOnTop(data->key);
}

QString MdiControllerWrapper::getTitle(const QString& tag) const {
  auto data = entry(tag);
  return data ? data->page.name() : QString();
}

void MdiControllerWrapper::updatePosition(const QString& tag, const ParameterWindow& geometry) {
  auto data = entry(tag);
  if (data && mdi_) mdi_->updatePosition(data->key, geometry);
}

// An empty result means the page is not listed, as distinct from false for a listed page that is
// not primary.
std::optional<bool> MdiControllerWrapper::isPrimaryPage(const QString& pageName) const {
  const CusPage* page = CusNavRoute::getCusPage(pageName);
  if (!page) return std::nullopt;
  return page->isPrimaryID();
}

// Before onInit the subscription is empty. The records are not passed on, so a listener has to
// fetch them, for example with getListWindow.
Subscription MdiControllerWrapper::listenLayout(std::function<void()> onChange) {
  if (!mdi_) return {};
  return mdi_->parametersStream.listen([onChange = std::move(onChange)](const auto&) { onChange(); });
}

void MdiControllerWrapper::focusCallback(WindowKey key, bool focused) {
  const auto entries = windowsByTag_.entries();
  for (const auto& [tag, data] : entries)
    if (data->key == key)
      if (auto* c = findWindowController(data->page.tag())) c->updateFocus(focused);
}

// The base-class pointers share ownership with desk, so the three registrations stand for one
// object.
void registerDesk(const std::shared_ptr<MdiControllerWrapper>& desk, const QString& scope) {
  registry().put<MdiControllerWrapper>(desk, {}, scope);
  registry().put<DeskWindows>(std::shared_ptr<DeskWindows>(desk, desk.get()), {}, scope);
  registry().put<DeskLayout>(std::shared_ptr<DeskLayout>(desk, desk.get()), {}, scope);
}

}  // namespace tiller
