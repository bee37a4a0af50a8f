// Lists open over a window whose body swaps its layout at a width line, as
// the window system resizes the window: a list whose field goes with the old
// layout (or is hidden) closes, its owner told as by a tap outside; a list
// whose field stays moves with it.
#include "support/qt_wait.h"
#include "support/system_keys.h"
#include "ui/controls/card_container.h"
#include "ui/selectors/dropdown_selector.h"
#include "ui/selectors/overlay_layer.h"
#include "ui/selectors/popup_menus.h"
#include "ui/selectors/search_lite.h"
#include "ui/ui_events.h"
#include "ui/ui_keys.h"
#include "ui/window/width_switched_body.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <memory>
#include <ostream>

using namespace tiller;

namespace {

constexpr int kLine = 600;
constexpr int kNarrow = 500;
constexpr int kWide = 800;

QMenu* activeMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }


// The layers of lists still shown over the window.
int shownLayers(QWidget* window) {
  int n = 0;
  for (auto* layer : window->findChildren<OverlayLayer*>())
    n += layer->isVisible();
  return n;
}

// A window with a header that stays (a drop-down and a menu at its right
// end, the menu only from the line on, as title bars hide what does not fit)
// over a body that is built anew at the line, with a drop-down, a search box
// and a menu in each layout. A swapped-out layout goes as a window view's
// does: hidden, off the tree, deleted later.
class ListsFollowFields : public ::testing::Test {
 protected:
  void SetUp() override {
    AppTheme::install(true);
    window = std::make_unique<QWidget>();
    window->resize(kNarrow, 420);
    auto* col = new QVBoxLayout(window.get());
    auto* header = new QHBoxLayout;
    header->addStretch(1);
    headerSelector = new DropdownSelector(options(&headerOpened));
    headerSelector->setFixedWidth(120);
    header->addWidget(headerSelector);
    headerMenu = new DropdownMenuCustom(0, 32, {"X", "Y"}, {});
    headerMenu->setFixedWidth(100);
    header->addWidget(headerMenu);
    col->addLayout(header);
    body = new WidthSwitchedBody(
        kLine, [this](bool wide) { return layout(wide); },
        [](QWidget* old) {
          old->hide();
          old->setParent(nullptr);
          old->deleteLater();
        });
    col->addWidget(body, 1);
    ASSERT_TRUE(test::showActive(*window));
  }
  void TearDown() override {
    window.reset();
    test::spin(20);  // deferred deletes of closed lists and old layouts
    AppTheme::uninstall();
  }

  DropdownSelector::Options options(std::vector<bool>* opened) {
    DropdownSelector::Options o;
    o.items = {"A", "B", "C", "D", "E"};
    o.onOpenChanged = [opened](bool open) { opened->push_back(open); };
    return o;
  }
  QWidget* layout(bool wide) {
    headerMenu->setVisible(wide);
    auto* w = new QWidget;
    QBoxLayout* l = wide ? static_cast<QBoxLayout*>(new QHBoxLayout(w)) : new QVBoxLayout(w);
    l->setContentsMargins(wide ? 40 : 10, 10, 10, 10);
    selector = new DropdownSelector(options(&bodyOpened));
    selector->setFixedWidth(150);
    l->addWidget(selector);
    SearchLite<QString>::Options so;
    so.search = [](const QString& q) {
      std::vector<QString> out;
      for (const char* code : {"S01", "S02", "S03"})
        if (QString::fromLatin1(code).contains(q, Qt::CaseInsensitive)) out.push_back(QString::fromLatin1(code));
      return out;
    };
    so.rowPainter = [](QPainter& p, const QRect& r, const QString& c) { p.drawText(r, Qt::AlignVCenter, c); };
    search = new SearchLite<QString>(so);
    search->setFixedWidth(150);
    l->addWidget(search);
    menu = new DropdownMenuCustom(0, 32, {"P", "Q"}, {});
    menu->setFixedWidth(100);
    l->addWidget(menu);
    l->addStretch(1);
    return w;
  }
  // The window system gives the window another width.
  void resizeTo(int width) {
    window->resize(width, window->height());
    ASSERT_TRUE(test::waitUntil([&] { return window->width() == width && body->isWide() == (width >= kLine); }));
  }
  QPoint under(QWidget* field, int gap) const { return field->mapTo(window.get(), QPoint(0, field->height() + gap)); }

  std::unique_ptr<QWidget> window;
  WidthSwitchedBody* body = nullptr;
  DropdownSelector* headerSelector = nullptr;
  DropdownMenuCustom* headerMenu = nullptr;
  QPointer<DropdownSelector> selector;
  QPointer<SearchLite<QString>> search;
  QPointer<DropdownMenuCustom> menu;
  std::vector<bool> headerOpened, bodyOpened;
};

