/*
 * Decides whether a window shows its content or a card asking for something first, and swaps
 * between the two. pinGateState() derives the state from the sign-in service and the global terms
 * flags; decide() runs it at construction and again on each change of those observables, then
 * selects a page of a two-page stack. One page is the content, the other the window's frame around
 * a host widget whose card is replaced at each state change. The content widget stays alive while
 * the gate is closed, so it keeps its own state.
 */
#include "screens/common/pin_gate.h"

#include "core/base/global_variables.h"
#include "core/service/auth_service.h"
#include "ui/controls/card_container.h"
#include "ui/controls/elided_label.h"
#include "ui/controls/progress_indicator.h"
#include "ui/inputs/focus_node.h"
#include "ui/dialogs/terms_dialogs.h"
#include "ui/inputs/pin_input.h"
#include "ui/theme/global_style.h"
#include "ui/theme/icons.h"

#include <QGridLayout>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace tiller {

namespace {

// A centred line in the theme's text colour at opacity %, following theme switches.
ElidedLabel* text(const QString& s, double size, int weight, double opacity = 100) {
  auto* l = new ElidedLabel(s, size, weight, [opacity] { return withOpacity(GlobalStyle::themeColors().textPrimary, opacity); });
  l->setAlignment(Qt::AlignCenter);
  return l;
}

// A card that draws itself, in the middle of the room.
QWidget* centredPlain(QWidget* card) {
  auto* host = new QWidget;
  auto* g = new QGridLayout(host);
  g->setContentsMargins(8, 8, 8, 8);
  // The card sits in the middle cell; the empty rows and columns 0 and 2 share the spare room
  // equally and keep it centred.
  g->addWidget(card, 1, 1);
  g->setRowStretch(0, 1);
  g->setRowStretch(2, 1);
  g->setColumnStretch(0, 1);
  g->setColumnStretch(2, 1);
  return host;
}

// A fixed-size card in the middle of whatever room it is given.
QWidget* centred(QWidget* column, int width, int height) {
  CardContainer::Options o;
  o.width = width;
  o.height = height;
  o.colorRole = [] { return GlobalStyle::themeColors().card; };
  o.padding = QMargins(16, 12, 16, 12);
  auto* card = new CardContainer(column, o);
  card->setObjectName(QStringLiteral("pinGateCard"));
  return centredPlain(card);
}

QVBoxLayout* column(QWidget* w) {
  auto* l = new QVBoxLayout(w);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(8);
  l->setAlignment(Qt::AlignCenter);
  return l;
}

}  // namespace

// The order of the checks is the rule. A missing service counts as no linked account, and the
// terms come before the PIN, so an already valid PIN does not skip them. If approval is required
// but neither terms flag is set, the decision falls through to the PIN checks.
PinGateState pinGateState(const AuthService* auth, bool withTnc) {
  if (!auth || !auth->isHaveLinkedAccount()) return PinGateState::NoLinkedAccount;
  if (withTnc && GlobalVariables::termsApprovalRequired()) {
    if (GlobalVariables::isShowDialogTNC()) return PinGateState::Terms;
    if (GlobalVariables::isDialogTNCPINOpen()) return PinGateState::TermsPin;
  }
  if (auth->isPinValid()) return PinGateState::Open;
  return auth->pinState().isLoading ? PinGateState::Waiting : PinGateState::PinEntry;
}

PinGate* PinGate::accountPinCheck(Frame frame, QWidget* content, FocusNode* focusNode, bool withTnc) {
  return new PinGate(std::move(frame), content, focusNode, withTnc);
}

InputPinAccount* PinGate::inputPinAccount(FocusNode* focusNode, std::function<void()> onCompleted,
                                          std::optional<int> approvalTNC) {
  return new InputPinAccount(focusNode, std::move(onCompleted), approvalTNC);
}

PinGate::PinGate(Frame frame, QWidget* content, FocusNode* focusNode, bool withTnc, QWidget* parent)
    : QWidget(parent), focus_(focusNode), withTnc_(withTnc), content_(content) {
  setObjectName(QStringLiteral("pinGate"));
  outer_ = new QStackedLayout(this);
  outer_->setContentsMargins(0, 0, 0, 0);
  outer_->addWidget(content_);
  cardHost_ = new QWidget;
  cardHost_->setObjectName(QStringLiteral("pinGateCardHost"));
  auto* hostLayout = new QVBoxLayout(cardHost_);
  hostLayout->setContentsMargins(0, 0, 0, 0);
  // The frame is built once around the host, so later cards change inside it without rebuilding
  // the title bar. Without a frame function the host itself becomes the page.
  framed_ = frame ? frame(cardHost_) : cardHost_;
  outer_->addWidget(framed_);

  // The new value is ignored because decide() reads all the state afresh; the generic parameter
  // lets one lambda listen to observables of different types.
  auto decideLater = [this](const auto&) { decide(); };
  if (auto* auth = AuthService::find()) {
    subs_.add(auth->currentLogin.listen(decideLater));
    subs_.add(auth->validatedPin.listen(decideLater));
    subs_.add(auth->pinState.listen(decideLater));
  }
  subs_.add(GlobalVariables::termsApprovalRequired.listen(decideLater));
  subs_.add(GlobalVariables::isShowDialogTNC.listen(decideLater));
  subs_.add(GlobalVariables::isDialogTNCPINOpen.listen(decideLater));
  decide();
}

