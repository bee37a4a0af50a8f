// A double-click on a button that opens a dialog shows the dialog, as one
// click does: the second press lands on what the first click opened (its
// backdrop, or a button of its box under the point) and does nothing there.
// The same for an in-window dialog, a barrier dialog (a window of its own),
// a drop-down box and a popup menu. A dialog that was open already still takes a
// double-click on its box and closes at a single tap outside.
#include "harness/pointer_extras.h"
#include "support/fresh_terminal.h"
#include "support/qt_wait.h"
#include "ui/dialogs/barrier_dialog.h"
#include "ui/selectors/overlay_layer.h"
#include "ui/theme/global_style.h"
#include "ui/window/app_widget_view.h"
#include "ui/window/pointer.h"

#include <QMenu>
#include <QPushButton>
#include <QWidgetAction>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

namespace tiller::test {
namespace {

// A box filled by one button: a press anywhere in the box presses it.
QWidget* boxWithButton(int* presses) {
  auto* box = new QWidget;
  box->setObjectName("box");
  auto* l = new QVBoxLayout(box);
  l->setContentsMargins(0, 0, 0, 0);
  auto* button = new QPushButton("in the box");
  button->setObjectName("inBox");
  button->setMinimumWidth(240);
  button->setFixedHeight(120);
  QObject::connect(button, &QPushButton::clicked, [presses] { ++*presses; });
  l->addWidget(button);
  return box;
}

class Barrier : public BarrierDialog {
 public:
  Barrier(QWidget* over, QWidget* box) : BarrierDialog(over) {
    setAttribute(Qt::WA_DeleteOnClose);
    setBox(box);
  }
};

// The opener in the middle of the window's body, where a dialog's box
// opens, or at its top left, where the backdrop lies.
class OpenerView : public AppWidgetView {
 public:
  OpenerView(QString tag, bool centred) : AppWidgetView(std::move(tag)), centred_(centred) {}
  QPushButton* opener = nullptr;

 protected:
  QWidget* body() override {
    auto* body = new QWidget;
    auto* l = new QVBoxLayout(body);
    opener = new QPushButton("open");
    opener->setFixedSize(120, 32);
    if (centred_) l->addStretch(1);
    l->addWidget(opener, 0, centred_ ? Qt::AlignCenter : Qt::AlignLeft);
    l->addStretch(1);
    return body;
  }

 private:
  bool centred_;
};

const QString kTag = QStringLiteral("Opener.Primary.mdi");

// Each way a press can open something over the window.
struct Opening {
  const char* name;
  // Connects the opener to what it opens; the box presses count into presses.
  std::function<void(class SecondPress&)> wire;
};

// Each opening, with its box under the point of the opener or beside it.
class SecondPress : public ::testing::TestWithParam<std::tuple<Opening, bool>> {
 protected:
  void SetUp() override {
    resetTerminalState();
    AppTheme::install(true);
    GlobalVariables::isDesktopLayout.set(true);
    controller = &registerWindowController(std::make_shared<AppWidgetController>(kTag));
    view = makeWindowView<OpenerView>(kTag, boxUnderThePoint());
    view->resize(600, 500);
    view->show();
    controller->updateFocus(true);
    spin(5);
    std::get<0>(GetParam()).wire(*this);
  }
  void TearDown() override {
    delete barrier.data();
    delete layer.data();
    delete view;
    unregisterWindowController(kTag);
    AppTheme::uninstall();
    resetTerminalState();
  }

  // What the opener opened, on show, or nullptr.
  QWidget* opened() const {
    if (barrier && barrier->isVisible()) return barrier;
    if (layer && layer->isVisible()) return layer;
    if (menu && menu->isVisible()) return menu;
    if (!dialogId.isEmpty() && controller->isWidgetDialogIdOpen(dialogId))
      return view->findChild<QWidget*>("widgetDialog-" + dialogId);
    return nullptr;
  }
  QWidget* box() const { return opened() ? opened()->findChild<QWidget*>("box") : nullptr; }
  // A point of the window well away from the box (a barrier dialog covers
  // the window: it takes the tap there).
  QPoint outside() const { return QPoint(8, view->height() - 8); }

