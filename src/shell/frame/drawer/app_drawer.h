#pragma once
// The drawer of the single-page layout: the product header, a toolbar (the
// grid or list choice and the editing of the favourites) and the whole menu
// as a grid of cards or a two-pane list. Everything it shows belongs to the
// main window's menu controller.

#include "core/base/rx.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace tiller {

class AppGenerateButton;
class MainController;

class AppDrawer : public QWidget {
  Q_OBJECT
 public:
  inline static const QString kHeader = QStringLiteral("Tiller V1.0");

  // onItemTap runs after an entry has been opened from the drawer.
  AppDrawer(MainController* controller, std::function<void()> onItemTap, QWidget* parent = nullptr);
  ~AppDrawer() override;

  // The labels of the toolbar's buttons, left to right.
  QStringList toolbarLabels() const;
  // The toolbar button of that label, or nullptr.
  AppGenerateButton* toolbarButton(const QString& label) const;
  // The menu area: a GridMenuWidget or a SidebarScrollerMenu.
  QWidget* menuArea() const { return menuArea_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  void rebuildToolbar();
  void rebuildToolbarLater();
  void rebuildMenu();

  MainController* controller_ = nullptr;
  std::function<void()> onItemTap_;
  QWidget* toolbar_ = nullptr;
  QVBoxLayout* menuHost_ = nullptr;
  QPointer<QWidget> menuArea_;
  bool toolbarPending_ = false;
  SubscriptionBag subs_;
};

}  // namespace tiller
