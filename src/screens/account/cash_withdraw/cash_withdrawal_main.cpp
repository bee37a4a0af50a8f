/*
 * Builds the cash withdrawal view and rebuilds parts of it when the width or the tab changes.
 * body() lets a width switch call buildLayout(), whose subscription to tabIndex calls showTab(),
 * which puts the history or a fresh information panel into the tab host. Values flow from the
 * controller's observables to the labels, and input returns as calls on the controller.
 * Subscriptions live in two bags, layoutSubs_ for a layout and tabSubs_ for a tab, and each bag is
 * cleared before its widgets are built again. Dialog contents come from builders that
 * viewBuilder() installs on the controller before it makes the gate.
 */
#include "screens/account/cash_withdraw/cash_withdrawal_main.h"

#include "core/text/string_formatters.h"
#include "screens/account/account_cards.h"
#include "screens/account/cash_withdraw/fund_withdrawal_history.h"
#include "screens/common/account_list_view.h"
#include "screens/common/order_form/form_rows.h"
#include "screens/common/pin_gate.h"
#include "screens/common/view_support.h"
#include "shell/frame/widgets/frame_widgets.h"
#include "ui/controls/app_buttons.h"
#include "ui/controls/elided_label.h"
#include "ui/controls/layout_helpers.h"
#include "ui/controls/load_state_widget.h"
#include "ui/controls/progress_indicator.h"
#include "ui/controls/pull_refresh_area.h"
#include "ui/controls/small_controls.h"
#include "ui/inputs/date_time_pickers.h"
#include "ui/inputs/line_edit_binding.h"
#include "ui/inputs/quantity_fields.h"
#include "ui/inputs/text_fields.h"
#include "ui/selectors/dropdown_selector.h"
#include "ui/theme/global_style.h"
#include "ui/theme/icons.h"
#include "ui/window/width_switched_body.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace tiller {

using order_view::follow;
using order_view::text;
using account_cards::line;
using account_cards::rule;
using account_cards::section;
using account_cards::value;

namespace {

using C = CtrlCashWithdrawal;
constexpr int kGap = 8;

QString whole(qint64 v) { return StringFormatters::formatCurrency(v); }
QString slashDate(qint64 d) { return StringFormatters::formatInt2Date(d); }

}  // namespace

CashWithdrawalMain::CashWithdrawalMain(QString tag, QWidget* parent) : AppWidgetViewOf(std::move(tag), parent) {}

CashWithdrawalMain::~CashWithdrawalMain() = default;

QWidget* CashWithdrawalMain::viewBuilder() {
  holdController();  // the fields and the gate point into the controller
  installDialogs();
  C* c = controller();
  gate_ = PinGate::accountPinCheck([this](QWidget* e) { return frameAround(e); }, AppWidgetView::viewBuilder(),
                                   c ? &c->pinFocus : nullptr, false);
  return gate_;
}

QWidget* CashWithdrawalMain::appBar() {
  auto* c = controller();
  // Desktop mode decides the selector's width here, not the 764 pixel limit of the body, so the
  // bar and the layout below can switch independently.
  QWidget* bar = account_list::accountBarOf(c, c->isDesktopMode() ? kSelectorWidth : 0);
  bar->setObjectName(QStringLiteral("cashWithdrawAppBar"));
  return bar;
}

// Builds no content itself: the switch asks buildLayout() for the side that fits and hands the
// layout it replaces to retire().
QWidget* CashWithdrawalMain::body() {
  body_ = new WidthSwitchedBody(
      kWideFrom, [this](bool wide) { return buildLayout(wide); }, [this](QWidget* old) { retire(old); });
  body_->setObjectName(QStringLiteral("cashWithdrawBody"));
  return body_;
}

// Before body() has run there is no switch to ask, so this answers false and activeBody() answers
// nullptr.
bool CashWithdrawalMain::isWide() const { return body_ && body_->isWide(); }

QWidget* CashWithdrawalMain::activeBody() const { return body_ ? body_->current() : nullptr; }

