/*
 * Builds the portfolio page in a wide and a narrow layout, puts it behind the PIN gate and
 * supplies the content of the two dialogs. The controller owns the data: labels and tables follow
 * its values through subscriptions, and buttons, boxes and row menus call back into it. A change
 * of width class builds the other layout from scratch, so buildLayout first clears layoutSubs_,
 * then the layout creates its tables, and only then does fillTables fill them. Callbacks hold
 * QPointers, because widgets and controller can go before the callbacks do.
 */
#include "screens/account/portfolio/portfolio_main.h"

#include "core/service/stream_data_service.h"
#include "core/text/string_formatters.h"
#include "screens/account/portfolio/portfolio_tables.h"
#include "screens/common/account_list_view.h"
#include "screens/common/change_price_widget.h"
#include "screens/common/order_form/order_widgets.h"
#include "screens/common/pin_gate.h"
#include "screens/common/view_support.h"
#include "ui/controls/app_buttons.h"
#include "ui/controls/elided_label.h"
#include "ui/controls/load_state_widget.h"
#include "ui/controls/pull_refresh_area.h"
#include "ui/controls/small_controls.h"
#include "ui/dialogs/dialog_widgets.h"
#include "ui/selectors/dropdown_selector.h"
#include "ui/tables/horizontal_table_widget.h"
#include "ui/theme/color_formatters.h"
#include "ui/theme/global_style.h"
#include "ui/theme/icons.h"
#include "ui/window/width_switched_body.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tiller {

using order_view::bagOf;
using order_view::follow;
using order_view::text;

namespace {

using Figure = std::function<qint64(const PortfolioModel&)>;

constexpr int kGap = 8;
constexpr int kWideGap = 6;

// The sign alone picks the colour, so amounts and ratios share it.
QColor signColor(qint64 v) { return ColorFormatters::compareToZero(v); }

// A figure of the portfolio that shows the reply's value as it comes, in the
// colour of its sign.
ElidedLabel* figure(SubscriptionBag& bag, Ctrlportfolio* c, Figure value, std::function<QString(qint64)> format,
                    double size, int weight) {
  // The colour callback reads the controller's current reply whenever it is asked, while the text
  // is set from the model handed to the listener. Once the controller is gone the colour is that
  // of zero.
  QPointer<Ctrlportfolio> self = c;
  auto* label = new ElidedLabel(QString(), size, weight, [self, value] {
    return signColor(self ? value(self->portfolio()) : 0);
  });
  // Right is only the starting alignment; the summary strip sets some of its figures to the left
  // afterwards.
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  QPointer<ElidedLabel> l = label;
  follow(bag, c->portfolio, [l, value, format](const PortfolioModel& p) {
    if (!l) return;
    l->setText(format(value(p)));
    // A new amount can be longer or shorter than the last, so the layout is told to ask for the
    // label's size again.
    l->updateGeometry();
  });
  return label;
}

QString whole(qint64 v) { return StringFormatters::formatCurrency(v); }
QString ratio(qint64 v) { return ChangePriceWidget::percentText(v); }

// The orientation is that of the line itself: a vertical one is fixed to 1 pixel of width and
// takes its height from the layout, a horizontal one the other way round.
QWidget* divider(Qt::Orientation orientation) {
  auto* line = new FillBox([] { return GlobalStyle::theme().divider; });
  if (orientation == Qt::Vertical)
    line->setFixedWidth(1);
  else
    line->setFixedHeight(1);
  return line;
}

// Stacks the children in the order given; adding them to the layout makes the new widget their
// parent, so they are deleted with it.
QWidget* column(QList<QWidget*> children, int spacing = 2, QMargins margins = {}) {
  auto* w = new QWidget;
  auto* l = new QVBoxLayout(w);
  l->setContentsMargins(margins);
  l->setSpacing(spacing);
  for (QWidget* child : children) l->addWidget(child);
  return w;
}

// A label on the left, a value at the right.
QWidget* line(QWidget* label, QWidget* value, QMargins margins = {}) {
  auto* w = new QWidget;
  auto* l = new QHBoxLayout(w);
  l->setContentsMargins(margins);
  l->setSpacing(kGap);
  l->addWidget(label);
  // The stretch takes the spare width, which pushes the value to the right edge.
  l->addStretch(1);
  l->addWidget(value);
  return w;
}

FillBox* card() { return FillBox::card(); }

// A tile tinted with the colour of a figure's sign.
FillBox* tintedTile(Ctrlportfolio* c, Figure value) {
  // Fill and border use the same sign colour at two strengths, 12 and 35. Both callbacks read the
  // figure when asked, so the tint belongs to the reply held at that moment.
  QPointer<Ctrlportfolio> self = c;
  auto* box = new FillBox([self, value] { return withOpacity(signColor(self ? value(self->portfolio()) : 0), 12); }, 4);
  box->setBorder([self, value] { return withOpacity(signColor(self ? value(self->portfolio()) : 0), 35); }, 1);
  return box;
}

// Fits its height to the rows, which lets a layout place it in a page that scrolls as a whole; a
// minimum width of 0 lifts any explicit minimum.
HorizontalTableWidget* fittedTable() {
  HorizontalTableWidget::Options o;
  o.fitHeight = true;
  auto* t = new HorizontalTableWidget(o);
  t->setMinimumWidth(0);
  return t;
}

}  // namespace

