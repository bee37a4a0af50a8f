// The "Index Detail" window against the exchange: the requests of a wide and
// of a narrow opening, the keys each layout holds and their move on a layout
// switch, a tap on another index, the search box, and an "Index" window on
// the same index keeping its holds and history while this one comes and goes.
#include "core/model/index_model.h"
#include "core/service/stream_data_service.h"
#include "core/stomp/stomp_connection.h"
#include "core/store/local_storage.h"
#include "core/wire/byte_to_object.h"
#include "core/wire/encoder_message.h"
#include "exchange/exchange.h"
#include "screens/market/index/index_composite_main.h"
#include "screens/market/index_detail/index_detail_main.h"
#include "shell/pages/cus_nav_route.h"
#include "screens/market/index/index_requests.h"
#include "support/screen_fixture.h"
#include "ui/tables/horizontal_table_widget.h"
#include "ui/ui_events.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace tiller::test {
namespace {

using Keys = std::map<QString, int>;
using Seen = std::vector<std::pair<int, QString>>;

class IndexDetailScreen : public ScreenFixture {
 protected:
  harness::LiveTerminalOptions terminalOptions() const override { return recordingIndexRequests(seen_, {8, 42}); }
  Seen received() const { return *seen_; }
  static QStringList listed() {
    QStringList out;
    for (const IndexModel& i : LocalStorage::indexListDB->listIndex()) out << i.indexCode;
    return out;
  }
  static Keys indexKeys(const QStringList& codes) {
    Keys k;
    for (const QString& c : codes) k["ID." + c] += 1;
    return k;
  }
  static Keys without(Keys all, const Keys& before) {
    for (const auto& [key, n] : before)
      if ((all[key] -= n) <= 0) all.erase(key);
    return all;
  }
  static int count(const Seen& seen, int id) {
    return int(std::count_if(seen.begin(), seen.end(), [id](const auto& s) { return s.first == id; }));
  }
  QString openDetail(double width) {
    const QString tag = openPage(CtrlIndexDetail::kPage, {}, Layout::Desk, QRectF(0, 0, width, 499));
    view_ = qobject_cast<IndexDetailMain*>(terminal->pageView(tag));
    return tag;
  }
  CtrlIndexDetail* c() const { return view_->controller(); }
  void tapIndex(const QString& code) {
    HorizontalTableWidget* t = view_->indexTable();
    ASSERT_NE(t, nullptr);
    int row = -1;
    for (size_t i = 0; i < view_->shownQuotes().size(); ++i)
      if (view_->shownQuotes()[i].indexCode == code) row = int(i);
    ASSERT_GE(row, 0) << code.toStdString();
    QTableView* v = t->leftView();
    click(v->viewport(), v->visualRect(v->model()->index(row, 0)).center());
  }

