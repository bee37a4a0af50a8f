#pragma once
// The menu bar of the main window's title bar on the desk: one menu per
// group of the menu model, in its order, then "Template", then the panic
// ticker while a panic mode is in force. While the connection is not
// connected it is empty, so nothing can be opened or saved until it is back.

#include "core/base/rx.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <memory>

class QMenuBar;
class QHBoxLayout;

namespace tiller {

class DeskLayout;
class MenuModel;
class PanicTicker;
class StompConnection;
class TemplateController;
class TemplateMenu;

class AppMenuBar : public QWidget {
  Q_OBJECT
 public:
  AppMenuBar(std::shared_ptr<MenuModel> menuGroupData, TemplateController* templates, DeskLayout* desk,
             StompConnection* connection, QWidget* parent = nullptr);
  ~AppMenuBar() override;

  // The titles of the menus shown, left to right.
  QStringList menuTitles() const;
  // The menu of that title, or nullptr.
  QMenu* menu(const QString& title) const;
  TemplateMenu* templateMenu() const { return templateMenu_; }
  // The ticker while a panic mode is shown, else nullptr.
  PanicTicker* ticker() const { return ticker_; }

 private:
  void rebuild();

  std::shared_ptr<MenuModel> menus_;
  TemplateController* templates_;
  DeskLayout* desk_;
  QPointer<StompConnection> connection_;
  QHBoxLayout* row_ = nullptr;
  QMenuBar* bar_ = nullptr;
  TemplateMenu* templateMenu_ = nullptr;
  PanicTicker* ticker_ = nullptr;
  SubscriptionBag subs_;
  bool rebuildQueued_ = false;
};

}  // namespace tiller
