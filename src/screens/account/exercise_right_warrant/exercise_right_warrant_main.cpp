/*
 * Builds the window's page, its two tabs and the content of its two dialogs on top of the
 * controller. User actions go to the controller, and its observable values come back through
 * follow and listen to refresh the tab control, cash grid, table and load state. viewBuilder takes
 * hold of the controller and installs the dialog builders before it makes the PIN gate. Each tab
 * change builds new content and drops the subscriptions of the old, while a dialog shows the row
 * the controller stored just before opening it. Callbacks reach the controller through guarded
 * pointers, as they may outlive it.
 */
#include "screens/account/exercise_right_warrant/exercise_right_warrant_main.h"

#include "core/text/string_formatters.h"
#include "screens/account/account_cards.h"
#include "screens/account/exercise_right_warrant/exercise_tables.h"
#include "screens/common/account_list_view.h"
#include "screens/common/order_form/form_rows.h"
#include "screens/common/pin_gate.h"
#include "screens/common/view_support.h"
#include "ui/controls/app_buttons.h"
#include "ui/controls/elided_label.h"
#include "ui/controls/layout_helpers.h"
#include "ui/controls/load_state_widget.h"
#include "ui/controls/pull_refresh_area.h"
#include "ui/controls/small_controls.h"
#include "ui/inputs/line_edit_binding.h"
#include "ui/inputs/quantity_fields.h"
#include "ui/inputs/text_fields.h"
#include "ui/selectors/dropdown_selector.h"
#include "ui/tables/horizontal_table_widget.h"
#include "ui/tables/live_table.h"
#include "ui/theme/global_style.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace tiller {

using order_view::follow;
using order_view::text;

namespace {

using C = CtrlExerciseRightWarrant;

// Splits a yyyymmdd number by division: 20240315 gives 2024, then 202403 % 100 = 3, then 15, shown
// as "2024-03-15". A 0 means no date and shows "-"; digits that form no real date give an empty
// text, since QDate is then invalid.
QString dashDate(qint64 d) {
  return d ? QDate(int(d / 10000), int(d / 100 % 100), int(d % 100)).toString(QStringLiteral("yyyy-MM-dd"))
           : QStringLiteral("-");
}

// Digits without grouping, so 1500 stays "1500", unlike the amounts that go through
// formatCurrency.
QString plain(qint64 v) { return QString::number(v); }

}  // namespace

ExerciseRightWarrantMain::ExerciseRightWarrantMain(QString tag, QWidget* parent)
    : AppWidgetViewOf(std::move(tag), parent) {}

ExerciseRightWarrantMain::~ExerciseRightWarrantMain() = default;

QWidget* ExerciseRightWarrantMain::viewBuilder() {
  holdController();  // the gate and the dialog fields point into the controller
  installDialogs();
  C* c = controller();
  // The gate gets the controller's own pinFocus, the node focusAction asks for focus when the PIN
  // is not valid.
  gate_ = PinGate::accountPinCheck([this](QWidget* e) { return frameAround(e); }, AppWidgetView::viewBuilder(),
                                   c ? &c->pinFocus : nullptr, false);
  return gate_;
}

QWidget* ExerciseRightWarrantMain::appBar() {
  auto* c = controller();
  // The selector has a fixed width in desktop mode only; other modes pass 0.
  return account_list::accountBarOf(c, c->isDesktopMode() ? kSelectorWidth : 0);
}

// Looks a label up by object name anywhere inside the current tab and returns its text. The result
// is empty before the first tab is built or when no label has that name.
QString ExerciseRightWarrantMain::shown(const QString& name) const {
  if (!tabContent_) return {};
  auto* l = tabContent_->findChild<ElidedLabel*>(name);
  return l ? l->text() : QString();
}