// Searches the content of the current tab, at any depth, first among the ElidedLabels and then
// among the ThemedTexts. An empty result can mean no tab content, no label of that name, or a
// label that is empty. The object names set in the cards below are the keys, so renaming one
// breaks the lookup.
QString CashWithdrawalMain::shown(const QString& name) const {
  QWidget* in = tabContent_;
  if (!in) return {};
  if (auto* l = in->findChild<ElidedLabel*>(name)) return l->text();
  if (auto* t = in->findChild<ThemedText*>(name)) return t->text();
  return {};
}

QWidget* CashWithdrawalMain::buildLayout(bool wide) {
  // Drops the old layout's subscription first, so a tab change can't reach the segments and host
  // about to be replaced.
  layoutSubs_.clear();
  // Remembered because showTab() also runs later, on a tab change, and must build the information
  // panel for the same width.
  wide_ = wide;
  QPointer<C> c = controller();
  auto* page = new QWidget;
  page->setObjectName(wide ? QStringLiteral("wideLayout") : QStringLiteral("narrowLayout"));
  auto* col = new QVBoxLayout(page);
  col->setContentsMargins(kGap, kGap, kGap, kGap);
  col->setSpacing(kGap);

  auto* top = new QHBoxLayout;
  top->setSpacing(kGap);
  // A tap only reports the key to the controller. The segment and the content then move through
  // the subscription to tabIndex below, so a tab change made elsewhere has the same effect.
  segments_ = new ReusableSegmentedControl({{C::InfoTab, QStringLiteral("Fund Withdrawal Info")},
                                            {C::HistoryTab, QStringLiteral("Fund Withdrawal History")}},
                                           c->tabIndex(), [c](int key) {
                                             if (c) c->onSwitchTab(key);
                                           });
  segments_->setObjectName(QStringLiteral("withdrawTabs"));
  // In the narrow layout the tabs stretch over the whole row; in the wide one they keep their own
  // width and the stretch after them pushes the refresh icon to the right edge.
  top->addWidget(segments_, wide ? 0 : 1);
  if (wide) {
    top->addStretch(1);
    // The tab is read at the moment of the click, so one icon reloads whichever tab is shown.
    auto* refresh = new AnimatedRefreshIcon([c] {
      if (!c) return;
      if (c->tabIndex() == C::HistoryTab)
        c->requestCashWithdrawHistory();
      else
        c->reqCashWithDarwInfo();
    });
    refresh->setObjectName(QStringLiteral("refreshWithdraw"));
    refresh->setToolTip(QStringLiteral("Refresh"));
    top->addWidget(refresh);
  }
  col->addLayout(top);

  tabHost_ = new QWidget;
  auto* host = new QVBoxLayout(tabHost_);
  host->setContentsMargins(0, 0, 0, 0);
  col->addWidget(tabHost_, 1);
  // The old content belongs to the previous layout; clearing the pointer keeps shown() from
  // searching it until showTab() sets the new one.
  tabContent_ = nullptr;
  QPointer<CashWithdrawalMain> self = this;
  QPointer<ReusableSegmentedControl> seg = segments_;
  // Nothing in this method calls showTab() directly: this subscription is what fills the empty
  // host, so it has to come after tabHost_ and segments_ are set.
  follow(layoutSubs_, c->tabIndex, [self, seg](int tab) {
    if (seg) seg->setCurrentValue(tab);
    if (self) self->showTab(tab);
  });
  return page;
}

void CashWithdrawalMain::showTab(int tab) {
  C* c = controller();
  if (!c || !tabHost_) return;
  // Clearing the bag must come before the new panel is built, since the cards add their own
  // subscriptions to it. The pointers are reset for the same reason: infoPanel() and its cards set
  // them again, and for the history they stay null.
  tabSubs_.clear();
  infoState_ = nullptr;
  amount_ = nullptr;
  rtgs_ = nullptr;
  dates_ = nullptr;
  withdraw_ = nullptr;
  history_ = nullptr;
  // Any key other than HistoryTab falls through to the information panel.
  if (tab == C::HistoryTab) {
    history_ = new FundWithdrawalHistory(c);
    tabContent_ = history_;
  } else {
    tabContent_ = infoPanel(wide_);
  }
  // The swap comes last, so the new content is complete, with its subscriptions in place, before
  // it enters the host.
  replaceLayoutContent(tabHost_->layout(), tabContent_);
}

