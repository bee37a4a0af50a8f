/*
 * Shows the update's progress and offers the one action that fits its state. The update service
 * holds the truth: its progress map feeds the list model and the total bar, while its flags and
 * install error choose the button and the failure note. The model also records which rows are
 * downloading and which row needs attention; the screen uses these to run the spinner and to
 * scroll. Each refresh reads the service again, so the order of its signals does not matter, and
 * without a service the refreshes do nothing.
 */
#include "shell/login/update_screen.h"

#include "core/update/update_service.h"
#include "ui/theme/icons.h"
#include "shell/frame/widgets/frame_widgets.h"
#include "shell/login/login_controller.h"
#include "ui/controls/app_buttons.h"
#include "core/text/shown_text.h"
#include "ui/controls/layout_helpers.h"
#include "ui/controls/progress_indicator.h"
#include "ui/theme/animation.h"
#include "ui/theme/global_style.h"

#include <QAbstractListModel>
#include <QHBoxLayout>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <vector>

namespace tiller {

// The linear bar of the whole update with its percentage over it.
class TotalBar : public QWidget {
 public:
  TotalBar() {
    setObjectName(QStringLiteral("totalBar"));
    setFixedHeight(20);
  }
  void setTotal(double total) {
    // The limits keep the fill inside the bar and the text between 0.0 % and 100.0 %, whatever
    // total comes in.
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
    // Clipping to the rounded shape lets the fill be a plain rectangle: at 0.5 in a bar 300 wide
    // it covers 150 pixels and still gets the round left corners.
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

// The files as the list shows them: the progress map's names and values, in
// its order. The map is handed over whole at every change (a progress report
// of the file on its way among them): names that stay the same keep their
// rows, and only the values that changed are told to the view.
class FileListModel : public QAbstractListModel {
 public:
  static constexpr int kValueRole = Qt::UserRole + 1;

  using QAbstractListModel::QAbstractListModel;

  int rowCount(const QModelIndex& parent = {}) const override {
    // A flat list has no children, so a valid parent gives 0, as Qt's model contract asks.
    return parent.isValid() ? 0 : static_cast<int>(names_.size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const auto row = static_cast<size_t>(index.row());
    if (role == Qt::DisplayRole) return names_[row];
    if (role == kValueRole) return values_[row];
    return {};
  }

  // Takes over the map by one of two ways. If the names or their order differ, the whole model is
  // reset; otherwise the rows stay and only values are copied. Going from a=1, b=0.2 to a=1, b=0.4
  // keeps both rows and reports row 1 alone.
  void follow(const RxMap<QString, double>::Entries& entries) {
    bool sameNames = entries.size() == names_.size();
    // The comparison is by position, so the same names in another order also lead to a reset. The
    // size check before it keeps names_[i] in range.
    for (size_t i = 0; sameNames && i < entries.size(); ++i) sameNames = entries[i].first == names_[i];
    if (!sameNames) {
      beginResetModel();
      names_.clear();
      values_.clear();
      names_.reserve(entries.size());
      values_.reserve(entries.size());
      for (const auto& [name, value] : entries) {
        names_.push_back(name);
        values_.push_back(value);
      }
      endResetModel();
      noteStates();
      return;
    }
    // The changes are reported as one range from the first to the last changed row. If rows 2 and
    // 5 changed, rows 2 to 5 are announced, including the unchanged ones between; if nothing
    // changed, no signal goes out.
    int first = -1, last = -1;
    for (size_t i = 0; i < entries.size(); ++i) {
      if (values_[i] == entries[i].second) continue;
      values_[i] = entries[i].second;
      if (first < 0) first = static_cast<int>(i);
      last = static_cast<int>(i);
    }
    // Comes before the signal, so whoever reacts to dataChanged already finds the new busy rows.
    noteStates();
    if (first >= 0) Q_EMIT dataChanged(index(first), index(last), {kValueRole});
  }

  // Searches from the top and gives -1 for an unknown name; callers must check for it before using
  // the row.
  int rowOf(const QString& name) const {
    const auto it = std::find(names_.begin(), names_.end(), name);
    return it == names_.end() ? -1 : static_cast<int>(it - names_.begin());
  }
  const std::vector<QString>& names() const { return names_; }
  // There is no range check: the row must come from rowOf() or another valid index.
  double value(int row) const { return values_[static_cast<size_t>(row)]; }
  // Loading or failed: the row a user looks for. -1 when none is.
  int firstNeedingAttention() const { return attention_; }
  // The rows on their way in (one at a time, as files download).
  const std::vector<int>& busyRows() const { return busy_; }

 private:
  // Both ends are left out: 0 is a file not yet begun, 1 a finished one, and the failure value -1
  // is below the range.
  static bool isBusy(double v) { return v > 0 && v < 1; }
  // Rebuilds both notes from the values and must run after every change to them. For the values 1,
  // -1, 0.3, 0 the busy rows are just row 2, and the attention row is 1, because the first failed
  // or busy row wins.
  void noteStates() {
    busy_.clear();
    attention_ = -1;
    for (size_t i = 0; i < values_.size(); ++i) {
      const bool busy = isBusy(values_[i]);
      if (busy) busy_.push_back(static_cast<int>(i));
      if (attention_ < 0 && (busy || values_[i] == -1)) attention_ = static_cast<int>(i);
    }
  }

  std::vector<QString> names_;
  std::vector<double> values_;
  std::vector<int> busy_;
  int attention_ = -1;
};

// One file: its state icon, name and percentage, painted (no widget per file).
class FileRowDelegate : public QStyledItemDelegate {
 public:
  static constexpr int kHeight = 20;
  static constexpr int kMargin = 2;
  static constexpr int kIcon = 16;
  static constexpr int kGap = 4;
  static constexpr int kPercentWidth = 52;

  using QStyledItemDelegate::QStyledItemDelegate;

  // One phase for all rows, written by the screen's loop before it asks for a repaint, so all the
  // spinners turn together.
  double spinnerPhase = 0;

  // As wide as the list: the view stretches each row to its width.
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return QSize(1, kHeight); }

  // The value alone picks the look: -1, 1 and 0 are matched exactly, and everything else is drawn
  // as a file on its way, with the arc at the current phase.
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const QString name = index.data(Qt::DisplayRole).toString();
    const double v = index.data(FileListModel::kValueRole).toDouble();
    const QRect inner = option.rect.adjusted(kMargin, kMargin, -kMargin, -kMargin);
    // At the row height of 20 the margins leave 16, just the icon's size, so the offset is 0; the
    // division centres the icon in rows of other heights.
    const QRectF icon(inner.left(), inner.top() + (inner.height() - kIcon) / 2.0, kIcon, kIcon);
    const ThemeColors colors = GlobalStyle::themeColors();
    const QColor primary = GlobalStyle::theme().primary;
    QColor nameColor = primary;
    if (v == -1) {
      Icons::paint(*p, icon, IconKind::ErrorCircle, colors.fall);
    } else if (v == 1) {
      Icons::paint(*p, icon, IconKind::CheckCircle, QColor::fromRgba(0xFF2EA66B));
      nameColor = colors.rise;
    } else if (v == 0) {
      Icons::paint(*p, icon, IconKind::Pending, QColor::fromRgba(0xFF8E8E8E));
      nameColor = colors.unchanged;
    } else {
      CircularProgressIndicator::paintArc(*p, icon.topLeft(), kIcon, 3, primary, spinnerPhase);
    }
    // QRect::right() is the last pixel inside, hence the + 1. In a row 200 wide starting at 0,
    // inner runs from 2 to 197, the percentage starts at 198 - 52 = 146, and the name gets the 120
    // pixels from 22 up to the gap before it.
    const QRect percent(inner.right() + 1 - kPercentWidth, inner.top(), kPercentWidth, inner.height());
    const QRect text(inner.left() + kIcon + kGap, inner.top(), percent.left() - kGap - (inner.left() + kIcon + kGap),
                     inner.height());
    p->save();
    const QFont font = TextStyle{std::nullopt, 10, 400}.font();
    p->setFont(font);
    const QFontMetrics fm(font);
    p->setPen(nameColor);
    // A name from the server can be of any length: only what the row can show is elided.
    const QString shown =
        fm.elidedText(ShownText::cut(name, ShownText::perLine(text.width())), Qt::ElideRight, std::max(0, text.width()));
    p->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    p->setPen(withOpacity(colors.textPrimary, 80));
    p->drawText(percent, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, UpdateScreen::filePercent(v));
    p->restore();
  }
};

// The failure value -1 is raised to 0, so a failed file reads "0.00 %"; 0.4567 reads "45.67 %".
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
  // The screen is the parent of both the model and the delegate, since a QListView takes ownership
  // of neither.
  files_ = new FileListModel(this);
  rowPainter_ = new FileRowDelegate(this);
  list_ = new QListView;
  list_->setObjectName(QStringLiteral("fileList"));
  list_->setModel(files_);
  list_->setItemDelegate(rowPainter_);
  // Rows of one height: the view places ten thousand of them without asking each.
  list_->setUniformItemSizes(true);
  list_->setFrameShape(QFrame::NoFrame);
  list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_->setSelectionMode(QAbstractItemView::NoSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setFocusPolicy(Qt::NoFocus);
  list_->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
  bl->addWidget(list_);
  // Each tick stores the phase and repaints only the rows being downloaded, so the cost does not
  // grow with the length of the list.
  spin_ = makeLoop(this, CircularProgressIndicator::kPeriodMs, [this](double phase) {
    rowPainter_->spinnerPhase = phase;
    for (int row : files_->busyRows()) list_->viewport()->update(list_->visualRect(files_->index(row)));
  });
  l->addWidget(box);
  l->addSpacing(16);

  // The button has a host with its own layout, so refreshAction() can swap it without touching the
  // rest of the column.
  buttonHost_ = new QWidget;
  auto* hl = new QHBoxLayout(buttonHost_);
  hl->setContentsMargins(0, 0, 0, 0);
  l->addWidget(buttonHost_);
  l->addStretch(1);

  if (service_) {
    subs_.add(service_->downloadProgress.listen([this](const auto&) { refreshFiles(); }));
    // The button depends on all four flags together, so a change in any of them has it chosen
    // again.
    for (Rx<bool>* flag : {&service_->isDownloading, &service_->isDownloadFailed, &service_->isDownloadComplete,
                           &service_->isRestarting})
      subs_.add(flag->listen([this](const bool&) { refreshAction(); }));
    // An install error changes two things: the note with its reason, and the button, which may
    // become Retry.
    subs_.add(service_->installError.listen([this](const QString&) {
      refreshFailure();
      refreshAction();
    }));
  }
  refreshFiles();
  refreshFailure();
  refreshAction();
}

// isHidden() tells only of the note's own setting. isVisible() would also be false while the
// screen itself is not shown, and the text would be lost.
QString UpdateScreen::failureText() const { return !failure_->isHidden() ? failureReason_->text() : QString(); }

void UpdateScreen::refreshFailure() {
  if (!service_) return;
  const QString reason = service_->installError();
  failureReason_->setText(reason);
  failure_->setVisible(!reason.isEmpty());
}

UpdateScreen::~UpdateScreen() = default;

QString UpdateScreen::totalText() const { return totalPercent(total_); }

QStringList UpdateScreen::rowNames() const { return QStringList(files_->names().begin(), files_->names().end()); }

QString UpdateScreen::rowPercent(const QString& name) const {
  const int row = files_->rowOf(name);
  return row < 0 ? QString() : filePercent(files_->value(row));
}

// The model goes first, because followSpinners() and the later scroll read the busy and attention
// rows it has just worked out.
void UpdateScreen::refreshFiles() {
  if (!service_) return;
  files_->follow(service_->downloadProgress.entries());
  total_ = service_->calculateTotalProgress();
  bar_->setTotal(total_);
  followSpinners();
  // Once the view has placed new rows; one scroll for a burst of reports.
  if (scrollQueued_) return;
  scrollQueued_ = true;
  // The timer has this screen as its context, so the call is dropped if the screen is destroyed
  // first. The flag is cleared before scrolling, which lets the next report queue a new scroll.
  QTimer::singleShot(0, this, [this] {
    scrollQueued_ = false;
    keepCurrentInView();
  });
}

void UpdateScreen::keepCurrentInView() {
  if (const int row = files_->firstNeedingAttention(); row >= 0)
    list_->scrollTo(files_->index(row), QAbstractItemView::EnsureVisible);
}

// Runs the loop only while the screen is visible and a file is on its way; otherwise no ticks are
// spent on it.
void UpdateScreen::followSpinners() {
  const bool busy = isVisible() && !files_->busyRows().empty();
  if (busy && spin_->state() != QAbstractAnimation::Running) spin_->start();
  if (!busy) spin_->stop();
}

void UpdateScreen::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // The constructor's refresh came before the screen was visible and left the loop stopped, so a
  // download already under way gets its spinner here.
  followSpinners();
}

void UpdateScreen::hideEvent(QHideEvent* e) {
  QWidget::hideEvent(e);
  followSpinners();
}

bool UpdateScreen::isRowInView(const QString& name) const {
  const int row = files_->rowOf(name);
  if (row < 0) return false;
  // The whole row must fit inside the viewport: one that is partly scrolled out counts as not in
  // view.
  return list_->viewport()->rect().contains(list_->visualRect(files_->index(row)));
}

// The order of the tests decides. A running download comes before everything, then a failure, then
// a download still to be made. An install error gives Retry even when the download is complete,
// unless a restart is under way: then the error is passed over and a complete download leads to
// Restarting.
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
  // Keeps the present button while the action is unchanged, so flag changes don't replace it under
  // the pointer. actionBuilt_ makes sure that the first call builds one, whatever action_ holds.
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
  // The click handlers keep a weak pointer, as the service may go before the button does.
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
        // Asks again at the click, so a second press does not start another restart.
        if (s && !s->isRestarting()) s->restartApp();
      });
      break;
    case Action::Restarting:
      button_ = AppButtons::solidSuccessButton(spinner(QColor(Qt::white)), {}, false);
      break;
  }
  // Set after the switch, so every kind of button gets the same height and can be found under the
  // same object name.
  button_->setBoxSize(std::nullopt, 36);
  button_->setObjectName(QStringLiteral("updateAction"));
  // The old button may be the one being pressed.
  replaceLayoutContent(buttonHost_->layout(), button_);
}

}  // namespace tiller
