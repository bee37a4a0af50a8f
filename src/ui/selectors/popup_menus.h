#pragma once
// Choosers that open a list over the window: the card that opens a popup
// menu, the text drop-down built on it, and the two board choosers.

#include "core/base/enums.h"
#include "ui/selectors/dropdown_selector.h"

#include <QMenu>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace tiller {

class BoardChip;
class CardContainer;
class ElidedLabel;

// The boards a list type offers: "OnlyTN", "OnlyRG", "OnlyBoard", or all four.
std::vector<BoardEnum> boardList(const QString& boardListType);

struct PopupMenuItem {
  QVariant value;
  QString text;
  int height = 40;
  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
  double fontSize = 12;
};

// A card-shaped face that opens a popup menu of the given entries when tapped.
class PopUpMenuButtonCustom : public QWidget {
  Q_OBJECT
 public:
  struct Options {
    double radius = 0;
    std::vector<PopupMenuItem> items;
    std::optional<QSize> minSize;  // the menu's limits
    std::optional<QSize> maxSize;
    std::function<void(const QVariant&)> onSelected;
    bool enabled = true;
    QPoint offset;                 // of the menu from the face's top left
    std::optional<QColor> color;   // the face; default the input fill role
    QString toolTip;
  };

  PopUpMenuButtonCustom(QWidget* child, Options options, QWidget* parent = nullptr);

  // Opens the menu (what a tap on the face does); returns it, nullptr when disabled.
  QMenu* openMenu();
  // The open menu; nullptr once it has closed (it deletes itself).
  QMenu* menu() const { return menu_; }
  CardContainer* face() const { return face_; }
  void setItems(std::vector<PopupMenuItem> items) { o_.items = std::move(items); }
  void setEnabledMenu(bool enabled) { o_.enabled = enabled; }

 private:
  CardContainer* face_;
  Options o_;
  QPointer<QMenu> menu_;
};

// A text drop-down: the shown text with an arrow and a menu of texts.
class DropdownMenuCustom : public QWidget {
  Q_OBJECT
 public:
  DropdownMenuCustom(std::optional<int> selectedIndex, std::optional<int> height, QStringList items,
                     std::function<void(int, const QString&)> onChanged, QWidget* parent = nullptr);

  // The owner's new selected index.
  void setSelectedIndex(std::optional<int> index);
  QString shownText() const;
  QString currentText() const { return current_; }
  PopUpMenuButtonCustom* button() const { return button_; }

 private:
  std::optional<int> selectedIndex_;
  QStringList items_;
  std::function<void(int, const QString&)> onChanged_;
  QString current_;
  ElidedLabel* shown_;
  PopUpMenuButtonCustom* button_;
};

// A 28 × 28 chip with the current board that opens a menu of boards.
class BoardPopupMenuButton : public QWidget {
  Q_OBJECT
 public:
  BoardPopupMenuButton(int selectedBoard, std::function<void(int)> onSelected, const QString& boardListType,
                       QWidget* parent = nullptr);

  void setSelectedBoard(int code);
  int selectedBoard() const { return selected_; }
  QString chipText() const;
  const std::vector<BoardEnum>& listData() const { return listData_; }
  PopUpMenuButtonCustom* button() const { return button_; }

 private:
  int selected_;
  std::vector<BoardEnum> listData_;
  PopUpMenuButtonCustom* button_;
  BoardChip* chip_;
};

// The board chip with the keyboard-driven list of the dropdown selector.
class BoardPopupMenuButton2 : public DropdownSelector {
  Q_OBJECT
 public:
  BoardPopupMenuButton2(std::optional<BoardEnum> selectedBoard, const QString& boardListType,
                        std::function<void(int, const QString&)> onSelected, std::function<void(bool)> onOpenChanged,
                        QWidget* parent = nullptr);

  // The owner's new board.
  void setSelectedBoard(std::optional<BoardEnum> board);
  const std::vector<BoardEnum>& dataList() const { return dataList_; }

 private:
  static Options optionsFor(const std::vector<BoardEnum>& list, std::optional<BoardEnum> board,
                            std::function<void(int, const QString&)> onSelected,
                            std::function<void(bool)> onOpenChanged);
  std::vector<BoardEnum> dataList_;
};

}  // namespace tiller
