/*
 * Builds the widgets of the index window and keeps them in step with the controller and the quote
 * store. appBar supplies the picker, and body supplies a container that gets its content from
 * layoutFor. Index quotes, daily history, the chosen index and the page all lead to refresh, which
 * copies the rows into dailyRows_ and memberRows_ for the tables to read; a stock quote redraws
 * just the member table. User actions go to the controller first and come back as change notices.
 * subs_ holds the view's own listeners, layoutSubs_ those of the layout now shown.
 */
#include "screens/market/index/index_composite_main.h"

#include "core/service/stream_data_service.h"
#include "screens/market/chart/trading_view_chart_widget.h"
#include "screens/market/index/index_tables.h"
#include "ui/controls/app_buttons.h"
#include "ui/tables/horizontal_table_widget.h"
#include "ui/theme/global_style.h"
#include "ui/theme/icons.h"
#include "ui/window/width_switched_body.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tiller {

QWidget* IndexCompositeMain::appBar() {
  IndexCompositeController* c = controller();
  if (!c) return nullptr;
  holdController();  // the picker points into the controller (search text, focus)
  picker_ = new AppbarSearchIndex(pickerParams());
  picker_->setObjectName(QStringLiteral("indexPicker"));
  // The picker is given a whole new set of Params on a change, so its code and search state come
  // from the controller together. Both pointers are tested because the listener may run when one
  // of them is gone.
  auto rebuild = [this] {
    if (controller() && picker_) picker_->rebuild(pickerParams());
  };
  subs_ += c->selectedIndexCode.listen([rebuild](const QString&) { rebuild(); });
  subs_ += c->isSearchOpen.listen([rebuild](bool) { rebuild(); });
  return picker_;
}

AppbarSearchIndex::Params IndexCompositeMain::pickerParams() {
  IndexCompositeController* c = controller();
  AppbarSearchIndex::Params p;
  if (!c) return p;
  // The callbacks below are stored in the picker, so they capture a guarded pointer and do nothing
  // once the controller is destroyed.
  QPointer<IndexCompositeController> k(c);
  p.controller = &c->searchController;
  p.code = c->selectedIndexCode();
  p.isSearch = c->isSearchOpen();
  p.focusNode = &c->searchFocus;
  p.onChanged = [k](const IndexModel& index) {
    if (k) k->changeIndex(index.indexCode);
  };
  // Opening the search moves the focus to its field; closing it needs nothing here.
  p.onSearchChanged = [k](bool open) {
    if (k && open) k->searchFocus.requestFocus();
  };
  return p;
}

// Empty until layoutFor has made the label.
QString IndexCompositeMain::pageTitle() const { return title_ ? title_->text() : QString(); }

QWidget* IndexCompositeMain::body() {
  IndexCompositeController* c = controller();
  if (!c) return new QWidget;
  switched_ = new WidthSwitchedBody(756, [this](bool wide) { return layoutFor(wide); },
                                    [this](QWidget* old) { retire(old); });
  // Without a store the window still builds and follows the index and page listeners below.
  if (c->streamData) {
    subs_ += c->streamData->listIndexQuote.listen([this](const auto&) { refresh(); });
    subs_ += c->streamData->listDailyIndexChart.listen([this](const auto&) { refresh(); });
    // Stock quotes touch nothing but the member table, so the panel, the history and the chart are
    // left alone here.
    subs_ += c->streamData->listQuote.listen([this](const auto&) {
      if (members_ && controller()) {
        memberRows_ = controller()->listQuoteData();
        members_->refresh();
      }
    });
  }
  subs_ += c->selectedIndexCode.listen([this](const QString&) { refresh(); });
  subs_ += c->pageIndex.listen([this](int) { refresh(); });
  return switched_;
}

