#pragma once
// What the windows of the lists of one account share: the view behind the
// PIN gate, the title bar with the account selector and the refresh icon,
// and a table that is filled anew from its rows whenever one
// of its sources changes.

#include "core/base/rx.h"
#include "core/model/login_order.h"
#include "screens/common/pin_gate.h"
#include "ui/tables/horizontal_table_data.h"
#include "ui/window/app_widget_view.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace tiller {

class HorizontalTableWidget;

namespace account_list {

inline constexpr int kSelectorWidth = 200;
// The least an account selector in a title bar gives way to.
inline constexpr int kSelectorMinimumWidth = 120;

// A title bar with the account selector (preselecting accountId) at its
// left, whose choice calls onSwitch: `width` wide, or across the whole bar
// where width is 0 (the single-page layout).
QWidget* accountBar(const std::optional<QString>& accountId, std::function<void(const LinkAccount&)> onSwitch,
                    int width);

// The same for a window's controller: its onSwitchAccount takes the choice.
template <class C>
QWidget* accountBarOf(C* c, int width) {
  QPointer<C> self = c;
  return accountBar(
      c->selectedAccount().accountId,
      [self](const LinkAccount& account) {
        if (self) self->onSwitchAccount(account);
      },
      width);
}

// The account selector (preselecting accountId), 200 wide unless given,
// whose choice calls onSwitch; then, when onRefresh is given, the refresh
// icon, usable once every three seconds.
QWidget* appBar(const std::optional<QString>& accountId, std::function<void(const LinkAccount&)> onSwitch,
                std::function<void()> onRefresh, int selectorWidth = kSelectorWidth);

// A paired table without footer, flush with its window. columns() gives the
// columns and the row count now; watch(bag, refill) subscribes refill to
// every source of the table for as long as the table lives.
HorizontalTableWidget* liveTable(std::function<std::pair<std::vector<HorizontalTableCellData>, int>()> columns,
                                 const std::function<void(SubscriptionBag&, std::function<void()>)>& watch);

}  // namespace account_list

// The view of a window of one account: its whole content behind the PIN
// gate (with the terms step where asked, on gateFocus()) and the title bar
// with the account selector `accountWidth` wide, then the refresh icon where
// refreshAction() gives one.
template <class C>
class AccountGateView : public AppWidgetViewOf<C> {
 public:
  AccountGateView(QString tag, QWidget* parent, bool withTerms = true,
                  int accountWidth = account_list::kSelectorWidth)
      : AppWidgetViewOf<C>(std::move(tag), parent), withTerms_(withTerms), accountWidth_(accountWidth) {}
  PinGate* gate() const { return gate_; }

 protected:
  virtual FocusNode* gateFocus() = 0;
  virtual std::function<void()> refreshAction() { return {}; }

  QWidget* viewBuilder() override {
    gate_ = PinGate::accountPinCheck([this](QWidget* e) { return this->frameAround(e); },
                                     AppWidgetView::viewBuilder(), gateFocus(), withTerms_);
    return gate_;
  }
  QWidget* appBar() override {
    QPointer<C> c = this->controller();
    return account_list::appBar(
        c->selectedAccount().accountId,
        [c](const LinkAccount& account) {
          if (c) c->onSwitchAccount(account);
        },
        refreshAction(), accountWidth_);
  }

 private:
  bool withTerms_;
  int accountWidth_;
  PinGate* gate_ = nullptr;
};

// The day's lists: the terms step on the controller's focusNode; Refresh is
// what the refresh icon asks of the controller.
template <class C, void (C::*Refresh)()>
class AccountListView : public AccountGateView<C> {
 public:
  AccountListView(QString tag, QWidget* parent) : AccountGateView<C>(std::move(tag), parent) {}

 protected:
  FocusNode* gateFocus() override { return &this->controller()->focusNode; }
  std::function<void()> refreshAction() override {
    QPointer<C> c = this->controller();
    return [c] {
      if (c) (c.data()->*Refresh)();
    };
  }
};

}  // namespace tiller
