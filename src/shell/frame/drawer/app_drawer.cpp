/*
 * Builds a column of header, toolbar and menu area, driven by the menu controller's edit-mode and
 * grid-mode flags. A toolbar button only calls the menu controller. When that changes a flag, the
 * subscriptions bring the change back here: the toolbar is rebuilt on a later turn of the event
 * loop and, for the grid flag, the menu is rebuilt at once. Without a menu controller the header
 * still shows, but toolbar and menu stay empty.
 */
#include "shell/frame/drawer/app_drawer.h"

#include "shell/frame/widgets/frame_widgets.h"
#include "shell/main/main_controller.h"
#include "shell/menu/menu_group_data.h"
#include "ui/controls/app_buttons.h"
#include "ui/controls/layout_helpers.h"
#include "ui/menu/app_menu_controller.h"
#include "ui/menu/grid_menu_widget.h"
#include "ui/menu/sidebar_scroller_menu.h"
#include "ui/theme/global_style.h"
#include "ui/theme/icons.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tiller {

namespace {

// A small flat button, 28 pixels high: an icon and a label at size 10.
AppGenerateButton* toolButton(IconKind icon, const QString& label, std::function<void()> onTap) {
  auto* face = new QWidget;
  auto* l = new QHBoxLayout(face);
  l->setContentsMargins(6, 0, 6, 0);
  l->setSpacing(4);
  l->addWidget(new IconView(icon, 14, FrameColors::primary()));
  auto* text = new ThemedText(label, 10, 500, FrameColors::textPrimary(85));
  text->setSingleLine(true);
  // The button is as wide as its face: the label asks for its own width.
  text->setSizePolicy(QSizePolicy::Preferred, text->sizePolicy().verticalPolicy());
  l->addWidget(text);
  auto* b = new AppGenerateButton(face, std::move(onTap));
  b->setFill(QColor(0, 0, 0, 0));
  b->setBorder(std::optional<Border>());
  b->setInnerPadding(QMargins(0, 0, 0, 0));
  b->setFixedHeight(28);
  // The label doubles as the object name, which toolbarLabels() reads back and toolbarButton()
  // searches for. Changing a label's text therefore also changes the key callers must pass.
  b->setObjectName(label);
  return b;
}

}  // namespace