// ------------------------------------------------------------------ information tab

QWidget* CashWithdrawalMain::infoPanel(bool wide) {
  // Puts the same five cards together for both widths. The cards fill amount_, rtgs_, dates_ and
  // withdraw_ as they are built, and their updates land in tabSubs_, so this is to be called after
  // showTab() has cleared both.
  QPointer<C> c = controller();
  auto* content = new QWidget;
  auto* outer = new QVBoxLayout(content);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(kGap);
  if (wide) {
    auto* columns = new QHBoxLayout;
    columns->setSpacing(kGap);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    left->setSpacing(kGap);
    right->setSpacing(kGap);
    left->addWidget(bankCard());
    left->addWidget(cashCard(true));
    // Each column ends in its own stretch, so the shorter one keeps its cards at the top instead
    // of spreading them to match the other.
    left->addStretch(1);
    right->addWidget(formCard(true));
    right->addWidget(feeCard(true));
    right->addWidget(summary(true));
    right->addStretch(1);
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    outer->addLayout(columns);
  } else {
    outer->addWidget(bankCard());
    outer->addWidget(cashCard(false));
    outer->addWidget(formCard(false));
    outer->addWidget(feeCard(false));
    outer->addWidget(summary(false));
  }
  outer->addStretch(1);
  // One reload function serves both the pull gesture and the load state widget, so either way the
  // same request is made.
  auto reload = [c] {
    if (c) c->reqCashWithDarwInfo();
  };
  auto* page = new PullRefreshArea(content, reload);
  infoState_ = new LoadStateWidget(reload, page);
  infoState_->setObjectName(QStringLiteral("infoLoadState"));
  QPointer<LoadStateWidget> state = infoState_;
  follow(tabSubs_, c->infoState, [state](const StateUtils& s) {
    if (state) state->setState(s);
  });
  return infoState_;
}

QWidget* CashWithdrawalMain::bankCard() {
  C* c = controller();
  QLayout* body = nullptr;
  // section() returns the card and hands back, through the last argument, the layout that the rows
  // go into.
  FillBox* card = section(QStringLiteral("Bank Information"), "bankInformation", &body);
  using Field = QString FundWithdrawInfoModel::*;
  // Each entry pairs a label with a pointer to the member it shows and the object name that
  // shown() looks up. A further bank field needs just one more entry here.
  const std::vector<std::tuple<QString, Field, const char*>> rows = {
      {QStringLiteral("B.Account Id"), &FundWithdrawInfoModel::bankAccountId, "bankAccountId"},
      {QStringLiteral("B.Account Name"), &FundWithdrawInfoModel::bankAccountName, "bankAccountName"},
      {QStringLiteral("B.Name"), &FundWithdrawInfoModel::bankName, "bankName"},
      {QStringLiteral("B.Branch"), &FundWithdrawInfoModel::bankBranch, "bankBranch"},
  };
  for (const auto& [label, field, name] : rows) {
    auto* v = new ThemedText(QString(), 12, 700, FrameColors::textPrimary());
    v->setObjectName(QString::fromLatin1(name));
    v->setMaxLines(2);
    v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Ignored makes the layout disregard the width the text would like, so a long bank name has to
    // fit the space left beside the label instead of widening the card.
    v->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* row = new QWidget;
    auto* l = new QHBoxLayout(row);
    l->setContentsMargins(0, 3, 0, 3);
    auto* lab = text(label, 12, 400, 70);
    lab->setFixedWidth(104);
    l->addWidget(lab);
    l->addWidget(v, 1);
    body->addWidget(row);
    QPointer<ThemedText> shownValue = v;
    // The member pointer is copied into f because the table is a local that is gone when the
    // subscription fires, and C++17 doesn't let a lambda capture a structured binding by name. An
    // empty field is shown as "-".
    follow(tabSubs_, c->withdrawInfo, [shownValue, f = field](const FundWithdrawInfoModel& info) {
      if (shownValue) shownValue->setText((info.*f).isEmpty() ? QStringLiteral("-") : info.*f);
    });
  }
  return card;
}