enum class List { DropDown, Search, Menu };
struct Crossing {
  List list;
  int from, to;
};
void PrintTo(const Crossing& c, std::ostream* os) {
  *os << (c.list == List::DropDown ? "drop-down" : c.list == List::Search ? "search" : "menu") << " " << c.from
      << "->" << c.to;
}

class ListOfASwappedLayout : public ListsFollowFields, public ::testing::WithParamInterface<Crossing> {};

}  // namespace

TEST_P(ListOfASwappedLayout, ClosesWithItsFieldAndLeavesItsOwnerClosed) {
  const Crossing c = GetParam();
  if (c.from != kNarrow) resizeTo(c.from);
  test::spin(20);  // the first layout gone
  const size_t handlers = test::keyHandlers();
  QPointer<QMenu> open;
  switch (c.list) {
    case List::DropDown:
      test::click(selector);
      ASSERT_TRUE(test::waitUntil([&] { return selector && selector->isListOpen(); }));
      break;
    case List::Search:
      test::click(search->lineEdit());
      ASSERT_TRUE(test::waitUntil([&] { return search->lineEdit()->hasFocus(); }));
      for (QChar ch : QStringLiteral("S0")) test::systemKey(ch.unicode(), Qt::NoModifier, QString(ch), window.get());
      ASSERT_TRUE(search->isListOpen());
      break;
    case List::Menu:
      test::click(menu->button()->face());
      ASSERT_TRUE(test::waitUntil([&] { return activeMenu() != nullptr; }));
      open = activeMenu();
      break;
  }
  QPointer<DropdownSelector> oldSelector = selector;
  QPointer<SearchLite<QString>> oldSearch = search;
  ASSERT_EQ(shownLayers(window.get()), c.list == List::Menu ? 0 : 1);

  window->resize(c.to, window->height());
  // Closed as the layout went, before anything is deleted.
  EXPECT_EQ(shownLayers(window.get()), 0);
  if (oldSelector) { EXPECT_FALSE(oldSelector->isListOpen()); }
  if (oldSearch) { EXPECT_FALSE(oldSearch->isListOpen()); }
  if (open) { EXPECT_FALSE(open->isVisible()); }
  ASSERT_NO_FATAL_FAILURE(resizeTo(c.to));
  ASSERT_NE(selector, oldSelector);
  if (c.list == List::DropDown) { EXPECT_EQ(bodyOpened, (std::vector<bool>{true, false})); }
  test::spin(20);
  EXPECT_EQ(test::keyHandlers(), handlers);
  EXPECT_EQ(activeMenu(), nullptr);
  // The new layout's lists open as before.
  test::click(selector);
  EXPECT_TRUE(test::waitUntil([&] { return selector && selector->isListOpen(); }));
}

INSTANTIATE_TEST_SUITE_P(BothWays, ListOfASwappedLayout,
                         ::testing::Values(Crossing{List::DropDown, kNarrow, kWide}, Crossing{List::DropDown, kWide, kNarrow},
                                           Crossing{List::Search, kNarrow, kWide}, Crossing{List::Search, kWide, kNarrow},
                                           Crossing{List::Menu, kNarrow, kWide}, Crossing{List::Menu, kWide, kNarrow}));

TEST_F(ListsFollowFields, AListWhoseFieldStaysMovesWithItAcrossTheLine) {
  test::click(headerSelector);
  ASSERT_TRUE(test::waitUntil([&] { return headerSelector->isListOpen(); }));
  for (int width : {kWide, kNarrow, kWide + 100}) {
    SCOPED_TRACE(width);
    ASSERT_NO_FATAL_FAILURE(resizeTo(width));
    ASSERT_TRUE(headerSelector->isListOpen());
    QWidget* box = headerSelector->listBox();
    EXPECT_EQ(box->geometry().topLeft(), under(headerSelector, 5));
    EXPECT_EQ(box->width(), headerSelector->width());
  }
  EXPECT_EQ(headerOpened, std::vector<bool>{true});
}

TEST_F(ListsFollowFields, AMenuMovesWithItsFaceAndClosesWhenTheFaceIsHidden) {
  resizeTo(kWide);
  CardContainer* face = headerMenu->button()->face();
  test::click(face);
  ASSERT_TRUE(test::waitUntil([&] { return activeMenu() != nullptr; }));
  QPointer<QMenu> open = activeMenu();
  const QPoint from = open->pos() - face->mapToGlobal(QPoint(0, 0));
  resizeTo(kWide + 120);
  ASSERT_TRUE(open && open->isVisible());
  EXPECT_EQ(open->pos() - face->mapToGlobal(QPoint(0, 0)), from);
  // Below the line the header has no room for it.
  resizeTo(kNarrow);
  EXPECT_FALSE(open && open->isVisible());
  EXPECT_TRUE(test::waitUntil([&] { return open.isNull(); }));
}
