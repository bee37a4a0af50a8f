/*
 * Builds the widgets of the watchlist window: a bar with the group selector and its buttons, a
 * rename bar stacked behind it, the quote grid with a floating add button, and the content of two
 * dialogs. Taps go to StockFavoriteController, whose observable values call back into the
 * listeners kept in subs_; most of these end in refreshDefaultBar(), which brings the selector and
 * the buttons in line. viewBuilder() hands the dialog builders to the controller before the base
 * class builds the view. Callbacks that may outlive their target hold a QPointer and test it
 * first.
 */
#include "screens/market/stock_favorite/stock_favorite_screen.h"

#include "core/service/watchlist_service.h"
#include "shell/pickers/stock_search.h"
#include "ui/controls/app_buttons.h"
#include "ui/controls/elided_label.h"
#include "ui/dialogs/dialog_widgets.h"
#include "ui/inputs/text_fields.h"
#include "ui/selectors/dropdown_selector.h"
#include "ui/tables/grid_table_widget.h"
#include "ui/theme/global_style.h"
#include "ui/theme/icons.h"
#include "ui/theme/theme_follow.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <memory>

namespace tiller {

namespace {

constexpr int kButton = 32;

}  // namespace

// Makes the shared flag before delegating, because the icon's colour function goes to the base
// constructor, when active_ does not exist yet. The colour, tap and splash functions all read this
// one flag, so setActive() changes them together.
IconAction::IconAction(IconKind kind, const QString& tooltip, std::function<void()> onTap, QWidget* parent)
    : IconAction(std::make_shared<bool>(true), kind, tooltip, std::move(onTap), parent) {}

IconAction::IconAction(std::shared_ptr<bool> active, IconKind kind, const QString& tooltip,
                       std::function<void()> onTap, QWidget* parent)
    : AppGenerateButton(new IconView(kind, 18,
                                     [active] {
                                       return withOpacity(GlobalStyle::themeColors().textPrimary, *active ? 85 : 20);
                                     }),
                        {}, parent),
      active_(active) {
  // An inactive button is not a disabled widget: it still receives the tap, and this test drops
  // it.
  setOnTap([active, onTap = std::move(onTap)] {
    if (*active && onTap) onTap();
  });
  setCircular(true);
  setBorder(std::optional<Border>());
  // A button that cannot act shows no tint under the pointer either.
  setSplashColor(AppGenerateButton::ColorFn([active] {
    return *active ? withOpacity(GlobalStyle::theme().primary, 10) : QColor(0, 0, 0, 0);
  }));
  setBoxSize(kButton, kButton);
  setTooltipMessage(tooltip);
}

// refreshDefaultBar() calls this after each change it hears of, so an unchanged state returns
// early without a repaint. The flag starts as true, so a first call with true does nothing.
void IconAction::setActive(bool active) {
  if (active == *active_) return;
  *active_ = active;
  setCursor(active ? Qt::PointingHandCursor : Qt::ArrowCursor);
  update();
  child()->update();
}

namespace {

// A small pill: the "Default" badge in the rise colour.
class Badge : public QWidget {
 public:
  explicit Badge(QString text) : text_(std::move(text)) {
    // Measured with the same font that paintEvent() uses, so the text fits: a text 40 wide gives a
    // badge 52 by 18, with 6 free on either side.
    setFixedSize(QFontMetrics(font_()).horizontalAdvance(text_) + 12, 18);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const QColor rise = GlobalStyle::themeColors().rise;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(withOpacity(rise, 15));
    p.drawRoundedRect(QRectF(rect()), 4, 4);
    p.setPen(rise);
    p.setFont(font_());
    p.drawText(rect(), Qt::AlignCenter, text_);
  }

