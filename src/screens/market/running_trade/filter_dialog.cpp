/*
 * Builds the dialog in which a draft filter of stocks is edited before it is applied. Searching,
 * deleting, setting, resetting and closing call the controller and change no row here. When the
 * controller's draft changes, the listener throws away the rows and builds them again from the
 * draft. The delete buttons and row texts are refilled in that same loop, so an index means the
 * same stock in the draft, on screen and in both lists.
 */
#include "screens/market/running_trade/filter_dialog.h"

#include "core/text/string_formatters.h"
#include "screens/market/running_trade/ctrl_running_trade.h"
#include "shell/pickers/stock_search.h"
#include "ui/controls/app_buttons.h"
#include "ui/controls/elided_label.h"
#include "ui/controls/layout_helpers.h"
#include "ui/dialogs/dialog_widgets.h"
#include "ui/theme/global_style.h"
#include "ui/theme/icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace tiller {

namespace {

// The labels get this wrapped in a function, not as a finished colour, so each can ask for the
// colour of the theme in force.
QColor text(double opacity = 100) { return withOpacity(GlobalStyle::themeColors().textPrimary, opacity); }

// One stock of the filter: the code in bold, " - " and the name, on one line.
class FilterRow : public QWidget {
 public:
  FilterRow(const QString& code, const QString& name, AppGenerateButton* remove) {
    setObjectName(QStringLiteral("filterRow"));
    setFixedHeight(34);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 0, 4, 0);
    row->setSpacing(6);
    auto* codeLabel = new ElidedLabel(code, 13, 700, [] { return text(); });
    // The fixed policy keeps the code at its own width; the name has the stretch and gives way
    // when space is short.
    codeLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    row->addWidget(codeLabel);
    auto* nameLabel = new ElidedLabel(QStringLiteral("- ") + name, 12, 400, [] { return text(60); });
    row->addWidget(nameLabel, 1);
    row->addWidget(remove);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(GlobalStyle::themeColors().inputFill);
    // One pixel is left free above and below, so the box is 32 high in a row of 34. With the
    // list's spacing of 4, the visible gap between two boxes is 6.
    p.drawRoundedRect(QRectF(rect()).adjusted(0, 1, 0, -1), 4, 4);
  }
};

}  // namespace

FilterDialog::FilterDialog(QString id, CtrlRunningTrade& controller, QWidget* parent)
    : QWidget(parent), id_(std::move(id)), c_(&controller) {
  setObjectName(QStringLiteral("filterDialog"));
  auto* content = new QWidget;
  auto* col = new QVBoxLayout(content);
  col->setContentsMargins(0, 4, 0, 0);
  col->setSpacing(8);

  // The callbacks hold this guarded copy, so a click that comes after the controller is gone does
  // nothing.
  QPointer<CtrlRunningTrade> c = c_;
  SearchFieldParams<StockModel> params;
  params.controller = &controller.searchController;
  params.focusNode = &controller.searchFocus;
  params.onPick = [c](const StockModel& stock) {
    if (c) c->addStock({stock.code.value_or(QString()), CtrlRunningTrade::kBoard});
  };
  search_ = new StockSearchWidget(std::move(params));
  search_->setObjectName(QStringLiteral("filterSearch"));
  col->addWidget(search_);

  auto* list = new QWidget;
  rows_ = new QVBoxLayout(list);
  rows_->setContentsMargins(0, 0, 0, 0);
  rows_->setSpacing(4);
  auto* scroll = new AppSingleChildScrollView(list, QMargins(0, 0, 6, 0));
  scroll->setObjectName(QStringLiteral("filterList"));
  // A few stocks fit without scrolling: no bar beside them.
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  col->addWidget(scroll, 1);

  set_ = AppButtons::solidPrimaryButton(AppButtons::label(CtrlRunningTrade::kSetFilter, Qt::white), [c] {
    if (c) c->setFilter();
  }, true, 36);
  set_->setObjectName(QStringLiteral("setFilter"));
  col->addWidget(set_);
  reset_ = AppButtons::hollowFailedButton(CtrlRunningTrade::kResetFilter, [c] {
    if (c) c->resetFilter();
  }, 36);
  reset_->setObjectName(QStringLiteral("resetFilter"));
  col->addWidget(reset_);

  DialogContainer* card = DialogWidgets::container(
      [c] {
        if (c) c->closeFilterDialog();
      },
      content, CtrlRunningTrade::kFilterTitle);
  close_ = card->closeButton();
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(card);

  // The first fill is done by hand; from then on the listener does it.
  rebuildRows();
  draftSub_ = controller.filterDraft.listen([this](const auto&) { rebuildRows(); });
}

FilterDialog::~FilterDialog() = default;

// The lists are emptied before the controller is checked, so without a controller no old row stays
// behind.
void FilterDialog::rebuildRows() {
  clearLayout(rows_);
  deletes_.clear();
  texts_.clear();
  if (!c_) return rows_->addStretch(1);
  QPointer<CtrlRunningTrade> c = c_;
  const auto& draft = c_->filterDraft();
  for (size_t i = 0; i < draft.size(); ++i) {
    const QString code = draft[i].code;
    const QString name = StringFormatters::getStockSubtitle(code);
    // The button keeps the row index, not the code. That holds because a draft change rebuilds the
    // rows: with A, B, C, deleting B (index 1) makes a new row for C that carries index 1.
    auto* remove = AppButtons::circleButton(
        new IconView(IconKind::Delete, 16, [] { return GlobalStyle::themeColors().fall; }),
        [c, i] {
          if (c) c->removeStock(int(i));
        },
        26, withOpacity(GlobalStyle::themeColors().fall, 15), 26);
    remove->setObjectName(QStringLiteral("removeFilterStock"));
    deletes_.push_back(remove);
    texts_ << code + QStringLiteral(" - ") + name;
    rows_->addWidget(new FilterRow(code, name, remove));
  }
  // The stretch takes the spare height and keeps a short list at the top.
  rows_->addStretch(1);
}

QStringList FilterDialog::rowTexts() const { return texts_; }

// A negative row is turned away before the cast to an unsigned index. The result is also null when
// the button itself has been destroyed.
AppGenerateButton* FilterDialog::deleteButton(int row) const {
  return row >= 0 && size_t(row) < deletes_.size() ? deletes_[size_t(row)].data() : nullptr;
}

}  // namespace tiller