 public:
  static bool boxUnderThePoint() { return std::get<1>(GetParam()); }
  OpenerView* view = nullptr;
  AppWidgetController* controller = nullptr;
  QString dialogId;
  QPointer<BarrierDialog> barrier;
  QPointer<OverlayLayer> layer;
  QPointer<QMenu> menu;
  int opens = 0;
  int boxPresses = 0;
};

const Opening kOpenings[] = {
    {"InWindowDialog",
     [](SecondPress& t) {
       QObject::connect(t.view->opener, &QPushButton::clicked, [&t] {
         ++t.opens;
         t.dialogId = t.controller->showWidgetDialog({[&t](const QString&) { return boxWithButton(&t.boxPresses); }});
       });
     }},
    {"BarrierDialog",
     [](SecondPress& t) {
       QObject::connect(t.view->opener, &QPushButton::clicked, [&t] {
         ++t.opens;
         t.barrier = new Barrier(t.view, boxWithButton(&t.boxPresses));
         t.barrier->show();
       });
     }},
    {"DropDownBox",
     [](SecondPress& t) {
       QObject::connect(t.view->opener, &QPushButton::clicked, [&t] {
         ++t.opens;
         // Laid over its control, as a list that opens at the chosen
         // entry, or below it.
         const QPoint offset = SecondPress::boxUnderThePoint() ? QPoint(-60, -44) : QPoint(0, 40);
         t.layer = new OverlayLayer(t.view->opener, boxWithButton(&t.boxPresses), offset, QSize(240, 120),
                                    [&t] { OverlayLayer::dismiss(t.layer); });
       });
     }},
    {"PopupMenu",
     [](SecondPress& t) {
       t.menu = new QMenu(t.view);
       auto* entry = new QWidgetAction(t.menu);
       entry->setDefaultWidget(boxWithButton(&t.boxPresses));
       t.menu->addAction(entry);
       QObject::connect(t.view->opener, &QPushButton::clicked, [&t] {
         ++t.opens;
         const QPoint offset = SecondPress::boxUnderThePoint() ? QPoint(-60, -44) : QPoint(0, 40);
         t.menu->popup(t.view->opener->mapToGlobal(offset));
       });
     }},
};

TEST_P(SecondPress, ADoubleClickOnTheOpenerShowsWhatItsFirstClickOpened) {
  doubleClick(view->opener);
  EXPECT_EQ(opens, 1);
  ASSERT_NE(opened(), nullptr) << "the second press closed it";
  const QPoint point = view->opener->mapToGlobal(view->opener->rect().center());
  EXPECT_EQ(box()->rect().contains(box()->mapFromGlobal(point)), boxUnderThePoint());
  // Nor did it press the button of the box.
  EXPECT_EQ(boxPresses, 0);

  // Open already, it takes a double-click on its box as any other.
  doubleClick(box());
  EXPECT_EQ(boxPresses, 2);
  ASSERT_NE(opened(), nullptr);
  // A single tap outside still closes it.
  click(view, outside());
  EXPECT_TRUE(waitUntil([&] { return opened() == nullptr; }));
}

INSTANTIATE_TEST_SUITE_P(Dialogs, SecondPress, ::testing::Combine(::testing::ValuesIn(kOpenings), ::testing::Bool()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "_BoxUnderThePoint" : "_BackdropUnderThePoint");
                         });

// A dialog's button that closes its whole window with it: the second press
// of a double-click on the button lands where the window was, on what lay
// under it, and reaches nothing there; a later click there reaches it.
TEST(SecondPressAfterItsWindowWent, ReachesNothingUnderTheWindow) {
  resetTerminalState();
  AppTheme::install(true);
  GlobalVariables::isDesktopLayout.set(true);
  auto host = std::make_unique<QWidget>();
  host->resize(600, 500);
  int underPresses = 0;
  auto* under = new QPushButton("under the window", host.get());
  under->setGeometry(host->rect());
  QObject::connect(under, &QPushButton::clicked, [&] { ++underPresses; });
  auto* controller = &registerWindowController(std::make_shared<AppWidgetController>(kTag));
  QPointer<OpenerView> view = makeWindowView<OpenerView>(kTag, true);
  view->setParent(host.get());
  view->setGeometry(host->rect());
  host->show();
  controller->updateFocus(true);
  spin(5);
  controller->showWidgetDialog({[&](const QString&) {
    auto* box = new QWidget;
    auto* l = new QVBoxLayout(box);
    l->setContentsMargins(0, 0, 0, 0);
    auto* button = new QPushButton("close the window");
    button->setObjectName("box");
    button->setFixedHeight(120);
    QObject::connect(button, &QPushButton::clicked, [&] { view->deleteLater(); });
    l->addWidget(button);
    return box;
  }});
  QPushButton* box = nullptr;
  QPoint at;
  // Laid out in the middle of the window.
  ASSERT_TRUE(waitUntil([&] {
    box = view->findChild<QPushButton*>("box");
    at = box ? host->mapFromGlobal(box->mapToGlobal(box->rect().center())) : QPoint();
    return box && host->childAt(at) == box;
  }));

  // The window goes between the two clicks, as the event loop deletes it.
  harness::doubleClickWith(host.get(), at, [&] { EXPECT_TRUE(waitUntil([&] { return view.isNull(); })); });
  EXPECT_EQ(underPresses, 0) << "the second press reached what lay under the window";
  click(host.get(), at);
  EXPECT_EQ(underPresses, 1);

  host.reset();
  unregisterWindowController(kTag);
  AppTheme::uninstall();
  resetTerminalState();
}

}  // namespace
}  // namespace tiller::test