QWidget* ExerciseRightWarrantMain::body() {
  QPointer<C> c = controller();
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("exerciseBody"));
  auto* col = new QVBoxLayout(page);
  col->setContentsMargins(8, 8, 8, 8);
  col->setSpacing(8);
  auto* top = new QHBoxLayout;
  // A click only tells the controller. onSwitchTab then sets tabIndex, and the follower of
  // tabIndex moves the segment and rebuilds the content, so a change made in code takes the same
  // path as a click.
  segments_ = new ReusableSegmentedControl({{C::RightsTab, QStringLiteral("Exercise Right/Warrant")},
                                            {C::ListTab, QStringLiteral("Exercise List")}},
                                           c->tabIndex(), [c](int key) {
                                             if (c) c->onSwitchTab(key);
                                           });
  segments_->setObjectName(QStringLiteral("exerciseTabs"));
  top->addWidget(segments_);
  top->addStretch(1);
  auto* refresh = new AnimatedRefreshIcon([c] {
    if (c) c->handleReloadRequests();
  });
  refresh->setObjectName(QStringLiteral("refreshExercise"));
  refresh->setToolTip(QStringLiteral("Refresh"));
  top->addWidget(refresh);
  col->addLayout(top);
  tabHost_ = new QWidget;
  auto* host = new QVBoxLayout(tabHost_);
  host->setContentsMargins(0, 0, 0, 0);
  col->addWidget(tabHost_, 1);
  QPointer<ExerciseRightWarrantMain> self = this;
  QPointer<ReusableSegmentedControl> seg = segments_;
  // Kept in subs_ rather than tabSubs_: showTab clears tabSubs_, and this subscription, which
  // calls showTab, has to survive that.
  follow(subs_, c->tabIndex, [self, seg](int tab) {
    if (seg) seg->setCurrentValue(tab);
    if (self) self->showTab(tab);
  });
  return page;
}

