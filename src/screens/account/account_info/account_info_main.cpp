/*
 * Builds the account page from one static table of cards and rows, then keeps it filled by
 * following the controller. viewBuilder puts the window frame behind the PIN gate; body turns each
 * table row into a tile and remembers its value label with the function that writes its text. A
 * change of the account data runs those functions again, so no widget is rebuilt. The card widgets
 * are moved between one and two columns as the width changes. Callbacks reach the controller
 * through guarded pointers and do nothing once it is gone.
 */
#include "screens/account/account_info/account_info_main.h"

#include "core/text/string_formatters.h"
#include "screens/common/account_list_view.h"
#include "screens/common/order_form/form_rows.h"
#include "screens/common/pin_gate.h"
#include "screens/common/view_support.h"
#include "shell/frame/widgets/frame_widgets.h"
#include "ui/controls/app_buttons.h"
#include "ui/controls/layout_helpers.h"
#include "ui/controls/load_state_widget.h"
#include "ui/controls/pull_refresh_area.h"
#include "ui/controls/small_controls.h"
#include "ui/theme/global_style.h"

#include <QHBoxLayout>
#include <QLayout>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <optional>

namespace tiller {

namespace {

using Info = AccountInfoModel;

// Captures the member pointer, not a value, so the same row can read whichever model it is given
// later.
AccountInfoRow row(const char* label, QString Info::*field, int lines = 1) {
  return {QString::fromLatin1(label), lines, [field](const Info& i) { return i.*field; }};
}

// The fee rates travel in ten-thousandths; nothing is shown before a reply.
QString fee(const Info& i, qint64 Info::*rate) {
  // An empty account id marks the blank model that an account switch sets; without this test its
  // zero rates would be formatted as if they were real fees.
  return i.accountId.isEmpty() ? QString() : StringFormatters::feeRatePercent(i.*rate);
}

QString openingDate(const Info& i) { return StringFormatters::formatInt2Date(i.openingDate); }

// A label and its value, the value right-aligned; a line under it unless it is the card's last.
struct Tile {
  // The widget goes into the card, while the value label is kept apart so that body can rewrite
  // its text.
  QWidget* widget;
  ThemedText* value;
};

// Of a row's width the label takes 30 % and the value 60 %, the rest between them.
constexpr int kLabelPart = 30;
// With no spacing or side margins in the line, a row 400 pixels wide splits into 120 for the
// label, 40 for the gap and 240 for the value.
constexpr int kGapPart = 10;
constexpr int kValuePart = 60;

Tile tile(const AccountInfoRow& r, bool last) {
  auto* w = new QWidget;
  w->setObjectName(QStringLiteral("infoRow"));
  auto* col = new QVBoxLayout(w);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  auto* line = new QHBoxLayout;
  line->setContentsMargins(0, 5, 0, 5);
  line->setSpacing(0);
  // A label longer than its part wraps to a second line.
  auto* name = new ThemedText(r.label, 12, 500, FrameColors::textPrimary(65));
  name->setObjectName(QStringLiteral("infoLabel"));
  name->setMaxLines(2);
  auto* value = new ThemedText(QString(), 12, 700, FrameColors::textPrimary());
  value->setObjectName(QStringLiteral("infoValue"));
  value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  if (r.lines > 1)
    value->setMaxLines(r.lines);
  else
    value->setSingleLine(true);
  // The Ignored width keeps a long text from widening its part, so the stretch factors alone
  // decide the split. Setting a policy replaces the whole of the old one, so height-for-width is
  // switched on again here; wrapped text needs it to get the height of its lines.
  for (QWidget* part : {static_cast<QWidget*>(name), static_cast<QWidget*>(value)}) {
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    part->setSizePolicy(policy);
  }
  line->addWidget(name, kLabelPart);
  line->addStretch(kGapPart);
  line->addWidget(value, kValuePart);
  col->addLayout(line);
  w->setMinimumHeight(26);
  if (!last) {
    auto* rule = new FillBox([] { return withOpacity(GlobalStyle::themeColors().border, 60); });
    rule->setFixedHeight(1);
    col->addWidget(rule);
  }
  return {w, value};
}

}  // namespace

// Built on the first call and shared by all windows, which is why rows and fold flags are member
// pointers and not tied to one controller. The order matters: body places the cards by index, 0
// and 1 at the left and 2 at the right, so adding or moving a card means changing that placement
// too.
const std::vector<AccountInfoCard>& AccountInfoMain::cards() {
  static const std::vector<AccountInfoCard> all = {
      {QStringLiteral("Account Info"),
       IconKind::Account,
       &CtrlAccountInfo::accountCardExpanded,
       {row("Account Id", &Info::accountId), row("Account Status", &Info::accountStatus),
        row("Login Id", &Info::loginId), row("SID", &Info::sid), row("KSEI Account No.", &Info::kseiAccountNo),
        row("ID No.", &Info::idNo), row("Customer Type", &Info::customerType)}},
      {QStringLiteral("Profile"),
       IconKind::User,
       &CtrlAccountInfo::profileCardExpanded,
       {row("Id Type", &Info::idType), row("Nationality", &Info::nationality),
        row("Mother Name", &Info::motherName), row("Email", &Info::email), row("Phone", &Info::phone),
        row("Handphone", &Info::handphone), row("Home Address", &Info::homeAddress, 3), row("Job", &Info::job),
        row("Company Name", &Info::companyName), row("Office Address", &Info::officeAddress, 2),
        row("Ofice Phone", &Info::officePhone)}},
      {QStringLiteral("Bank Info"),
       IconKind::Bank,
       &CtrlAccountInfo::bankCardExpanded,
       {{QStringLiteral("Online Fee Buy"), 1, [](const Info& i) { return fee(i, &Info::onlineFeeBuy); }},
        {QStringLiteral("Online Fee Sell"), 1, [](const Info& i) { return fee(i, &Info::onlineFeeSell); }},
        {QStringLiteral("Opening Account Date"), 1, &openingDate},
        row("Managing Branch", &Info::managingBranch), row("Bank Code", &Info::bankCode),
        row("Bank Account No.", &Info::bankAccountNo), row("Bank Account Name", &Info::bankAccountName, 2),
        row("RDN Bank Code", &Info::rdnBankCode), row("RDN Bank Code Acc No.", &Info::rdnAccountNo),
        row("RDN Bank Code Acc Name", &Info::rdnAccountName, 2),
        {QStringLiteral("RDN Bank Code Acc Open Date"), 1, &openingDate}}},
  };
  return all;
}

AccountInfoMain::AccountInfoMain(QString tag, QWidget* parent) : AppWidgetViewOf(std::move(tag), parent) {}

AccountInfoMain::~AccountInfoMain() = default;

QWidget* AccountInfoMain::viewBuilder() {
  holdController();  // the gate's PIN box points into the controller
  CtrlAccountInfo* c = controller();
  gate_ = PinGate::accountPinCheck([this](QWidget* e) { return frameAround(e); }, AppWidgetView::viewBuilder(),
                                   c ? &c->focusNode : nullptr);
  return gate_;
}

QWidget* AccountInfoMain::appBar() {
  QPointer<CtrlAccountInfo> c = controller();
  return account_list::appBar(
      c->selectedAccount().accountId,
      [c](const LinkAccount& account) {
        if (c) c->onSwitchAccount(account);
      },
      [c] {
        if (c) c->requestAccountInfo();
      });
}

QWidget* AccountInfoMain::body() {
  CtrlAccountInfo* c = controller();
  QPointer<CtrlAccountInfo> self = c;
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("accountInfoPage"));
  auto* col = new QVBoxLayout(page);
  col->setContentsMargins(8, 8, 8, 8);
  col->setSpacing(8);
  // Two columns from the window bodies' wide width: the account and the
  // profile at the left, the bank at the right.
  auto* columns = new QHBoxLayout;
  columns->setSpacing(8);
  auto* left = new QVBoxLayout;
  auto* right = new QVBoxLayout;
  for (QVBoxLayout* c : {left, right}) {
    c->setSpacing(8);
    columns->addLayout(c, 1);
  }
  col->addLayout(columns);
  col->addStretch(1);
  std::vector<std::pair<ThemedText*, std::function<QString(const Info&)>>> values;
  for (const AccountInfoCard& card : cards()) {
    QList<QWidget*> rows;
    // The last row gets no rule: in a card of 7 rows, index 6 gives 6 + 1 == 7.
    for (size_t i = 0; i < card.rows.size(); ++i) {
      const Tile t = tile(card.rows[i], i + 1 == card.rows.size());
      // valueShown finds a value by this property, as the value label itself does not hold the
      // name of its row.
      t.value->setProperty("label", card.rows[i].label);
      rows << t.widget;
      values.emplace_back(t.value, card.rows[i].value);
    }
    // The card starts folded or open as the controller's flag says, and each toggle is written
    // back to that flag.
    Rx<bool>& flag = c->*card.expanded;
    auto* w = expansionCard(
        rows, flag(),
        [self, member = card.expanded](bool open) {
          if (self) (self.data()->*member).set(open);
        },
        card.title, nullptr, card.icon);
    w->setObjectName(QStringLiteral("infoCard"));
    w->body()->layout()->setSpacing(0);
    cardWidgets_.push_back(w);
  }
  // Pulled down past its top, the page asks again.
  const auto reload = [self] {
    if (self) self->requestAccountInfo();
  };
  auto* pull = new PullRefreshArea(page, reload);
  // By the width of the window body, whether or not a scroll bar takes a part of it.
  const auto place = [pull, columns, left, right, cards = cardWidgets_,
                      wide = std::make_shared<std::optional<bool>>()] {
    // At 756 pixels or more there are two columns: 800 gives two, 755 gives one.
    const bool now = pull->width() >= kTwoColumnsFrom;
    // The optional is empty at first, so the first call lays the cards out at any width. Later
    // calls return early unless the column count changes: going from 800 to 760 does nothing,
    // going on to 700 moves the cards. The value is shared because onResize gets its own copy of
    // this function.
    if (*wide == now) return;
    *wide = now;
    // removeWidget takes a card out of the layout without deleting it, so it keeps its contents.
    // What remains is the stretch, which takeAt hands over to the caller to delete; left in place,
    // one more would pile up at each change.
    for (QVBoxLayout* c : {left, right}) {
      for (ExpansionCard* card : cards) c->removeWidget(card);
      while (c->count()) delete c->takeAt(0);  // the stretch
    }
    left->addWidget(cards[0]);
    left->addWidget(cards[1]);
    (now ? right : left)->addWidget(cards[2]);
    // The stretch below the cards takes the spare height, so the shorter column keeps its cards at
    // the top.
    for (QVBoxLayout* c : {left, right}) c->addStretch(1);
    // One column takes the whole width.
    columns->setStretch(1, now ? 1 : 0);
    columns->setSpacing(now ? 8 : 0);
  };
  // Called once directly, since the cards are in neither column until it has run; resizes then
  // correct the choice.
  place();
  onResize(pull, place);

  // The list is copied into the function because the local one ends with body, while updates come
  // later.
  const auto fill = [values](const Info& info) {
    for (const auto& [label, value] : values) label->setText(value(info));
  };
  order_view::follow(subs_, c->accountInfo, fill);

  // The load state widget encloses the pull area and is what body returns, with the same reload
  // action as the pull gesture.
  loadState_ = new LoadStateWidget(reload, pull);
  QPointer<LoadStateWidget> panel = loadState_;
  order_view::follow(subs_, c->loadState, [panel](const StateUtils& s) {
    if (panel) panel->setState(s);
  });
  return loadState_;
}

// The label must match the table's text exactly; an unknown one gives a null string, and a row not
// yet filled gives its empty text.
QString AccountInfoMain::valueShown(const QString& label) const {
  for (ThemedText* t : findChildren<ThemedText*>(QStringLiteral("infoValue")))
    if (t->property("label").toString() == label) return t->text();
  return {};
}

}  // namespace tiller
