#pragma once
// The view the break and trailing list windows share: behind the PIN gate, a
// title bar with the account selector and the refresh icon; a filter card
// (stock search, board chip, status drop-down) over the window's table of
// its filtered rows, whose Open rows carry a cancel button.

#include "screens/advanced/advanced_list/advanced_list_controller.h"
#include "screens/advanced/advanced_list/list_filter_fields.h"
#include "screens/advanced/advanced_list/list_screen.h"
#include "screens/advanced/tables/advanced_order_cancel.h"
#include "ui/selectors/popup_menus.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include <functional>

namespace tiller {

class DropdownSelector;
class StockSearchWidget;

namespace advanced_list {

inline constexpr int kFilterHeight = 102;
using list_filter::kSearchWidth;
inline constexpr int kStatusWidth = 140;
using list_filter::kFieldHeight;

// The filter card. Its parts are named "stockSearch", "boardFilter" and "statusFilter".
struct FilterCard {
  QWidget* card = nullptr;
  StockSearchWidget* search = nullptr;
  QWidget* board = nullptr;
  DropdownSelector* status = nullptr;
  // The status line, where a window adds controls of its own.
  QHBoxLayout* second = nullptr;
};
// board is the window's board chip.
FilterCard filterCard(TextController* searchText, QWidget* board, int status,
                      std::function<void(const QString&)> onStock, std::function<void(int)> onStatus);
// The chip shows the board the controller filters by now.
void showBoard(BoardPopupMenuButton* chip, int board);
// The drop-down shows the index its controller holds now.
void showIndex(DropdownSelector* selector, int index);
// The confirmation of a cancel in the window's own dialog box.
WidgetDialog cancelDialog(const QString& orderId, std::function<void()> onConfirm,
                          std::function<void(const QString& id)> onClose);

}  // namespace advanced_list

// C is an AdvancedListController; Table is TableBreakOrderList or
// TableTrailingOrderlist over C's rows.
template <class C, class Table>
class AdvancedListScreen : public ListScreen<C> {
 public:
  AdvancedListScreen(QString tag, QWidget* parent, bool withTerms, int accountWidth)
      : ListScreen<C>(std::move(tag), parent, withTerms, accountWidth) {}

  const advanced_list::FilterCard& filters() const { return filters_; }

 protected:
  std::function<void()> refreshAction() override {
    QPointer<C> c = this->controller();
    return [c] {
      if (c) c->refresh();
    };
  }

  QWidget* body() override {
    C* c = this->controller();
    QPointer<C> self = c;
    auto* w = new QWidget;
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    filters_ = advanced_list::filterCard(
        &c->stockSearchController, boardChip(c, subs_), c->statusIndex(),
        [self](const QString& code) {
          if (self) self->changeStockCode(code);
        },
        [self](int index) {
          if (self) self->changeStatus(index);
        });
    col->addWidget(filters_.card);
    QPointer<DropdownSelector> status = filters_.status;
    subs_.add(c->statusIndex.listen([status](int index) { advanced_list::showIndex(status, index); }));
    auto* table = this->keepTable(Table::widget(
        [self] { return self ? self->filteredRows() : std::vector<typename C::Row>{}; },
        [c](SubscriptionBag& bag, std::function<void()> refill) {
          bag.add(c->filteredRows.listen([refill](const auto&) { refill(); }));
        },
        [self](const typename C::Row& row) {
          if (self) self->showDialogCancel(row);
        },
        0));
    col->addWidget(table, 1);
    return w;
  }

  // The board chip, following the controller's board: the tap-opened chip;
  // a window with a board key gives the keyboard's.
  virtual QWidget* boardChip(C* c, SubscriptionBag& subs) {
    QPointer<C> self = c;
    auto* chip = new BoardPopupMenuButton(
        c->boardFilter(),
        [self](int code) {
          if (self) self->changeBoard(code);
        },
        QStringLiteral("ALL"));
    chip->setObjectName(QStringLiteral("boardFilter"));
    QPointer<BoardPopupMenuButton> shown = chip;
    subs.add(c->boardFilter.listen([shown](int code) { advanced_list::showBoard(shown, code); }));
    return chip;
  }

  // The cancel confirmation the window's controller opens for a row.
  void installDialogs() override {
    QPointer<C> self = this->controller();
    self->cancelDialogBuilder = [self](const typename C::Row& row) {
      return advanced_list::cancelDialog(
          C::rowId(row), [self, row] { if (self) self->cancelOrder(row); },
          [self](const QString& id) { if (self) self->closeWidgetDialogId(id); });
    };
  }

 private:
  advanced_list::FilterCard filters_;
  SubscriptionBag subs_;
};

}  // namespace tiller