  ScopedPageFactory detailPage{CtrlIndexDetail::kPage, PageFactory::of<CtrlIndexDetail, IndexDetailMain>()};
  ScopedPageFactory indexPage{IndexCompositeController::kPage,
                              PageFactory::of<IndexCompositeController, IndexCompositeMain>()};
  std::shared_ptr<Seen> seen_ = std::make_shared<Seen>();
  IndexDetailMain* view_ = nullptr;
};

TEST_F(IndexDetailScreen, WideHoldsEveryIndexNarrowOnlyTheSelectedAndCloseReleasesThem) {
  const Keys before = heldKeys();
  ASSERT_TRUE(LocalStorage::indexListDB && !LocalStorage::indexListDB->isEmpty());
  const QStringList codes = listed();
  ASSERT_GE(codes.size(), 3);
  const QString tag = openDetail(900);
  ASSERT_FALSE(tag.isEmpty());
  ASSERT_TRUE(waitUntil([&] { return view_->indexTable() != nullptr; }));

  // One package 8 per listed index, and the history of the first index.
  ASSERT_TRUE(waitUntil([&] { return count(received(), 8) == codes.size() && count(received(), 42) == 1; }));
  EXPECT_TRUE(std::find(received().begin(), received().end(), std::pair<int, QString>{42, codes[0]}) !=
              received().end());
  EXPECT_TRUE(waitUntil([&] { return without(heldKeys(), before) == indexKeys(codes); }));
  EXPECT_EQ(c()->selectedIndexCode(), codes[0]);
  EXPECT_EQ(c()->chartIndexCode(), "COMPOSITE");
  EXPECT_EQ(view_->title(), codes[0]);
  // Every listed index gets its row; the history shows newest first.
  ASSERT_TRUE(waitUntil([&] { return int(view_->shownQuotes().size()) == codes.size(); }));
  ASSERT_TRUE(waitUntil([&] { return view_->dailyTable()->itemCount() > 1; }));
  const auto rows = c()->dailyRows();
  for (size_t i = 1; i < rows.size(); ++i) EXPECT_GT(rows[i - 1].date, rows[i].date);

  // The change percent travels in thousandths: 1,234 is "1.23%".
  {
    const int changeColumn = 2;
    for (size_t i = 0; i < view_->shownQuotes().size(); ++i) {
      const IndexQuoteModel& q = view_->shownQuotes()[i];
      const QString text = view_->indexTable()->cellAt(int(i), changeColumn).text;
      EXPECT_TRUE(text.endsWith("(" + IndexFormat::percent(q.changePercent) + "%)")) << text.toStdString();
    }
  }

  // Tapping the selected index sends nothing; another one asks its history.
  seen_->clear();
  tapIndex(codes[0]);
  spin(100);
  EXPECT_TRUE(received().empty());
  tapIndex(codes[2]);
  ASSERT_TRUE(waitUntil([&] { return received() == Seen{{42, codes[2]}}; }));
  EXPECT_EQ(c()->selectedIndexCode(), codes[2]);
  EXPECT_EQ(c()->chartIndexCode(), codes[2]);
  EXPECT_EQ(view_->title(), codes[2]);
  EXPECT_TRUE(waitUntil([&] { return view_->chart()->code() == codes[2]; }));
  // Selecting binds nothing new: the wide layout holds every index already.
  EXPECT_EQ(without(heldKeys(), before), indexKeys(codes));

  // Narrow: only the selected index stays held, no history asked again.
  seen_->clear();
  terminal->pageWindow(tag)->resize(382, 499);
  ASSERT_TRUE(waitUntil([&] { return view_->searchBox() != nullptr; }));
  EXPECT_EQ(view_->indexTable(), nullptr);
  EXPECT_TRUE(waitUntil([&] { return without(heldKeys(), before) == indexKeys({codes[2]}); }));
  EXPECT_EQ(count(received(), 42), 0);
  EXPECT_EQ(view_->searchBox()->lineEdit()->text(), codes[2]);

  // Wide again: every index held once more.
  terminal->pageWindow(tag)->resize(900, 499);
  ASSERT_TRUE(waitUntil([&] { return view_->indexTable() != nullptr; }));
  EXPECT_TRUE(waitUntil([&] { return without(heldKeys(), before) == indexKeys(codes); }));
  for (const QString& code : codes) EXPECT_EQ(terminal->connection().realtimeCount("ID." + code), 1) << code.toStdString();

  // The main window's layout switch deactivates the window: nothing held. Back
  // on the desk it holds every index again and is back on the first index,
  // with that index's history asked; the chart goes back with them, so table,
  // history and chart show one index.
  seen_->clear();
  terminal->setLayout(Layout::SinglePage);
  EXPECT_TRUE(holdsReturnTo(before));
  terminal->setLayout(Layout::Desk);
  EXPECT_TRUE(waitUntil([&] { return without(heldKeys(), before) == indexKeys(codes); }));
  EXPECT_EQ(c()->selectedIndexCode(), codes[0]);
  EXPECT_EQ(c()->chartIndexCode(), codes[0]);
  EXPECT_EQ(view_->title(), codes[0]);
  EXPECT_TRUE(waitUntil([&] { return view_->chart()->code() == codes[0]; }));
  EXPECT_TRUE(waitUntil([&] { return count(received(), 42) == 1; }));
  EXPECT_TRUE(std::find(received().begin(), received().end(), std::pair<int, QString>{42, codes[0]}) !=
              received().end());

  // The same after a reconnection, from another index.
  tapIndex(codes[2]);
  ASSERT_TRUE(waitUntil([&] { return view_->chart()->code() == codes[2]; }));
  const Keys held = heldKeys();
  terminal->exchange().dropSockets();
  ASSERT_TRUE(waitUntil([&] { return heldKeys().empty(); }));
  ASSERT_TRUE(waitUntil([&] { return heldKeys() == held; }, 15000));
  EXPECT_EQ(c()->selectedIndexCode(), codes[0]);
  EXPECT_EQ(c()->chartIndexCode(), codes[0]);
  EXPECT_TRUE(waitUntil([&] { return view_->chart()->code() == codes[0]; }));
  EXPECT_EQ(view_->title(), codes[0]);

  closePage(tag);
  EXPECT_TRUE(holdsReturnTo(before));
}

TEST_F(IndexDetailScreen, NarrowShowsOneIndexChosenInTheSearchBox) {
  const Keys before = heldKeys();
  const QStringList codes = listed();
  ASSERT_GE(codes.size(), 3);
  const QString tag = openDetail(382);
  ASSERT_FALSE(tag.isEmpty());
  ASSERT_NE(view_->searchBox(), nullptr);
  // The history of the first index and its quote only: none of the other indices.
  ASSERT_TRUE(waitUntil([&] { return count(received(), 42) == 1 && count(received(), 8) == 1; }));
  EXPECT_EQ(received().front(), (std::pair<int, QString>{42, codes[0]}));
  EXPECT_TRUE(waitUntil([&] { return without(heldKeys(), before) == indexKeys({codes[0]}); }));

  // Typed and picked with Enter: the holds and the history move to it.
  seen_->clear();
  QLineEdit* edit = view_->searchBox()->lineEdit();
  edit->setFocus();
  typeInto(edit, codes[1]);
  ASSERT_TRUE(waitUntil([&] { return view_->searchBox()->isListOpen(); }));
  ASSERT_TRUE(pressKey(Qt::Key_Return));
  ASSERT_TRUE(waitUntil([&] { return c()->selectedIndexCode() == codes[1]; }));
  EXPECT_TRUE(waitUntil([&] { return without(heldKeys(), before) == indexKeys({codes[1]}); }));
  ASSERT_TRUE(waitUntil([&] { return count(received(), 42) == 1; }));
  EXPECT_TRUE(std::find(received().begin(), received().end(), std::pair<int, QString>{42, codes[1]}) !=
              received().end());
  EXPECT_EQ(view_->chart()->code(), codes[1]);

  // A text that is no index code goes back to the chart's index on Enter.
  typeInto(edit, "NOSUCH");
  view_->searchBox()->closeList();
  c()->onSearchSubmitted("NOSUCH");
  EXPECT_EQ(c()->searchController.text(), codes[1]);

  closePage(tag);
  EXPECT_TRUE(holdsReturnTo(before));
}

TEST_F(IndexDetailScreen, AnIndexWindowOnTheSameIndexKeepsItsHoldsAndHistory) {
  const Keys before = heldKeys();
  const QStringList codes = listed();
  ASSERT_TRUE(codes.contains("IDX30"));
  const QString indexTag = openPage(IndexCompositeController::kPage);
  auto* index = qobject_cast<IndexCompositeMain*>(terminal->pageView(indexTag))->controller();
  ASSERT_EQ(index->selectedIndexCode(), "IDX30");
  ASSERT_TRUE(waitUntil([&] { return !index->dailyRows().empty(); }));
  const Keys withIndex = heldKeys();
  EXPECT_EQ(terminal->connection().realtimeCount("ID.IDX30"), 1);

  // The detail window on the same index: both hold the key, both show the history.
  const QString tag = openDetail(900);
  ASSERT_TRUE(waitUntil([&] { return view_->shownQuotes().size() == size_t(codes.size()); }));
  tapIndex("IDX30");
  ASSERT_TRUE(waitUntil([&] { return c()->selectedIndexCode() == "IDX30"; }));
  EXPECT_TRUE(waitUntil([&] { return terminal->connection().realtimeCount("ID.IDX30") == 2; }));
  EXPECT_TRUE(waitUntil([&] { return !c()->dailyRows().empty(); }));

  // A narrow detail window still holds it; moved to another index it lets go of its own hold only.
  terminal->pageWindow(tag)->resize(382, 499);
  ASSERT_TRUE(waitUntil([&] { return view_->searchBox() != nullptr; }));
  EXPECT_EQ(terminal->connection().realtimeCount("ID.IDX30"), 2);
  c()->onIndexChosen("LQ45");
  EXPECT_TRUE(waitUntil([&] { return terminal->connection().realtimeCount("ID.IDX30") == 1; }));
  EXPECT_FALSE(index->dailyRows().empty());
  ASSERT_TRUE(waitUntil([&] { return !c()->dailyRows().empty(); }));

  closePage(tag);
  // The Index window keeps its key and its history.
  EXPECT_TRUE(holdsReturnTo(withIndex));
  EXPECT_EQ(terminal->connection().realtimeCount("ID.IDX30"), 1);
  EXPECT_FALSE(index->dailyRows().empty());
  // The history of LQ45, which no window shows any more, is gone from the store.
  EXPECT_TRUE(IndexCompositeController::dailyRowsOf(index->streamData, "LQ45").empty());

  // And the other way round: the Index window goes, the detail window keeps its history.
  const QString again = openDetail(900);
  ASSERT_TRUE(waitUntil([&] { return view_->shownQuotes().size() == size_t(codes.size()); }));
  tapIndex("IDX30");
  ASSERT_TRUE(waitUntil([&] { return c()->selectedIndexCode() == "IDX30"; }));
  closePage(indexTag);
  EXPECT_TRUE(waitUntil([&] { return terminal->connection().realtimeCount("ID.IDX30") == 1; }));
  EXPECT_FALSE(c()->dailyRows().empty());
  closePage(again);
  EXPECT_TRUE(holdsReturnTo(before));
}

TEST_F(IndexDetailScreen, TheHistoryGoesWithTheLastIndexWindowAndIsAskedAgainOnReopen) {
  const Keys before = heldKeys();
  const QStringList codes = listed();
  ASSERT_TRUE(codes.contains("IDX30"));
  ASSERT_NE(codes[0], "IDX30");
  const auto stored = [this](const QString& code) {
    return !IndexCompositeController::dailyRowsOf(HandleStreamDataController::find(), code).empty();
  };
  // Two windows on IDX30: the Index window and the detail window.
  const QString indexTag = openPage(IndexCompositeController::kPage);
  auto* index = qobject_cast<IndexCompositeMain*>(terminal->pageView(indexTag))->controller();
  ASSERT_TRUE(waitUntil([&] { return !index->dailyRows().empty(); }));
  const QString tag = openDetail(900);
  ASSERT_TRUE(waitUntil([&] { return view_->shownQuotes().size() == size_t(codes.size()); }));
  tapIndex("IDX30");
  ASSERT_TRUE(waitUntil([&] { return !c()->dailyRows().empty() && c()->selectedIndexCode() == "IDX30"; }));

  // One closes: the other still shows the history.
  closePage(tag);
  EXPECT_TRUE(stored("IDX30"));
  EXPECT_FALSE(index->dailyRows().empty());
  // The last one closes: the history is gone from the store.
  closePage(indexTag);
  EXPECT_FALSE(stored("IDX30"));
  EXPECT_FALSE(stored(codes[0]));

  // Reopened, the window asks for it again and shows it.
  seen_->clear();
  const QString again = openPage(IndexCompositeController::kPage);
  index = qobject_cast<IndexCompositeMain*>(terminal->pageView(again))->controller();
  EXPECT_TRUE(waitUntil([&] { return count(received(), 42) >= 1; }));
  for (const auto& r : received()) {
    if (r.first == 42) {
      EXPECT_EQ(r.second, "IDX30");
    }
  }
  EXPECT_TRUE(waitUntil([&] { return !index->dailyRows().empty(); }));

  // Closed before its reply comes: the late reply is not kept. The replies
  // come in the order asked, so once the detail window's history is in,
  // the Index window's has come too.
  closePage(again);
  seen_->clear();
  const QString late = openPage(IndexCompositeController::kPage);
  closePage(late);
  EXPECT_TRUE(holdsReturnTo(before));
  const QString detail = openDetail(382);
  ASSERT_TRUE(waitUntil([&] { return !c()->dailyRows().empty(); }));
  EXPECT_TRUE(std::find(received().begin(), received().end(), std::pair<int, QString>{42, "IDX30"}) != received().end());
  EXPECT_FALSE(stored("IDX30"));
  closePage(detail);
  EXPECT_TRUE(holdsReturnTo(before));
}

// The window decides what it binds and asks one turn after its body is
// built (on opening and on each width switch). Closed before that turn, it
// asks for no history and binds nothing afterwards.
TEST_F(IndexDetailScreen, ClosedBeforeItsLayoutIsDecidedItAsksAndBindsNothingAfterwards) {
  const Keys before = heldKeys();
  const QStringList codes = listed();
  ASSERT_GE(codes.size(), 3);
  // Just opened, wide and narrow.
  for (double width : {900.0, 382.0}) {
    SCOPED_TRACE(width);
    seen_->clear();
    const QString tag = openDetail(width);
    ASSERT_FALSE(tag.isEmpty());
    QPointer<CtrlIndexDetail> controller(c());
    closePage(tag);
    spin(300);
    EXPECT_EQ(heldKeys(), before);
    EXPECT_TRUE(controller.isNull() || controller->heldKeys().isEmpty());
    EXPECT_EQ(count(received(), 42), 0) << "the history is asked for a closed window";
  }
  // Switched from narrow to wide and closed in the same turn.
  const QString tag = openDetail(382);
  EXPECT_TRUE(waitUntil([&] { return without(heldKeys(), before) == indexKeys({codes[0]}); }));
  QPointer<CtrlIndexDetail> controller(c());
  terminal->pageWindow(tag)->resize(900, 499);
  QCoreApplication::sendPostedEvents();
  closePage(tag);
  spin(300);
  EXPECT_EQ(heldKeys(), before);
  EXPECT_TRUE(controller.isNull() || controller->heldKeys().isEmpty());
  EXPECT_TRUE(holdsReturnTo(before));
}

}  // namespace
}  // namespace tiller::test
