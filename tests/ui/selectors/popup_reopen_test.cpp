// The pop-up choosers as a user works them, by clicks at points of their
// window: each opens, closes with Escape, opens again as often as the user
// likes, and a click on an entry chooses it. Where the window system does not
// blend windows (an X server without a compositing manager), their menus are
// opaque, cut round by a mask, and drawn; a dialog's barrier dims a picture
// of what lies under it that follows what that draws.
#include "support/qt_wait.h"
#include "support/screen_pixels.h"
#include "support/system_keys.h"
#include "ui/controls/card_container.h"
#include "ui/controls/flat_tile_button.h"
#include "ui/dialogs/barrier_dialog.h"
#include "ui/notify/notification_dialog.h"
#include "ui/selectors/dropdown_selector.h"
#include "ui/selectors/popup_menus.h"
#include "ui/theme/global_style.h"
#include "ui/ui_events.h"
#include "ui/ui_keys.h"
#include "ui/window/translucent_windows.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <map>
#include <memory>

using namespace tiller;

namespace {

QMenu* openPopup() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }
// A click on the chooser's face, and the menu it opened.
QMenu* clickOpen(QWidget* face) {
  test::click(face);
  test::waitUntil([] { return openPopup() != nullptr; });
  return openPopup();
}
// Escape, then the event loop turns as it does before a user's next click.
void escapeKey() {
  test::systemKey(Qt::Key_Escape);
  test::spin(30);
}
// The entries of a menu whose text is `text`.
QAction* menuEntry(QMenu* menu, const QString& text) {
  for (QAction* a : menu->actions())
    if (auto* w = qobject_cast<QWidgetAction*>(a); w && w->defaultWidget()) {
      if (w->defaultWidget()->accessibleName() == text) return a;
    }
  return nullptr;
}
void clickEntry(QMenu* menu, QAction* action) {
  ASSERT_NE(action, nullptr);
  test::click(menu, menu->actionGeometry(action).center());
  test::spin(30);
}

class PopupReopen : public ::testing::Test {
 protected:
  void SetUp() override {
    AppTheme::install(true);
    window = std::make_unique<QWidget>();
    window->resize(420, 420);
    column = new QVBoxLayout(window.get());
  }
  void TearDown() override {
    window.reset();
    test::spin(20);  // deferred deletes of closed menus
    translucent_windows::setReported(std::nullopt);
    AppTheme::uninstall();
  }
  bool show() {
    column->addStretch(1);
    return test::showActive(*window);
  }
  // A dialog's barrier over the window, once it covers it (null if it never does).
  QPointer<BarrierDialog> openBarrier() {
    auto* dialog = new BarrierDialog(window.get());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<BarrierDialog> open = dialog;
    dialog->show();
    if (!test::waitUntil([&] { return dialog->isVisible() && dialog->geometry() == window->geometry(); }))
      return nullptr;
    return open;
  }
  static void paint(QWidget* w, QColor colour) {
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, colour);
    w->setPalette(pal);
  }

  std::unique_ptr<QWidget> window;
  QVBoxLayout* column = nullptr;
};

// Opens the menu of face three times with Escape between, then chooses
// `choice` with a click, then opens it once more.
void workMenu(QWidget* face, const QString& choice) {
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    QMenu* menu = clickOpen(face);
    ASSERT_NE(menu, nullptr) << "the menu did not open";
    EXPECT_TRUE(menu->isVisible());
    QPointer<QMenu> closed = menu;
    escapeKey();
    EXPECT_EQ(openPopup(), nullptr);
    EXPECT_TRUE(closed.isNull()) << "a closed menu stays";
  }
  QMenu* menu = clickOpen(face);
  ASSERT_NE(menu, nullptr);
  clickEntry(menu, menuEntry(menu, choice));
  EXPECT_EQ(openPopup(), nullptr);
  menu = clickOpen(face);
  ASSERT_NE(menu, nullptr) << "no menu after a choice";
  escapeKey();
}

