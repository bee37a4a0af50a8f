/*
 * Puts together the title bar and the trade table of the window and keeps the bar in step with the
 * controller. The bar's controls only call the controller; its observable values then come back
 * through one refresh, which compares each control with the controller's state and changes what
 * differs. Two functions are also handed to the controller, one that builds the filter dialog and
 * one that closes open selector lists, so it can ask for both without knowing the widgets. They
 * hold guarded pointers because the controller may keep them longer than the widgets live.
 */
#include "screens/market/running_trade/running_trade_main_screen.h"

#include "screens/market/running_trade/filter_dialog.h"
#include "screens/market/running_trade/running_trade_table.h"
#include "ui/controls/app_buttons.h"
#include "ui/selectors/dropdown_selector.h"
#include "ui/theme/global_style.h"
#include "ui/theme/icons.h"
#include "ui/theme/theme_follow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QStackedWidget>

namespace tiller {

namespace {

// Shared by both selectors, the filter button and the stack around them, so swapping the
// right-hand control does not change the bar's height.
constexpr int kBarHeight = 32;

// The "Filter" button: a list icon and the word.
AppGenerateButton* filterButtonFor(std::function<void()> onTap) {
  auto* face = new QWidget;
  auto* row = new QHBoxLayout(face);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(6);
  row->addStretch(1);
  row->addWidget(new IconView(IconKind::List, 16, [] { return GlobalStyle::themeColors().textPrimary; }));
  row->addWidget(AppButtons::label(QStringLiteral("Filter"), themed(&ThemeColors::textPrimary)));
  row->addStretch(1);
  AppGenerateButton* b = AppButtons::solidDefaultButton(face, std::move(onTap), kBarHeight, true, false,
                                                        QStringLiteral("F"));
  b->setObjectName(QStringLiteral("filterButton"));
  return b;
}

}  // namespace

RunningTradeMainScreen::RunningTradeMainScreen(QString tag, QWidget* parent)
    : AppWidgetViewOf(std::move(tag), parent) {}

RunningTradeMainScreen::~RunningTradeMainScreen() = default;

// The dialog builder is installed before the base class builds the view. Without a controller that
// step is skipped and the base class still runs.
QWidget* RunningTradeMainScreen::viewBuilder() {
  if (CtrlRunningTrade* c = controller()) {
    holdController();  // the dialog's search box points into the controller
    QPointer<RunningTradeMainScreen> self = this;
    c->filterDialogBuilder = [self](const QString& id) -> QWidget* {
      // Null is returned when the view or its controller has gone, since the dialog needs a live
      // controller reference.
      if (!self || !self->controller()) return nullptr;
      return new FilterDialog(id, *self->controller());
    };
  }
  return AppWidgetView::viewBuilder();
}

QWidget* RunningTradeMainScreen::rightControl() const { return right_ ? right_->currentWidget() : nullptr; }

// The widgets are all created before the first refresh, because the refresh uses the selectors,
// the stack and the pause icon together.
QWidget* RunningTradeMainScreen::appBar() {
  CtrlRunningTrade* c = controller();
  if (!c) return nullptr;
  QPointer<CtrlRunningTrade> k = c;
  auto* bar = new QWidget;
  bar->setObjectName(QStringLiteral("runningTradeBar"));
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 0, 4, 0);
  row->setSpacing(6);

  DropdownSelector::Options types;
  types.items = CtrlRunningTrade::typeList;
  types.selectedIndex = c->selectedType();
  types.height = kBarHeight;
  types.onChanged = [k](int index, const QString&) {
    if (k) k->onChangeType(index);
  };
  typeSelector_ = new DropdownSelector(types);
  typeSelector_->setObjectName(QStringLiteral("typeSelector"));
  typeSelector_->setToolTip(QStringLiteral("backquote (`)"));
  row->addWidget(typeSelector_, 1);

  // Both right-hand controls exist from the start and one is shown. The filter button is added
  // first, which makes it the current page until the refresh decides by mode.
  right_ = new QStackedWidget;
  right_->setFixedHeight(kBarHeight);
  DropdownSelector::Options groups;
  // The names are given here without a selected index; the refresh below puts in the chosen group.
  groups.items = c->watchlistNames();
  groups.height = kBarHeight;
  groups.onChanged = [k](int index, const QString&) {
    if (k) k->onSelectWatchlist(index);
  };
  watchlistSelector_ = new DropdownSelector(groups);
  watchlistSelector_->setObjectName(QStringLiteral("watchlistSelector"));
  watchlistSelector_->setToolTip(QStringLiteral("W"));
  filterButton_ = filterButtonFor([k] {
    // A tap is ignored while a dialog is open, so a second one is not put on top.
    if (k && !k->isWidgetDialogOpen()) k->showFilterDialog();
  });
  right_->addWidget(filterButton_);
  right_->addWidget(watchlistSelector_);
  row->addWidget(right_, 1);

