/*
 * Builds the login window in three levels: the wrapper shapes the OS window and keeps the corner
 * buttons placed, the screen swaps the current step, and the master data card follows its loader.
 * The controller's screenState drives the steps: each change builds a new step widget and puts it
 * in place of the old one. The controller must already be findable when the wrapper is
 * constructed, because the screen takes it there once and shows no step without it. Callbacks that
 * may outlive their target hold it through QPointer.
 */
#include "shell/login/login_screen.h"

#include "core/masterdata/initialize_service.h"
#include "core/service/app_service.h"
#include "core/stomp/stomp_connection.h"
#include "core/store/local_storage.h"
#include "core/store/wlog.h"
#include "shell/frame/connection/connection_form.h"
#include "shell/frame/connection/connection_widget.h"
#include "ui/theme/icons.h"
#include "shell/frame/widgets/layers.h"
#include "shell/frame/window/window_control.h"
#include "shell/login/forgot_password_form.h"
#include "shell/login/login_form.h"
#include "shell/login/login_picture.h"
#include "shell/login/update_screen.h"
#include "ui/controls/app_buttons.h"
#include "ui/controls/layout_helpers.h"
#include "ui/controls/progress_indicator.h"
#include "ui/dialogs/barrier_dialog.h"
#include "ui/dialogs/terms_dialogs.h"
#include "ui/selectors/popup_menus.h"
#include "ui/theme/global_style.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace tiller {

namespace {

QWidget* whiteLabel(const QString& text) {
  auto* label = new ThemedText(text, 13, 600, [] { return QColor(Qt::white); });
  label->setAlignment(Qt::AlignCenter);
  return label;
}

}  // namespace

// ----------------------------------------------------------------- MasterDataCard

MasterDataCard::MasterDataCard(InitializeService* loader, QWidget* source, QWidget* parent)
    : QWidget(parent), loader_(loader) {
  setObjectName(QStringLiteral("masterDataCard"));
  auto* stack = new QVBoxLayout(this);
  stack->setContentsMargins(0, 0, 0, 0);
  cover_ = new BlurCover(source, 4, FrameColors::themed(&ThemeColors::card, 60));
  stack->addWidget(cover_);

  // The layout sits on the cover, not on this widget, so the card is a child of the blur and is
  // drawn over it.
  auto* l = new QVBoxLayout(cover_);
  auto* card = new FillBox(FrameColors::themed(&ThemeColors::panel), 12);
  card->setBorder([] { return GlobalStyle::theme().divider; }, 1);
  card->setFixedWidth(260);
  l->addStretch(1);
  l->addWidget(centred(card));
  l->addStretch(1);

  auto* cl = new QVBoxLayout(card);
  cl->setContentsMargins(16, 16, 16, 16);
  cl->setSpacing(10);
  auto* indicator = new QWidget;
  // The fixed size keeps the card from changing height when the 64-pixel spinner gives way to the
  // 72-pixel error icon.
  indicator->setFixedSize(140, 140);
  auto* il = new QStackedLayout(indicator);
  spinner_ = centred(new CircularProgressIndicator(64, 5));
  error_ = centred(new IconView(IconKind::ErrorCircle, 72, FrameColors::themed(&ThemeColors::fall)));
  il->addWidget(spinner_);
  il->addWidget(error_);
  cl->addWidget(centred(indicator));
  status_ = new ThemedText({}, 12, 400, FrameColors::textPrimary(85));
  status_->setObjectName(QStringLiteral("masterDataStatus"));
  status_->setAlignment(Qt::AlignCenter);
  cl->addWidget(status_);
  retry_ = AppButtons::solidPrimaryButton(whiteLabel(QStringLiteral("Retry")), [this] {
    if (loader_) loader_->startUpdateData();
  }, true, 32);
  retry_->setObjectName(QStringLiteral("masterDataRetry"));
  cl->addWidget(retry_);
  useExisting_ = AppButtons::solidWarningButton(whiteLabel(QStringLiteral("Use existing data")), [this] {
    if (loader_) loader_->onActivateUsingOldLocalData();
  });
  useExisting_->setBoxSize(std::nullopt, 32);
  useExisting_->setObjectName(QStringLiteral("useExistingData"));
  cl->addWidget(useExisting_);

  // Any of the four values can change what the card shows, so all of them run the same follow(),
  // which reads the whole state again instead of relying on the value passed in.
  if (loader_) {
    for (Rx<bool>* flag : {&loader_->isLoaderVisible, &loader_->isFailed, &loader_->isUsingLocalData})
      subs_.add(flag->listen([this](const bool&) { follow(); }));
    subs_.add(loader_->statusText.listen([this](const QString&) { follow(); }));
  }
  follow();
}