TEST_F(PopupReopen, EveryChooserOpensAgainAfterEscapeAndAfterAChoice) {
  std::vector<QVariant> chosen;
  PopUpMenuButtonCustom::Options o;
  o.items = {{1, "First"}, {2, "Second"}};
  o.onSelected = [&](const QVariant& v) { chosen.push_back(v); };
  o.offset = QPoint(0, 30);
  auto* plain = new PopUpMenuButtonCustom(new QLabel("menu"), o);
  plain->setFixedSize(80, 28);
  column->addWidget(plain);

  std::vector<std::pair<int, QString>> texts;
  auto* dropdown = new DropdownMenuCustom(std::nullopt, 32, {"All", "Open", "Executed"},
                                          [&](int i, const QString& t) { texts.push_back({i, t}); });
  column->addWidget(dropdown);

  std::vector<int> boards;
  auto* chip = new BoardPopupMenuButton(0, [&](int code) { boards.push_back(code); }, "OnlyBoard");
  column->addWidget(chip);
  ASSERT_TRUE(show());

  {
    SCOPED_TRACE("PopUpMenuButtonCustom");
    workMenu(plain->face(), "Second");
    EXPECT_EQ(chosen, std::vector<QVariant>{2});
  }
  {
    SCOPED_TRACE("DropdownMenuCustom");
    workMenu(dropdown->button()->face(), "Executed");
    EXPECT_EQ(texts, (std::vector<std::pair<int, QString>>{{2, "Executed"}}));
    EXPECT_EQ(dropdown->shownText(), "Executed");
  }
  {
    SCOPED_TRACE("BoardPopupMenuButton");
    workMenu(chip->button()->face(), "TN");
    EXPECT_EQ(boards, std::vector<int>{1});
  }
}

// The board chip with the keyboard-driven list: opened by a click, closed by
// Escape, opened again, and a click on an entry chooses it.
TEST_F(PopupReopen, TheKeyboardBoardChipOpensAgainAfterEscapeAndAfterAChoice) {
  std::vector<std::pair<int, QString>> got;
  std::vector<bool> open;
  auto* chip = new BoardPopupMenuButton2(
      BoardEnum::RG, "ALL", [&](int i, const QString& n) { got.push_back({i, n}); }, [&](bool o) { open.push_back(o); });
  column->addWidget(chip);
  ASSERT_TRUE(show());
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    test::click(chip->field());
    ASSERT_TRUE(test::waitUntil([&] { return chip->isListOpen(); }));
    test::spin(20);
    escapeKey();
    EXPECT_FALSE(chip->isListOpen());
  }
  test::click(chip->field());
  ASSERT_TRUE(test::waitUntil([&] { return chip->isListOpen(); }));
  test::spin(20);
  test::click(chip->entry(2));
  EXPECT_TRUE(test::waitUntil([&] { return !chip->isListOpen(); }));
  EXPECT_EQ(got, (std::vector<std::pair<int, QString>>{{2, "TN"}}));
  test::click(chip->field());
  EXPECT_TRUE(test::waitUntil([&] { return chip->isListOpen(); }));
  escapeKey();
  EXPECT_EQ(open, (std::vector<bool>{true, false, true, false, true, false, true, false, true, false}));
}

// Counts the pixels of an image that differ from its most common colour and
// those that are not fully opaque.
struct Drawn {
  int other = 0;
  int seeThrough = 0;
};
Drawn inspect(const QImage& image, const QRegion& inside) {
  std::map<QRgb, int> counts;
  Drawn d;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      if (!inside.isEmpty() && !inside.contains(QPoint(x, y))) continue;
      const QRgb px = image.pixel(x, y);
      ++counts[px];
      if (qAlpha(px) != 255) ++d.seeThrough;
    }
  int most = 0;
  for (const auto& [px, n] : counts) most = std::max(most, n);
  int all = 0;
  for (const auto& [px, n] : counts) all += n;
  d.other = all - most;
  return d;
}