PortfolioMain::PortfolioMain(QString tag, QWidget* parent) : AppWidgetViewOf(std::move(tag), parent) {}

PortfolioMain::~PortfolioMain() = default;

// Puts each line of kInformation under the heading with an indent of two spaces; the information
// dialog shows the same lines.
QString PortfolioMain::informationTip() {
  return QStringLiteral("Info :\n  ") + kInformation.join(QStringLiteral("\n  "));
}

QWidget* PortfolioMain::viewBuilder() {
  holdController();  // the PIN field points into the controller (its focus node)
  // The controller's dialog builders are set before the view exists, so a dialog opened from it
  // finds its content.
  installDialogs();
  Ctrlportfolio* c = controller();
  // The gate wraps the view that the base class builds. Without a controller it gets no focus
  // node.
  gate_ = PinGate::accountPinCheck([this](QWidget* e) { return frameAround(e); }, AppWidgetView::viewBuilder(),
                                   c ? &c->pinFocus : nullptr, false);
  return gate_;
}

QWidget* PortfolioMain::appBar() {
  auto* c = controller();
  // The selector has its fixed width in desktop mode only; otherwise 0 is passed.
  QWidget* bar = account_list::accountBarOf(c, c->isDesktopMode() ? kSelectorWidth : 0);
  bar->setObjectName(QStringLiteral("portfolioAppBar"));
  return bar;
}

// ------------------------------------------------------------------ body

QWidget* PortfolioMain::body() {
  // The body calls buildLayout with the width class it needs and hands the layout it replaces to
  // retire.
  body_ = new WidthSwitchedBody(
      kWideFrom, [this](bool wide) { return buildLayout(wide); }, [this](QWidget* old) { retire(old); });
  body_->setObjectName(QStringLiteral("portfolioBody"));
  return body_;
}

// False as well while the body has not been built.
bool PortfolioMain::isWide() const { return body_ && body_->isWide(); }

QWidget* PortfolioMain::activeBody() const { return body_ ? body_->current() : nullptr; }

QWidget* PortfolioMain::buildLayout(bool wide) {
  // Must come before the layout is built: the old subscriptions point at widgets being replaced,
  // and clearing later would cut off those the new layout has just added.
  layoutSubs_.clear();
  QPointer<Ctrlportfolio> c = controller();
  auto reload = [c] {
    if (c) c->reqPortfolio();
  };
  // Pulling the page and the load state's own reload run the same request.
  page_ = new PullRefreshArea(wide ? wideLayout() : narrowLayout(), reload);
  loadState_ = new LoadStateWidget(reload, page_);
  QPointer<LoadStateWidget> state = loadState_;
  follow(layoutSubs_, c->loadState, [state](const StateUtils& s) {
    if (state) state->setState(s);
  });
  loadState_->setObjectName(wide ? QStringLiteral("wideLayout") : QStringLiteral("narrowLayout"));
  // Last, because the tables it fills are created inside wideLayout or narrowLayout.
  fillTables();
  return loadState_;
}