QWidget* CashWithdrawalMain::cashCard(bool wide) {
  C* c = controller();
  QLayout* body = nullptr;
  FillBox* card = section(QStringLiteral("Cash Information"), "cashInformation", &body);
  struct Day {
    const char* label;
    qint64 FundWithdrawInfoModel::*date;
    qint64 FundWithdrawInfoModel::*cash;
  };
  // Both layouts read their dates and cash through this table, so the grid and the rows can't pair
  // a day with the wrong amount separately. The lambdas copy what they need from it, since it ends
  // with this method.
  const std::array<Day, 3> days = {{{"T0", &FundWithdrawInfoModel::t0Date, &FundWithdrawInfoModel::t0Cash},
                      {"T1", &FundWithdrawInfoModel::t1Date, &FundWithdrawInfoModel::t1Cash},
                      {"T2", &FundWithdrawInfoModel::t2Date, &FundWithdrawInfoModel::t2Cash}}};
  if (wide) {
    // A header row of the dates over one row of cash.
    auto* grid = new account_cards::CashDaysGrid;
    QPointer<account_cards::CashDaysGrid> shownGrid = grid;
    follow(tabSubs_, c->withdrawInfo, [shownGrid, days](const FundWithdrawInfoModel& info) {
      if (!shownGrid) return;
      // Info equal to a default-built model counts as nothing loaded, and the cash then reads "-".
      // Once, say, the bank name is filled in, a cash of 0 goes through whole() and is shown as an
      // amount. The dates are formatted in both cases.
      const bool none = info == FundWithdrawInfoModel{};
      std::array<QString, 3> dates, cash;
      for (size_t i = 0; i < 3; ++i) {
        dates[i] = slashDate(info.*days[i].date);
        cash[i] = none ? QStringLiteral("-") : whole(info.*days[i].cash);
      }
      shownGrid->setDays(dates, cash);
    });
    body->addWidget(grid);
    return card;
  }
  for (int i = 0; i < 3; ++i) {
    auto* tag = new FillBox([] { return withOpacity(GlobalStyle::themeColors().information, 16); }, 3);
    auto* tl = new QHBoxLayout(tag);
    tl->setContentsMargins(6, 1, 6, 1);
    tl->addWidget(text(QString::fromLatin1(days[i].label), 11, 700));
    auto* d = value("", 12, 500);
    // The index makes the names "cashDate0" to "cashDate2" and "cash0" to "cash2", which tell the
    // three rows apart for shown().
    d->setObjectName(QStringLiteral("cashDate") + QString::number(i));
    d->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto* v = value("", 13, 700);
    v->setObjectName(QStringLiteral("cash") + QString::number(i));
    auto* row = new QWidget;
    auto* l = new QHBoxLayout(row);
    l->setContentsMargins(0, 5, 0, 5);
    l->setSpacing(kGap);
    l->addWidget(tag);
    l->addWidget(d);
    l->addStretch(1);
    l->addWidget(v);
    body->addWidget(row);
    // A rule follows rows 0 and 1 but not row 2, so lines stand between the days and not under the
    // last.
    if (i < 2) body->addWidget(rule());
    QPointer<ElidedLabel> dl = d, vl = v;
    follow(tabSubs_, c->withdrawInfo, [dl, vl, day = days[i]](const FundWithdrawInfoModel& info) {
      if (dl) dl->setText(slashDate(info.*day.date));
      if (vl) vl->setText(whole(info.*day.cash));
    });
  }
  return card;
}

