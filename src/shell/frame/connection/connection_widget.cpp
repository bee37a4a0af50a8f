/*
 * Covers its source with a card while the connection is not up, and lets the user retry or change
 * the server. Every change of connection state, status text or settings_ leads to follow(), which
 * reads all three anew and sets the whole view from them, so no listener has to pass its value on.
 * The settings page holds a ConnectionForm whose save runs changeServer(). That closes the
 * connection, switches the address, connects again and reports to the owner once the state becomes
 * CONNECTED.
 */
#include "shell/frame/connection/connection_widget.h"

#include "core/base/global_variables.h"
#include "core/stomp/stomp_connection.h"
#include "core/store/wlog.h"
#include "core/text/string_formatters.h"
#include "shell/frame/connection/connection_form.h"
#include "ui/controls/app_buttons.h"
#include "ui/controls/progress_indicator.h"
#include "ui/theme/global_style.h"
#include "ui/theme/icons.h"

#include <QHBoxLayout>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace tiller {

namespace {
// Both pages share this fixed height, so the card keeps its size when the user switches between
// them.
constexpr int kCardHeight = 230;
constexpr int kMargin = 16;

QColor overlayTint() { return withOpacity(QColor::fromRgba(0xFF171A1F), 90); }
}  // namespace

ConnectionWidget::ConnectionWidget(StompConnection* connection, QWidget* source, std::function<void()> onServerChanged,
                                   QWidget* parent)
    : BlurCover(source, 8, overlayTint, parent), connection_(connection), onServerChanged_(std::move(onServerChanged)) {
  setObjectName(QStringLiteral("connectionOverlay"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
  auto* row = new QHBoxLayout;
  outer->addStretch(1);
  outer->addLayout(row);
  outer->addStretch(1);

  auto* card = new FillBox(FrameColors::themed(&ThemeColors::header, 50), 8);
  card_ = card;
  card->setObjectName(QStringLiteral("connectionCard"));
  card->setFixedHeight(kCardHeight);
  row->addStretch(1);
  row->addWidget(card);
  row->addStretch(1);

  auto* cl = new QVBoxLayout(card);
  cl->setContentsMargins(0, 0, 0, 0);
  cl->setSpacing(0);

  // Header: spacer, title, settings button.
  auto* header = new FillBox(FrameColors::themed(&ThemeColors::header, 80));
  auto* hl = new QHBoxLayout(header);
  hl->setContentsMargins(8, 8, 8, 8);
  // Matches the 40 given to the settings button on the other side, so the title is centred on the
  // card and not just on the space beside the button.
  hl->addSpacing(40);
  title_ = new ThemedText({}, 16, 700, FrameColors::themed(&ThemeColors::information, 80));
  title_->setObjectName(QStringLiteral("connectionTitle"));
  title_->setAlignment(Qt::AlignCenter);
  title_->setSingleLine(true);
  hl->addWidget(title_, 1);
  settingsButton_ = AppButtons::circleButton(
      new IconView(IconKind::Settings, 20, FrameColors::textPrimary(60)), [this] { openSettings(); }, 40,
      std::nullopt, 40);
  settingsButton_->setObjectName(QStringLiteral("connectionSettings"));
  hl->addWidget(settingsButton_);
  cl->addWidget(header);
  cl->addWidget(FrameDivider::horizontal());

  body_ = new QStackedLayout;
  cl->addLayout(body_, 1);

  // The status view.
  statusPage_ = new QWidget;
  auto* sl = new QVBoxLayout(statusPage_);
  sl->setContentsMargins(16, 0, 16, 0);
  sl->setSpacing(0);
  sl->addStretch(1);
  auto* indicatorRow = new QHBoxLayout;
  indicatorRow->addStretch(1);
  spinner_ = new CircularProgressIndicator(56, 4, withOpacity(GlobalStyle::themeColors().information, 60));
  wifiOff_ = new IconView(IconKind::WifiOff, 56, FrameColors::textPrimary(30));
  // Both indicators share the row; follow() shows exactly one of them.
  indicatorRow->addWidget(spinner_);
  indicatorRow->addWidget(wifiOff_);
  indicatorRow->addStretch(1);
  sl->addLayout(indicatorRow);
  sl->addStretch(1);
  auto* retryRow = new QHBoxLayout;
  retryRow->addStretch(1);
  auto* retryLabel = new ThemedText(QStringLiteral("Retry"), 12, 600, FrameColors::textPrimary(90));
  retryLabel->setAlignment(Qt::AlignCenter);
  retry_ = AppButtons::hollowWhiteButton(
      retryLabel, 32,
      [this] {
        if (connection_) connection_->retryConnection();
      },
      70);
  retry_->setObjectName(QStringLiteral("retryButton"));
  retryRow->addWidget(retry_);
  retryRow->addStretch(1);
  sl->addLayout(retryRow);
  sl->addSpacing(16);
  status_ = new ThemedText({}, 12, 300, FrameColors::textPrimary(60));
  status_->setObjectName(QStringLiteral("connectionStatus"));
  status_->setAlignment(Qt::AlignCenter);
  status_->setMaxLines(2);
  sl->addWidget(status_);
  sl->addSpacing(16);
  body_->addWidget(statusPage_);

  // The settings view: built when opened, so that it reads the preferences anew.
  formPage_ = new QWidget;
  auto* fl = new QVBoxLayout(formPage_);
  fl->setContentsMargins(0, 0, 0, 0);
  body_->addWidget(formPage_);

  // Without a connection there is nothing to listen to: follow() then treats the state as
  // DISCONNECT and the overlay stays visible.
  if (connection_) {
    subs_.add(connection_->state.listen([this](const StompState&) { follow(); }));
    subs_.add(connection_->statusText.listen([this](const QString&) { follow(); }));
  }
  subs_.add(settings_.listen([this](const bool&) { follow(); }));
  Watcher* watch = new Watcher(this, [this] {
    // The card takes the cover's width less both margins, held between 300 and 400: a width of 360
    // gives 328, 800 gives 400, and 310 gives 300.
    card_->setFixedWidth(std::clamp(width() - 2 * kMargin, 300, 400));
  });
  Q_UNUSED(watch);
  // The first view is set by hand, after every widget that follow() touches has been created.
  follow();
}

ConnectionWidget::~ConnectionWidget() = default;

QString ConnectionWidget::title() const { return title_->text(); }
QString ConnectionWidget::statusText() const { return status_->text(); }

// Only sets the flag; the listener on settings_ makes follow() build and show the form.
void ConnectionWidget::openSettings() { settings_.set(true); }

void ConnectionWidget::follow() {
  const StompState state = connection_ ? connection_->state() : StompState::DISCONNECT;
  // Hiding does not reset settings_, so a settings page left open is shown again when the
  // connection drops.
  setVisible(state != StompState::CONNECTED);
  title_->setText(settings_() ? QStringLiteral("CONFIG") : toString(state));
  if (settings_()) {
    if (!form_) {
      // Created once per opening and kept through later calls, so a state change while the user
      // types does not lose the text. The compact form has no back link, hence the empty callback.
      form_ = new ConnectionForm([this](const QString& host) { changeServer(host); }, {}, true);
      formPage_->layout()->addWidget(form_);
    }
    body_->setCurrentWidget(formPage_);
    return;
  }
  if (form_) {
    // Deleted later, not at once: this can run inside the form's own save(), by way of
    // changeServer() and settings_, and the form must outlive that call.
    form_->deleteLater();
    form_ = nullptr;
  }
  body_->setCurrentWidget(statusPage_);
  // CONNECTING shows the spinner alone. Any other state shows the crossed-out icon, and only
  // DISCONNECT adds the retry button.
  spinner_->setVisible(state == StompState::CONNECTING);
  wifiOff_->setVisible(state != StompState::CONNECTING);
  retry_->setVisible(state == StompState::DISCONNECT);
  status_->setText(connection_ ? connection_->statusText() : QString());
}

// Runs from the form's save(), so the preferences are already stored when it starts.
void ConnectionWidget::changeServer(const QString& host) {
  if (!connection_) return;
  connection_->closeConnection();
  const std::optional<QString> ip = StringFormatters::extractIP(host);
  // A host that yields no address ends the change here: the current host stays as it was and the
  // settings page remains open.
  if (!ip || ip->isEmpty()) return;
  ServiceAddress::setHost(*ip);
  // Copied before the next line overwrites the current host, for the log entry.
  const QString previous = currentHost();
  currentHost() = host;
  WLog::info(QStringLiteral("Change Server :: New ") + host + QStringLiteral(" :: Old ") + previous, kLogName);
  connection_->initConnection();
  // Returns to the status page through follow(), which also schedules the form for deletion.
  settings_.set(false);
  QPointer<ConnectionWidget> self(this);
  // The member holds a single wait, so a second server change replaces the first one.
  waitForConnected_ = connection_->state.listen([self](const StompState& state) {
    if (!self || state != StompState::CONNECTED) return;
    // Copied to a local first: dropping the subscription on the next line may destroy this lambda
    // and its captures. The drop comes before the call, so the owner hears of each server change
    // once and not at every later reconnect.
    auto handler = self->onServerChanged_;
    self->waitForConnected_ = Subscription();
    if (handler) handler();
  });
}

}  // namespace tiller