QWidget* PortfolioMain::summaryStrip() {
  Ctrlportfolio* c = controller();
  auto* strip = card();
  strip->setObjectName(QStringLiteral("summaryStrip"));
  auto* row = new QHBoxLayout(strip);
  row->setContentsMargins(14, 6, 14, 6);
  row->setSpacing(14);

  auto* cash = figure(layoutSubs_, c, &PortfolioModel::cash, whole, 22, 700);
  cash->setObjectName(QStringLiteral("cash"));
  cash->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // The stretch factors are 3 for the cash, 2 for each ratio and 4 for the limits, 11 in all, so
  // the cash gets about 3/11 of the width shared out.
  row->addWidget(column({text(QStringLiteral("Cash"), 11, 500, 60), cash}), 3);
  row->addWidget(divider(Qt::Vertical));

  // The name is only the widget's object name; the figure itself comes from the member passed as
  // value.
  auto ratioTile = [&](const QString& label, Figure value, const char* name) {
    auto* v = figure(layoutSubs_, c, value, ratio, 16, 600);
    v->setObjectName(QString::fromLatin1(name));
    v->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return column({text(label, 11, 500, 60), v});
  };
  row->addWidget(ratioTile(QStringLiteral("Current Ratio"), &PortfolioModel::currentRatio, "currentRatio"), 2);
  row->addWidget(ratioTile(QStringLiteral("Market Ratio"), &PortfolioModel::marketRatio, "marketRatio"), 2);
  row->addWidget(divider(Qt::Vertical));

  auto limitLine = [&](const QString& label, Figure value, const char* name) {
    auto* v = figure(layoutSubs_, c, value, whole, 12, 600);
    // No alignment is set here: the figure keeps its default, right, so the three amounts end on
    // one edge.
    v->setObjectName(QString::fromLatin1(name));
    return line(text(label, 12, 400, 70), v);
  };
  row->addWidget(column({limitLine(QStringLiteral("Cash T+2"), &PortfolioModel::cashT2, "cashT2"),
                         limitLine(QStringLiteral("Trading Limit"), &PortfolioModel::tradingLimit, "tradingLimit"),
                         limitLine(QStringLiteral("Interest"), &PortfolioModel::interest, "interest")},
                        1),
                 4);
  return strip;
}

// Both layouts use this row. The wide flag goes on to onQuickSell, where it only chooses the title
// of the warning for an empty choice.
QWidget* PortfolioMain::toolRow(bool wide) {
  QPointer<Ctrlportfolio> c = controller();
  auto* w = new QWidget;
  w->setObjectName(QStringLiteral("toolRow"));
  auto* row = new QHBoxLayout(w);
  row->setContentsMargins(0, 2, 0, 2);
  row->setSpacing(kGap);

  auto* label = AppButtons::label(QStringLiteral("Quick Sell"), QColor(Qt::white));
  label->setFont(TextStyle{std::nullopt, 12, 600}.font());
  auto* quickSell = new AppGenerateButton(label, [c, wide] {
    if (c) c->onQuickSell(wide);
  });
  quickSell->setObjectName(QStringLiteral("quickSellButton"));
  quickSell->setFill([] { return GlobalStyle::themeColors().sell; });
  quickSell->setSplashColor(withOpacity(Qt::white, 15));
  quickSell->setBoxSize(std::nullopt, 28);
  quickSell->setInnerPadding(QMargins(14, 0, 14, 0));
  row->addWidget(quickSell);
  row->addSpacing(6);

  row->addWidget(text(QStringLiteral("Select All : "), 12, 500, 80));
  AppCheckBox* all = BasicButton::checkBox(
      [c](bool value) {
        if (c) c->selectAllStockCode(value);
      },
      c->isSelectAll());
  all->setObjectName(QStringLiteral("selectAll"));
  all->setOutline([] { return withOpacity(GlobalStyle::themeColors().textPrimary, 45); });
  row->addWidget(all);
  QPointer<AppCheckBox> box = all;
  // The flag also changes without this box: ticking the last single box sets it, clearing one
  // resets it. After a "Select All" over rows of 3 and 0 lots, the controller's listener finds one
  // box off and the tick goes away again.
  layoutSubs_.add(c->isSelectAll.listen([box](bool value) {
    if (!box) return;
    // Shown, not chosen: the box's own change would choose again.
    const QSignalBlocker quiet(box);
    box->setChecked(value);
  }));

  auto* icon = new IconView(IconKind::Info, 18, [] { return GlobalStyle::themeColors().information; });
  auto* info = AppButtons::circleButton(icon, [c] {
    if (c) c->showInformation();
  }, 26);
  info->setObjectName(QStringLiteral("informationButton"));
  info->setTooltipMessage(informationTip());
  row->addWidget(info);
  row->addStretch(1);
  return w;
}