// Replaces the whole content under the tab control. Both tabs get the cash card and differ in
// heading, table and the request state they follow.
void ExerciseRightWarrantMain::showTab(int tab) {
  QPointer<C> c = controller();
  if (!c || !tabHost_) return;
  // The followers of the previous tab go first; otherwise each switch would add another set of
  // callbacks aimed at replaced widgets.
  tabSubs_.clear();
  const bool rights = tab == C::RightsTab;
  auto* content = new QWidget;
  auto* col = new QVBoxLayout(content);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(6);

  // The cash of the three days.
  QLayout* cashBody = nullptr;
  FillBox* cashCard = account_cards::section(QStringLiteral("Cash Information"), "cashInformation", &cashBody);
  auto* grid = new account_cards::CashDaysGrid;
  cashBody->addWidget(grid);
  col->addWidget(cashCard);
  QPointer<account_cards::CashDaysGrid> shownGrid = grid;
  follow(tabSubs_, c->exerciseInfo, [shownGrid](const ExerciseRightWarrantInfo& i) {
    if (!shownGrid) return;
    // An absent date or amount: nothing has come for the account yet.
    const bool none = i == ExerciseRightWarrantInfo{};
    auto cash = [none](qint64 v) { return none ? QStringLiteral("-") : StringFormatters::formatCurrency(v); };
    shownGrid->setDays({dashDate(i.cashDate1), dashDate(i.cashDate2), dashDate(i.cashDate3)},
                       {cash(i.cashAmount1), cash(i.cashAmount2), cash(i.cashAmount3)});
  });

  // The list of the tab, with its count.
  auto* count = account_cards::value("listTotal", 13, 700);
  auto* heading = account_cards::line(
      text(rights ? QStringLiteral("List Of Right And Warrant") : QStringLiteral("List Of Exercise"), 13, 700),
      account_cards::line(text(QStringLiteral("Total : "), 12, 400, 70), count, {}), QMargins(2, 4, 2, 0));
  col->addWidget(heading);
  QPointer<ElidedLabel> countLabel = count;
  // Called for each fill of the table, so it reads the controller's current data instead of
  // keeping rows from the time the tab was built. It returns the columns with the row count and
  // updates the total beside the heading, which keeps the two in step.
  auto columns = [c, rights, countLabel]() -> std::pair<std::vector<HorizontalTableCellData>, int> {
    if (!c) return {};
    if (rights) {
      // The rows are a shared, constant copy, so the cells can go on reading them after the
      // controller's record is replaced. An absent list counts as an empty one and gives a total
      // of 0.
      auto rows = std::make_shared<const std::vector<ArrayExerciseRightWarrantInfo>>(
          c->exerciseInfo().list.value_or(std::vector<ArrayExerciseRightWarrantInfo>{}));
      if (countLabel) countLabel->setText(QString::number(rows->size()));
      return {TableListRightWarrantInfo::dataCell(rows,
                                                  [c](const ArrayExerciseRightWarrantInfo& r) {
                                                    if (c) c->openApplyDialog(r);
                                                  }),
              int(rows->size())};
    }
    auto rows = std::make_shared<const std::vector<ArrayExerciseRightWarrantList>>(
        c->exerciseList().list.value_or(std::vector<ArrayExerciseRightWarrantList>{}));
    if (countLabel) countLabel->setText(QString::number(rows->size()));
    return {TableExerciseList::dataCell(rows,
                                        [c](const ArrayExerciseRightWarrantList& r) {
                                          if (c) c->openCancelDialog(r);
                                        }),
            int(rows->size())};
  };
  // Only the record behind this tab's rows triggers a refill; the cash grid has its own follower
  // above.
  table_ = account_list::liveTable(columns, [c, rights](SubscriptionBag& bag, std::function<void()> refill) {
    if (!c) return;
    if (rights)
      bag.add(c->exerciseInfo.listen([refill](const auto&) { refill(); }));
    else
      bag.add(c->exerciseList.listen([refill](const auto&) { refill(); }));
  });
  table_->setObjectName(rights ? QStringLiteral("rightsTable") : QStringLiteral("exerciseTable"));
  table_->setMinimumHeight(150);
  col->addWidget(table_, 1);

  auto reload = [c] {
    if (c) c->handleReloadRequests();
  };
  // The load state wraps the complete content, cash card included, and its reload runs the same
  // path as the refresh icon.
  loadState_ = new LoadStateWidget(reload, content);
  loadState_->setObjectName(QStringLiteral("exerciseLoadState"));
  QPointer<LoadStateWidget> state = loadState_;
  // Each tab follows the state of its own request, so on the list tab a failed information request
  // does not set this widget's state.
  follow(tabSubs_, rights ? c->infoState : c->listState, [state](const StateUtils& s) {
    if (state) state->setState(s);
  });
  tabContent_ = loadState_;
  // tabContent_ already points to the new content here, so shown searches the new tab from now on.
  replaceLayoutContent(tabHost_->layout(), tabContent_);
}

// ------------------------------------------------------------------ dialogs

void ExerciseRightWarrantMain::installDialogs() {
  C* c = controller();
  if (!c) return;
  // The builders are stored in the controller and may be called after this view is gone; the
  // guarded pointer then makes them return no content.
  QPointer<ExerciseRightWarrantMain> self = this;
  // Read once at installation, so the sizes below follow the mode the controller had at that time.
  const bool desk = c->isDesktopMode();
  c->dialogBuilders.apply = [self, desk] {
    WidgetDialog w([self](const QString& id) -> QWidget* {
      return self ? self->applyExerciseRightWarrantDialog(id) : nullptr;
    });
    // Half the available width on a desktop but at least 330: 1000 gives 500, while 600 would give
    // 300 and is raised to 330. Other modes use the full width.
    w.width = [desk](double available) { return std::optional<double>(desk ? std::max(available * 0.5, 330.0) : available); };
    // A share of the available height without a lower limit: of 500, a desktop dialog takes 440
    // and the others 360.
    w.height = [desk](double available) { return std::optional<double>(available * (desk ? 0.88 : 0.72)); };
    return w;
  };
  c->dialogBuilders.cancel = [self, desk] {
    WidgetDialog w([self](const QString& id) -> QWidget* {
      return self ? self->cancelExerciseRightWarrantDialog(id) : nullptr;
    });
    w.width = [desk](double available) { return std::optional<double>(desk ? std::max(available * 0.5, 330.0) : available); };
    // Lower than the apply dialog, as it has no input field: of 500, a desktop dialog takes 310
    // and the others 280.
    w.height = [desk](double available) { return std::optional<double>(available * (desk ? 0.62 : 0.56)); };
    return w;
  };
}