InputPinAccount* PinGate::pinField() const { return pinField_; }

// After opening, card_ can still point to the old card until its deferred deletion runs, so the
// state is tested instead of the pointer.
QWidget* PinGate::card() const { return state_ == PinGateState::Open ? nullptr : card_.data(); }

void PinGate::decide() {
  const PinGateState next = pinGateState(AuthService::find(), withTnc_);
  // The PIN card is made anew when the entry comes back (empty); the others
  // only when the state changes.
  if (decided_ && next == state_) return;
  // The focus has to be read before the old card is hidden below, since hiding a widget takes the
  // keyboard focus from it.
  if (state_ == PinGateState::PinEntry && next == PinGateState::Waiting) refocus_ = focus_ && focus_->hasFocus();
  // state_ starts as Open before anything has been decided. This flag lets the first call run
  // through even when its result is Open too.
  decided_ = true;
  state_ = next;
  // The old card disappears at once but is deleted from the event loop, so a handler of that card
  // which led to this call can still finish.
  if (card_) {
    card_->hide();
    card_->deleteLater();
  }
  // Cleared by hand because the old field lives on until the deferred deletion; makeCard() sets it
  // again for the two states that have a PIN entry.
  pinField_ = nullptr;
  if (state_ == PinGateState::Open) {
    outer_->setCurrentWidget(content_);
    return;
  }
  card_ = makeCard(state_);
  cardHost_->layout()->addWidget(card_);
  outer_->setCurrentWidget(framed_);
  // When a request ends without opening the gate (PinEntry, Waiting, PinEntry again), the user can
  // retype at once. The focus is asked for only after the new field is in place and its page is
  // current.
  if (state_ == PinGateState::PinEntry && refocus_ && focus_) {
    refocus_ = false;
    focus_->requestFocus();
  }
}

// Returns a card without a parent; decide() gives it one by adding it to the host's layout. For
// PinEntry and TermsPin it also sets pinField_, so the caller must have cleared that first.
QWidget* PinGate::makeCard(PinGateState state) {
  auto* body = new QWidget;
  auto* l = column(body);
  const ThemeColors c = GlobalStyle::themeColors();
  switch (state) {
    case PinGateState::NoLinkedAccount: {
      auto* icon = new IconView(IconKind::Warning, 36);
      icon->setColor(c.unchanged);
      l->addWidget(icon, 0, Qt::AlignHCenter);
      l->addWidget(text(QStringLiteral("Can't open widget"), 15, 700));
      l->addWidget(text(QStringLiteral("You don't have any linked accounts"), 13, 400, 70));
      return centred(body, kNoAccountWidth, kNoAccountHeight);
    }
    case PinGateState::Waiting: {
      l->addWidget(new CircularProgressIndicator(36, 4), 0, Qt::AlignHCenter);
      return centred(body, kPinCardWidth, kPinCardHeight);
    }
    case PinGateState::Terms: {
      delete body;  // the terms card draws its own
      // Accepting the terms only asks for the approval PIN; the gate moves on when the terms flags
      // change.
      auto* terms = new TermsAndCondition([] { TermsAndCondition::showApprovalPin(); });
      terms->setMaximumWidth(560);
      return centredPlain(terms);
    }
    case PinGateState::TermsPin: {
      delete body;
      auto* card = new TncPinWidget;
      pinField_ = card->pinInput();
      return centredPlain(card);
    }
    case PinGateState::PinEntry: {
      l->addWidget(pinCaption(QStringLiteral("Insert Security PIN")));
      // The wait for the reply belongs to the sign-in service: one for every gate.
      pinField_ = inputPinAccount(focus_, [] {
        if (auto* auth = AuthService::find()) auth->beginPinRequest();
      });
      l->addWidget(pinField_, 0, Qt::AlignHCenter);
      return centred(body, kPinCardWidth, kPinCardHeight);
    }
    // decide() returns before making a card for Open, so this case exists only to complete the
    // switch.
    case PinGateState::Open:
      break;
  }
  return centred(body, kPinCardWidth, kPinCardHeight);
}

}  // namespace tiller
