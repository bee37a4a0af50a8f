#pragma once
// The view the historical order and trade windows share: behind the PIN gate
// with the terms step, a title bar with the account selector; a filter block
// (stock search, board chip and the row count over the From and To date
// boxes), the totals beside it when the body is 756 pixels wide or more,
// else as a strip below it, and the window's table over its filtered rows.

#include "screens/advanced/advanced_list/board_key_chip.h"
#include "screens/advanced/advanced_list/historical_list_controller.h"
#include "screens/advanced/advanced_list/list_filter_fields.h"
#include "screens/advanced/advanced_list/list_screen.h"
#include "screens/advanced/historical_totals/historical_totals_panels.h"
#include "ui/controls/elided_label.h"
#include "ui/inputs/date_time_pickers.h"
#include "ui/selectors/popup_menus.h"

#include <QPointer>

#include <functional>

namespace tiller {

class DatePickerWidget;
class StockSearchWidget;

namespace historical_list {

inline constexpr int kAccountWidth = 224;
inline constexpr int kFilterHeight = 108;
using list_filter::kSearchWidth;
inline constexpr int kSearchMinWidth = 140;
inline constexpr int kDateWidth = 112;
using list_filter::kFieldHeight;

// The filter block. Its parts are named "stockSearch", "boardFilter",
// "fromDate", "toDate" and "totalCount".
struct FilterBlock {
  QWidget* block = nullptr;
  StockSearchWidget* search = nullptr;
  BoardPopupMenuButton2* board = nullptr;
  DatePickerWidget* from = nullptr;
  DatePickerWidget* to = nullptr;
  ElidedLabel* count = nullptr;
};
struct FilterHooks {
  BoardPopupMenuButton2* board = nullptr;  // board_key::chipOf
  TextController* searchText = nullptr;
  FocusNode* searchFocus = nullptr;
  TextController* fromText = nullptr;
  TextController* toText = nullptr;
  QString fromToolTip;
  std::function<void(const QString&)> onStock;
  std::function<void()> onFrom, onTo;
};
FilterBlock filterBlock(const FilterHooks& h);
void showCount(ElidedLabel* label, int count);
// The body: filters, totals in the form the width asks for, the table.
QWidget* body(const FilterBlock& filters, QWidget* wide, QWidget* narrow, QWidget* table);
// The in-window dialog of a date picker: the window's width kept between 310 and 400.
WidgetDialog pickerDialog(std::function<QWidget*(const QString& id)> build);

}  // namespace historical_list

// C is a HistoricalListController.
template <class C>
class HistoricalListScreen : public ListScreen<C> {
 public:
  HistoricalListScreen(QString tag, QWidget* parent, QString fromToolTip)
      : ListScreen<C>(std::move(tag), parent, true, historical_list::kAccountWidth),
        fromToolTip_(std::move(fromToolTip)) {}

  const historical_list::FilterBlock& filters() const { return filters_; }

 protected:
  // What each window adds: its wide panel, its strip and its table.
  virtual QWidget* widePanel(C* c) = 0;
  virtual QWidget* narrowStrip(C* c) = 0;
  virtual HorizontalTableWidget* makeTable(C* c) = 0;

  QWidget* body() override {
    C* c = this->controller();
    QPointer<C> self = c;
    historical_list::FilterHooks h;
    h.board = board_key::chipOf(c, subs_);
    h.searchText = &c->stockSearchController;
    h.searchFocus = &c->searchFocus;
    h.fromText = &c->historySelectedDatFrom;
    h.toText = &c->historySelectedDatTo;
    h.fromToolTip = fromToolTip_;
    h.onStock = [self](const QString& code) {
      if (self) self->changeStockCode(code);
    };
    h.onFrom = [self] {
      if (self) self->openDialogFormDate();
    };
    h.onTo = [self] {
      if (self) self->openDialogToDate();
    };
    filters_ = historical_list::filterBlock(h);
    QPointer<ElidedLabel> count = filters_.count;
    historical_list::showCount(count, c->totalCount());
    subs_.add(c->totalCount.listen([count](int n) { historical_list::showCount(count, n); }));
    auto* table = this->keepTable(makeTable(c));
    return historical_list::body(filters_, widePanel(c), narrowStrip(c), table);
  }

  // The From and To date pickers the controller opens.
  void installDialogs() override {
    QPointer<C> self = this->controller();
    self->datePickerBuilder = [self](bool from) {
      return historical_list::pickerDialog([self, from](const QString& id) -> QWidget* {
        if (!self) return nullptr;
        return AppDatePicker::rangeEnd(
            from, from ? self->fromPickerTitle : QStringLiteral("To Date"),
            C::parseDate(self->historySelectedDatFrom.text()), C::parseDate(self->historySelectedDatTo.text()),
            [self, from](QDate day) {
              if (self) self->setHistoryDate(from, day);
            },
            [self, id] {
              if (self) self->closeWidgetDialogId(id);
            });
      });
    };
  }

 private:
  QString fromToolTip_;
  historical_list::FilterBlock filters_;
  SubscriptionBag subs_;
};

}  // namespace tiller
