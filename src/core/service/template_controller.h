#pragma once
// Window layouts ("templates"): named sets of desk windows stored on the
// server per login id, one of them the user's default; the built-in layout
// "Default" stands in when the server has none. The service loads them when
// the desk first shows, opens the current one by reconciling the open
// windows with it, and offers load, save, save as new, rename, delete and
// set-default to the main window's Template menu. It watches the desk and
// keeps isLayoutChanged true while the open windows differ from the current
// layout.
//
// Registered without a tag by the main window; it reaches the desk through
// DeskLayout and the server through TemplateRequests.

#include "core/base/hook.h"
#include "core/base/rx.h"
#include "core/model/window_templates.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace tiller {

class TemplateController {
 public:
  inline static const QString kDefault = QStringLiteral("Default");
  inline static const QString kQuote = QStringLiteral("Quote");
  inline static const QString kNewTemplate = QStringLiteral("New Template");

  // The name dialog the service asks for: a title, the "Set as default" box
  // or not, and what Confirm does (true: the dialog may close).
  struct NameDialog {
    QString title;
    bool isShowSetDefault = false;
    std::function<bool(bool setDefault)> onConfirm;
  };
  // Shows a name dialog bound to templateName and isSetDefault; the shell
  // installs it. Without one the request is kept in lastDialog.
  inline static Hook<void(TemplateController&, const NameDialog&)> dialogPresenter{
      "TemplateController::dialogPresenter"};

  TemplateController();
  ~TemplateController();
  TemplateController(const TemplateController&) = delete;
  TemplateController& operator=(const TemplateController&) = delete;

  // The text of the name dialog's field.
  Rx<QString> templateName;
  Rx<bool> isSetDefault{false};
  Rx<bool> isLayoutChanged{false};
  Rx<QString> currentTemplate{kDefault};
  Rx<QString> defaultTemplate;
  RxMap<QString, std::vector<ParameterWindow>> templates;
  std::optional<NameDialog> lastDialog;

  // Starts watching the registered desk.
  void onInit();

  // The built-in layout: seven windows on two rows of the grid; the two
  // "Quote" windows get new ids when it is made, once per run.
  static const std::vector<ParameterWindow>& builtInTemplate();

  void requestTemplateGroupNames();
  void onSuccessGetGroupNameList(const QStringList& names, const QString& defaultName);
  void requestTemplateGroupMember(const QStringList& names);
  void onSuccessGetTemplateGroupMember(const WindowTemplates& map);

  void loadTemplate(const std::vector<ParameterWindow>& windows);
  void loadTemplateFromName(const QString& name);
  void loadDefaultTemplate();

  void requestSaveCurrentTemplate();
  void requestSaveTemplate(const QString& name, std::optional<QString> defaultTemplateName = std::nullopt);
  void saveNewTemplate();
  bool requestSaveAsNewTemplate(bool setDefault);
  void requestSetDefaultTemplate(const QString& name);
  void updateTemplateName();
  bool replaceTemplateName(const QString& newName, const QString& oldName);
  void requestDeleteTemplate(const QString& name);

  void showDialogTemplateName(std::function<bool(bool)> onConfirm, const QString& title, bool isShowSetDefault);

  // True when the open windows do NOT match the current layout: another
  // count, or an open window with no same window in it.
  bool isContentSame() const;
  bool isCurrentDefault() const { return currentTemplate() == defaultTemplate(); }

  // The registered instance, or nullptr.
  static TemplateController* find();

 private:
  static QString loginId();
  static std::vector<ParameterWindow> openWindows();
  WindowTemplates held() const;
  void send(const WindowTemplates& all, const QString& defaultName) const;

  Subscription layoutSub_;
};

}  // namespace tiller
