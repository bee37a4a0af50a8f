// Every page whose body swaps its layout at a width line, as the single page
// with one of its lists open while the window system resizes the window
// across that line, both ways: a list whose field went with the old layout
// closes (and the page goes on working), one whose field stays in the title
// bar stays open under it.
#include "screens/orders/order/order_window_fixture.h"
#include "shell/pickers/appbar_pickers.h"
#include "shell/pickers/stock_search.h"
#include "ui/controls/card_container.h"
#include "ui/selectors/overlay_layer.h"
#include "ui/selectors/popup_menus.h"
#include "ui/selectors/search_lite.h"
#include "ui/window/width_switched_body.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>

#include <cctype>
#include <ostream>

namespace tiller::test {
namespace {

enum class Kind { DropDown, Search, Menu };

struct ListCase {
  const char* page;
  // The object name of the drop-down or search box; a menu is the one of
  // the stock picker's board chip.
  const char* field;
  Kind kind;
  // In the title bar, which stays; otherwise in the body's layout.
  bool stays;
  int from, to;
};

void PrintTo(const ListCase& c, std::ostream* os) {
  *os << c.page << " " << c.field << " " << c.from << "->" << c.to;
}

class ListsAcrossWidthLine : public OrderWindowTest, public ::testing::WithParamInterface<ListCase> {
 protected:
  bool shareRun() const override { return true; }
  void SetUp() override {
    OrderWindowTest::SetUp();
    if (HasFatalFailure()) return;
    provideOtherScreens();
  }
  void TearDown() override {
    if (!tag.isEmpty()) closePage(tag);
    spin(20);
    OrderWindowTest::TearDown();
  }

  QWidget& window() { return terminal->deskWindow(); }
  // The window system gives the window another width.
  void resizeWindow(int width) { window().resize(width, window().height()); }

  // The field of the case in the page shown: in the body's layout shown or outside it.
  QWidget* field(QWidget* view, WidthSwitchedBody* body, const ListCase& c) {
    if (c.kind == Kind::Menu) return view->findChild<AppbarSearchStock*>();
    for (QWidget* w : view->findChildren<QWidget*>(QString::fromLatin1(c.field)))
      if (w->isVisibleTo(&window()) && body->current()->isAncestorOf(w) != c.stays) return w;
    return nullptr;
  }

