#pragma once
// The list view of the menu: the groups in a column on the left, and on the
// right every group's section (a header, then one row per entry) in one
// scrolled list. Pressing a group highlights it and scrolls the list to its
// section; scrolling the list highlights the group whose section is at the
// top (the last group at the very end). A row opens its entry; the row of an entry whose page
// has no screen yet is drawn disabled and takes no press.

#include "core/base/rx.h"
#include "ui/menu/menu_entity.h"

#include <QScrollArea>

#include <functional>
#include <memory>
#include <vector>

class QVariantAnimation;

namespace tiller {

class SidebarScrollerMenu : public QWidget {
  Q_OBJECT
 public:
  using ColorFn = std::function<QColor()>;
  static constexpr int kGroupColumnWidth = 100;
  static constexpr int kGroupButtonHeight = 50;
  static constexpr int kScrollMs = 300;

  // Without an entry border colour the rows are outlined in black at 26 %.
  SidebarScrollerMenu(ColorFn groupColor, std::shared_ptr<MenuModel> menuGroupData, ColorFn entryColor,
                      ColorFn entryBorderColor, std::function<void()> onSelected, QWidget* parent = nullptr);
  ~SidebarScrollerMenu() override;

  int selectedIndex() const { return selected_; }
  const std::vector<GroupMenu>& groups() const { return groups_; }
  // Presses the group button: selects it and scrolls its section to the top.
  void selectGroup(int index);
  // Where a group's section starts in the list.
  int sectionOffset(int index) const;
  QScrollArea* list() const { return list_; }
  QWidget* groupColumn() const;
  QWidget* entryList() const;
  // The rectangle of an entry's row in the list, empty when there is none.
  QRect entryRect(const QString& name) const;
  bool isScrolling() const;

 private:
  class GroupColumn;
  class EntryList;
  void onScroll(int offset);
  void reload();

  ColorFn groupColor_, entryColor_, entryBorderColor_;
  std::shared_ptr<MenuModel> model_;
  std::function<void()> onSelected_;
  std::vector<GroupMenu> groups_;
  int selected_ = 0;
  bool pressedScroll_ = false;  // the list scrolls to a pressed group
  GroupColumn* column_;
  QScrollArea* list_;
  EntryList* entries_;
  QVariantAnimation* scroll_;
  Subscription menuSub_, themeSub_;
};

}  // namespace tiller
