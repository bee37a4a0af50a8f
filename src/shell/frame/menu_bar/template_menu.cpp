/*
 * Shows the state of the template controller as a menu and turns clicks into calls on it. The
 * constructor builds the header, the buttons and the submenu once, then subscribes to four of the
 * controller's values and to the desk's layout. Each of those signals, and each opening of the
 * menu, runs refresh(), which sets the header, enables the buttons and builds the list of layouts
 * anew. The click handlers change no display themselves: it follows from the signals. Without a
 * controller the name and the list stay empty.
 */
#include "shell/frame/menu_bar/template_menu.h"

#include "core/bridge/desk_layout.h"
#include "core/service/template_controller.h"
#include "core/text/shown_text.h"
#include "shell/frame/widgets/frame_widgets.h"
#include "ui/controls/app_buttons.h"
#include "ui/theme/global_style.h"
#include "ui/theme/icons.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace tiller {

namespace {

// The margins take 8 pixels above and below and the two gaps 2 each, so 58 of the 78 remain for
// the three lines.
constexpr int kHeaderHeight = 78;
constexpr int kWidth = 260;
// The widest a layout name is shown in "Select template": with the item's
// margins and the submenu arrow, about as wide as this menu.
constexpr int kNameWidth = 200;

QWidget* iconButtonFace(IconKind kind) {
  return new IconView(kind, 16, FrameColors::primary());
}

}  // namespace

TemplateMenu::TemplateMenu(TemplateController* templates, DeskLayout* desk, QWidget* parent)
    : QMenu(kTitle, parent), templates_(templates), desk_(desk) {
  setObjectName(QStringLiteral("templateMenu"));

  // The header: caption, name with its marks, default badge or button, window count.
  auto* header = new QWidget;
  header->setFixedSize(kWidth, kHeaderHeight);
  auto* h = new QVBoxLayout(header);
  h->setContentsMargins(12, 8, 12, 8);
  h->setSpacing(2);
  h->addWidget(new ThemedText(QStringLiteral("Current Template"), 9, 400, FrameColors::textPrimary(60)));
  auto* nameRow = new QHBoxLayout;
  nameRow->setSpacing(6);
  // The colour is a function of the changed flag rather than a fixed value, so it can differ
  // between two paints of the same name.
  name_ = new ThemedText(QString(), 14, 800, [this] {
    const ThemeColors c = GlobalStyle::themeColors();
    return templates_ && templates_->isLayoutChanged() ? c.unchanged : GlobalStyle::theme().primary;
  });
  name_->setSingleLine(true);
  nameRow->addWidget(name_, 1);
  marker_ = new IconView(IconKind::Marker, 10, FrameColors::themed(&ThemeColors::unchanged));
  nameRow->addWidget(marker_);
  auto* rename = AppButtons::circleButton(iconButtonFace(IconKind::Rename), [this] {
    // A click on a widget embedded in a menu doesn't close the menu as a plain action would, so
    // the button handlers close it themselves before they call the controller.
    close();
    if (templates_) templates_->updateTemplateName();
  });
  rename->setObjectName(QStringLiteral("renameTemplate"));
  nameRow->addWidget(rename);
  h->addLayout(nameRow);
  auto* lower = new QHBoxLayout;
  defaultBadge_ = new ThemedText(QStringLiteral("Default"), 10, 600, FrameColors::themed(&ThemeColors::rise));
  lower->addWidget(defaultBadge_);
  setDefault_ = BasicButton::ghostButton(GlobalStyle::themeColors().unchanged, [this] {
    close();
    if (templates_) templates_->requestSetDefaultTemplate(templates_->currentTemplate());
  }, QStringLiteral("Set Default"));
  lower->addWidget(setDefault_);
  lower->addStretch(1);
  count_ = new ThemedText(QString(), 10, 400, FrameColors::textPrimary(80));
  lower->addWidget(count_);
  h->addLayout(lower);
  // A QWidgetAction lets an ordinary widget stand as a menu entry, and it takes ownership of that
  // widget.
  auto* headerAction = new QWidgetAction(this);
  headerAction->setDefaultWidget(header);
  addAction(headerAction);
  addSeparator();

  // New, save, revert.
  auto* buttons = new QWidget;
  buttons->setFixedWidth(kWidth);
  auto* b = new QHBoxLayout(buttons);
  b->setContentsMargins(12, 4, 12, 4);
  b->setSpacing(8);
  new_ = AppButtons::hollowPrimaryButton(iconButtonFace(IconKind::NewTemplate), [this] {
    close();
    if (templates_) templates_->saveNewTemplate();
  });
  save_ = AppButtons::hollowPrimaryButton(iconButtonFace(IconKind::Save), [this] {
    close();
    if (templates_) templates_->requestSaveCurrentTemplate();
  });
  revert_ = AppButtons::hollowPrimaryButton(iconButtonFace(IconKind::Revert), [this] {
    close();
    // Reverting means loading the current template again by its name, which is read at the click
    // and not when the menu is built.
    if (templates_) templates_->loadTemplateFromName(templates_->currentTemplate());
  });
  new_->setToolTip(QStringLiteral("New template"));
  save_->setToolTip(QStringLiteral("Save template"));
  revert_->setToolTip(QStringLiteral("Revert template"));
  for (AppGenerateButton* button : {new_, save_, revert_}) b->addWidget(button, 1);
  auto* buttonsAction = new QWidgetAction(this);
  buttonsAction->setDefaultWidget(buttons);
  addAction(buttonsAction);
  addSeparator();

  select_ = addMenu(kSelect);
  select_->setObjectName(QStringLiteral("selectTemplate"));

  if (templates_) {
    subs_.add(templates_->currentTemplate.listen([this](const QString&) { refresh(); }));
    subs_.add(templates_->defaultTemplate.listen([this](const QString&) { refresh(); }));
    subs_.add(templates_->isLayoutChanged.listen([this](bool) { refresh(); }));
    subs_.add(templates_->templates.listen([this](const auto&) { refresh(); }));
  }
  if (desk_) subs_.add(desk_->listenLayout([this] { refresh(); }));
  connect(this, &QMenu::aboutToShow, this, &TemplateMenu::refresh);
  // The first fill, so that the accessors and the submenu hold values before any signal or
  // opening.
  refresh();
}