  // Where the open list stands against its field, in the window.
  QPoint listOffset(QWidget* f, QWidget* box) const {
    return box->mapTo(box->window(), QPoint(0, 0)) - f->mapTo(f->window(), QPoint(0, 0));
  }
  static int shownLayers(QWidget* window) {
    int n = 0;
    for (auto* layer : window->findChildren<OverlayLayer*>()) n += layer->isVisible();
    return n;
  }
  static QMenu* openPopup() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }
};

TEST_P(ListsAcrossWidthLine, AListClosesWithItsFieldAndFollowsAFieldThatStays) {
  const ListCase c = GetParam();
  tag = openPage(QString::fromLatin1(c.page), {}, Layout::SinglePage);
  ASSERT_FALSE(tag.isEmpty());
  resizeWindow(c.from);
  QWidget* view = terminal->pageView(tag);
  ASSERT_NE(view, nullptr);
  if (auto* gate = view->findChild<PinGate*>()) {
    if (gate->state() == PinGateState::PinEntry) typePin(gate->pinField(), pin());
    ASSERT_TRUE(waitUntil([&] { return gate->state() == PinGateState::Open; }));
  }
  auto* body = view->findChild<WidthSwitchedBody*>();
  ASSERT_NE(body, nullptr);
  ASSERT_TRUE(waitUntil([&] { return window().width() == c.from && body->isWide() == (c.from > c.to); }));

  QPointer<QWidget> f;
  ASSERT_TRUE(waitUntil([&] { return (f = field(view, body, c)) != nullptr; })) << "no field " << c.field;
  QPointer<DropdownSelector> selector = qobject_cast<DropdownSelector*>(f);
  QPointer<SearchLiteBase> search;
  QPointer<QMenu> menu;
  QWidget* box = nullptr;
  switch (c.kind) {
    case Kind::DropDown:
      ASSERT_NE(selector, nullptr);
      ASSERT_TRUE(waitUntil([&] { return selector->isSelectorEnabled(); }));
      click(selector);
      ASSERT_TRUE(waitUntil([&] { return selector->isListOpen(); }));
      box = selector->listBox();
      break;
    case Kind::Search: {
      if (auto* picker = qobject_cast<AppbarSearchIndex*>(f.data())) {
        click(picker->card());
        ASSERT_TRUE(waitUntil([&] { return picker->isSearch(); }));
        f = search = picker->searchField();
      } else {
        search = qobject_cast<SearchLiteBase*>(f);
      }
      ASSERT_NE(search, nullptr);
      click(search->lineEdit());
      ASSERT_TRUE(waitUntil([&] { return search->lineEdit()->hasFocus(); }));
      harness::typeInto(search->lineEdit(), QStringLiteral("I"));
      ASSERT_TRUE(waitUntil([&] { return search->isListOpen(); }));
      box = search->list()->parentWidget();
      break;
    }
    case Kind::Menu: {
      auto* picker = qobject_cast<AppbarSearchStock*>(f.data());
      ASSERT_NE(picker, nullptr);
      f = picker->boardButton()->button()->face();
      click(f);
      ASSERT_TRUE(waitUntil([&] { return openPopup() != nullptr; }));
      menu = openPopup();
      break;
    }
  }
  const QPoint offset = menu ? menu->pos() - f->mapToGlobal(QPoint(0, 0)) : listOffset(f, box);

  resizeWindow(c.to);
  ASSERT_TRUE(waitUntil([&] { return window().width() == c.to && body->isWide() == (c.to > c.from); }));
  spin(20);  // what the swap left to later
  if (!c.stays) {
    EXPECT_EQ(shownLayers(&window()), 0);
    if (selector) { EXPECT_FALSE(selector->isListOpen()); }
    if (search) { EXPECT_FALSE(search->isListOpen()); }
    EXPECT_EQ(openPopup(), nullptr);
  } else {
    ASSERT_TRUE(f);
    switch (c.kind) {
      case Kind::DropDown:
        ASSERT_TRUE(selector->isListOpen());
        EXPECT_EQ(listOffset(f, selector->listBox()), offset);
        EXPECT_EQ(selector->listBox()->width(), selector->width());
        break;
      case Kind::Search:
        ASSERT_TRUE(search->isListOpen());
        EXPECT_EQ(listOffset(f, search->list()->parentWidget()), offset);
        EXPECT_EQ(search->list()->parentWidget()->width(), search->width());
        break;
      case Kind::Menu:
        ASSERT_TRUE(menu && menu->isVisible());
        EXPECT_EQ(menu->pos() - f->mapToGlobal(QPoint(0, 0)), offset);
        break;
    }
    // Escape still closes it.
    ASSERT_TRUE(harness::pressKey(Qt::Key_Escape));
    EXPECT_TRUE(waitUntil([&] { return shownLayers(&window()) == 0 && openPopup() == nullptr; }));
  }
  // The page goes on: the list of the layout shown opens.
  if (c.kind == Kind::DropDown && !c.stays) {
    QPointer<QWidget> again;
    ASSERT_TRUE(waitUntil([&] { return (again = field(view, body, c)) != nullptr; }));
    auto* s = qobject_cast<DropdownSelector*>(again);
    ASSERT_NE(s, nullptr);
    click(s);
    EXPECT_TRUE(waitUntil([&] { return s->isListOpen(); }));
    ASSERT_TRUE(harness::pressKey(Qt::Key_Escape));
    EXPECT_TRUE(waitUntil([&] { return !s->isListOpen(); }));
  }
}

constexpr int kNarrow = 700;
constexpr int kWide = 1100;

// Both ways across the line: narrow to wide, wide to narrow.
std::vector<ListCase> bothWays(const char* page, const char* field, Kind kind, bool stays) {
  return {{page, field, kind, stays, kNarrow, kWide}, {page, field, kind, stays, kWide, kNarrow}};
}

std::vector<ListCase> cases() {
  std::vector<ListCase> out;
  const auto add = [&out](std::vector<ListCase> more) { out.insert(out.end(), more.begin(), more.end()); };
  add(bothWays("Order", "typeOrderMenu", Kind::DropDown, false));
  add(bothWays("Order", "typeExpiryMenu", Kind::DropDown, false));
  add(bothWays("Order", "accountSelector", Kind::DropDown, false));
  add(bothWays("Order", "boardChip", Kind::Menu, true));
  add(bothWays("GTC Order", "accountSelector", Kind::DropDown, false));
  add(bothWays("Break Order", "accountSelector", Kind::DropDown, false));
  add(bothWays("Trailing Order", "accountSelector", Kind::DropDown, false));
  add(bothWays("Cash Withdraw", "withdrawDate", Kind::DropDown, false));
  add(bothWays("Portfolio", "accountSelector", Kind::DropDown, true));
  add(bothWays("Index", "indexPicker", Kind::Search, true));
  // Only the narrow layout searches.
  out.push_back({"Index Detail", "indexSearch", Kind::Search, false, kNarrow, kWide});
  return out;
}

std::string caseName(const ::testing::TestParamInfo<ListCase>& info) {
  std::string out;
  for (const char* p = info.param.page; *p; ++p)
    if (std::isalnum(static_cast<unsigned char>(*p))) out += *p;
  out += std::string("_") + info.param.field + (info.param.from < info.param.to ? "_Widened" : "_Narrowed");
  return out;
}

INSTANTIATE_TEST_SUITE_P(SinglePage, ListsAcrossWidthLine, ::testing::ValuesIn(cases()), caseName);

}  // namespace
}  // namespace tiller::test