QWidget* CashWithdrawalMain::formCard(bool wide) {
  QPointer<C> c = controller();
  QLayout* body = nullptr;
  FillBox* card = section(QStringLiteral("Fund Withdraw"), "fundWithdraw", &body);

  // The minimum the window applies, as the note says it.
  auto* note = text(QString(), 11, 400, 65);
  note->setObjectName(QStringLiteral("minimumNote"));
  // The wide layout marks the text with the word "Note: "; the narrow one puts an icon in front
  // instead, which needs a row of its own.
  QWidget* noteRow = note;
  if (!wide) {
    noteRow = new QWidget;
    auto* nl = new QHBoxLayout(noteRow);
    nl->setContentsMargins(0, 0, 0, 0);
    nl->setSpacing(4);
    nl->addWidget(new IconView(IconKind::Info, 14, [] { return GlobalStyle::themeColors().information; }));
    nl->addWidget(note, 1);
  }
  QPointer<ElidedLabel> noteLabel = note;
  // The new info serves only as the signal here. The amount is asked from the controller, so the
  // note shows the minimum that it reports at that moment.
  follow(tabSubs_, c->withdrawInfo, [noteLabel, c, wide](const FundWithdrawInfoModel&) {
    if (!noteLabel || !c) return;
    noteLabel->setText((wide ? QStringLiteral("Note: ") : QString()) + kMinimumNote + whole(c->minimumAmount()));
  });
  body->addWidget(noteRow);

  // The two transfer dates.
  DropdownSelector::Options o;
  o.height = order_view::kRowHeight - 2;
  o.onChanged = [c](int i, const QString&) {
    if (c) c->onDateChosen(i);
  };
  // The fixed settings stay in o, and each call copies them and fills in the dates and the index
  // as they are now. Everything is captured by value because the listeners call this long after
  // the method has returned.
  auto options = [c, o] {
    DropdownSelector::Options next = o;
    next.items.clear();
    for (qint64 d : c->transferDates()) next.items << slashDate(d);
    next.selectedIndex = c->dateIndex();
    return next;
  };
  dates_ = new DropdownSelector(options());
  dates_->setObjectName(QStringLiteral("withdrawDate"));
  QPointer<DropdownSelector> dates = dates_;
  auto redate = [dates, options] {
    if (dates) dates->rebuild(options());
  };
  // New dates call for a rebuild even if the index stays the same, as the items themselves differ.
  tabSubs_.add(c->transferDates.listen([redate](const auto&) { redate(); }));
  // Rebuilds only when the selector disagrees with the controller. With the selector on 0 and the
  // controller moving to 1 it is rebuilt; if the selector already stands on 1, nothing happens,
  // which spares a rebuild after a choice it already shows.
  tabSubs_.add(c->dateIndex.listen([redate, dates](int i) {
    if (dates && dates->selectedIndex() != i) redate();
  }));
  const int labelWidth = 104;
  body->addWidget(order_view::labelled(QStringLiteral("Withdraw Date"), dates_, labelWidth));

  // The amount, in whole rupiah with commas.
  auto* frame = new FieldFrame;
  frame->setObjectName(QStringLiteral("amountFrame"));
  frame->setFixedHeight(order_view::kRowHeight - 2);
  auto* fl = new QHBoxLayout(frame);
  fl->setContentsMargins(10, 0, 10, 0);
  fl->setSpacing(6);
  fl->addWidget(text(QStringLiteral("RP"), 12, 600, 60));
  auto* edit = new FieldLineEdit;
  edit->setObjectName(QStringLiteral("amountField"));
  edit->setFrame(false);
  edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // The limit counts the commas too: 999,999,999,999 has twelve digits and three commas, exactly
  // 15 characters, while 1,000,000,000,000 would need 17.
  edit->setMaxLength(kAmountMaxLength);
  edit->setStyleSheet(QStringLiteral("QLineEdit { border: none; background: transparent; padding: 0 2px; }"));
  edit->setFont(TextStyle{std::nullopt, 13, 600}.font());
  fl->addWidget(edit, 1);
  new LineEditBinding(edit, &c->amountText);
  // The line edit has no frame of its own, so the outer frame watches the same focus node that is
  // attached to the edit.
  c->amountFocus.attach(edit);
  frame->watch(&c->amountFocus);
  // Selecting the whole amount on a tap lets the next key replace it.
  edit->onTap = [c] {
    if (c) c->amountText.selectAll();
  };
  // Qt emits textEdited for typing but not for setText(), so text written back into the field by
  // the program doesn't come round again as an edit. Passing the edit as context ends the
  // connection with it.
  QObject::connect(edit, &QLineEdit::textEdited, edit, [c](const QString& typed) {
    if (c) c->onAmountEdited(typed);
  });
  // Return opens the same confirmation as the withdraw button, so neither way skips the dialog.
  QObject::connect(edit, &QLineEdit::returnPressed, edit, [c] {
    if (c) c->openConfirmation();
  });
  amount_ = edit;
  body->addWidget(order_view::labelled(QStringLiteral("Amount"), frame, labelWidth));
  return card;
}

