/*
 * Adds the command list and the row count to the shared list screen and joins the view to its
 * controller in both directions. The base body is built first, since its filters are extended
 * here. Choices and open states then flow to the controller, while its side and count come back
 * through subscriptions the view holds. The controller also receives the callbacks its shortcut
 * keys run.
 */
#include "screens/advanced/historical_gtc/historical_gtc_main.h"

#include "screens/advanced/advanced_list/board_key_chip.h"
#include "screens/common/tables/gtc_cancel_confirmation.h"
#include "shell/pickers/stock_search.h"
#include "ui/controls/elided_label.h"
#include "ui/selectors/dropdown_selector.h"
#include "ui/theme/global_style.h"

#include <QLineEdit>
#include <QTimer>

#include <algorithm>

namespace tiller {

HistoricalGtcMain::HistoricalGtcMain(QString tag, QWidget* parent)
    : AdvancedListScreen(std::move(tag), parent, true, account_list::kSelectorWidth) {}

QWidget* HistoricalGtcMain::body() {
  QWidget* w = AdvancedListScreen::body();
  CtrlHistoricalGtc* c = controller();
  // The callbacks hold this guarded pointer, which turns null once the controller is gone.
  QPointer<CtrlHistoricalGtc> self = c;
  DropdownSelector::Options o;
  o.items = CtrlHistoricalGtc::commandTitles;
  o.selectedIndex = c->commandIndex();
  o.height = advanced_list::kFieldHeight;
  o.fixedWidth = kCommandWidth;
  o.onChanged = [self](int i, const QString&) {
    if (self) self->changeCommand(i);
  };
  // Both lists report through this one function, as the controller leaves the shortcuts alone
  // while a list is open.
  auto reportOpen = [self](bool open) {
    if (self) self->setDropdownOpen(open);
  };
  o.onOpenChanged = reportOpen;
  command_ = new DropdownSelector(o);
  command_->setObjectName(QStringLiteral("commandFilter"));
  command_->setToolTip(QStringLiteral("Ctrl + C for command"));
  if (QWidget* status = filters().status) status->setToolTip(QStringLiteral("Ctrl + S for status"));
  if (QWidget* search = filters().search) search->setToolTip(QStringLiteral("Ctrl + backquote(`) for Search"));
  total_ = new ElidedLabel(QString(), 12, 500, [] { return GlobalStyle::themeColors().textPrimary; });
  total_->setObjectName(QStringLiteral("totalCount"));
  total_->setMinimumWidth(90);
  total_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  if (QHBoxLayout* line = filters().second) {
    // Index 0 puts the command list ahead of the filters the base has placed; the count goes after
    // them.
    line->insertWidget(0, command_);
    line->addWidget(total_);
  }
  QPointer<DropdownSelector> command = command_, status = filters().status;
  // The side set elsewhere than in the list (a layout, a tool) shows too.
  own_.add(c->commandIndex.listen([command](int index) { advanced_list::showIndex(command, index); }));
  if (status) {
    // The base made the status list, so its options are copied and only the open report is
    // replaced.
    DropdownSelector::Options so = status->options();
    so.onOpenChanged = reportOpen;
    status->rebuild(std::move(so));
  }
  auto toggle = [](QPointer<DropdownSelector> d) {
    return [d] {
      if (!d) return;
      if (d->isListOpen())
        d->hideOverlay();
      else
        d->showOverlay();
    };
  };
  c->toggleCommandList = toggle(command);
  c->toggleStatusList = toggle(status);
  QPointer<StockSearchWidget> search = filters().search;
  c->focusSearch = [search] {
    if (!search) return;
    search->lineEdit()->setFocus(Qt::ShortcutFocusReason);
    QPointer<QLineEdit> edit = search->lineEdit();
    // Selecting waits for the next turn of the event loop, after the focus change, and is dropped
    // if the focus has moved on by then.
    QTimer::singleShot(0, edit, [edit] {
      if (edit && edit->hasFocus()) edit->selectAll();
    });
  };
  QPointer<ElidedLabel> total = total_;
  auto show = [total](int n) {
    if (total) total->setText(QStringLiteral("Total : ") + QString::number(n));
  };
  // Called once by hand, so the label has a number before the first change.
  show(c->totalCount());
  own_.add(c->totalCount.listen(show));
  return w;
}

QWidget* HistoricalGtcMain::boardChip(CtrlHistoricalGtc* c, SubscriptionBag& subs) {
  return board_key::chipOf(c, subs);
}

void HistoricalGtcMain::installDialogs() {
  QPointer<CtrlHistoricalGtc> self = controller();
  // The row is captured by value, so the dialog keeps its order even if a new list replaces the
  // rows.
  self->cancelDialogBuilder = [self](const ArrayGTCOrderListModel& row) {
    WidgetDialog w([self, row](const QString& id) -> QWidget* {
      if (!self) return nullptr;
      return new CancelGtcOrderConfirmationDialog(
          self->selectedAccount(), row, [self, id] { if (self) self->closeWidgetDialogId(id); },
          [self, row](const QString&) { if (self) self->cancelOrder(row); });
    });
    // The GTC window's cancel confirmation, the same size.
    w.width = [](double) { return std::optional<double>(360); };
    // With 380 pixels available the dialog takes 380; with 300 it stays at 360, with 700 at 400.
    w.height = [](double available) { return std::optional<double>(std::clamp(available, 360.0, 400.0)); };
    return w;
  };
}

}  // namespace tiller
