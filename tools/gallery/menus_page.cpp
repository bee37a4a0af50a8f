/*
 * Builds the gallery page that shows the menus and dialogs as ordinary embedded widgets, and
 * writes pictures of that page and of the real dialogs over a window. One menu model feeds two
 * controllers, one at rest and one in edit mode, and also the list menu. The pictures come from a
 * script that drives the dialogs through their own calls: show, let the event loop run, grab, then
 * move to the next state. Its order matters, because the approval dialog must be refused once
 * before it is accepted and leads on to the PIN.
 */
#include "menus_page.h"

#include "gallery_kit.h"

#include "core/base/rx.h"
#include "shell/menu/menu_group_data.h"
#include "ui/controls/card_container.h"
#include "ui/dialogs/dialog_widgets.h"
#include "ui/dialogs/terms_approval_dialog.h"
#include "ui/dialogs/terms_dialogs.h"
#include "ui/inputs/focus_node.h"
#include "ui/inputs/pin_input.h"
#include "ui/menu/app_menu_controller.h"
#include "ui/menu/grid_menu_widget.h"
#include "ui/menu/sidebar_scroller_menu.h"
#include "ui/theme/global_style.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>

using namespace tiller;

namespace gallery {

namespace {

// The terminal's menu, with the pages whose screens are still to come shown as such.
class GalleryMenu : public MenuModel {
 public:
  // The flags are set on the copy of the groups returned to the caller, afresh on each call.
  // Entries are matched by their exact name, so a renamed entry would count as available again.
  std::vector<GroupMenu> menuData() const override {
    std::vector<GroupMenu> groups = data_.menuData();
    for (GroupMenu& g : groups)
      for (MenuEntity& e : g.menus) e.available = !unbuilt().contains(e.name);
    return groups;
  }

 private:
  static const QStringList& unbuilt() {
    static const QStringList names = {"Exercise Right/Warrant", "AskMe", "Broker Ranking By Stock", "Speed Order"};
    return names;
  }
  MenuGroupData data_{{}};
};

void spin(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

QWidget* sized(QWidget* w, int width, int height) {
  w->setFixedSize(width, height);
  return w;
}

}  // namespace

// The model is declared before the controllers because members are initialised in that order and
// both controllers take it.
struct MenusPage::State {
  std::shared_ptr<GalleryMenu> menu = std::make_shared<GalleryMenu>();
  AppMenuController favourites{menu};
  AppMenuController editing{menu};
};

MenusPage::MenusPage() : state_(std::make_unique<State>()) {
  setWindowTitle("tiller menus and dialogs");
  state_->favourites.onInit();
  state_->editing.onInit();
  // Only this controller enters edit mode and has entries toggled, so the two grids show the same
  // menu at rest and in the middle of an edit.
  state_->editing.openEditMode();
  state_->editing.toggleTempMenu("Quote");
  state_->editing.toggleTempMenu("Order");

  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(16, 16, 16, 16);
  grid->setSpacing(12);
  grid->addWidget(section("Grid menu", sized(new GridMenuWidget(&state_->favourites, {}), 400, 640)), 0, 0, 2, 1);
  grid->addWidget(section("Editing the favourites", sized(new GridMenuWidget(&state_->editing, {}), 400, 640)), 0,
                  1, 2, 1);
  // The list menu gets functions instead of colours, so it can ask for the current theme's value
  // whenever it needs one.
  auto surface = [] { return GlobalStyle::themeColors().surface; };
  auto header = [] { return GlobalStyle::themeColors().header; };
  auto border = [] { return GlobalStyle::themeColors().border; };
  auto* list = new SidebarScrollerMenu(surface, state_->menu, header, border, {});
  list->setFixedSize(400, 640);
  grid->addWidget(section("List menu", list), 0, 2, 2, 1);

  auto* rows = new QWidget;
  auto* rowsLayout = new QVBoxLayout(rows);
  rowsLayout->setContentsMargins(0, 0, 0, 0);
  rowsLayout->setSpacing(0);
  rowsLayout->addWidget(DialogWidgets::formLabel("Account", nullptr, QString("0012-345 - ANDI WIJAYA")));
  rowsLayout->addWidget(DialogWidgets::formLabel("Stock", nullptr, QString("BBCA")));
  rowsLayout->addWidget(DialogWidgets::formLabel("Price", nullptr, QString("9,250")));
  rowsLayout->addWidget(DialogWidgets::formLabel("Lot", nullptr, QString("10")));
  rowsLayout->addWidget(DialogWidgets::formLabel("Expiry", nullptr, QString()));
  auto* confirm = DialogWidgets::container({}, rows, "Buy Order Confirmation",
                                           DialogWidgets::action2Button({}, {}, "Cancel", "Buy"));
  confirm->setFixedWidth(340);
  auto* waiting = DialogWidgets::loading();
  grid->addWidget(section("Dialog shell", row({confirm, waiting}, 16)), 0, 3);

  auto* terms = new TermsAndCondition([] {});
  terms->setFixedSize(420, 430);
  auto* pin = new TncPinWidget;
  grid->addWidget(section("Terms in the PIN gate", row({terms, pin}, 16)), 1, 3);
}

// Defined here because destroying state_ needs the complete State type.
MenusPage::~MenusPage() = default;

void MenusPage::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), GlobalStyle::themeColors().backdrop);
}