// Each layout gets new tables and overwrites both pointers, since the earlier tables belong to the
// layout being replaced. Call it before positions_ or settlement_ is placed.
void PortfolioMain::makeTables() {
  positions_ = fittedTable();
  positions_->setObjectName(QStringLiteral("positionsTable"));
  settlement_ = fittedTable();
  settlement_->setObjectName(QStringLiteral("settlementTable"));
}

// Gives both tables their cells and keeps them up to date. It needs makeTables to have run;
// without tables or controller it does nothing.
void PortfolioMain::fillTables() {
  Ctrlportfolio* c = controller();
  if (!c || !positions_ || !settlement_) return;
  QPointer<Ctrlportfolio> self = c;
  QPointer<HorizontalTableWidget> positions = positions_, settlement = settlement_;
  auto refill = [self, positions, settlement] {
    if (!self || !positions || !settlement) return;
    // The cells get a copy of the reply and a copy of the ticks, so what they draw stays
    // consistent until the next refill, even if the controller's values move on.
    auto portfolio = std::make_shared<const PortfolioModel>(self->portfolio());
    const auto& rows = self->rows();
    auto checks = std::make_shared<std::vector<bool>>(rows.size(), false);
    // Ticks are looked up by row index, and a row without an entry counts as cleared: of three
    // rows with only box 1 ticked, the vector is false, true, false.
    for (size_t i = 0; i < rows.size(); ++i) (*checks)[i] = self->isChecked(int(i));
    positions->setDataCells(TableStockPortfolio::dataCell(
        portfolio, checks,
        [self](int i) {
          if (self) self->handleChangeTapBox(i);
        },
        [self](const ArrayPortfolio& row) {
          if (self) self->onTapBuy(row);
        },
        [self](const ArrayPortfolio& row) {
          if (self) self->onTapSell(row);
        }));
    positions->setShowFooter(true);
    // The count is set after the cells that will be asked for those rows, and the refresh comes
    // last.
    positions->setItemCount(int(rows.size()));
    positions->refresh();
    settlement->setDataCells(ArApTable::dataCell(portfolio));
    // The settlement table has a fixed number of rows, whatever the reply holds.
    settlement->setItemCount(ArApTable::kRows);
    settlement->refresh();
  };
  // Fills from what the controller already has; after a change of layout no new reply need come.
  refill();
  layoutSubs_.add(c->portfolio.listen([refill](const PortfolioModel&) { refill(); }));
  // A reply runs refill twice: once when portfolio is set, with the earlier boxes still in place,
  // and again when the boxes are assigned, cleared.
  layoutSubs_.add(c->checkedRows.listen([refill](const auto&) { refill(); }));
}

// Stacks the summary strip and two expandable panels. Only the frames differ from the narrow
// layout: tables, tool row and figures come from the same helpers.
QWidget* PortfolioMain::wideLayout() {
  QPointer<Ctrlportfolio> c = controller();
  makeTables();
  auto* content = new QWidget;
  auto* col = new QVBoxLayout(content);
  // Close-set, so that at the window's default size the settlement table
  // shows whole under the positions of a few stocks.
  col->setContentsMargins(kWideGap, kWideGap, kWideGap, kWideGap);
  col->setSpacing(kWideGap);
  col->addWidget(summaryStrip());

  // The parameter expanded refers to a member of the controller, so the callback may keep the
  // reference after panel returns, but has to test c before touching it. Since the flag lives in
  // the controller, a panel folded by the user is still folded when the layout is built again.
  auto panel = [&](const QString& title, QList<QWidget*> children, Rx<bool>& expanded, const char* name) {
    ExpansionCard* e = expansionCard(children, expanded(), [c, &expanded](bool open) {
      if (c) expanded.set(open);
    }, title);
    e->setObjectName(QString::fromLatin1(name));
    auto* box = card();
    auto* l = new QVBoxLayout(box);
    l->setContentsMargins(1, 1, 1, 1);
    l->addWidget(e);
    return box;
  };
  col->addWidget(panel(QStringLiteral("Portfolio"), {toolRow(true), positions_}, c->isPortfolioExpanded,
                       "portfolioPanel"));
  col->addWidget(panel(QStringLiteral("AP/AR"), {settlement_}, c->isSettlementExpanded, "settlementPanel"));
  // Takes the spare height, so folded panels stay at the top instead of spreading out.
  col->addStretch(1);
  return content;
}

