/*
 * Lays out the body the historical lists share: the filter block on top, the totals beside or
 * below it, and the table in the height left over. The filter block is made first and handed to
 * body together with both forms of the totals, and Body picks one of the two at each resize. The
 * date boxes share their texts with the controller, so a change of either text repaints its box.
 * The date picker dialog is a given builder with a width rule added.
 */
#include "screens/advanced/advanced_list/historical_list_screen.h"

#include "screens/common/view_support.h"
#include "shell/pickers/stock_search.h"
#include "ui/controls/elided_label.h"
#include "ui/inputs/date_box.h"
#include "ui/selectors/popup_menus.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace tiller::historical_list {

namespace {

// Shows the totals in the form its width asks for.
class Body : public QWidget {
 public:
  Body(QWidget* divider, QWidget* wide, QWidget* narrow) : divider_(divider), wide_(wide), narrow_(narrow) {
    setObjectName(QStringLiteral("historicalBody"));
  }

 protected:
  void resizeEvent(QResizeEvent* e) override {
    // The bound itself counts as wide: at exactly kWideMinWidth the divider and the wide panel
    // show, and one pixel less shows the strip. One test drives all three, so both forms never
    // show together.
    const bool isWide = e->size().width() >= historical_totals::kWideMinWidth;
    divider_->setVisible(isWide);
    wide_->setVisible(isWide);
    narrow_->setVisible(!isWide);
    QWidget::resizeEvent(e);
  }

 private:
  // Held without ownership; the layouts set up in body make them children of this widget, so they
  // live as long as it does.
  QWidget *divider_, *wide_, *narrow_;
};

}  // namespace

FilterBlock filterBlock(const FilterHooks& h) {
  FilterBlock f;
  f.block = new QWidget;
  f.block->setObjectName(QStringLiteral("filterCard"));
  f.block->setFixedHeight(kFilterHeight);
  auto* col = new QVBoxLayout(f.block);
  // Of the 108 pixels of height, 12 above, 12 below and 10 between leave 74 for the two lines.
  col->setContentsMargins(12, 12, 8, 12);
  col->setSpacing(10);

  auto* first = new QHBoxLayout;
  first->setSpacing(10);
  f.search = list_filter::stockSearch(h.searchText, h.searchFocus, h.onStock);
  // 190 wide where there is room; narrower beside the trade totals of a
  // desk window just wide enough for them.
  f.search->setMinimumWidth(kSearchMinWidth);
  f.search->setMaximumWidth(kSearchWidth);
  first->addWidget(f.search);
  f.board = h.board;
  first->addWidget(f.board);
  first->addSpacing(4);
  // The count stands on the first line: the dates need the second whole
  // when the totals take the right of a narrow desk window.
  f.count = order_view::text(QStringLiteral("Total : 0"), 12, 600, 85);
  f.count->setObjectName(QStringLiteral("totalCount"));
  f.count->setMinimumWidth(56);
  first->addWidget(f.count, 1);
  col->addLayout(first);

  auto* second = new QHBoxLayout;
  second->setSpacing(8);
  f.from = new DatePickerWidget(h.fromText, QStringLiteral("From Date"), h.onFrom);
  f.from->setObjectName(QStringLiteral("fromDate"));
  f.from->setToolTip(h.fromToolTip);
  f.from->setFixedWidth(kDateWidth);
  f.to = new DatePickerWidget(h.toText, QStringLiteral("To Date"), h.onTo);
  f.to->setObjectName(QStringLiteral("toDate"));
  f.to->setToolTip(DatePickerWidget::kToDateToolTip);
  f.to->setFixedWidth(kDateWidth);
  second->addWidget(f.from);
  auto* dash = order_view::text(QStringLiteral("-"), 13, 600, 70);
  dash->setFixedWidth(8);
  second->addWidget(dash);
  second->addWidget(f.to);
  second->addStretch(1);
  col->addLayout(second);
  // setHistoryDate writes the date into the controller's text, not into the box, so the box has to
  // be told to repaint. The connections end with the block, and the guards cover a box deleted
  // before it.
  QPointer<DatePickerWidget> fromBox = f.from, toBox = f.to;
  QObject::connect(h.fromText, &TextController::changed, f.block, [fromBox] {
    if (fromBox) fromBox->update();
  });
  QObject::connect(h.toText, &TextController::changed, f.block, [toBox] {
    if (toBox) toBox->update();
  });
  return f;
}

void showCount(ElidedLabel* label, int count) {
  // The screen's totalCount listener holds a guarded pointer, which arrives here as null once the
  // label is gone.
  if (label) label->setText(QStringLiteral("Total : ") + QString::number(count));
}

QWidget* body(const FilterBlock& filters, QWidget* wide, QWidget* narrow, QWidget* table) {
  auto* divider = new QFrame;
  divider->setFrameShape(QFrame::VLine);
  divider->setObjectName(QStringLiteral("totalsDivider"));
  // The strip with its margins, shown or hidden as one.
  auto* strip = new QWidget;
  strip->setObjectName(QStringLiteral("totalsStripHost"));
  auto* stripRow = new QHBoxLayout(strip);
  stripRow->setContentsMargins(10, 0, 10, 8);
  stripRow->addWidget(narrow);
  auto* w = new Body(divider, wide, strip);
  auto* col = new QVBoxLayout(w);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  auto* top = new QHBoxLayout;
  top->setContentsMargins(0, 0, 10, 0);
  top->setSpacing(10);
  top->addWidget(filters.block, 1);
  top->addWidget(divider);
  top->addWidget(wide, 0, Qt::AlignVCenter);
  col->addLayout(top);
  col->addWidget(strip);
  col->addWidget(table, 1);
  return w;
}

WidgetDialog pickerDialog(std::function<QWidget*(const QString& id)> build) {
  WidgetDialog w(std::move(build));
  // 250 available gives 310, 350 gives 350 and 900 gives 400, so a window narrower than 310 still
  // gets a dialog 310 wide.
  w.width = [](double available) { return std::optional<double>(std::clamp(available, 310.0, 400.0)); };
  return w;
}

}  // namespace tiller::historical_list
