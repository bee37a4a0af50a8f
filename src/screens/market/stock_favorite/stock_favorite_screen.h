#pragma once
// The view of the "Stock Favorite" window. The title bar holds the group
// selector ("Default" badge on the default group, "Set Default" on the
// others), the rename, delete and save buttons, or, while renaming, the
// name box with its confirm and "Cancel" buttons; the body is the grid of
// the group's quotes with a small add button over its bottom right corner,
// which opens the add menu ("Add Stock", "Add Group").

#include "screens/market/stock_favorite/stock_favorite_controller.h"
#include "ui/window/app_widget_view.h"

class QStackedWidget;

#include "ui/controls/app_buttons.h"
#include "ui/theme/icons.h"

#include <memory>

namespace tiller {

// A 32 x 32 icon button of the title bar. While it cannot act its icon is
// faint and it takes no tap (no disabled fill, as the other bar buttons).
class IconAction : public AppGenerateButton {
  Q_OBJECT
 public:
  IconAction(IconKind kind, const QString& tooltip, std::function<void()> onTap, QWidget* parent = nullptr);
  void setActive(bool active);
  bool isActive() const { return *active_; }

 private:
  IconAction(std::shared_ptr<bool> active, IconKind kind, const QString& tooltip, std::function<void()> onTap,
             QWidget* parent);
  std::shared_ptr<bool> active_;
};

class AppTextFormField;
class DropdownSelector;
class GridTableWidget;
class StockSearchWidget;

class StockFavoriteScreen : public AppWidgetViewOf<StockFavoriteController> {
  Q_OBJECT
 public:
  explicit StockFavoriteScreen(QString tag, QWidget* parent = nullptr);
  ~StockFavoriteScreen() override;

  // Named only when at least two cells wide: one cell holds just the group's controls.
  bool showTitle() const override { return baseController() && baseController()->widthScale > 1; }
  double titleWidth() const override { return 120; }

  DropdownSelector* groupSelector() const { return selector_; }
  IconAction* renameButton() const { return rename_; }
  IconAction* deleteButton() const { return delete_; }
  IconAction* saveButton() const { return save_; }
  AppTextFormField* nameBox() const { return nameBox_; }
  IconAction* confirmButton() const { return confirm_; }
  AppGenerateButton* cancelButton() const { return cancel_; }
  AppGenerateButton* addButton() const { return add_; }
  GridTableWidget* grid() const { return grid_; }
  bool isRenameBarShown() const;
  // The window title beside the bar, shown only when the window is wider than one grid cell.
  QWidget* windowTitle() const;

  // The add menu's and the "Add Stock" dialog's content (what the controller's builders make).
  QWidget* showAddMenu(const QString& id);
  QWidget* addStockDialog(const QString& id);

 protected:
  QWidget* viewBuilder() override;
  QWidget* appBar() override;
  QWidget* body() override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  QWidget* defaultAppBar();
  QWidget* editGroupNameAppbar();
  void refreshDefaultBar();

  QStackedWidget* bars_ = nullptr;
  QWidget* defaultBar_ = nullptr;
  QWidget* renameBar_ = nullptr;
  DropdownSelector* selector_ = nullptr;
  IconAction* rename_ = nullptr;
  IconAction* delete_ = nullptr;
  IconAction* save_ = nullptr;
  AppTextFormField* nameBox_ = nullptr;
  IconAction* confirm_ = nullptr;
  AppGenerateButton* cancel_ = nullptr;
  AppGenerateButton* add_ = nullptr;
  GridTableWidget* grid_ = nullptr;
  QStringList selectorShows_;
  SubscriptionBag subs_;
};

}  // namespace tiller
