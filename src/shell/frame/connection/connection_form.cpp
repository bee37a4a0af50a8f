/*
 * Keeps one host field in step with a choice between two servers. The constructor copies the
 * stored preferences into members, and after that the radio buttons and typing change only those
 * members and the field. refresh() brings the controls in line with custom_, while the two select
 * methods also swap the text shown. Nothing is written back until save(), which stores the
 * preferences first and then passes the text to onSave_.
 */
#include "shell/frame/connection/connection_form.h"

#include "core/base/app_env.h"
#include "core/base/global_variables.h"
#include "core/store/local_storage.h"
#include "shell/frame/widgets/frame_widgets.h"
#include "ui/controls/app_buttons.h"
#include "ui/inputs/focus_node.h"
#include "ui/inputs/text_controller.h"
#include "ui/inputs/text_fields.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace tiller {

// An unset host and an empty one count the same: both give CurrentHost::kDefault.
QString ConnectionForm::defaultHost() {
  const std::optional<QString> host = AppEnv::read();
  return host && !host->isEmpty() ? *host : QString::fromLatin1(CurrentHost::kDefault);
}

ConnectionForm::ConnectionForm(std::function<void(const QString&)> onSave, std::function<void()> onBack, bool compact,
                               QWidget* parent)
    : QWidget(parent),
      onSave_(std::move(onSave)),
      host_(std::make_unique<TextController>()),
      focus_(std::make_unique<FocusNode>()) {
  setObjectName(QStringLiteral("connectionForm"));
  const UserPreferencesModel& prefs = LocalStorage::userPreferencesDB;
  default_ = defaultHost();
  custom_ = prefs.isUseCustomHost;
  stored_ = prefs.customHost;
  edited_ = stored_;
  // With the custom flag set but no host stored, the field starts with default_ while edited_
  // stays empty.
  host_->setText(custom_ && !stored_.isEmpty() ? stored_ : default_);

  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* column = new QWidget;
  column->setFixedWidth(300);
  outer->addStretch(1);
  outer->addWidget(column);
  outer->addStretch(1);

  auto* l = new QVBoxLayout(column);
  l->setContentsMargins(16, compact ? 10 : 48, 16, 0);
  l->setSpacing(0);
  if (!compact) {
    auto* heading = new ThemedText(QStringLiteral("Config"), 24, 800, FrameColors::primary());
    heading->setObjectName(QStringLiteral("configHeading"));
    l->addWidget(heading);
    l->addSpacing(16);
  }

  auto* choices = new QHBoxLayout;
  choices->setSpacing(4);
  primaryChoice_ = new RadioChoice(QStringLiteral("Primary server"), [this] { selectPrimary(); });
  customChoice_ = new RadioChoice(QStringLiteral("Custom server"), [this] { selectCustom(); });
  choices->addWidget(primaryChoice_, 1);
  choices->addWidget(customChoice_, 1);
  l->addLayout(choices);
  l->addSpacing(8);

  AppTextFormField::Options o;
  o.hint = QStringLiteral("Host");
  o.textFiledType = TextFormFieldType::url;
  o.focusNode = focus_.get();
  // Typing is kept only under the custom choice, so a switch to the primary server and back
  // restores the typed host.
  o.onChanged = [this](const QString& text) {
    if (custom_) edited_ = text;
  };
  o.onSubmitted = [this](const QString&) { save(); };
  field_ = new AppTextFormField(host_.get(), o);
  field_->setObjectName(QStringLiteral("hostField"));
  l->addWidget(field_);
  l->addSpacing(8);
  l->addStretch(1);

  auto* label = new ThemedText(QStringLiteral("Save"), 14, 600, [] { return QColor(Qt::white); });
  label->setAlignment(Qt::AlignCenter);
  saveButton_ = AppButtons::solidPrimaryButton(label, [this] { save(); }, true, 32);
  saveButton_->setObjectName(QStringLiteral("saveButton"));
  l->addWidget(saveButton_);
  l->addSpacing(16);

  if (!compact) {
    auto* back = new QHBoxLayout;
    back->addStretch(1);
    back->addWidget(new ThemedText(QStringLiteral("Back to "), 13, 400, FrameColors::textPrimary(60)));
    auto* link = new LinkText(QStringLiteral("Sign In screen"), 13, std::move(onBack));
    link->setObjectName(QStringLiteral("signInLink"));
    back->addWidget(link);
    back->addStretch(1);
    l->addLayout(back);
    l->addSpacing(8);
  }
  refresh();

  // After the first frame the stored flag wins again, and the field takes the focus.
  QPointer<ConnectionForm> self(this);
  // The zero timer fires from the event loop, once the constructor has returned and the caller
  // could place the form. Only the flag is read again; the host text stays.
  QTimer::singleShot(0, this, [self] {
    if (!self) return;
    self->custom_ = LocalStorage::userPreferencesDB.isUseCustomHost;
    self->refresh();
    self->focus_->requestFocus();
  });
}

// Defined here because the header only declares TextController and FocusNode, and their unique_ptr
// members need the full types to be destroyed.
ConnectionForm::~ConnectionForm() = default;

QString ConnectionForm::hostText() const { return host_->text(); }

// Needs both choices and the field to exist, so the constructor calls it last. It leaves the host
// text alone.
void ConnectionForm::refresh() {
  primaryChoice_->setSelected(!custom_);
  customChoice_->setSelected(custom_);
  field_->setFieldEnabled(custom_);
}

void ConnectionForm::selectPrimary() {
  // Cleared before the text is set, so that default_ cannot be taken for an edit and land in
  // edited_.
  custom_ = false;
  host_->setText(default_);
  refresh();
}

void ConnectionForm::selectCustom() {
  custom_ = true;
  // A cleared field leaves edited_ empty, so choosing the custom server again brings back stored_,
  // the host read at construction.
  host_->setText(edited_.isEmpty() ? stored_ : edited_);
  refresh();
}

void ConnectionForm::save() {
  UserPreferencesModel& prefs = LocalStorage::userPreferencesDB;
  const QString text = host_->text();
  prefs.isUseCustomHost = custom_;
  // A custom choice with the default address typed in stores the flag but keeps the earlier
  // customHost.
  if (custom_ && text != default_) prefs.customHost = text;
  LocalStorage::saveUserPreference();
  if (onSave_) onSave_(text);
}

}  // namespace tiller