  // Play in the information colour while paused, pause in the fall colour while running.
  pauseIcon_ = new IconView(IconKind::Pause, 18, [k] {
    const ThemeColors colors = GlobalStyle::themeColors();
    return k && k->isPaused() ? colors.information : colors.fall;
  });
  pauseButton_ = AppButtons::circleButton(pauseIcon_, [k] {
    if (k) k->togglePause();
  }, 30, std::nullopt, 30);
  pauseButton_->setObjectName(QStringLiteral("pauseButton"));
  pauseButton_->setTooltipMessage(QStringLiteral("P"));
  row->addWidget(pauseButton_);

  QPointer<DropdownSelector> typeBox = typeSelector_, groupBox = watchlistSelector_;
  // Both lists are tried even when the first was open. The result tells the caller whether
  // anything was closed, for example to decide if the key press is used up.
  c->hideSelectorLists = [typeBox, groupBox] {
    bool open = false;
    for (DropdownSelector* s : {typeBox.data(), groupBox.data()})
      if (s && s->isListOpen()) {
        s->hideOverlay();
        open = true;
      }
    return open;
  };
  // Run once before listening, so the bar starts from the controller's present state.
  refreshBar();
  auto refresh = [this](const auto&) { refreshBar(); };
  subs_ += c->selectedType.listen(refresh);
  subs_ += c->selectedWatchlist.listen(refresh);
  subs_ += c->watchlistNames.listen(refresh);
  subs_ += c->isPaused.listen(refresh);
  subs_ += c->toggleTypeSelector.listen([this] {
    if (typeSelector_) typeSelector_->updateState();
  });
  subs_ += c->toggleWatchlistSelector.listen([this] {
    // The group list reacts only while its selector is on show; in the other mode the request is
    // dropped.
    if (watchlistSelector_ && right_ && right_->currentWidget() == watchlistSelector_) watchlistSelector_->updateState();
  });
  return bar;
}

// Serves four observables at once and does not know which one changed, so each part compares first
// and leaves a matching control alone.
void RunningTradeMainScreen::refreshBar() {
  CtrlRunningTrade* c = controller();
  if (!c || !typeSelector_) return;
  // A selector is set again only when it shows something else: its own
  // choice has already moved it.
  if (typeSelector_->selectedIndex() != c->selectedType()) {
    DropdownSelector::Options o = typeSelector_->options();
    o.selectedIndex = c->selectedType();
    typeSelector_->rebuild(o);
  }
  const QStringList names = c->watchlistNames();
  const int chosen = c->selectedWatchlist();
  // New names always cause a rebuild. A changed choice does so only when it is a valid position:
  // with three names, a choice of 3 or -1 leaves the selector as it is until the names change.
  if (watchlistSelector_->options().items != names ||
      (chosen >= 0 && chosen < names.size() && watchlistSelector_->selectedIndex() != chosen)) {
    DropdownSelector::Options o = watchlistSelector_->options();
    o.items = names;
    o.selectedIndex = chosen >= 0 ? std::optional<int>(chosen) : std::nullopt;
    watchlistSelector_->rebuild(o);
  }
  const bool watchList = c->selectedType() == CtrlRunningTrade::WatchList;
  QWidget* shown = watchList ? static_cast<QWidget*>(watchlistSelector_) : filterButton_;
  if (right_->currentWidget() != shown) {
    // An open list is closed before its selector goes out of sight, otherwise it would stay open
    // with nothing visible to belong to.
    if (!watchList && watchlistSelector_->isListOpen()) watchlistSelector_->hideOverlay();
    right_->setCurrentWidget(shown);
  }
  // The icon shows what a press will do, not the present state.
  pauseIcon_->setKind(c->isPaused() ? IconKind::Play : IconKind::Pause);
}

QWidget* RunningTradeMainScreen::body() {
  CtrlRunningTrade* c = controller();
  // With a null store the table is still created and simply stays empty.
  table_ = new RunningTradeTable(c ? c->streamData : nullptr);
  return table_;
}

}  // namespace tiller
