// The pop-up choosers as a user works them, by clicks at points of their
// window: each opens, closes with Escape, opens again as often as the user
// likes, and a click on an entry chooses it. Where the window system does not
// blend windows (an X server without a compositing manager), their menus are
// opaque, cut round by a mask, and drawn.
#include "support/qt_wait.h"
#include "support/system_keys.h"
#include "ui/controls/card_container.h"
#include "ui/controls/flat_tile_button.h"
#include "ui/dialogs/barrier_dialog.h"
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
  test::waitUntil([] { return openPopup() != nullptr; }, 10000);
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
    ASSERT_TRUE(test::waitUntil([&] { return chip->isListOpen(); }, 10000));
    test::spin(20);
    escapeKey();
    EXPECT_FALSE(chip->isListOpen());
  }
  test::click(chip->field());
  ASSERT_TRUE(test::waitUntil([&] { return chip->isListOpen(); }, 10000));
  test::spin(20);
  test::click(chip->entry(2));
  EXPECT_TRUE(test::waitUntil([&] { return !chip->isListOpen(); }, 10000));
  EXPECT_EQ(got, (std::vector<std::pair<int, QString>>{{2, "TN"}}));
  test::click(chip->field());
  EXPECT_TRUE(test::waitUntil([&] { return chip->isListOpen(); }, 10000));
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

// Without blending a translucent menu would show nothing: it is opaque, its
// corners cut by a mask, and what it draws is its entries on its panel.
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
      if (!blended) {
        const QRegion mask = menu->mask();
        ASSERT_FALSE(mask.isEmpty());
        EXPECT_FALSE(mask.contains(QPoint(0, 0)));  // a rounded corner
        EXPECT_TRUE(mask.contains(menu->rect().center()));
        EXPECT_TRUE(mask.contains(QPoint(menu->width() / 2, 1)));
        const QImage drawn = menu->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        const Drawn d = inspect(drawn, mask);
        EXPECT_EQ(d.seeThrough, 0) << "the menu lets what is under it through";
        EXPECT_GT(d.other, 40) << "no entry text drawn";
        // Its panel is the theme's.
        EXPECT_EQ(QColor(drawn.pixel(menu->width() / 2, 2)).rgb(), GlobalStyle::themeColors().panel.rgb());
      }
      escapeKey();
    }
  }
}

// A dialog's barrier without blending: it dims a picture of the window under
// it rather than hiding it behind black.
TEST_F(PopupReopen, WithoutBlendingTheBarrierDimsThePictureOfItsWindow) {
  window->setAutoFillBackground(true);
  QPalette pal = window->palette();
  pal.setColor(QPalette::Window, QColor(200, 40, 40));
  window->setPalette(pal);
  ASSERT_TRUE(show());
  for (const bool blended : {false, true}) {
    SCOPED_TRACE(blended ? "blended" : "not blended");
    translucent_windows::setReported(blended);
    auto* dialog = new BarrierDialog(window.get());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<BarrierDialog> open = dialog;
    dialog->show();
    ASSERT_TRUE(test::waitUntil([&] { return dialog->isVisible() && dialog->geometry() == window->geometry(); }, 10000));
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

}  // namespace