QWidget* CashWithdrawalMain::feeCard(bool wide) {
  QPointer<C> c = controller();
  QLayout* body = nullptr;
  FillBox* card = section(wide ? QStringLiteral("Detail Fee") : QStringLiteral("Withdraw Fee"), "withdrawFee", &body);
  auto* clearing = value("clearingFee");
  body->addWidget(line(text(QStringLiteral("Clearing Fee"), 12, 400, 70), clearing));
  body->addWidget(rule());

  auto* rtgsLabel = new QWidget;
  auto* rl = new QHBoxLayout(rtgsLabel);
  rl->setContentsMargins(0, 0, 0, 0);
  rl->setSpacing(6);
  rl->addWidget(text(QStringLiteral("RTGS"), 12, 400, 70));
  auto* info = new IconView(IconKind::Info, 15, [] { return GlobalStyle::themeColors().information; });
  info->setObjectName(QStringLiteral("rtgsInfo"));
  info->setToolTip(kRtgsTip);
  rl->addWidget(info);
  // The box starts from the controller's value and reports changes to it; it does not set the fee
  // label itself, which waits for isRtgs below.
  rtgs_ = BasicButton::checkBox(
      [c](bool on) {
        if (c) c->onRtgsChanged(on);
      },
      c->isRtgs());
  rtgs_->setObjectName(QStringLiteral("rtgsBox"));
  rtgs_->setOutline([] { return withOpacity(GlobalStyle::themeColors().textPrimary, 45); });
  rl->addWidget(rtgs_);
  auto* rtgsFee = value("rtgsFee");
  body->addWidget(line(rtgsLabel, rtgsFee));
  body->addWidget(rule());
  auto* overbooking = value("overbookingFee");
  body->addWidget(line(text(QStringLiteral("Overbooking Fee"), 12, 400, 70), overbooking));

  QPointer<ElidedLabel> cl = clearing, ol = overbooking, fee = rtgsFee;
  // These two fees come with the withdrawal info, whereas the RTGS fee is a constant of the
  // controller that depends on the box.
  follow(tabSubs_, c->withdrawInfo, [cl, ol](const FundWithdrawInfoModel& i) {
    if (cl) cl->setText(whole(i.clearingFee));
    if (ol) ol->setText(whole(i.overbookingFee));
  });
  QPointer<AppCheckBox> box = rtgs_;
  // The controller may change isRtgs by itself, as the tip on the icon tells, so the box has to
  // follow it. Without the blocker, setChecked() could send that change back through
  // onRtgsChanged() as if the user had made it. The fee is written first, so it doesn't depend on
  // the box still existing.
  follow(tabSubs_, c->isRtgs, [box, fee](bool on) {
    if (fee) fee->setText(on ? QString::number(C::kRtgsFee) : QStringLiteral("0"));
    if (!box) return;
    const QSignalBlocker quiet(box);  // shown, not chosen
    box->setChecked(on);
  });
  return card;
}

