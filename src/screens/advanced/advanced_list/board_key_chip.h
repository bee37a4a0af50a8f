#pragma once
// The board chip of the list windows that Ctrl+B opens (the historical order,
// trade and GTC lists): the keyboard-driven chip over ALL, RG, TN and NG,
// showing the controller's board, reporting its list opening and closing,
// and opened or closed through the controller's boardSelectorKey.

#include "core/base/rx.h"
#include "ui/selectors/popup_menus.h"

#include <QPointer>

#include <functional>

namespace tiller::board_key {

inline constexpr const char* kToolTip = "Ctrl + B for board";

// The chip, named "boardFilter"; a board chosen gives its code.
BoardPopupMenuButton2* chip(int board, std::function<void(int code)> onBoard, std::function<void(bool open)> onOpen);
void show(BoardPopupMenuButton2* chip, int board);
bool isOpen(BoardPopupMenuButton2* chip);
void setOpen(BoardPopupMenuButton2* chip, bool open);

// C is a ListFilterController: a chip that follows and drives its board
// filter and answers its boardSelectorKey.
template <class C>
BoardPopupMenuButton2* chipOf(C* c, SubscriptionBag& subs) {
  QPointer<C> self = c;
  auto* made = chip(
      c->boardFilter(),
      [self](int code) {
        if (self) self->changeBoard(code);
      },
      [self](bool open) {
        if (self) self->setDropdownOpen(open);
      });
  QPointer<BoardPopupMenuButton2> shown = made;
  c->boardSelectorKey.isOpen = [shown] { return isOpen(shown); };
  c->boardSelectorKey.setOpen = [shown](bool open) { setOpen(shown, open); };
  subs.add(c->boardFilter.listen([shown](int code) { show(shown, code); }));
  return made;
}

}  // namespace tiller::board_key
