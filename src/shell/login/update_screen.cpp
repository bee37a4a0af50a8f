#include "shell/login/update_screen.h"

#include "core/update/update_service.h"
#include "ui/theme/icons.h"
#include "shell/frame/widgets/frame_widgets.h"
#include "shell/login/login_controller.h"
#include "ui/controls/app_buttons.h"
#include "ui/controls/elided_label.h"
#include "ui/controls/layout_helpers.h"
#include "ui/controls/progress_indicator.h"
#include "ui/theme/global_style.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace tiller {

// The linear bar of the whole update with its percentage over it.
class TotalBar : public QWidget {
 public:
  TotalBar() {
    setObjectName(QStringLiteral("totalBar"));
    setFixedHeight(20);
  }
  void setTotal(double total) {
    total_ = std::clamp(total, 0.0, 1.0);
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor primary = GlobalStyle::theme().primary;
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 4, 4);
    p.fillPath(shape, withOpacity(primary, 50));
    p.save();
    p.setClipPath(shape);
    p.fillRect(QRectF(0, 0, width() * total_, height()), primary);
    p.restore();
    p.setFont(TextStyle{std::nullopt, 12, 600}.font());
    p.setPen(Qt::white);
    p.drawText(rect(), Qt::AlignCenter, UpdateScreen::totalPercent(total_));
  }

 private:
  double total_ = 0;
};

// One file: its state icon, name and percentage.
class FileRow : public QWidget {
 public:
  explicit FileRow(const QString& name) {
    // The icon and the margins: rows keep their height however many there are.
    setFixedHeight(20);
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(2, 2, 2, 2);
    l->setSpacing(4);
    icons_ = new QStackedLayout;
    error_ = new IconView(IconKind::ErrorCircle, 16, FrameColors::themed(&ThemeColors::fall));
    done_ = new IconView(IconKind::CheckCircle, 16, [] { return QColor::fromRgba(0xFF2EA66B); });
    pending_ = new IconView(IconKind::Pending, 16, [] { return QColor::fromRgba(0xFF8E8E8E); });
    spinner_ = new CircularProgressIndicator(16, 3);
    for (QWidget* w : {static_cast<QWidget*>(error_), static_cast<QWidget*>(done_), static_cast<QWidget*>(pending_),
                       static_cast<QWidget*>(spinner_)})
      icons_->addWidget(w);
    auto* iconBox = new QWidget;
    iconBox->setFixedSize(16, 16);
    iconBox->setLayout(icons_);
    l->addWidget(iconBox);
    name_ = new ElidedLabel(name, 10, 400, [this] { return nameColor_(); });
    l->addWidget(name_, 1);
    percent_ = new ThemedText({}, 10, 400, FrameColors::textPrimary(80));
    percent_->setSingleLine(true);
    percent_->setFixedWidth(52);
    percent_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->addWidget(percent_);
  }
  void setValue(double v) {
    value_ = v;
    if (v == -1) {
      icons_->setCurrentWidget(error_);
      nameColor_ = FrameColors::primary();
    } else if (v == 1) {
      icons_->setCurrentWidget(done_);
      nameColor_ = FrameColors::themed(&ThemeColors::rise);
    } else if (v == 0) {
      icons_->setCurrentWidget(pending_);
      nameColor_ = FrameColors::themed(&ThemeColors::unchanged);
    } else {
      icons_->setCurrentWidget(spinner_);
      nameColor_ = FrameColors::primary();
    }
    percent_->setText(UpdateScreen::filePercent(v));
    name_->update();
  }
  QString percent() const { return percent_->text(); }
  // Loading or failed: the row a user looks for.
  bool needsAttention() const { return value_ == -1 || (value_ > 0 && value_ < 1); }

 private:
  QStackedLayout* icons_;
  QWidget *error_, *done_, *pending_, *spinner_;
  ElidedLabel* name_;
  ThemedText* percent_;
  ColorFn nameColor_ = FrameColors::primary();
  double value_ = 0;
};