QWidget* CashWithdrawalMain::summary(bool wide) {
  QPointer<C> c = controller();
  FillBox* card = FillBox::card([] { return withOpacity(GlobalStyle::themeColors().information, 8); });
  card->setObjectName(QStringLiteral("withdrawSummary"));
  auto* col = new QVBoxLayout(card);
  col->setContentsMargins(12, 8, 12, 10);
  col->setSpacing(6);
  auto* selected = text(QString(), 12, 500, 75);
  selected->setObjectName(QStringLiteral("selectedDate"));
  auto* total = text(QString(), 18, 700);
  total->setObjectName(QStringLiteral("total"));
  total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // The wide form gives the date its own line and sets the total beside its caption; the narrow
  // one sets the date beside the caption and the total below.
  if (wide) {
    col->addWidget(selected);
    col->addWidget(line(text(QStringLiteral("Total : "), 13, 600, 80), total, {}));
  } else {
    col->addWidget(line(text(QStringLiteral("Total"), 13, 600, 80), selected, {}));
    col->addWidget(total);
  }
  auto* label = AppButtons::label(QStringLiteral("Withdraw"), QColor(Qt::white));
  label->setFont(TextStyle{std::nullopt, 13, 600}.font());
  withdraw_ = AppButtons::solidPrimaryButton(label, [c] {
    if (c) c->openConfirmation();
  }, true, 36);
  withdraw_->setObjectName(QStringLiteral("withdrawButton"));
  col->addWidget(withdraw_);

  QPointer<ElidedLabel> sl = selected, tl = total;
  // The date shown depends on the list as well as the index, so both are listened to: a new list
  // can put another date behind index 0 without the index changing. The direct call gives the
  // first text.
  auto showDate = [sl, c, wide] {
    if (sl && c)
      sl->setText((wide ? QStringLiteral("Selected Date : ") : QString()) + slashDate(c->selectedTransferDate()));
  };
  showDate();
  tabSubs_.add(c->dateIndex.listen([showDate](int) { showDate(); }));
  tabSubs_.add(c->transferDates.listen([showDate](const auto&) { showDate(); }));
  // The total arrives as finished text; the view adds the currency mark and does no sums on the
  // fees.
  follow(tabSubs_, c->totalText, [tl](const QString& t) {
    if (tl) tl->setText(QStringLiteral("RP.") + t);
  });
  return card;
}

// ------------------------------------------------------------------ dialogs

void CashWithdrawalMain::installDialogs() {
  // The controller keeps these builders and so can open a dialog without knowing the view. They
  // hold a guarded pointer to the view, and the content is null if the view is gone by the time it
  // is asked for.
  C* c = controller();
  if (!c) return;
  QPointer<CashWithdrawalMain> self = this;
  c->dialogBuilders.confirmation = [self] {
    WidgetDialog w([self](const QString& id) -> QWidget* { return self ? self->confirmationDialog(id) : nullptr; });
    w.width = [](double) { return std::optional<double>(360); };
    return w;
  };
  c->dialogBuilders.cancellation = [self] {
    WidgetDialog w([self](const QString& id) -> QWidget* { return self ? self->cancellationDialog(id) : nullptr; });
    // Half the available width, kept between 300 and 380: 500 gives 250 and so 300, 700 gives 350,
    // and 1000 gives 500 and so 380.
    w.width = [](double available) { return std::optional<double>(std::clamp(available * 0.5, 300.0, 380.0)); };
    return w;
  };
  c->dialogBuilders.processing = [self] {
    WidgetDialog w([self](const QString&) -> QWidget* { return self ? self->processingDialog() : nullptr; });
    w.width = [](double) { return std::optional<double>(200); };
    w.height = [](double) { return std::optional<double>(150); };
    // The user can't dismiss this one, and its content has no buttons and ignores the id, so it
    // stays until code closes it.
    w.isDismissable = false;
    return w;
  };
  c->dialogBuilders.datePicker = [self](bool from) {
    WidgetDialog w([self, from](const QString& id) -> QWidget* { return self ? self->datePicker(id, from) : nullptr; });
    // Takes the available width itself within 310 to 400: 360 stays 360, while 900 is cut to 400.
    w.width = [](double available) { return std::optional<double>(std::clamp(available, 310.0, 400.0)); };
    return w;
  };
}