// Everything in one column: cash, ratios, limits, then one card with the positions above the
// settlement. There are no folding panels here, so the expanded flags are neither read nor
// changed.
QWidget* PortfolioMain::narrowLayout() {
  Ctrlportfolio* c = controller();
  makeTables();
  auto* content = new QWidget;
  auto* col = new QVBoxLayout(content);
  col->setContentsMargins(kGap, kGap, kGap, kGap);
  col->setSpacing(kGap);

  // The cash, large, on a tile tinted by its sign.
  FillBox* cashTile = tintedTile(c, &PortfolioModel::cash);
  cashTile->setObjectName(QStringLiteral("cashTile"));
  QPointer<Ctrlportfolio> self = c;
  // The caption takes the sign's colour too, not just the amount beside it.
  auto* cashLabel = new ElidedLabel(QStringLiteral("Cash"), 12, 500, [self] {
    return signColor(self ? self->portfolio().cash : 0);
  });
  auto* cash = figure(layoutSubs_, c, &PortfolioModel::cash, whole, 22, 700);
  cash->setObjectName(QStringLiteral("cash"));
  auto* cl = new QHBoxLayout(cashTile);
  cl->setContentsMargins(12, 10, 12, 10);
  cl->addWidget(cashLabel);
  cl->addStretch(1);
  cl->addWidget(cash);
  col->addWidget(cashTile);

  // The two ratios side by side, each on its own tint.
  auto* ratios = new QWidget;
  auto* rl = new QHBoxLayout(ratios);
  rl->setContentsMargins(0, 0, 0, 0);
  rl->setSpacing(kGap);
  auto ratioTile = [&](const QString& label, Figure value, const char* name) {
    // Tile, caption and figure share one value function, so their colours agree. Equal stretch
    // factors below give the two tiles equal shares of the row.
    FillBox* tile = tintedTile(c, value);
    auto* l = new QHBoxLayout(tile);
    l->setContentsMargins(10, 7, 10, 7);
    l->addWidget(new ElidedLabel(label, 11, 500, [self, value] { return signColor(self ? value(self->portfolio()) : 0); }));
    l->addStretch(1);
    auto* v = figure(layoutSubs_, c, value, ratio, 14, 700);
    v->setObjectName(QString::fromLatin1(name));
    l->addWidget(v);
    return tile;
  };
  rl->addWidget(ratioTile(QStringLiteral("Current Ratio"), &PortfolioModel::currentRatio, "currentRatio"), 1);
  rl->addWidget(ratioTile(QStringLiteral("Market Ratio"), &PortfolioModel::marketRatio, "marketRatio"), 1);
  col->addWidget(ratios);

  // Cash T+2, the trading limit and the interest.
  auto* limits = card();
  auto* ll = new QVBoxLayout(limits);
  ll->setContentsMargins(10, 2, 10, 2);
  ll->setSpacing(0);
  auto limitLine = [&](const QString& label, Figure value, const char* name) {
    auto* v = figure(layoutSubs_, c, value, whole, 12, 600);
    v->setObjectName(QString::fromLatin1(name));
    return line(text(label, 12, 400, 70), v, QMargins(0, 5, 0, 5));
  };
  ll->addWidget(limitLine(QStringLiteral("Cash T+2"), &PortfolioModel::cashT2, "cashT2"));
  ll->addWidget(divider(Qt::Horizontal));
  ll->addWidget(limitLine(QStringLiteral("Trading Limit"), &PortfolioModel::tradingLimit, "tradingLimit"));
  ll->addWidget(divider(Qt::Horizontal));
  ll->addWidget(limitLine(QStringLiteral("Interest"), &PortfolioModel::interest, "interest"));
  col->addWidget(limits);
  col->addWidget(divider(Qt::Horizontal));

  // The positions and the settlement in one card.
  auto* stocks = card();
  stocks->setObjectName(QStringLiteral("stockPortfolioCard"));
  auto* sl = new QVBoxLayout(stocks);
  sl->setContentsMargins(8, 8, 8, 8);
  sl->setSpacing(4);
  auto* count = text(QStringLiteral("0"), 13, 700);
  count->setObjectName(QStringLiteral("stockCount"));
  count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  QPointer<ElidedLabel> countLabel = count;
  // Counts the rows of the reply, including those that cannot be ticked; a reply without a list
  // counts as 0.
  follow(layoutSubs_, c->portfolio, [countLabel](const PortfolioModel& p) {
    if (countLabel) countLabel->setText(QString::number(p.list ? p.list->size() : 0));
  });
  auto* heading = new QWidget;
  auto* hl = new QHBoxLayout(heading);
  hl->setContentsMargins(2, 0, 2, 0);
  hl->addWidget(text(QStringLiteral("Stock Portfolio"), 14, 700));
  hl->addStretch(1);
  hl->addWidget(text(QStringLiteral("Total : "), 12, 400, 70));
  hl->addWidget(count);
  sl->addWidget(heading);
  sl->addWidget(toolRow(false));
  sl->addWidget(positions_);
  sl->addSpacing(6);
  sl->addWidget(text(QStringLiteral("AR-AP"), 14, 700));
  sl->addWidget(settlement_);
  col->addWidget(stocks);
  col->addStretch(1);
  return content;
}