TemplateMenu::~TemplateMenu() = default;

QString TemplateMenu::nameShown() const { return name_->text(); }
// isHidden() tells whether the mark itself was hidden, so the answer holds while the menu is
// closed, when isVisible() would be false in either case.
bool TemplateMenu::isChangedMarkShown() const { return !marker_->isHidden(); }
bool TemplateMenu::isDefaultBadgeShown() const { return !defaultBadge_->isHidden(); }
QString TemplateMenu::windowCountShown() const { return count_->text(); }

void TemplateMenu::refresh() {
  const bool changed = templates_ && templates_->isLayoutChanged();
  const bool isDefault = templates_ && templates_->isCurrentDefault();
  name_->setText(templates_ ? templates_->currentTemplate() : QString());
  // The name may be the same while the changed flag has flipped, and the colour depends on that
  // flag, so a repaint is asked for even if the text stays.
  name_->update();
  marker_->setVisible(changed);
  defaultBadge_->setVisible(isDefault);
  setDefault_->setVisible(!isDefault);
  const size_t open = desk_ ? desk_->getListWindow().size() : 0;
  count_->setText(QString::number(open) + QStringLiteral(" widget"));
  // Disabled, they look it: greyed, their marks at half strength.
  for (AppGenerateButton* button : {save_, revert_}) {
    // While the open windows match the stored layout there is nothing to save or revert, so both
    // buttons follow the changed flag; the new button isn't touched here.
    button->setEnable(changed);
    button->setEnabled(changed);
  }

  // clear() leaves the submenus behind; the one whose "Load" or "Delete"
  // runs now may be among them, so they go once its event is over.
  for (QMenu* old : select_->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly)) old->deleteLater();
  select_->clear();
  if (!templates_) return;
  // Polishing first applies the style's font, so the names are measured in the font they are drawn
  // with.
  select_->ensurePolished();
  const QFontMetrics fm = select_->fontMetrics();
  for (const QString& name : templates_->templates.keys()) {
    // A name of any length: only what the entry can show is elided.
    const QString shown =
        fm.elidedText(ShownText::cut(name, ShownText::perLine(kNameWidth)), Qt::ElideRight, kNameWidth);
    // The entry shows the shortened name while "Load" and "Delete" capture the full one, so two
    // long names that look alike once elided still act on their own layouts.
    QMenu* one = select_->addMenu(shown);
    one->setFixedWidth(120);
    one->addAction(QStringLiteral("Load"), this, [this, name] {
      if (templates_) templates_->loadTemplateFromName(name);
    });
    one->addAction(QStringLiteral("Delete"), this, [this, name] {
      if (templates_) templates_->requestDeleteTemplate(name);
    });
  }
}

}  // namespace tiller