QWidget* CashWithdrawalMain::confirmationDialog(const QString& id) {
  QPointer<C> c = controller();
  if (!c) return nullptr;
  // The rows are filled once, when the dialog is built, with no subscription; a later change to
  // the info or the form doesn't alter what an open dialog says.
  const FundWithdrawInfoModel& i = c->withdrawInfo();
  auto* body = new QWidget;
  auto* l = new QVBoxLayout(body);
  l->setContentsMargins(0, 4, 0, 4);
  l->setSpacing(0);
  const qint64 date = c->selectedTransferDate();
  l->addWidget(order_view::confirmationRow(QStringLiteral("Bank Account Id"), i.bankAccountId));
  l->addWidget(order_view::confirmationRow(QStringLiteral("Bank Account Name"), i.bankAccountName));
  l->addWidget(order_view::confirmationRow(QStringLiteral("Bank Name"), i.bankName));
  l->addWidget(order_view::confirmationRow(QStringLiteral("RTGS"),
                                           c->isRtgs() ? QStringLiteral("Active") : QStringLiteral("Non-Active")));
  // A date of 0 stands for none chosen and leaves the row empty instead of printing "0".
  l->addWidget(order_view::confirmationRow(QStringLiteral("Transfer Date"), date ? QString::number(date) : QString()));
  l->addWidget(order_view::confirmationRow(QStringLiteral("Total Withdraw"), c->totalText()));
  auto* host = new QWidget;
  host->setObjectName(QStringLiteral("withdrawConfirmation"));
  // The first callback just closes this dialog by its id. The second passes the id on with the
  // confirmation and closes nothing here, which leaves that to the controller.
  order_view::fillConfirmation(
      host,
      [c, id] {
        if (c) c->closeWidgetDialogId(id);
      },
      [c, id] {
        if (c) c->confirmCashWithdraw(id);
      },
      QStringLiteral("Cash Withdraw Confirmation"), body);
  return host;
}

QWidget* CashWithdrawalMain::cancellationDialog(const QString& id) {
  QPointer<C> c = controller();
  if (!c) return nullptr;
  // Works on a copy of the row, and the callback captures the id from it, so the request concerns
  // the transfer named in the question even if cancelRow changes while the dialog is open.
  const ArrayFundWithdrawList row = c->cancelRow;
  auto* body = new QWidget;
  auto* l = new QVBoxLayout(body);
  l->setContentsMargins(0, 10, 0, 10);
  l->setSpacing(6);
  auto* question = text(QStringLiteral("Are you sure want to cancel this Withdraw?"), 13, 500);
  question->setObjectName(QStringLiteral("cancelQuestion"));
  l->addWidget(question);
  auto* transfer = text(QStringLiteral("Transfer Id: ") + QString::number(row.transferId), 13, 700);
  transfer->setObjectName(QStringLiteral("cancelTransferId"));
  l->addWidget(transfer);
  auto* host = new QWidget;
  host->setObjectName(QStringLiteral("cancelWithdrawDialog"));
  order_view::fillConfirmation(
      host,
      [c, id] {
        if (c) c->closeWidgetDialogId(id);
      },
      [c, id, transferId = row.transferId] {
        if (!c) return;
        // The dialog closes right after the request is made, with no test of its outcome.
        c->requestCancelCashWithdraw(transferId);
        c->closeWidgetDialogId(id);
      },
      QStringLiteral("Cancelation Cashwithdraw"), body);
  return host;
}

QWidget* CashWithdrawalMain::processingDialog() {
  FillBox* card = FillBox::card();
  card->setObjectName(QStringLiteral("processingRequest"));
  auto* l = new QVBoxLayout(card);
  l->setContentsMargins(16, 18, 16, 16);
  l->setSpacing(12);
  l->addWidget(new CircularProgressIndicator(40, 4), 0, Qt::AlignHCenter);
  auto* t = text(QStringLiteral("Processing Request"), 13, 600);
  t->setAlignment(Qt::AlignCenter);
  l->addWidget(t);
  return card;
}

QWidget* CashWithdrawalMain::datePicker(const QString& id, bool from) {
  QPointer<C> c = controller();
  if (!c) return nullptr;
  // Both ends are read back from the text of the history fields, so the picker starts from what
  // those fields show. It gets the two dates whichever end is being chosen, and the flag tells
  // which one the picked day is for.
  const QDate fromDate = C::parseDate(c->historySelectedDatFrom.text());
  const QDate toDate = C::parseDate(c->historySelectedDatTo.text());
  auto ok = [c, from](QDate day) {
    if (c) c->setHistoryDate(from, day);
  };
  auto cancel = [c, id] {
    if (c) c->closeWidgetDialogId(id);
  };
  return AppDatePicker::rangeEnd(from, from ? QStringLiteral("From Date") : QStringLiteral("To Date"), fromDate, toDate,
                                 ok, cancel);
}

}  // namespace tiller