QString UpdateScreen::filePercent(double value) {
  return QString::number(std::max(0.0, value) * 100, 'f', 2) + QStringLiteral(" %");
}

QString UpdateScreen::totalPercent(double total) { return QString::number(total * 100, 'f', 1) + QStringLiteral(" %"); }

UpdateScreen::UpdateScreen(LoginController* controller, QWidget* parent)
    : QWidget(parent), service_(controller ? controller->updateService() : nullptr) {
  setObjectName(QStringLiteral("updateScreen"));
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(32, 8, 32, 8);
  l->setSpacing(0);
  l->addStretch(1);
  l->addWidget(new ThemedText(QStringLiteral("Update App"), 24, 800, FrameColors::primary()));
  l->addSpacing(16);
  bar_ = new TotalBar;
  l->addWidget(bar_);
  l->addSpacing(16);

  // Why the updater could not install the release, from its marker.
  failure_ = new QWidget;
  failure_->setObjectName(QStringLiteral("installFailure"));
  auto* fl = new QHBoxLayout(failure_);
  fl->setContentsMargins(0, 0, 0, 12);
  fl->setSpacing(8);
  auto* failureIcon = new IconView(IconKind::ErrorCircle, 16, FrameColors::themed(&ThemeColors::fall));
  fl->addWidget(failureIcon, 0, Qt::AlignTop);
  auto* failureTexts = new QVBoxLayout;
  failureTexts->setSpacing(2);
  failureTexts->addWidget(
      new ThemedText(UpdateService::kInstallFailedTitle, 12, 700, FrameColors::themed(&ThemeColors::fall)));
  failureReason_ = new ThemedText({}, 11, 400, FrameColors::textPrimary(80));
  failureReason_->setMaxLines(3);
  failureTexts->addWidget(failureReason_);
  fl->addLayout(failureTexts, 1);
  failure_->setVisible(false);
  l->addWidget(failure_);

  auto* box = new FillBox(FrameColors::themed(&ThemeColors::card), 4);
  box->setBorder([] { return GlobalStyle::theme().divider; }, 1);
  box->setFixedHeight(160);
  auto* bl = new QVBoxLayout(box);
  bl->setContentsMargins(8, 8, 8, 8);
  auto* scroll = scroll_ = new QScrollArea;
  scroll->setObjectName(QStringLiteral("fileScroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
  list_ = new QWidget;
  list_->setObjectName(QStringLiteral("fileList"));
  rows_ = new QVBoxLayout(list_);
  rows_->setContentsMargins(0, 0, 0, 0);
  rows_->setSpacing(0);
  rows_->addStretch(1);
  scroll->setWidget(list_);
  bl->addWidget(scroll);
  l->addWidget(box);
  l->addSpacing(16);

  buttonHost_ = new QWidget;
  auto* hl = new QHBoxLayout(buttonHost_);
  hl->setContentsMargins(0, 0, 0, 0);
  l->addWidget(buttonHost_);
  l->addStretch(1);

  if (service_) {
    subs_.add(service_->downloadProgress.listen([this](const auto&) { refreshFiles(); }));
    for (Rx<bool>* flag : {&service_->isDownloading, &service_->isDownloadFailed, &service_->isDownloadComplete,
                           &service_->isRestarting})
      subs_.add(flag->listen([this](const bool&) { refreshAction(); }));
    subs_.add(service_->installError.listen([this](const QString&) {
      refreshFailure();
      refreshAction();
    }));
  }
  refreshFiles();
  refreshFailure();
  refreshAction();
}

QString UpdateScreen::failureText() const { return !failure_->isHidden() ? failureReason_->text() : QString(); }

void UpdateScreen::refreshFailure() {
  if (!service_) return;
  const QString reason = service_->installError();
  failureReason_->setText(reason);
  failure_->setVisible(!reason.isEmpty());
}

UpdateScreen::~UpdateScreen() = default;

QString UpdateScreen::totalText() const { return totalPercent(total_); }

QStringList UpdateScreen::rowNames() const { return order_; }

QString UpdateScreen::rowPercent(const QString& name) const {
  auto it = rowByName_.find(name);
  return it == rowByName_.end() ? QString() : it->second->percent();
}

void UpdateScreen::refreshFiles() {
  if (!service_) return;
  const auto& entries = service_->downloadProgress.entries();
  QStringList names;
  for (const auto& [name, value] : entries) names << name;
  if (names != order_) {
    clearLayout(rows_);
    rows_->addStretch(1);
    rowByName_.clear();
    for (const QString& name : names) {
      auto* row = new FileRow(name);
      rows_->insertWidget(rows_->count() - 1, row);
      rowByName_[name] = row;
    }
    order_ = names;
  }
  for (const auto& [name, value] : entries) rowByName_[name]->setValue(value);
  total_ = service_->calculateTotalProgress();
  bar_->setTotal(total_);
  // After the layout has placed new rows.
  QTimer::singleShot(0, this, [this] { keepCurrentInView(); });
}

void UpdateScreen::keepCurrentInView() {
  for (const QString& name : order_)
    if (FileRow* row = rowByName_[name]; row->needsAttention()) return scroll_->ensureWidgetVisible(row, 0, 0);
}

bool UpdateScreen::isRowInView(const QString& name) const {
  auto it = rowByName_.find(name);
  if (it == rowByName_.end()) return false;
  const QRect row(it->second->mapTo(scroll_->viewport(), QPoint(0, 0)), it->second->size());
  return scroll_->viewport()->rect().contains(row);
}

void UpdateScreen::refreshAction() {
  if (!service_) return;
  Action next;
  if (service_->isDownloading())
    next = Action::Waiting;
  else if (service_->isDownloadFailed() || (!service_->installError().isEmpty() && !service_->isRestarting()))
    next = Action::Retry;
  else if (!service_->isDownloadComplete())
    next = Action::Download;
  else
    next = service_->isRestarting() ? Action::Restarting : Action::RestartApp;
  if (actionBuilt_ && next == action_) return;
  actionBuilt_ = true;
  action_ = next;

  const auto text = [](const QString& t) {
    auto* label = new ThemedText(t, 14, 600, [] { return QColor(Qt::white); });
    label->setAlignment(Qt::AlignCenter);
    return label;
  };
  const auto spinner = [](std::optional<QColor> color) {
    return centred(new CircularProgressIndicator(16, 2, color));
  };
  QPointer<UpdateService> s = service_;
  switch (action_) {
    case Action::Waiting:
      // The theme's colour: the hollow button is barely there on a light theme.
      button_ = AppButtons::hollowWhiteButton(spinner(std::nullopt), 32, {});
      break;
    case Action::Retry:
      button_ = AppButtons::solidWarningButton(text(QStringLiteral("Retry")), [s] {
        if (s) s->startDownloadFile();
      });
      break;
    case Action::Download:
      button_ = AppButtons::solidSuccessButton(text(QStringLiteral("Download")), [s] {
        if (s) s->startDownloadFile();
      });
      break;
    case Action::RestartApp:
      button_ = AppButtons::solidSuccessButton(text(QStringLiteral("Restart App")), [s] {
        if (s && !s->isRestarting()) s->restartApp();
      });
      break;
    case Action::Restarting:
      button_ = AppButtons::solidSuccessButton(spinner(QColor(Qt::white)), {}, false);
      break;
  }
  button_->setBoxSize(std::nullopt, 36);
  button_->setObjectName(QStringLiteral("updateAction"));
  // The old button may be the one being pressed.
  replaceLayoutContent(buttonHost_->layout(), button_);
}

}  // namespace tiller
