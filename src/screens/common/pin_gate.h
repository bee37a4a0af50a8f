#pragma once
// The gate in front of every window that shows or changes account data. The
// window's content shows only when the user has a linked account and a PIN
// has been validated since sign-in; until then, inside the window's frame,
// a card says there is no linked account, or asks for the PIN. Where the
// terms step applies and the server wants the automatic-ordering terms
// approved, the terms card and the terms PIN card come first.
//
// The gate is decided anew on every change of the login, the validated PIN,
// the PIN request state and the terms flags, so every gated window opens at
// once when one of them validates the PIN, and closes when the PIN expires.
//
//   QWidget* MyView::viewBuilder() {
//     return PinGate::accountPinCheck([this](QWidget* e) { return frameAround(e); },
//                                     AppWidgetView::viewBuilder(), controller()->pinFocusNode, true);
//   }

#include "core/base/rx.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QStackedLayout;

namespace tiller {

class AuthService;
class FocusNode;
class InputPinAccount;

enum class PinGateState {
  NoLinkedAccount,  // "Can't open widget"
  Terms,            // the automatic-ordering terms card
  TermsPin,         // the PIN that approves the terms
  PinEntry,         // "Insert Security PIN"
  Waiting,          // a PIN validation in flight: a spinner
  Open,             // the window's own content
};

// What a gate shows now (reads the terms flags of GlobalVariables).
PinGateState pinGateState(const AuthService* auth, bool withTnc);

class PinGate : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kNoAccountWidth = 300, kNoAccountHeight = 180;
  static constexpr int kPinCardWidth = 280, kPinCardHeight = 150;

  // Puts an element into the window's frame (title bar, divider, element).
  using Frame = std::function<QWidget*(QWidget* element)>;

  // The gate over content (the window's whole view, title bar included).
  static PinGate* accountPinCheck(Frame frame, QWidget* content, FocusNode* focusNode, bool withTnc = false);
  // The six-box PIN entry: at the sixth digit it calls onCompleted, then
  // sends the PIN for validation (approvalTNC 1 approves the terms; none is 0).
  static InputPinAccount* inputPinAccount(FocusNode* focusNode, std::function<void()> onCompleted,
                                       std::optional<int> approvalTNC = std::nullopt);

  PinGate(Frame frame, QWidget* content, FocusNode* focusNode, bool withTnc, QWidget* parent = nullptr);

  PinGateState state() const { return state_; }
  QWidget* content() const { return content_; }
  // The PIN entry while the PIN card or the terms PIN card shows it, else nullptr.
  InputPinAccount* pinField() const;
  // The card shown inside the frame (nullptr while the content shows).
  QWidget* card() const;

 private:
  void decide();
  QWidget* makeCard(PinGateState state);

  FocusNode* focus_;
  bool withTnc_;
  QWidget* content_;
  QWidget* framed_;
  QStackedLayout* outer_;
  QWidget* cardHost_;
  QPointer<QWidget> card_;
  QPointer<InputPinAccount> pinField_;
  PinGateState state_ = PinGateState::Open;
  bool decided_ = false;
  // The PIN entry had the keyboard focus when its request went out.
  bool refocus_ = false;
  SubscriptionBag subs_;
};

}  // namespace tiller
