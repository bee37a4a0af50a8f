/*
 * Turns named layouts into open desk windows and back. Start-up takes two replies: the name list
 * sets the default and current names, then the member reply fills templates and opens the current
 * layout. Loading compares the wanted windows with the open ones and closes, updates or opens the
 * difference; saving reads the desk, sends a reduced copy and keeps a fuller one in templates.
 * Edits are applied locally without waiting for the server's answer. isLayoutChanged is recomputed
 * when the desk signals and after a save or rename.
 */
#include "core/service/template_controller.h"

#include "core/base/app_utils.h"
#include "core/base/service_registry.h"
#include "core/bridge/desk_layout.h"
#include "core/bridge/notification.h"
#include "core/bridge/template_requests.h"
#include "core/service/auth_service.h"

namespace tiller {

namespace {

const QString kDeskSuffix = QStringLiteral(".mdi");
const QString kEmptyName = QStringLiteral("Template name can`t be empty");
const QString kCreateFailed = QStringLiteral("Can`t create new template");
const QString kRenameFailed = QStringLiteral("Can`t update template name");
const QString kDeleteFailed = QStringLiteral("Delete Template Failed");

// A record with an argument map of its own, so that later changes of the
// open window do not reach the stored layout.
ParameterWindow detached(const ParameterWindow& p) {
  return p.copyWith(p.id, std::make_shared<WindowArguments>(p.arguments()));
}

// The desk adds ".mdi" to the id of every window it opens; a layout keeps
// the id it opens with, or a single-window page would open a second time
// under another tag.
QString withoutDeskSuffix(QString id) {
  if (id.endsWith(kDeskSuffix)) id.chop(kDeskSuffix.size());
  return id;
}

bool sameArguments(const ParameterWindow& a, const ParameterWindow& b) {
  return argumentsText(a.arguments()) == argumentsText(b.arguments());
}

}  // namespace

TemplateController* TemplateController::find() { return registry().find<TemplateController>(); }
DeskLayout* DeskLayout::find() { return registry().find<DeskLayout>(); }
TemplateRequests* TemplateRequests::find() { return registry().find<TemplateRequests>(); }

TemplateController::TemplateController() = default;
TemplateController::~TemplateController() = default;

void TemplateController::onInit() {
  // Without a registered desk nothing is subscribed, so the desk has to be registered before this
  // runs.
  if (auto* desk = DeskLayout::find()) layoutSub_ = desk->listenLayout([this] { isLayoutChanged = isContentSame(); });
}

const std::vector<ParameterWindow>& TemplateController::builtInTemplate() {
  static const std::vector<ParameterWindow> windows = [] {
    struct Row {
      const char* title;
      bool newId;
      double x, y, width, height;
    };
    // Both rows end at 1910 (1528 + 382 and 1146 + 764), and the second starts at 499, the height
    // of the first; resizing one window means moving its neighbours.
    const Row rows[] = {
        {"Quote", true, 0, 0, 382, 499},          {"Running Trade", false, 382, 0, 382, 499},
        {"Stock Favorite", false, 764, 0, 764, 499}, {"Stock Ranking", false, 1528, 0, 382, 499},
        {"Quote", true, 0, 499, 382, 499},        {"Index", false, 382, 499, 764, 499},
        {"Index Detail", false, 1146, 499, 764, 499},
    };
    std::vector<ParameterWindow> out;
    // Row lists position before size, but here the size is passed first. "Quote" occurs twice and
    // needs distinct ids; the other titles occur once and can share "Primary".
    for (const Row& r : rows)
      out.emplace_back(r.newId ? AppUtils::randomSeed() : QStringLiteral("Primary"), QString::fromLatin1(r.title),
                       std::make_shared<WindowArguments>(), 382, 250, r.width, r.height, r.x, r.y);
    return out;
  }();
  return windows;
}

QString TemplateController::loginId() {
  auto* auth = AuthService::find();
  return auth ? auth->loginId() : QString();
}

std::vector<ParameterWindow> TemplateController::openWindows() {
  auto* desk = DeskLayout::find();
  return desk ? desk->getListWindow() : std::vector<ParameterWindow>{};
}

WindowTemplates TemplateController::held() const {
  WindowTemplates all;
  for (const auto& [name, windows] : templates) all.insert(name, windows);
  return all;
}

void TemplateController::send(const WindowTemplates& all, const QString& defaultName) const {
  if (auto* requests = TemplateRequests::find()) requests->templateGroupListMemberUpdateRequest(all, defaultName, loginId());
}

void TemplateController::requestTemplateGroupNames() {
  if (auto* requests = TemplateRequests::find()) requests->templateGroupListRequest(loginId());
}

void TemplateController::onSuccessGetGroupNameList(const QStringList& names, const QString& defaultName) {
  defaultTemplate = defaultName;
  // Set before the members are requested, because their reply looks up this name to choose the
  // layout to open.
  currentTemplate = defaultName;
  requestTemplateGroupMember(names);
}

void TemplateController::requestTemplateGroupMember(const QStringList& names) {
  if (auto* requests = TemplateRequests::find()) requests->templateGroupListMemberRequest(names, loginId());
}

void TemplateController::onSuccessGetTemplateGroupMember(const WindowTemplates& map) {
  WindowTemplates received;
  // Goes in first, so that a "Default" sent by the server takes its place.
  received.insert(kDefault, builtInTemplate());
  for (const auto& [name, windows] : map) received.insert(name, windows);
  for (const auto& [name, windows] : received) templates.putSilently(name, windows);
  templates.refresh();

  // If the default is "Trading" but no windows came for it, the current name falls back to
  // "Default", while defaultTemplate keeps "Trading".
  const std::vector<ParameterWindow>* list = templates.find(currentTemplate());
  if (!list || list->empty()) {
    currentTemplate = kDefault;
    list = templates.find(kDefault);
  }
  const std::vector<ParameterWindow> chosen = list && !list->empty() ? *list : builtInTemplate();
  loadTemplate(chosen);
}

// Reuses open windows that fit instead of closing everything. With "Quote" and "Index" open and
// "Quote" and "Stock Ranking" wanted, equal arguments given, "Quote" stays, "Index" is closed and
// "Stock Ranking", left over in wanted, is opened.
void TemplateController::loadTemplate(const std::vector<ParameterWindow>& windows) {
  auto* desk = DeskLayout::find();
  if (!desk) return;
  std::vector<ParameterWindow> wanted = windows;
  for (const ParameterWindow& open : desk->getListWindow()) {
    // Ids are left out of the match: non-primary pages get a new one when opened below, so layout
    // and desk differ there.
    auto found = std::find_if(wanted.begin(), wanted.end(), [&](const ParameterWindow& w) {
      return w.title == open.title && sameArguments(w, open);
    });
    if (found == wanted.end()) {
      desk->deleteWindow(open.tag());
      continue;
    }
    if (!found->isSame(open)) desk->updatePosition(open.tag(), found->copyWith(open.id));
    // One entry answers for one open window: two "Quote" entries keep two such windows, and a
    // third open one is closed.
    wanted.erase(found);
  }
  for (ParameterWindow& w : wanted) {
    const std::optional<bool> primary = desk->isPrimaryPage(w.title);
    // A primary page reopens under its stored id; other pages get a fresh one, so that several
    // windows of one title can be open together.
    w.id = primary && *primary ? withoutDeskSuffix(w.id) : AppUtils::randomSeed();
    desk->openWindow(w);
  }
}

void TemplateController::loadTemplateFromName(const QString& name) {
  const std::vector<ParameterWindow>* list = templates.find(name);
  if (!list || list->empty()) {
    NotificationPopup::snackbarFailed(QStringLiteral("Template ") + name + QStringLiteral(" isEmpty"),
                                      QStringLiteral("Failed to Load Template"));
    return;
  }
  // Set before loading, so that a layout signal raised while windows open and close is checked
  // against the new layout.
  currentTemplate = name;
  loadTemplate(*list);
}

// Opens the built-in layout, not the one defaultTemplate names, and leaves currentTemplate
// unchanged.
void TemplateController::loadDefaultTemplate() { loadTemplate(builtInTemplate()); }

void TemplateController::requestSaveCurrentTemplate() { requestSaveTemplate(currentTemplate()); }

// Sends every held layout with this one added or replaced. The desk is read once, so that the sent
// and the kept version come from the same snapshot.
void TemplateController::requestSaveTemplate(const QString& name, std::optional<QString> defaultTemplateName) {
  const std::vector<ParameterWindow> open = openWindows();
  WindowTemplates toSend = held();
  toSend.insert(name, open);
  // The server keeps no window ids, and arguments only for "Quote" windows.
  WindowTemplates wire;
  for (const auto& [n, windows] : toSend) {
    std::vector<ParameterWindow> stripped;
    for (const ParameterWindow& w : windows)
      stripped.push_back(w.copyWith(QString(), w.title == kQuote ? std::make_shared<WindowArguments>(w.arguments())
                                                                 : std::make_shared<WindowArguments>()));
    wire.insert(n, std::move(stripped));
  }
  send(wire, defaultTemplateName.value_or(defaultTemplate()));

  // Unlike the wire form, the local copy keeps the ids and the arguments of every window.
  std::vector<ParameterWindow> kept;
  for (const ParameterWindow& w : open) {
    ParameterWindow copy = detached(w);
    copy.id = withoutDeskSuffix(copy.id);
    kept.push_back(copy);
  }
  templates.put(name, kept);
  NotificationPopup::snackbarSuccess(name + QStringLiteral(" has been saved"), QStringLiteral("Save Template Success"));
  isLayoutChanged = isContentSame();
}

// Suggests one above the highest number in use, so gaps are not refilled: "New Template 2" and
// "New Template 5" give "New Template 6". A bare "New Template" or "My New Template 3" does not
// parse as a number and counts as 0.
void TemplateController::saveNewTemplate() {
  int n = 0;
  for (const QString& name : templates.keys()) {
    if (!name.contains(kNewTemplate)) continue;
    QString rest = name;
    rest.remove(kNewTemplate + QLatin1Char(' '));
    bool ok = false;
    const int number = rest.toInt(&ok);
    n = std::max(n, ok ? number : 0);
  }
  templateName = kNewTemplate + QLatin1Char(' ') + QString::number(n + 1);
  isSetDefault = false;
  showDialogTemplateName([this](bool setDefault) { return requestSaveAsNewTemplate(setDefault); },
                         QStringLiteral("Save new template"), true);
}

bool TemplateController::requestSaveAsNewTemplate(bool setDefault) {
  const QString name = templateName();
  if (name.isEmpty()) {
    NotificationPopup::snackbarFailed(kEmptyName, kCreateFailed);
    return false;
  }
  if (templates.contains(name)) {
    NotificationPopup::snackbarFailed(name + QStringLiteral(" is exist"), kCreateFailed);
    return false;
  }
  // Stores the layout under its name before currentTemplate points to it; the new default travels
  // in the same request.
  requestSaveTemplate(name, setDefault ? name : defaultTemplate());
  currentTemplate = name;
  if (setDefault) defaultTemplate = name;
  isLayoutChanged = isContentSame();  // now against the new current layout
  return true;
}

void TemplateController::requestSetDefaultTemplate(const QString& name) {
  send(held(), name);
  defaultTemplate = name;
}

void TemplateController::updateTemplateName() {
  templateName = currentTemplate();
  // The name is read on confirmation, not captured, so it is the edited text. The flag is ignored
  // because the box is not shown.
  showDialogTemplateName([this](bool) { return replaceTemplateName(templateName(), currentTemplate()); },
                         QStringLiteral("Update template name"), false);
}

// Expects oldName to be the current template: the default test and the switch of currentTemplate
// both rest on that.
bool TemplateController::replaceTemplateName(const QString& newName, const QString& oldName) {
  if (newName.isEmpty()) {
    NotificationPopup::snackbarFailed(kEmptyName, kRenameFailed);
    return false;
  }
  // Tested before contains(), which would report the unchanged name as a duplicate.
  if (newName == currentTemplate()) {
    NotificationPopup::snackbarFailed(QStringLiteral("Nothing changes"), kRenameFailed);
    return false;
  }
  if (templates.contains(newName)) {
    NotificationPopup::snackbarFailed(newName + QStringLiteral(" is exist"), kRenameFailed);
    return false;
  }
  const std::vector<ParameterWindow>* old = templates.find(oldName);
  if (!old) return false;
  // old points into templates, so its windows are copied out before the map changes.
  std::vector<ParameterWindow> copies;
  for (const ParameterWindow& w : *old) copies.push_back(detached(w));
  templates.putSilently(newName, copies);
  templates.putSilently(oldName, {});
  // Has to run before currentTemplate is switched, and before send(), which passes the new default
  // on.
  if (isCurrentDefault()) defaultTemplate = newName;
  send(held(), defaultTemplate());  // the old name goes without windows: the server drops it
  templates.remove(oldName);
  currentTemplate = newName;
  NotificationPopup::snackbarSuccess(QStringLiteral("Template name updated to ") + newName,
                                     QStringLiteral("Change template name success"));
  isLayoutChanged = isContentSame();
  return true;
}

void TemplateController::requestDeleteTemplate(const QString& name) {
  if (!templates.contains(name)) {
    NotificationPopup::snackbarFailed(QStringLiteral("Template ") + name + QStringLiteral(" does not exist"),
                                      kDeleteFailed);
    return;
  }
  if (name == defaultTemplate()) {
    NotificationPopup::snackbarFailed(QStringLiteral("Can`t delete default template"), kDeleteFailed);
    return;
  }
  const std::vector<QString> names = templates.keys();
  // Taken before the removal, which does not shift earlier entries. With A, B and C held, deleting
  // C (2) loads B, deleting B (1) loads A, and deleting A (0) loads the last one, C.
  const auto position = std::find(names.begin(), names.end(), name) - names.begin();
  WindowTemplates dropped;
  dropped.insert(name, {});
  send(dropped, defaultTemplate());
  templates.remove(name);

  // Possible although the default is protected: defaultTemplate may name a layout that is not
  // held.
  if (templates.empty()) {
    loadDefaultTemplate();
    return;
  }
  const auto& left = templates.entries();
  loadTemplateFromName(position > 0 ? left[size_t(position - 1)].first : left.back().first);
  NotificationPopup::snackbarSuccess(name + QStringLiteral(" has been deleted"), QStringLiteral("Delete Template Success"));
}

void TemplateController::showDialogTemplateName(std::function<bool(bool)> onConfirm, const QString& title,
                                                bool isShowSetDefault) {
  NameDialog dialog{title, isShowSetDefault, std::move(onConfirm)};
  lastDialog = dialog;
  if (dialogPresenter) dialogPresenter(*this, dialog);
}

// A current name that is not held counts as an empty layout: any open window then gives true, an
// empty desk false.
bool TemplateController::isContentSame() const {
  const std::vector<ParameterWindow>* current = templates.find(currentTemplate());
  const std::vector<ParameterWindow> layout = current ? *current : std::vector<ParameterWindow>{};
  const std::vector<ParameterWindow> open = openWindows();
  if (open.size() != layout.size()) return true;
  for (const ParameterWindow& o : open)
    if (std::none_of(layout.begin(), layout.end(), [&](const ParameterWindow& w) { return w.isSame(o); })) return true;
  return false;
}

}  // namespace tiller