// Builds the form from selectedRight, which openApplyDialog has to set before the dialog is shown.
// The date and balance write straight to the controller, so confirmExercise takes its values from
// there and not from these widgets.
QWidget* ExerciseRightWarrantMain::applyExerciseRightWarrantDialog(const QString& dialogId) {
  QPointer<C> c = controller();
  if (!c) return nullptr;
  const ArrayExerciseRightWarrantInfo& r = c->selectedRight;
  auto* body = new QWidget;
  auto* l = new QVBoxLayout(body);
  l->setContentsMargins(0, 4, 0, 4);
  l->setSpacing(0);
  l->addWidget(order_view::confirmationRow(QStringLiteral("StockCode"), r.stockCode));
  l->addWidget(order_view::confirmationRow(QStringLiteral("New Shares"), plain(r.newShares)));
  l->addWidget(order_view::confirmationRow(QStringLiteral("Old Shares"), plain(r.oldShares)));
  l->addWidget(order_view::confirmationRow(QStringLiteral("Exercise Price"), plain(r.exercisePrice)));

  DropdownSelector::Options o;
  // The order matters: entry 0 is cashDate2 and entry 1 is cashDate3, the mapping exerciseDate
  // uses when the order is sent.
  o.items = {StringFormatters::dateAjaGarisMiring(c->exerciseInfo().cashDate2),
             StringFormatters::dateAjaGarisMiring(c->exerciseInfo().cashDate3)};
  // The index lives in the controller, so a date picked in an earlier dialog is still selected
  // when the next one opens.
  o.selectedIndex = c->dateIndex();
  o.fixedWidth = 140;
  o.onChanged = [c](int i, const QString&) {
    if (c) c->dateIndex.set(i);
  };
  auto* dates = new DropdownSelector(o);
  dates->setObjectName(QStringLiteral("exerciseDate"));
  l->addWidget(order_view::confirmationRow(QStringLiteral("Withdraw Date"), QString(), dates));

  // The field lets a fraction through so that it is refused as typed, never
  // read as other digits ("1.5" is not 15 shares); its message shows under it.
  auto* field = new QWidget;
  field->setObjectName(QStringLiteral("balanceField"));
  field->setFixedWidth(150);
  auto* fc = new QVBoxLayout(field);
  fc->setContentsMargins(0, 0, 0, 0);
  fc->setSpacing(2);
  auto* frame = new FieldFrame;
  frame->setFixedHeight(32);
  auto* fl = new QHBoxLayout(frame);
  fl->setContentsMargins(8, 0, 8, 0);
  auto* edit = new FieldLineEdit;
  edit->setObjectName(QStringLiteral("balanceEdit"));
  edit->setFrame(false);
  edit->setMaxLength(TextFieldForOrder::kMaxLength);
  edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  edit->setStyleSheet(QStringLiteral("QLineEdit { border: none; background: transparent; padding: 0 2px; }"));
  edit->setFont(TextStyle{std::nullopt, 13, 600}.font());
  fl->addWidget(edit);
  fc->addWidget(frame);
  auto* message = order_view::colored(QString(), [] { return GlobalStyle::themeColors().fall; }, 11, 500);
  message->setObjectName(QStringLiteral("balanceMessage"));
  message->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  fc->addWidget(message);
  // Ties the field to balanceText, which openApplyDialog has already filled and validateForm reads
  // on confirm.
  new LineEditBinding(edit, &c->balanceText);
  c->balanceFocus.attach(edit);
  frame->watch(&c->balanceFocus);
  // A tap puts the cursor at the end and drops the selection, so the next key adds to the number
  // instead of replacing it.
  edit->onTap = [edit] { edit->end(false); };
  QPointer<ElidedLabel> messageLabel = message;
  // textEdited comes from the user's edits only, so the proposed balance shows no message before
  // something is typed. A good text clears the message, because validateBalance then returns
  // nothing.
  QObject::connect(edit, &QLineEdit::textEdited, edit, [c, messageLabel](const QString& t) {
    if (c) c->onBalanceEdited(t);
    if (messageLabel) messageLabel->setText(C::validateBalance(t).value_or(QString()));
  });
  l->addWidget(order_view::confirmationRow(QStringLiteral("Balance (Share)"), QString(), field));
  auto* total = account_cards::value("totalValue", 13, 700);
  l->addWidget(account_cards::line(text(QStringLiteral("Total Value"), 12, 400, 70), total, QMargins(0, 6, 0, 6)));
  l->addStretch(1);
  QPointer<ElidedLabel> totalLabel = total;
  // Held in the bag of body and not in tabSubs_, so rebuilding the tab behind the dialog does not
  // stop the total from updating.
  follow(bagOf(body), c->balance, [c, totalLabel](qint64) {
    if (c && totalLabel) totalLabel->setText(StringFormatters::formatCurrency(c->totalValue()));
  });
  // Typing replaces the proposed balance.
  c->balanceText.selectAll();
  c->balanceFocus.requestFocus();

  auto* host = new QWidget;
  host->setObjectName(QStringLiteral("applyDialog"));
  order_view::fillConfirmation(
      host,
      [c, dialogId] {
        if (c) c->closeWidgetDialogId(dialogId);
      },
      [c] {
        // Confirm does not close the dialog: the controller does so when the order succeeds, which
        // leaves the form in place after a refusal.
        if (c) c->confirmExercise();
      },
      QStringLiteral("Apply Right/Warrant"), body);
  return host;
}