 private:
  static QFont font_() { return TextStyle{std::nullopt, 10, 600}.font(); }
  QString text_;
};

}  // namespace

StockFavoriteScreen::StockFavoriteScreen(QString tag, QWidget* parent) : AppWidgetViewOf(std::move(tag), parent) {}

StockFavoriteScreen::~StockFavoriteScreen() = default;

QWidget* StockFavoriteScreen::viewBuilder() {
  if (StockFavoriteController* c = controller()) {
    holdController();  // the fields point into the controller (name box, search box)
    QPointer<StockFavoriteScreen> self = this;
    // The controller stores these builders and may outlive the view, so they hold a QPointer and
    // return nullptr once the view is gone.
    c->addMenuBuilder = [self](const QString& id) { return self ? self->showAddMenu(id) : nullptr; };
    c->addStockDialogBuilder = [self](const QString& id) { return self ? self->addStockDialog(id) : nullptr; };
  }
  return AppWidgetView::viewBuilder();
}

QWidget* StockFavoriteScreen::windowTitle() const { return findChild<QWidget*>(QStringLiteral("windowTitle")); }

void StockFavoriteScreen::resizeEvent(QResizeEvent* e) {
  AppWidgetView::resizeEvent(e);
  // The title goes in a one-cell-wide window, where the bar needs the room.
  if (QWidget* title = windowTitle(); title && controller())
    title->setVisible(controller()->widthScale > 1);
}

bool StockFavoriteScreen::isRenameBarShown() const { return bars_ && bars_->currentWidget() == renameBar_; }

QWidget* StockFavoriteScreen::appBar() {
  StockFavoriteController* c = controller();
  if (!c) return nullptr;
  bars_ = new QStackedWidget;
  bars_->setObjectName(QStringLiteral("favoriteBars"));
  defaultBar_ = defaultAppBar();
  renameBar_ = editGroupNameAppbar();
  bars_->addWidget(defaultBar_);
  bars_->addWidget(renameBar_);
  // The first page comes from isEditName(), as a rename may be under way when the bar is built;
  // the listener handles later changes. Both bars stay alive, so switching does not rebuild the
  // name box.
  bars_->setCurrentWidget(c->isEditName() ? renameBar_ : defaultBar_);
  subs_ += c->isEditName.listen([this](bool editing) {
    if (bars_) bars_->setCurrentWidget(editing ? renameBar_ : defaultBar_);
  });
  return bars_;
}

QWidget* StockFavoriteScreen::defaultAppBar() {
  StockFavoriteController* c = controller();
  QPointer<StockFavoriteController> k = c;
  auto* bar = new QWidget;
  bar->setObjectName(QStringLiteral("favoriteBar"));
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(2);

  // Made with its entries: a selector made empty stays disabled.
  DropdownSelector::Options o;
  o.items = c->groupNameList();
  o.selectedValue = c->currentGroup();
  o.height = kButton;
  o.itemHeight = 36;
  o.onChanged = [k](int, const QString& name) {
    if (k) k->onSwitchGroup(name);
  };
  // The closed field: the group's name and, for the default group, its badge.
  o.selectedBuilder = [k](const QString& name) -> QWidget* {
    auto* w = new QWidget;
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(6);
    l->addWidget(new ElidedLabel(name, 12, 600, themed(&ThemeColors::textPrimary)), 1);
    // The default group is looked up only when the field is built, so a new default needs the
    // selector rebuilt to move the badge. The badge text is fixed and does not depend on the
    // group's name.
    if (k && name == k->defaultGroupName()) l->addWidget(new Badge(StockFavoriteController::kDefaultGroup));
    return w;
  };
  // Each entry: the name, then the badge or "Set Default".
  o.itemBuilder = [k](const QString& name) -> QWidget* {
    auto* w = new QWidget;
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(6);
    l->addWidget(new ElidedLabel(name, 12, 500, themed(&ThemeColors::textPrimary)), 1);
    if (k && name == k->defaultGroupName()) {
      l->addWidget(new Badge(StockFavoriteController::kDefaultGroup));
    } else {
      // Captures the entry's own name, so the button acts on that group even when another one is
      // on show.
      AppGenerateButton* set = BasicButton::ghostButton(GlobalStyle::themeColors().unchanged, [k, name] {
        if (k) k->setAsDefaultGroup(name);
      }, QStringLiteral("Set Default"));
      set->setObjectName(QStringLiteral("setDefault"));
      set->setInnerPadding(QMargins(6, 2, 6, 2));
      l->addWidget(set);
    }
    return w;
  };
  selector_ = new DropdownSelector(o);
  selector_->setObjectName(QStringLiteral("groupSelector"));
  selector_->setToolTip(QStringLiteral("backquote (`)"));
  row->addWidget(selector_, 1);
  row->addSpacing(4);

  // The keys in these tooltips are only text, as this method binds none; a changed shortcut needs
  // its tooltip changed too.
  rename_ = new IconAction(IconKind::Rename, QStringLiteral("CTRL + E"), [k] {
    if (k) k->editGroupName();
  });
  rename_->setObjectName(QStringLiteral("renameGroup"));
  delete_ = new IconAction(IconKind::Delete, QStringLiteral("CTRL + Del"), [k] {
    if (k) k->removeGroup();
  });
  delete_->setObjectName(QStringLiteral("deleteGroup"));
  save_ = new IconAction(IconKind::Save, QStringLiteral("CTRL + S"), [k] {
    // Asks the controller again at the tap, since the button's own flag is only as recent as the
    // last refreshDefaultBar().
    if (k && k->canSave()) k->saveFavoriteChanges();
  });
  save_->setObjectName(QStringLiteral("saveGroups"));
  for (IconAction* b : {rename_, delete_, save_}) row->addWidget(b);

  // The function below is stored in the controller and may be called after the selector is gone;
  // it then reports that no list was open.
  QPointer<DropdownSelector> box = selector_;
  c->hideSelectorLists = [box] {
    if (!box || !box->isListOpen()) return false;
    box->hideOverlay();
    return true;
  };
  // The buttons start active, so their real state is set once by hand. This must come after all
  // three are made, because refreshDefaultBar() uses them without a null check.
  refreshDefaultBar();
  auto refresh = [this](const auto&) { refreshDefaultBar(); };
  subs_ += c->currentGroup.listen(refresh);
  subs_ += c->editedGroups.listen(refresh);
  subs_ += c->canSave.listen(refresh);
  if (c->watchlistService) subs_ += c->watchlistService->selectedGroup.listen(refresh);
  subs_ += c->toggleGroupSelector.listen([this] {
    if (selector_) selector_->updateState();
  });
  subs_ += c->closeGroupSelector.listen([this] {
    if (selector_ && selector_->isListOpen()) selector_->hideOverlay();
  });
  return bar;
}

void StockFavoriteScreen::refreshDefaultBar() {
  StockFavoriteController* c = controller();
  if (!c || !selector_) return;
  // Made anew only when what it shows changed: the names, the group on show
  // or the default group (whose badge the entries carry).
  const QStringList shown = QStringList(c->groupNameList()) << c->currentGroup() << c->defaultGroupName();
  // The names are followed by the group on show and the default one: groups A and B with A on show
  // and B as default give A, B, A, B. Adding a stock changes editedGroups but not this list, so
  // the selector is left alone.
  if (shown != selectorShows_) {
    selectorShows_ = shown;
    DropdownSelector::Options o = selector_->options();
    o.items = c->groupNameList();
    o.selectedValue = c->currentGroup();
    // The copied options may carry an index into the old names, which a removed group would shift,
    // so it is cleared and the selection is given by name.
    o.selectedIndex = std::nullopt;
    selector_->rebuild(o);
  }
  const bool isDefault = c->isCurrentGroupDefault();
  // The default group can be neither renamed nor deleted from this bar; another group must become
  // the default first.
  rename_->setActive(!isDefault);
  delete_->setActive(!isDefault);
  save_->setActive(c->canSave());
}

QWidget* StockFavoriteScreen::editGroupNameAppbar() {
  StockFavoriteController* c = controller();
  QPointer<StockFavoriteController> k = c;
  auto* bar = new QWidget;
  bar->setObjectName(QStringLiteral("renameBar"));
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(4);
  AppTextFormField::Options o;
  o.focusNode = &c->groupNameFocus;
  o.textFiledType = TextFormFieldType::all;
  o.hint = QStringLiteral("Group name");
  o.onTap = [k] {
    if (k) k->groupNameController.selectAll();
  };
  o.onSubmitted = [k](const QString& text) {
    if (k) k->changeGroupName(text);
  };
  nameBox_ = new AppTextFormField(&c->groupNameController, o);
  nameBox_->setObjectName(QStringLiteral("groupNameBox"));
  row->addWidget(nameBox_, 1, Qt::AlignVCenter);
  confirm_ = new IconAction(IconKind::Check, QStringLiteral("Enter"), [k] {
    if (k) k->changeGroupName(k->groupNameController.text());
  });
  confirm_->setObjectName(QStringLiteral("confirmRename"));
  row->addWidget(confirm_);
  cancel_ = AppButtons::hollowFailedButton(QStringLiteral("Cancel"), [k] {
    if (k) k->cancelEditName();
  }, 30);
  cancel_->setTooltipMessage(QStringLiteral("ESC"));
  cancel_->setObjectName(QStringLiteral("cancelRename"));
  row->addWidget(cancel_);
  // Uses the same test as the rename button of the other bar, so the check button goes inactive
  // when the default group comes on show.
  subs_ += c->currentGroup.listen([this](const QString&) {
    if (StockFavoriteController* ctl = controller()) confirm_->setActive(!ctl->isCurrentGroupDefault());
  });
  return bar;
}

QWidget* StockFavoriteScreen::body() {
  StockFavoriteController* c = controller();
  auto* w = new QWidget;
  w->setObjectName(QStringLiteral("favoriteBody"));
  auto* col = new QVBoxLayout(w);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  auto* divider = new FillBox([] { return GlobalStyle::theme().divider; });
  divider->setFixedHeight(2);
  col->addWidget(divider);
  // Without a controller or its table, the body is just the divider, and grid_ and add_ are not
  // made here.
  if (!c || !c->stockFavoriteGridTable) return w;
  QPointer<StockFavoriteController> k = c;
  grid_ = new GridTableWidget(
      *c->stockFavoriteGridTable,
      [k](GridState&) {
        // Fills the table from rowQuotes, which runs in the order of currentCodes, so a data index
        // from the grid is also a position in the group.
        if (k) k->stockFavoriteGridTable->replaceData(k->rowQuotes);
      },
      &StockFavoriteGridTable::gridStyle);
  grid_->setObjectName(QStringLiteral("favoriteGrid"));
  c->gridFocus.attach(grid_->view());
  grid_->setOnRowDoubleTap([k](int dataIndex) {
    if (k) k->openRow(dataIndex);
  });
  col->addWidget(grid_, 1);

  // The add button floats over the grid's bottom right corner.
  add_ = AppButtons::circleButton(new IconView(IconKind::Plus, 18, [] { return QColor(Qt::white); }), [k] {
    // A tap while a dialog of this window is open does nothing, so the menu cannot be opened
    // twice.
    if (k && !k->isWidgetDialogOpen()) k->showAddMenu();
  }, 36, std::nullopt, 36);
  add_->setFill([] { return GlobalStyle::theme().primary; });
  add_->setObjectName(QStringLiteral("addFavorite"));
  // The button is a plain child of the grid, outside any layout. setParent() hides a widget, so
  // show() is needed after it, and raise() puts the button above the grid's other children.
  add_->setParent(grid_);
  add_->show();
  add_->raise();
  auto place = [this] {
    // Keeps 12 pixels to both edges: a grid of 400 by 300 with a button of 36 by 36 puts it at
    // 352, 252.
    if (grid_ && add_) add_->move(grid_->width() - add_->width() - 12, grid_->height() - add_->height() - 12);
  };
  struct Follow : QObject {
    std::function<void()> fn;
    bool eventFilter(QObject*, QEvent* e) override {
      // Only listens: returning false lets the resize go on to the grid, which would otherwise not
      // lay itself out.
      if (e->type() == QEvent::Resize) fn();
      return false;
    }
  };
  auto* follow = new Follow;
  follow->fn = place;
  follow->setParent(grid_);
  grid_->installEventFilter(follow);
  // Placed once by hand, since the filter acts only on resizes that come later.
  place();
  return w;
}

QWidget* StockFavoriteScreen::showAddMenu(const QString& id) {
  QPointer<StockFavoriteController> k = controller();
  if (!k) return nullptr;
  auto* content = new QWidget;
  auto* col = new QVBoxLayout(content);
  col->setContentsMargins(12, 12, 12, 12);
  col->setSpacing(8);
  AppGenerateButton* addStock = AppButtons::solidPrimaryButton(
      AppButtons::label(StockFavoriteController::kAddStockTitle, Qt::white),
      [k, id] {
        if (!k) return;
        // The search opens before the menu closes, so the menu is closed by its own id rather than
        // as whichever dialog is on top.
        k->showQuoteSearch();
        k->closeWidgetDialogId(id);
      },
      true, 40);
  addStock->setTooltipMessage(QStringLiteral("CTRL + Q"));
  addStock->setObjectName(QStringLiteral("menuAddStock"));
  addStock->setFocusable(true);
  // Lets the controller move the keyboard focus to this button, which has to be focusable for
  // that.
  k->addStockButtonFocus.attach(addStock);
  AppGenerateButton* addGroup = AppButtons::hollowPrimaryButton(
      AppButtons::label(StockFavoriteController::kAddGroupTitle, themed(&Theme::primary)),
      [k, id] {
        if (!k) return;
        k->addGroup();
        k->closeWidgetDialogId(id);
      });
  addGroup->setBoxSize(std::nullopt, 40);
  addGroup->setTooltipMessage(QStringLiteral("CTRL + SHIFT + Q"));
  addGroup->setObjectName(QStringLiteral("menuAddGroup"));
  col->addWidget(addStock);
  col->addWidget(addGroup);
  auto* card = new FillBox([] { return GlobalStyle::theme().dialog.background; }, 6);
  card->setBorder([] { return withOpacity(GlobalStyle::themeColors().textPrimary, 12); });
  auto* l = new QVBoxLayout(card);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(content);
  card->setObjectName(QStringLiteral("addMenu"));
  return card;
}

QWidget* StockFavoriteScreen::addStockDialog(const QString& id) {
  QPointer<StockFavoriteController> k = controller();
  if (!k) return nullptr;
  SearchFieldParams<StockModel> params;
  // The search text and focus belong to the controller, not to the dialog, so the controller must
  // outlive the search widget.
  params.controller = &k->searchController;
  params.focusNode = &k->searchFocus;
  params.onPick = [k](const StockModel& stock) {
    // A stock without a code reaches addStock() as an empty string. This callback does not close
    // the dialog itself.
    if (k) k->addStock(stock.code.value_or(QString()));
  };
  auto* search = new StockSearchWidget(std::move(params));
  search->setObjectName(QStringLiteral("addStockSearch"));
  DialogContainer* d = DialogWidgets::container(
      [k, id] {
        if (!k) return;
        k->closeWidgetDialogId(id);
      },
      search, StockFavoriteController::kAddStockTitle);
  d->setObjectName(QStringLiteral("addStockDialog"));
  return d;
}

}  // namespace tiller
