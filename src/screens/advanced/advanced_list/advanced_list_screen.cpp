/*
 * Builds the filter card, brings its board chip and status drop-down in line with values held
 * elsewhere, and wraps the cancel confirmation as a window dialog. User input leaves through the
 * callbacks passed in; the show functions carry changes the other way, into the controls.
 */
#include "screens/advanced/advanced_list/advanced_list_screen.h"

#include "shell/pickers/stock_search.h"
#include "ui/selectors/dropdown_selector.h"
#include "ui/selectors/popup_menus.h"

#include <QHBoxLayout>

namespace tiller::advanced_list {

FilterCard filterCard(TextController* searchText, QWidget* board, int status,
                      std::function<void(const QString&)> onStock, std::function<void(int)> onStatus) {
  FilterCard f;
  f.card = new QWidget;
  f.card->setObjectName(QStringLiteral("filterCard"));
  // Margins and spacing take 30 pixels of the fixed 102, leaving 72 for the two lines.
  f.card->setFixedHeight(kFilterHeight);
  auto* col = new QVBoxLayout(f.card);
  col->setContentsMargins(12, 10, 12, 10);
  col->setSpacing(10);

  auto* first = new QHBoxLayout;
  first->setSpacing(10);
  f.search = list_filter::stockSearch(searchText, nullptr, std::move(onStock));
  f.search->setFixedWidth(kSearchWidth);
  first->addWidget(f.search);
  f.board = board;
  first->addWidget(f.board);
  first->addStretch(1);
  col->addLayout(first);

  DropdownSelector::Options o;
  o.items = StringFormatters::statusGTCOrderList;
  o.selectedIndex = status;
  o.height = kFieldHeight;
  o.fixedWidth = kStatusWidth;
  o.onChanged = [onStatus = std::move(onStatus)](int i, const QString&) {
    if (onStatus) onStatus(i);
  };
  f.status = new DropdownSelector(o);
  f.status->setObjectName(QStringLiteral("statusFilter"));
  auto* second = new QHBoxLayout;
  second->setSpacing(10);
  // The caller gets this line with the stretch below already in it, so a control appended later
  // lands at the right edge, not beside the drop-down.
  f.second = second;
  second->addWidget(f.status);
  second->addStretch(1);
  col->addLayout(second);
  return f;
}

// Skips a null chip and a board the chip already shows.
void showBoard(BoardPopupMenuButton* chip, int board) {
  if (chip && chip->selectedBoard() != board) chip->setSelectedBoard(board);
}

void showIndex(DropdownSelector* selector, int index) {
  if (selector) selector->showSelected(index);
}

WidgetDialog cancelDialog(const QString& orderId, std::function<void()> onConfirm,
                          std::function<void(const QString& id)> onClose) {
  // Captured by value because the builder can run after this call has returned; the dialog's id is
  // known only then.
  WidgetDialog w([orderId, onConfirm, onClose](const QString& id) -> QWidget* {
    return AdvancedOrderCancel::confirmation(orderId, onConfirm, [onClose, id] {
      if (onClose) onClose(id);
    });
  });
  // As wide as its question, as high as its content.
  w.width = &AdvancedOrderCancel::dialogWidth;
  return w;
}

}  // namespace tiller::advanced_list
