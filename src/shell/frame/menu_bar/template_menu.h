#pragma once
// The "Template" menu of the menu bar: the current window layout (its name,
// whether the open windows still match it, whether it is the default, how
// many windows are open), new / save / revert, and every stored layout with
// "Load" and "Delete". Everything it shows is the TemplateController's.

#include "core/base/rx.h"

#include <QMenu>

namespace tiller {

class AppGenerateButton;
class DeskLayout;
class IconView;
class TemplateController;
class ThemedText;

class TemplateMenu : public QMenu {
  Q_OBJECT
 public:
  inline static const QString kTitle = QStringLiteral("Template");
  inline static const QString kSelect = QStringLiteral("Select template");

  TemplateMenu(TemplateController* templates, DeskLayout* desk, QWidget* parent = nullptr);
  ~TemplateMenu() override;

  QString nameShown() const;
  bool isChangedMarkShown() const;
  bool isDefaultBadgeShown() const;
  QString windowCountShown() const;
  AppGenerateButton* newButton() const { return new_; }
  AppGenerateButton* saveButton() const { return save_; }
  AppGenerateButton* revertButton() const { return revert_; }
  AppGenerateButton* setDefaultButton() const { return setDefault_; }
  QMenu* selectMenu() const { return select_; }

  // Brings the header and the list of layouts up to date (also before every opening).
  void refresh();

 private:
  TemplateController* templates_;
  DeskLayout* desk_;
  ThemedText* name_ = nullptr;
  IconView* marker_ = nullptr;
  QWidget* defaultBadge_ = nullptr;
  AppGenerateButton* setDefault_ = nullptr;
  ThemedText* count_ = nullptr;
  AppGenerateButton *new_ = nullptr, *save_ = nullptr, *revert_ = nullptr;
  QMenu* select_ = nullptr;
  SubscriptionBag subs_;
};

}  // namespace tiller