// Read-only summary of selectedExercise, which openCancelDialog stores together with the account
// the cancel will name.
QWidget* ExerciseRightWarrantMain::cancelExerciseRightWarrantDialog(const QString& dialogId) {
  QPointer<C> c = controller();
  if (!c) return nullptr;
  const ArrayExerciseRightWarrantList& r = c->selectedExercise;
  auto* body = new QWidget;
  auto* l = new QVBoxLayout(body);
  l->setContentsMargins(0, 4, 0, 4);
  l->setSpacing(0);
  l->addWidget(order_view::confirmationRow(QStringLiteral("StockCode"), r.stockCode));
  l->addWidget(order_view::confirmationRow(QStringLiteral("Exercise Price"), plain(r.exercisePrice)));
  l->addWidget(order_view::confirmationRow(QStringLiteral("Exercise Qty"), plain(r.exerciseQty)));
  // Shown as the bare number, so 20240315 appears in that form and not as a dashed date.
  l->addWidget(order_view::confirmationRow(QStringLiteral("Exercise Date"), plain(r.exerciseDate)));
  l->addWidget(order_view::confirmationRow(QStringLiteral("Exercise Amount"), plain(r.exerciseAmount)));
  l->addStretch(1);
  auto* host = new QWidget;
  host->setObjectName(QStringLiteral("cancelExerciseDialog"));
  order_view::fillConfirmation(
      host,
      [c, dialogId] {
        if (c) c->closeWidgetDialogId(dialogId);
      },
      [c, dialogId] {
        if (!c) return;
        // The dialog closes without waiting for the reply, whose outcome appears as a snackbar.
        // Enter on the list tab takes the same two steps in keyboardHandler, so a change here
        // belongs there too.
        c->requestExerciseRightWarrantCancel();
        c->closeWidgetDialogId(dialogId);
      },
      QStringLiteral("Cancel Right/Warrant"), body);
  return host;
}

}  // namespace tiller