QWidget* IndexCompositeMain::layoutFor(bool wide) {
  // The last layout's listeners go first, so the changes to isWide and the page below do not reach
  // them.
  layoutSubs_.clear();
  IndexCompositeController* c = controller();
  QPointer<IndexCompositeController> k(c);
  c->isWide = wide;
  // Runs after isWide is set, because the pages allowed depend on the layout.
  c->normalisePage();

  auto* root = new QWidget;
  auto* outer = new QHBoxLayout(root);
  outer->setContentsMargins(6, 6, 6, 6);
  outer->setSpacing(6);
  auto* left = new QWidget;
  auto* col = new QVBoxLayout(left);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(4);
  panel_ = new QuoteIndexContainer;
  col->addWidget(panel_);

  // The pager header: arrows around the page title.
  auto* header = new QWidget;
  header->setFixedHeight(30);
  auto* hrow = new QHBoxLayout(header);
  hrow->setContentsMargins(4, 0, 4, 0);
  auto arrow = [](IconKind kind, std::function<void()> tap) {
    return AppButtons::circleButton(new IconView(kind, 18), std::move(tap), 26, std::nullopt, 26);
  };
  prev_ = arrow(IconKind::ChevronLeft, [k] {
    if (k) k->handlechangeType(false);
  });
  next_ = arrow(IconKind::ChevronRight, [k] {
    if (k) k->handlechangeType(true);
  });
  prev_->setObjectName(QStringLiteral("pagePrevious"));
  next_->setObjectName(QStringLiteral("pageNext"));
  title_ = new QLabel;
  title_->setObjectName(QStringLiteral("pageTitle"));
  title_->setAlignment(Qt::AlignCenter);
  title_->setFont(TextStyle{std::nullopt, 13, 600}.font());
  hrow->addWidget(prev_);
  hrow->addWidget(title_, 1);
  hrow->addWidget(next_);
  col->addWidget(header);

  pages_ = new QStackedWidget;
  // The chart may report its code in quotation marks: "IDX30" with its marks becomes plain IDX30
  // before changeIndex compares or requests anything.
  chart_ = createChartView(c->selectedIndexCode(), TradingChartType::INDEX_ONLY, [k](const QString& code) {
    if (k) k->changeIndex(QString(code).remove(QLatin1Char('"')));
  });
  pages_->addWidget(chart_);
  HorizontalTableWidget::Options daily;
  // The return type must stay a reference: a plain lambda would return a copy, and the columns
  // would read a dead temporary. As it reads the member itself, new rows need no new columns.
  daily.dataCells = HorizonTableDailyIndex::dataCell([this]() -> const auto& { return dailyRows_; });
  daily_ = new HorizontalTableWidget(std::move(daily));
  daily_->setObjectName(QStringLiteral("dailyIndexTable"));
  pages_->addWidget(daily_);
  HorizontalTableWidget::Options m;
  m.dataCells = TableIndexMembers::dataCell([this]() -> const auto& { return memberRows_; }, {});
  members_ = new HorizontalTableWidget(std::move(m));
  members_->setObjectName(QStringLiteral("indexMemberTable"));
  // The cast turns a negative row into a huge number, so one comparison rejects rows on both sides
  // of the range.
  members_->setOnRowDoubleTap([this, k](int row) {
    if (k && size_t(row) < memberRows_.size()) k->onDoubleTapMember(memberRows_[size_t(row)].stockCode);
  });
  if (wide) {
    // An empty third page keeps the page numbers the same in both layouts, while the members stand
    // outside the pager.
    pages_->addWidget(new QWidget);
    col->addWidget(pages_, 1);
    outer->addWidget(left, 1);
    outer->addWidget(members_, 1);
  } else {
    pages_->addWidget(members_);
    col->addWidget(pages_, 1);
    outer->addWidget(left, 1);
  }
  // Kept in layoutSubs_ because layoutFor runs again on a layout change; in subs_ they would pile
  // up, one pair for each build.
  layoutSubs_ += c->isFirstPage.listen([this](bool) { refresh(); });
  layoutSubs_ += c->isLastPage.listen([this](bool) { refresh(); });
  // Fills the new widgets now instead of leaving them blank until the next change.
  refresh();
  return root;
}

void IndexCompositeMain::refresh() {
  IndexCompositeController* c = controller();
  // A change can arrive before the first layout exists. The panel stands for the rest here, as
  // layoutFor creates them together.
  if (!c || !panel_) return;
  panel_->setQuote(c->indexQuote());
  // The rows are replaced before the count is set, so the table asks for rows that are already
  // there.
  dailyRows_ = c->dailyRows();
  daily_->setItemCount(int(dailyRows_.size()));
  daily_->refresh();
  memberRows_ = c->listQuoteData();
  members_->setItemCount(int(memberRows_.size()));
  members_->refresh();
  const int page = c->pageIndex();
  title_->setText(page >= 0 && page < 3 ? IndexCompositeController::pageTitles[page] : QString());
  if (page >= 0 && page < pages_->count()) pages_->setCurrentIndex(page);
  prev_->setVisible(!c->isFirstPage());
  next_->setVisible(!c->isLastPage());
  // Refresh runs on each index quote, so the codes are compared first and the chart is not set
  // again to the index it already shows.
  if (chart_ && chart_->code() != c->selectedIndexCode()) chart_->setCode(c->selectedIndexCode());
}

}  // namespace tiller
