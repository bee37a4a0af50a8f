#pragma once
// What the two forms of the login window (sign-in and forgot-password) are
// built from alike: the 300-pixel column over which the loading cover lies
// while a login waits, the login id field, the main button's face that turns
// into a spinner while the login action is busy, and the first focus.

#include "core/base/rx.h"
#include "ui/inputs/text_fields.h"

#include <QString>

class QVBoxLayout;
class QWidget;

namespace tiller {

class BlurCover;
class FocusNode;
class LayerStack;
class LoginController;

struct LoginFormColumn {
  QVBoxLayout* layout = nullptr;  // the column's own content
  BlurCover* cover = nullptr;
};
// Fills form with its layers: the content, holding the column centred
// across (and, when asked, down) it, and the loading cover over it.
LoginFormColumn addLoginFormColumn(QWidget* form, bool centreVertically, SubscriptionBag& subs);

// The cover of a form while a login request waits for its reply (the form
// blurred and tinted, a spinner, every tap taken), added over form in stack.
BlurCover* addLoginLoadingCover(QWidget* form, LayerStack* stack, SubscriptionBag& subs);

// The field on the controller's login id ("UserId"); Enter moves to next.
AppTextFormField* makeLoginIdField(LoginController* controller, FocusNode* focus, FocusNode* next,
                                   AppTextFormField::Options options = {});

struct BusyButtonFace {
  QWidget* face = nullptr;  // what the button holds
  QWidget* label = nullptr;
  QWidget* spinner = nullptr;
};
// The label of a form's main button (14 pixels, semi-bold, white), replaced
// by a small white spinner while the controller's login action is busy.
BusyButtonFace makeBusyButtonFace(const QString& text, LoginController* controller, SubscriptionBag& subs);

// After the form's first frame: the focus in the login id when it is empty, else in other.
void focusAfterFirstFrame(QWidget* form, LoginController* controller, FocusNode* id, FocusNode* other);

}  // namespace tiller