// Without blending a translucent menu would show nothing: it is opaque, and
// what it draws is its entries on its panel.
TEST_F(PopupReopen, WithoutBlendingTheMenuIsOpaqueRoundedAndDrawn) {
  PopUpMenuButtonCustom::Options o;
  o.items = {{1, "Generate Log"}, {2, "Clear Cache"}};
  o.maxSize = QSize(140, QWIDGETSIZE_MAX);
  auto* button = new PopUpMenuButtonCustom(new QLabel("⋮"), o);
  button->setFixedSize(28, 28);
  column->addWidget(button);
  ASSERT_TRUE(show());

  for (const bool blended : {false, true}) {
    SCOPED_TRACE(blended ? "blended" : "not blended");
    translucent_windows::setReported(blended);
    for (int round = 0; round < 2; ++round) {
      QMenu* menu = clickOpen(button->face());
      ASSERT_NE(menu, nullptr);
      test::spin(250);  // past its fade
      EXPECT_EQ(menu->testAttribute(Qt::WA_TranslucentBackground), blended);
      EXPECT_TRUE(menu->mask().isEmpty());
      if (!blended) {
        const QImage drawn = menu->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        const Drawn d = inspect(drawn, QRegion());
        EXPECT_EQ(d.seeThrough, 0) << "the menu lets what is under it through";
        EXPECT_GT(d.other, 40) << "no entry text drawn";
        // Its panel is the theme's.
        EXPECT_EQ(QColor(drawn.pixel(menu->width() / 2, 2)).rgb(), GlobalStyle::themeColors().panel.rgb());
      }
      escapeKey();
    }
  }
}

// Without blending, a menu's rounded corners show the window under them: no
// mask cuts them away (an X server leaves cut-away pixels black over the
// terminal's window), and the panel fills the rounded box up to its edges.
TEST_F(PopupReopen, WithoutBlendingTheCornersShowTheWindowUnderThem) {
  AppTheme::install(false);  // the light panel, where black corners showed
  translucent_windows::setReported(false);
  paint(window.get(), QColor(200, 40, 40));
  PopUpMenuButtonCustom::Options o;
  o.items = {{1, "Generate Log"}, {2, "Clear Cache"}};
  o.minSize = QSize(140, 0);
  o.maxSize = QSize(140, 400);
  o.offset = QPoint(0, 40);
  auto* dots = new PopUpMenuButtonCustom(new QLabel("⋮"), o);
  dots->setFixedSize(28, 28);
  column->addWidget(dots);
  auto* chip = new BoardPopupMenuButton(0, [](int) {}, "OnlyBoard");
  column->addWidget(chip);
  ASSERT_TRUE(show());
  const QRgb panel = GlobalStyle::themeColors().panel.rgb();
  for (PopUpMenuButtonCustom* button : {dots, chip->button()}) {
    QMenu* menu = clickOpen(button->face());
    ASSERT_NE(menu, nullptr);
    test::spin(250);  // past its fade
    EXPECT_TRUE(menu->mask().isEmpty());
    const QImage drawn = menu->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const int w = menu->width(), h = menu->height();
    // The window under it as it shows there.
    const QImage under = window->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const auto beneath = [&](QPoint at) { return under.pixel(window->mapFromGlobal(menu->mapToGlobal(at))); };
    const QPoint corners[] = {{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}};
    const auto name = [](QRgb px) { return QColor(px).name().toStdString(); };
    for (const QPoint at : corners)
      EXPECT_EQ(name(drawn.pixel(at)), name(beneath(at))) << "corner " << at.x() << "," << at.y();
    const QPoint inside[] = {{w / 2, 0}, {0, h / 2}, {w - 1, h / 2}, {w / 2, h - 1}, {5, 5}, {w - 6, h - 6}};
    for (const QPoint at : inside) EXPECT_EQ(name(drawn.pixel(at)), name(panel)) << "at " << at.x() << "," << at.y();
    escapeKey();
  }
}

// A dialog's barrier without blending: it dims a picture of the window under
// it rather than hiding it behind black.
TEST_F(PopupReopen, WithoutBlendingTheBarrierDimsThePictureOfItsWindow) {
  paint(window.get(), QColor(200, 40, 40));
  ASSERT_TRUE(show());
  for (const bool blended : {false, true}) {
    SCOPED_TRACE(blended ? "blended" : "not blended");
    translucent_windows::setReported(blended);
    QPointer<BarrierDialog> open = openBarrier();
    ASSERT_TRUE(open);
    BarrierDialog* dialog = open;
    EXPECT_EQ(dialog->testAttribute(Qt::WA_TranslucentBackground), blended);
    const QImage drawn = dialog->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QColor corner = QColor::fromRgba(drawn.pixel(5, 5));
    if (!blended) {
      EXPECT_EQ(corner.alpha(), 255);
      EXPECT_GT(corner.red(), 60) << "the window under the barrier is not in its picture";
      EXPECT_LT(corner.red(), 200);  // dimmed
    }
    dialog->done(QDialog::Rejected);
    test::spin(20);
    EXPECT_TRUE(open.isNull());
  }
}