MasterDataCard::~MasterDataCard() = default;

QString MasterDataCard::statusShown() const { return status_->text(); }

// Derives the whole card from the loader's present values, so calls may come in any order or more
// than once. While loading there is a spinner and no button; after a failure there is the error
// icon and Retry, and "Use existing data" joins them only if local data is not in use already.
// Without a loader the card stays hidden.
void MasterDataCard::follow() {
  const bool visible = loader_ && loader_->isLoaderVisible();
  setVisible(visible);
  if (!loader_) return;
  const bool failed = loader_->isFailed();
  // Adding spinner_ to the stacked layout made the indicator its parent, and the cast depends on
  // that: wrapping the spinner in another widget would make it wrong.
  static_cast<QStackedLayout*>(spinner_->parentWidget()->layout())->setCurrentWidget(failed ? error_ : spinner_);
  status_->setText(loader_->statusText());
  retry_->setVisible(failed);
  useExisting_->setVisible(failed && !loader_->isUsingLocalData());
}

// -------------------------------------------------------------------- LoginScreen

LoginScreen::LoginScreen(LoginController* controller, QWidget* parent) : QWidget(parent), controller_(controller) {
  setObjectName(QStringLiteral("loginScreen"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* layers = new LayerStack;
  outer->addWidget(layers);

  content_ = new QWidget;
  auto* row = new QHBoxLayout(content_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  picture_ = new LoginPicture(controller ? controller->connection() : nullptr);
  // The stretches 5 and 4 divide the row: 900 pixels give the picture 500 and the step 400, as
  // long as the widgets' own size limits allow it.
  row->addWidget(picture_, 5);
  stepArea_ = new FillBox(FrameColors::themed(&ThemeColors::card));
  stepArea_->setObjectName(QStringLiteral("stepArea"));
  auto* sl = new QVBoxLayout(stepArea_);
  sl->setContentsMargins(0, 0, 0, 0);
  row->addWidget(stepArea_, 4);
  layers->addLayer(content_);

  // The card and the overlay show themselves as they are made (while the
  // tables load, while the connection is down): made inside the stack, or
  // each would come up as a window of its own until the stack took it.
  card_ = new MasterDataCard(InitializeService::find(), content_, layers);
  layers->addLayer(card_);
  card_->setVisible(InitializeService::find() && InitializeService::find()->isLoaderVisible());
  overlay_ = new ConnectionWidget(controller ? controller->connection() : nullptr, content_, {}, layers);
  layers->addLayer(overlay_);
  // A missing controller or connection counts as not connected, so the overlay shows then too.
  overlay_->setVisible(!controller || !controller->connection() ||
                       controller->connection()->state() != StompState::CONNECTED);

  if (controller) {
    stateSub_ = controller->screenState.listen([this](const LoginScreenState& s) { showStep(s); });
    // The subscription serves later changes; this call builds the step for the state the
    // controller has now.
    showStep(controller->screenState());
    // The controller keeps this callback and may live longer than the screen, hence the weak
    // pointer.
    QPointer<LoginScreen> self = this;
    controller->showTermsDialog = [self] {
      if (self) self->showTerms();
    };
  }
}

LoginScreen::~LoginScreen() {
  // Takes back the callback set in the constructor. The pointer is null if the controller was
  // destroyed first.
  if (controller_) controller_->showTermsDialog = nullptr;
}

BarrierDialog* LoginScreen::termsDialog() const { return terms_; }

void LoginScreen::showTerms() {
  // One at a time: a second ask brings the open one forward.
  if (terms_) {
    terms_->raise();
    return;
  }
  // terms_ is a QPointer, so it turns null by itself when the dialog is deleted, and the next ask
  // opens a new one.
  terms_ = TncOnloginDialog::show(this);
}

// Makes a new widget for every change and keeps none of the earlier ones, so going back to a step
// starts it afresh. All steps reach the controller directly except the connection form, which gets
// two callbacks.
void LoginScreen::showStep(LoginScreenState state) {
  if (!controller_) return;
  QPointer<LoginController> c = controller_;
  switch (state) {
    case LoginScreenState::login:
      step_ = new LoginForm(controller_);
      break;
    case LoginScreenState::resetPassword:
      step_ = new ForgotPasswordForm(controller_);
      break;
    case LoginScreenState::update:
      step_ = new UpdateScreen(controller_);
      break;
    case LoginScreenState::ipConfig:
      step_ = new ConnectionForm(
          [c](const QString& host) {
            if (c) c->changeConnection(host);
          },
          [c] {
            // Leaving the form only sets the state; stateSub_ then calls showStep again, which
            // replaces this very form during its own click.
            if (c) c->screenState.set(LoginScreenState::login);
          },
          false);
      break;
  }
  // The step that asked for the change may still be handling its click.
  replaceLayoutContent(stepArea_->layout(), step_);
}

// The wrapper's width of 800 just meets the limit: at 800 the picture is shown, at 799 it is
// hidden and the step gets the whole row.
void LoginScreen::resizeEvent(QResizeEvent* e) {
  // A narrow window shows the step alone.
  picture_->setVisible(width() >= kPictureMinWidth);
  QWidget::resizeEvent(e);
}

// ------------------------------------------------------------- LoginScreenWrapper

LoginScreenWrapper::LoginScreenWrapper(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("loginWindow"));
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  screen_ = new LoginScreen(LoginController::find());
  l->addWidget(screen_);
  new DragToMoveArea(this, false);

  // The window menu and the close button, over everything.
  buttons_ = new QWidget(this);
  auto* bl = new QHBoxLayout(buttons_);
  bl->setContentsMargins(0, 0, 0, 0);
  bl->setSpacing(8);
  PopUpMenuButtonCustom::Options o;
  o.radius = 16;
  o.color = QColor(0, 0, 0, 0);
  // The x offset equals 32 - 140, the button's width less the menu's fixed width, so changing
  // either size calls for a new offset.
  o.offset = QPoint(-108, 40);
  o.minSize = QSize(140, 0);
  o.maxSize = QSize(140, 400);
  o.items = {PopupMenuItem{kGenerateLog, kGenerateLog}, PopupMenuItem{kClearCache, kClearCache}};
  o.onSelected = [](const QVariant& v) {
    if (v.toString() == kGenerateLog)
      WLog::generateLogFile();
    else if (v.toString() == kClearCache)
      LocalStorage::clearCache();
  };
  auto* dots = new QWidget;
  dots->setFixedSize(32, 32);
  auto* dl = new QHBoxLayout(dots);
  dl->setContentsMargins(6, 6, 6, 6);
  dl->addWidget(new IconView(IconKind::MoreVert, 20, FrameColors::textPrimary(70)));
  menu_ = new PopUpMenuButtonCustom(dots, o);
  menu_->setObjectName(QStringLiteral("loginMenu"));
  bl->addWidget(menu_);
  auto* closeIcon = new IconView(IconKind::Close, 16, FrameColors::textPrimary(70));
  // The window control is looked up at the click, so the button does nothing when there is none at
  // that moment.
  close_ = AppButtons::circleButton(closeIcon, [] {
    if (auto* control = WindowControl::find()) control->close();
  }, 32, withOpacity(GlobalStyle::themeColors().fall, 50), 32);
  close_->setObjectName(QStringLiteral("loginClose"));
  bl->addWidget(close_);
  buttons_->adjustSize();

  // The menu waits while the master data downloads.
  if (auto* loader = InitializeService::find()) {
    QPointer<PopUpMenuButtonCustom> menu = menu_;
    downloadingSub_ = loader->isDownloading.listen([menu](const bool& downloading) {
      if (menu) menu->setEnabledMenu(!downloading);
    });
    // The listener hears only of changes from here on; this covers a download that was already
    // running when the window was made.
    menu_->setEnabledMenu(!loader->isDownloading());
  }

  // Every entry of the route gives the window this form again.
  if (auto* control = WindowControl::find()) {
    WindowControl::Options options;
    options.size = QSize(kWidth, kHeight);
    options.title = QCoreApplication::applicationName();
    // The callback may run later, when the control could be gone.
    QPointer<WindowControl> ctl = control;
    control->waitUntilReadyToShow(options, [ctl] {
      if (!ctl) return;
      ctl->setSize(QSize(kWidth, kHeight));
      ctl->show();
      ctl->focus();
    });
  }
}

LoginScreenWrapper::~LoginScreenWrapper() = default;

// Keeps the row 16 pixels from the top and right edges. With a window of 800 and a row 72 wide, x
// is 800 - 16 - 72 = 712. The size is adjusted first because x depends on it, and raise() keeps
// the row above its siblings.
void LoginScreenWrapper::placeButtons() {
  buttons_->adjustSize();
  buttons_->move(width() - 16 - buttons_->width(), 16);
  buttons_->raise();
}

void LoginScreenWrapper::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // Rounded corners of radius 8.
  QPainterPath path;
  path.addRoundedRect(QRectF(rect()), 8, 8);
  // A mask has a fixed shape, so it is made again for every size. It cuts off mouse input as well
  // as painting outside the curve.
  setMask(QRegion(path.toFillPolygon().toPolygon()));
  placeButtons();
}

}  // namespace tiller