// ------------------------------------------------------------------ dialogs

namespace {

// Used both to measure the lines and to draw them; with two different fonts the computed width
// would no longer fit the text.
QFont informationFont() { return TextStyle{std::nullopt, 12, 400}.font(); }

// The "Information" dialog's width for its longest line in its padded body.
int informationWidth() {
  // A widest line of 300 pixels gives 300 plus twice the padding plus 4. It is measured when the
  // width is asked for, not when the builders are installed.
  const QFontMetrics m(informationFont());
  int widest = 0;
  for (const QString& s : PortfolioMain::kInformation) widest = std::max(widest, m.horizontalAdvance(s));
  // The body's padding, the box's edge and a pixel of rounding on each side.
  return widest + 2 * (DialogWidgets::kDefaultPadding + 2);
}

}  // namespace

void PortfolioMain::installDialogs() {
  Ctrlportfolio* c = controller();
  if (!c) return;
  // The builders are stored in the controller, which may outlive this view; a dialog opened after
  // that gets no content instead of a call into a deleted widget.
  QPointer<PortfolioMain> self = this;
  c->quickSellDialog = [self] {
    WidgetDialog w([self](const QString& id) -> QWidget* { return self ? self->quickSellDialog(id) : nullptr; });
    // The width offered is ignored: this dialog is 340 wide.
    w.width = [](double) { return std::optional<double>(340); };
    return w;
  };
  c->informationDialog = [self] {
    WidgetDialog w([self](const QString& id) -> QWidget* { return self ? self->informationDialog(id) : nullptr; });
    // At least 360: a measured 330 gives 360, a measured 410 stays 410.
    w.width = [](double) { return std::optional<double>(std::max(360, informationWidth())); };
    return w;
  };
}