AppDrawer::AppDrawer(MainController* controller, std::function<void()> onItemTap, QWidget* parent)
    : QWidget(parent), controller_(controller), onItemTap_(std::move(onItemTap)) {
  setObjectName(QStringLiteral("appDrawer"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(FrameDivider::horizontal());
  auto* header = new ThemedText(kHeader, 20, 700, FrameColors::primary());
  header->setAlignment(Qt::AlignCenter);
  header->setContentsMargins(0, 14, 0, 14);
  header->setMinimumHeight(56);
  column->addWidget(header);
  toolbar_ = new QWidget;
  // The layout installs itself on toolbar_. It must stay a QHBoxLayout, because rebuildToolbar()
  // casts it to that type without a check.
  new QHBoxLayout(toolbar_);
  toolbar_->layout()->setContentsMargins(8, 2, 8, 2);
  column->addWidget(toolbar_);
  column->addWidget(FrameDivider::horizontal());
  menuHost_ = new QVBoxLayout;
  menuHost_->setContentsMargins(0, 0, 0, 0);
  column->addLayout(menuHost_, 1);

  if (AppMenuController* menus = controller ? controller->menuController.get() : nullptr) {
    // The flags change under a click of the toolbar: the buttons are made
    // anew once that click is over, never while it runs.
    subs_.add(menus->isEditMode.listen([this](bool) { rebuildToolbarLater(); }));
    // The menu need not wait as the toolbar does: rebuildMenu() releases the old area through
    // deleteLater(), so it still exists until control is back in the event loop.
    subs_.add(menus->isGridMode.listen([this](bool) {
      rebuildToolbarLater();
      rebuildMenu();
    }));
  }
  rebuildToolbar();
  rebuildMenu();
}

AppDrawer::~AppDrawer() = default;

void AppDrawer::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  path.addRoundedRect(QRectF(rect()), 6, 6);
  p.fillPath(path, GlobalStyle::themeColors().panel);
}

void AppDrawer::rebuildToolbarLater() {
  // Several flag changes before the queued call runs end in one rebuild: the first sets
  // toolbarPending_, the others return here.
  if (toolbarPending_) return;
  toolbarPending_ = true;
  // Passing this as the context object makes Qt drop the queued call if the drawer is destroyed
  // first.
  QMetaObject::invokeMethod(this, [this] {
    // Cleared before the rebuild, so a flag change during it can queue another one.
    toolbarPending_ = false;
    rebuildToolbar();
  }, Qt::QueuedConnection);
}

void AppDrawer::rebuildToolbar() {
  auto* row = static_cast<QHBoxLayout*>(toolbar_->layout());
  clearLayout(row);
  AppMenuController* menus = controller_ ? controller_->menuController.get() : nullptr;
  if (!menus) return;
  if (menus->isEditMode()) {
    row->addWidget(toolButton(IconKind::Back, QStringLiteral("Back"), [menus] { menus->closeEditMode(); }));
    // The stretch keeps Back at the left edge and pushes Save and Reset to the right.
    row->addStretch(1);
    row->addWidget(toolButton(IconKind::Save, QStringLiteral("Save"), [menus] { menus->saveMainMenu(); }));
    row->addWidget(toolButton(IconKind::History, QStringLiteral("Reset"), [menus] { menus->resetTempMainMenu(); }));
    return;
  }
  // The toggle names the mode a click leads to, not the one in force: in grid mode it reads "List
  // View".
  const bool grid = menus->isGridMode();
  auto* toggle = toolButton(grid ? IconKind::List : IconKind::Grid,
                            grid ? QStringLiteral("List View") : QStringLiteral("Grid View"), [menus] {
                              // The flag is flipped first, so updateUserPreferences() runs with
                              // the new mode in force.
                              menus->isGridMode.set(!menus->isGridMode());
                              menus->updateUserPreferences();
                            });
  toggle->setFixedWidth(100);
  row->addWidget(toggle);
  row->addWidget(FrameDivider::vertical(9, 20));
  // Stretch 1 gives this button the width left over by the toggle, which is fixed at 100 pixels,
  // and the divider.
  row->addWidget(toolButton(IconKind::Star, QStringLiteral("Edit Favorite Menu"), [menus] { menus->openEditMode(); }),
                 1);
}

void AppDrawer::rebuildMenu() {
  if (menuArea_) {
    // Taken out of the layout at once, so the new area gets the whole space while the old one
    // waits for its deletion.
    menuHost_->removeWidget(menuArea_);
    menuArea_->deleteLater();
    menuArea_ = nullptr;
  }
  AppMenuController* menus = controller_ ? controller_->menuController.get() : nullptr;
  if (!menus) return;
  const auto tapped = [this] {
    if (onItemTap_) onItemTap_();
  };
  if (menus->isGridMode())
    menuArea_ = new GridMenuWidget(menus, tapped);
  else
    menuArea_ = new SidebarScrollerMenu([] { return GlobalStyle::themeColors().surface; }, menus->menuGroupData,
                                        [] { return GlobalStyle::themeColors().header; },
                                        [] { return GlobalStyle::themeColors().border; }, tapped);
  menuHost_->addWidget(menuArea_, 1);
}

QStringList AppDrawer::toolbarLabels() const {
  QStringList out;
  // The divider and the stretch are skipped: a stretch item has no widget, and qobject_cast gives
  // nullptr for null and for other types. In grid mode the result is "List View", "Edit Favorite
  // Menu".
  for (int i = 0; i < toolbar_->layout()->count(); ++i)
    if (auto* b = qobject_cast<AppGenerateButton*>(toolbar_->layout()->itemAt(i)->widget())) out << b->objectName();
  return out;
}

AppGenerateButton* AppDrawer::toolbarButton(const QString& label) const {
  return toolbar_->findChild<AppGenerateButton*>(label, Qt::FindDirectChildrenOnly);
}

}  // namespace tiller
