/*
 * Makes the board chip and keeps it in step with its owner: a chosen name goes out as a board
 * code, a code coming in selects its board, and the other calls do nothing on a null chip.
 */
#include "screens/advanced/advanced_list/board_key_chip.h"

namespace tiller::board_key {

BoardPopupMenuButton2* chip(int board, std::function<void(int code)> onBoard, std::function<void(bool open)> onOpen) {
  auto* c = new BoardPopupMenuButton2(
      Board::fromCode(board), QStringLiteral("ALL"),
      [onBoard = std::move(onBoard)](int, const QString& name) {
        const auto b = Board::fromName(name);
        if (onBoard && b) onBoard(Board::code(*b));
      },
      std::move(onOpen));
  c->setObjectName(QStringLiteral("boardFilter"));
  c->setToolTip(QString::fromLatin1(kToolTip));
  return c;
}

void show(BoardPopupMenuButton2* chip, int board) {
  if (!chip) return;
  const auto b = Board::fromCode(board);
  // The index is checked at both ends before dataList is read; a code without a board goes on to
  // setSelectedBoard.
  if (chip->selectedIndex() >= 0 && size_t(chip->selectedIndex()) < chip->dataList().size() && b &&
      chip->dataList()[size_t(chip->selectedIndex())] == *b)
    return;
  chip->setSelectedBoard(b);
}

bool isOpen(BoardPopupMenuButton2* chip) { return chip && chip->isListOpen(); }

void setOpen(BoardPopupMenuButton2* chip, bool open) {
  if (!chip || chip->isListOpen() == open) return;
  open ? chip->showOverlay() : chip->hideOverlay();
}

}  // namespace tiller::board_key