// Without blending, the picture under the barrier follows what its window
// draws: a part that changes while the dialog stands shows dimmed in its new
// colour on the screen, and the rest as it was.
TEST_F(PopupReopen, WithoutBlendingTheBarrierFollowsWhatItsWindowDraws) {
  paint(window.get(), QColor(200, 40, 40));
  auto* patch = new QWidget;
  patch->setFixedSize(80, 40);
  paint(patch, QColor(40, 200, 40));
  column->addWidget(patch);
  ASSERT_TRUE(show());
  translucent_windows::setReported(false);
  QPointer<BarrierDialog> open = openBarrier();
  ASSERT_TRUE(open);
  BarrierDialog* dialog = open;
  const QPoint inPatch = patch->mapTo(window.get(), patch->rect().center());
  const QPoint outside(5, window->height() - 5);
  const auto shownDimmed = [&](QPoint at, QColor colour) {
    return test::shownAt(dialog, at) == test::dimmedByBarrier(colour.rgb());
  };
  ASSERT_TRUE(test::waitUntil([&] { return shownDimmed(inPatch, QColor(40, 200, 40)); }));
  EXPECT_TRUE(shownDimmed(outside, QColor(200, 40, 40)));

  paint(patch, QColor(40, 40, 200));
  EXPECT_TRUE(test::waitUntil([&] { return shownDimmed(inPatch, QColor(40, 40, 200)); }))
      << "the barrier still shows the patch as it was when the dialog came";
  EXPECT_TRUE(shownDimmed(outside, QColor(200, 40, 40)));
  dialog->done(QDialog::Rejected);
  EXPECT_TRUE(test::waitUntil([&] { return open.isNull(); }));
}

// Without blending, a dialog over another dialog dims the one under it: its
// box shows through the upper barrier, dimmed once more, and it comes back
// as it was when the upper one closes.
TEST_F(PopupReopen, WithoutBlendingABarrierOverAnotherDimsTheDialogUnderIt) {
  paint(window.get(), QColor(200, 40, 40));
  ASSERT_TRUE(show());
  translucent_windows::setReported(false);
  QPointer<NotificationDialog> lower = NotificationDialog::warning("Please insert correct exercise balance",
                                                                   "Your cash is not enough", window.get());
  lower->setAttribute(Qt::WA_DeleteOnClose);
  lower->show();
  ASSERT_TRUE(test::waitUntil([&] { return lower->isVisible() && lower->geometry() == window->geometry(); }));
  const QPoint inBox = lower->box()->geometry().topLeft() + QPoint(12, 12);
  const QRgb barrier = test::dimmedByBarrier(QColor(200, 40, 40).rgb());
  ASSERT_TRUE(test::waitUntil([&] { return test::shownAt(lower, QPoint(5, 5)) == barrier; }));
  const QRgb lowerBox = test::shownAt(lower, inBox);
  ASSERT_NE(lowerBox, barrier);  // the box, not the barrier

  QPointer<BarrierDialog> open = openBarrier();
  ASSERT_TRUE(open);
  BarrierDialog* upper = open;
  EXPECT_TRUE(test::waitUntil([&] { return test::shownAt(upper, inBox) == test::dimmedByBarrier(lowerBox); }))
      << "the dialog under the upper barrier is hidden";
  upper->done(QDialog::Rejected);
  ASSERT_TRUE(test::waitUntil([&] { return open.isNull(); }));
  EXPECT_TRUE(test::waitUntil([&] { return test::shownAt(lower, inBox) == lowerBox; }));
  lower->done(QDialog::Rejected);
  EXPECT_TRUE(test::waitUntil([&] { return lower.isNull(); }));
}

}  // namespace