// Lists what the controller froze in quickSell_ and lets prices follow the quotes. The entries are
// built once, while their texts are rewritten by show.
QWidget* PortfolioMain::quickSellDialog(const QString& id) {
  QPointer<Ctrlportfolio> c = controller();
  if (!c) return nullptr;
  auto* list = new QWidget;
  auto* lines = new QVBoxLayout(list);
  lines->setContentsMargins(0, 6, 0, 6);
  lines->setSpacing(4);  // with the entries' own margins, 10 between them
  lines->addWidget(DialogWidgets::formLabel(QStringLiteral("Account"), nullptr,
                                            OrderWidgets::accountText(c->quickSell().account)));

  // One entry per chosen row: the code and the side, then price and lots.
  auto prices = std::make_shared<std::vector<QPointer<ElidedLabel>>>();
  for (const Ctrlportfolio::QuickSellLine& l : c->quickSellLines()) {
    auto* top = new QWidget;
    auto* tl = new QHBoxLayout(top);
    tl->setContentsMargins(0, 0, 0, 0);
    tl->setSpacing(0);
    tl->addWidget(text(l.stockCode + QStringLiteral(" - "), 13, 700));
    // Copied out, because l refers into a temporary vector that is gone after the loop, while the
    // colour callback lives on.
    const bool buyBack = l.buyBack;
    tl->addWidget(order_view::colored(buyBack ? QStringLiteral("Buy Back") : QStringLiteral("Sell"), [buyBack] {
      const ThemeColors t = GlobalStyle::themeColors();
      return buyBack ? t.buy : t.sell;
    }, 13, 700));
    tl->addStretch(1);
    auto* price = text(QString(), 12, 500, 80);
    price->setObjectName(QStringLiteral("quickSellPrice"));
    QWidget* entry = DialogWidgets::bulletEntry({top, price});
    entry->setObjectName(QStringLiteral("quickSellEntry"));
    lines->addWidget(entry);
    prices->emplace_back(price);
  }
  // The rows that cannot go without a best bid, named.
  auto* skipped = order_view::colored(QString(), [] { return GlobalStyle::themeColors().fall; }, 12, 500);
  skipped->setObjectName(QStringLiteral("quickSellSkipped"));
  lines->addWidget(skipped);
  lines->addStretch(1);

  QPointer<ElidedLabel> skippedLabel = skipped;
  auto show = [c, prices, skippedLabel] {
    if (!c) return;
    // Once the quick sell has ended the controller returns no lines; the loop then does nothing,
    // which is why both sizes are tested.
    const auto now = c->quickSellLines();
    QStringList missing;
    for (size_t i = 0; i < now.size() && i < prices->size(); ++i) {
      const auto& l = now[i];
      if (!l.bid) missing << l.stockCode;
      // A row without a bid shows "-" as its price. The lots keep their sign here, so a buy back
      // of 2 lots reads as -2, though the order itself carries 2.
      if (QPointer<ElidedLabel> p = (*prices)[i])
        p->setText(QStringLiteral("(P) ") + (l.bid ? StringFormatters::formatCurrency(*l.bid) : QStringLiteral("-")) +
                   QStringLiteral(" - (Q) ") + StringFormatters::formatCurrency(l.lots));
    }
    if (!skippedLabel) return;
    // The same words as the warning shown after sending. With three rows and no bid for the
    // second, only that code is named; with none missing the label is hidden.
    skippedLabel->setText(missing.isEmpty() ? QString() : Ctrlportfolio::kNoBidSkipped + missing.join(QStringLiteral(", ")));
    skippedLabel->setVisible(!missing.isEmpty());
  };
  // Fills the labels, which were created empty, from the quotes already there.
  show();
  // The best bids follow the regular board's quotes while the dialog is open.
  if (c->streamData) bagOf(list).add(c->streamData->listQuote.listen([show](const auto&) { show(); }));

  // Cancelling closes the dialog by its id, and the controller's dialog listener then releases the
  // quotes. Confirming leaves the closing to processQuickSellOrders.
  DialogContainer* d = DialogWidgets::listConfirmation(
      QStringLiteral("Quick Sell"), list,
      [c, id] {
        if (c) c->closeWidgetDialogId(id);
      },
      [c] {
        if (c) c->processQuickSellOrders();
      },
      QStringLiteral("Quick Sell"));
  d->setObjectName(QStringLiteral("quickSellConfirmation"));
  return d;
}

QWidget* PortfolioMain::informationDialog(const QString& id) {
  QPointer<Ctrlportfolio> c = controller();
  if (!c) return nullptr;
  auto* body = new QWidget;
  auto* l = new QVBoxLayout(body);
  l->setContentsMargins(0, 8, 0, 8);
  l->setSpacing(6);
  for (const QString& s : kInformation) {
    // Whole lines: one that a narrow window cannot hold wraps.
    auto* line = new QLabel(s);
    // The font informationWidth measured with, so at the computed width the longest line fits
    // without wrapping.
    line->setFont(informationFont());
    line->setWordWrap(true);
    setTextColor(line, themed(&ThemeColors::textPrimary));
    l->addWidget(line);
  }
  DialogContainer* d = DialogWidgets::container(
      [c, id] {
        // Closes the dialog by the id this content was built for, not through informationDialogId.
        if (c) c->closeWidgetDialogId(id);
      },
      body, QStringLiteral("Information"));
  d->closeButton()->setObjectName(QStringLiteral("dialogClose"));
  d->setObjectName(QStringLiteral("informationDialog"));
  return d;
}

}  // namespace tiller