namespace {

// A window of the terminal's size under a dialog, and the picture of both.
QImage over(QWidget& window, QWidget* dialog) {
  // The dialog is drawn from the window's top left corner, so it should cover the window for the
  // picture to match the screen.
  QPixmap shot = window.grab();
  QPainter p(&shot);
  p.drawPixmap(0, 0, dialog->grab());
  p.end();
  return shot.toImage();
}

class Backdrop : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), GlobalStyle::themeColors().backdrop);
    p.setPen(withOpacity(GlobalStyle::themeColors().textPrimary, 30));
    p.setFont(TextStyle{std::nullopt, 28, 700}.font());
    p.drawText(rect(), Qt::AlignCenter, "tiller");
  }
};

}  // namespace

bool writeMenuPngs(const QString& dir, const QString& theme) {
  bool ok = true;
  {
    // The inner block destroys the page before the dialog pictures begin.
    MenusPage page;
    page.resize(1900, 760);
    page.show();
    spin(400);
    ok &= page.grab().save(dir + "/menus-" + theme + ".png");
  }

  Backdrop window;
  window.resize(1280, 760);
  window.show();
  spin(50);
  // The general terms at login.
  BarrierDialog* login = TncOnloginDialog::show(&window);
  spin(200);
  ok &= over(window, login).save(dir + "/terms-login-" + theme + ".png");
  login->close();

  // The main window's approval: the terms, warned, then the PIN dialog.
  Rx<bool> agreed{false}, warning{false};
  // The dialog receives the addresses of these locals, which is why it is deleted before the
  // function returns.
  FocusNode boxFocus, pinFocus;
  auto* approval = DialogWidgets::buildTermsAndConditionsDialog(&window, agreed, warning, &boxFocus, &pinFocus, nullptr);
  approval->show();
  // The box is still unticked, so this first confirm() brings up the warning. The second one,
  // after agreed is set, opens the PIN dialog.
  approval->confirm();
  spin(200);
  ok &= over(window, approval).save(dir + "/terms-approval-" + theme + ".png");
  agreed.set(true);
  approval->confirm();
  spin(200);
  // If no PIN dialog came up, its picture is skipped and ok keeps its value.
  if (TermsPinDialog* pin = approval->pinDialog()) {
    // Keys go straight to the input, so the window needn't have the keyboard focus. A digit's
    // character code equals its Qt key code: '1' is 0x31, Qt::Key_1.
    for (QChar c : QStringLiteral("123")) {
      QKeyEvent e(QEvent::KeyPress, c.unicode(), Qt::NoModifier, QString(c));
      QApplication::sendEvent(pin->pinInput(), &e);
    }
    spin(100);
    ok &= over(window, pin).save(dir + "/terms-approval-pin-" + theme + ".png");
    pin->reject();
  }
  delete approval;
  // Handles events still queued from closing the dialogs while the window exists.
  spin(20);
  return ok;
}

}  // namespace gallery
