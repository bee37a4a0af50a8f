/*
 * Paints live market tables in windows built on the app's window base and registers them as extra
 * pages. The controller asks for quotes or indices while its window is active, and incoming data
 * lands in the stream store. A change in the store only schedules a repaint; the table then
 * fetches its rows during painting, through a function that takes the codes from the controller
 * and the figures from the store. No row is kept between paints, so the controller's codes and the
 * store's lists are the shared state. One page also opens a dialog inside its window when its
 * controller is ready.
 */
#include "shots/sample_pages.h"

#include "core/model/market_models.h"
#include "core/service/stream_data_service.h"
#include "core/store/local_storage.h"
#include "core/text/string_formatters.h"
#include "market/market_info_message_handler.h"
#include "ui/controls/app_buttons.h"
#include "ui/theme/color_formatters.h"
#include "ui/theme/global_style.h"
#include "ui/window/app_widget_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <functional>

namespace tiller::shots {

namespace {

// An invalid colour (written {}) means the theme's primary text colour, and an empty sub means a
// single line centred in the row.
struct Cell {
  QString text;
  QColor color;
  QString sub;  // a second, smaller line
};
// Shares are weights, not fractions: a column gets its share divided by the sum of the columns
// shown. Shares of 1.4, 1.2, 1 and 0.9 add up to 4.5, so on 450 pixels the first column takes 140.
// Cells are matched to shown columns by position, so wideOnly columns must come last.
struct Column {
  QString title;
  double share;  // of the width
  Qt::Alignment align;
  bool wideOnly = false;  // shown from two grid cells of width up
};
using Rows = std::vector<std::vector<Cell>>;

// A live table painted in one pass: a header row, then rows of cells.
class LiveTable : public QWidget {
 public:
  // Listens to both lists, whatever the table shows; Qt merges several update() calls into one
  // paint, so a burst of quotes stays cheap. With no store there is nothing to listen to, and the
  // table repaints only when Qt asks.
  LiveTable(std::vector<Column> columns, std::function<Rows(bool wide)> rows, int rowHeight)
      : all_(std::move(columns)), rows_(std::move(rows)), rowHeight_(rowHeight) {
    setObjectName(QStringLiteral("sampleTable"));
    if (auto* store = HandleStreamDataController::find()) {
      subs_.add(store->listQuote.listen([this](const auto&) { update(); }));
      subs_.add(store->listIndexQuote.listen([this](const auto&) { update(); }));
    }
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    const ThemeColors c = GlobalStyle::themeColors();
    p.fillRect(rect(), c.surface);
    const int header = 30, pad = 10;
    // The width decides three things together: which columns appear, the row height, and whether
    // the row function is asked for its wide form.
    const bool wide = width() >= 560;
    columns_.clear();
    for (const Column& col : all_)
      if (wide || !col.wideOnly) columns_.push_back(col);
    // With the usual 30 pixels a wide row becomes 38 high, which makes room for the second line.
    const int rowHeight = wide ? rowHeight_ + 8 : rowHeight_;
    double total = 0;
    for (const Column& col : columns_) total += col.share;
    std::vector<QRect> cols;
    double x = 0;
    for (const Column& col : columns_) {
      const double w = width() * col.share / total;
      // The position is kept as a double and both edges are cut to whole pixels, so neighbouring
      // columns meet without gaps. On 400 pixels with shares 1.2, 1, 1, 1 the edges fall at 0,
      // 114, 209 and 304, giving widths of 114, 95 and 95 for the first three.
      cols.emplace_back(int(x), 0, int(x + w) - int(x), 0);
      x += w;
    }
    p.fillRect(QRect(0, 0, width(), header), c.header);
    p.setFont(TextStyle{std::nullopt, 11, 600}.font());
    p.setPen(withOpacity(c.textPrimary, 60));
    for (size_t i = 0; i < columns_.size(); ++i)
      p.drawText(QRect(cols[i].x() + pad, 0, cols[i].width() - 2 * pad, header), columns_[i].align | Qt::AlignVCenter,
                 columns_[i].title);
    int y = header;
    // The rows are read here, once per paint, so the picture shows the store as it is at this
    // moment.
    const auto rows = rows_(wide);
    for (size_t r = 0; r < rows.size(); ++r, y += rowHeight) {
      const QRect row(0, y, width(), rowHeight);
      if (r % 2) p.fillRect(row, withOpacity(c.header, 35));
      // Drawn after the tint of odd rows, which would otherwise cover this last pixel line of the
      // row.
      p.fillRect(QRect(0, y + rowHeight - 1, width(), 1), withOpacity(GlobalStyle::theme().divider, 80));
      // Stops at the shorter of the two: stock rows carry six cells even when a narrow table shows
      // four columns, and the last two are then dropped.
      for (size_t i = 0; i < columns_.size() && i < rows[r].size(); ++i) {
        const Cell& cell = rows[r][i];
        const QRect box(cols[i].x() + pad, y, cols[i].width() - 2 * pad, rowHeight);
        p.setPen(cell.color.isValid() ? cell.color : c.textPrimary);
        p.setFont(TextStyle{std::nullopt, 12, i == 0 ? 700 : 500}.font());
        if (cell.sub.isEmpty()) {
          p.drawText(box, columns_[i].align | Qt::AlignVCenter, cell.text);
          continue;
        }
        // The main text sits at the bottom of the upper half and the sub line at the top of the
        // lower half, so they meet in the middle. In a 38 pixel row they get 15 and 16 pixels.
        p.drawText(box.adjusted(0, 4, 0, -rowHeight / 2), columns_[i].align | Qt::AlignBottom, cell.text);
        p.setFont(TextStyle{std::nullopt, 10, 400}.font());
        p.setPen(withOpacity(c.textPrimary, 50));
        // Measured with the painter's font, so this has to follow the switch to the small font
        // above.
        const QString sub = QFontMetrics(p.font()).elidedText(cell.sub, Qt::ElideRight, box.width());
        p.drawText(box.adjusted(0, rowHeight / 2, 0, -3), columns_[i].align | Qt::AlignTop, sub);
      }
    }
  }

 private:
  // all_ is the full set as given; columns_ is the part that fits the current width, rebuilt by
  // each paint.
  std::vector<Column> all_, columns_;
  std::function<Rows(bool)> rows_;
  int rowHeight_;
  SubscriptionBag subs_;
};

// Points into the store's list, so the result is for use at once and not for keeping. Null when
// there is no store or no RG quote for the code yet.
const QuoteModel* quoteOf(const QString& code) {
  auto* store = HandleStreamDataController::find();
  if (!store) return nullptr;
  for (const QuoteModel& q : store->listQuote)
    if (q.stockCode == code && q.board == QLatin1String("RG")) return &q;
  return nullptr;
}

// Empty when the stock list is not there, the code is unknown or the stock has no name; the cell
// then falls back to a single line.
QString stockName(const QString& code) {
  const auto& list = LocalStorage::stockListDB;
  const StockModel* s = list ? list->findStock(code) : nullptr;
  return s && s->name ? *s->name : QString();
}

// Adds a plus to gains only: 25 with the text "25" gives "+25", while zero and negative values
// keep the text as it came.
QString signedText(qint64 v, const QString& text) { return v > 0 ? QLatin1Char('+') + text : text; }

// Declared ahead because the controller's onReady() needs it before its definition below.
QWidget* dialogCard(std::function<void()> close);

// Binds the quotes (or indices) of its codes while active; the dialog
// sample opens an in-window dialog once it is ready.
class SampleController : public AppWidgetController {
 public:
  enum class Kind { Stocks, Indices, StocksUnderDialog };
  SampleController(QString tag, Kind kind) : AppWidgetController(std::move(tag)), kind_(kind) {}

  // Index codes are fixed; stock codes come from the window's "stocks" argument, read anew on each
  // call. Repeated blanks yield no empty codes, and a missing argument yields an empty list and so
  // a table with only its header.
  QStringList codes() const {
    if (kind_ == Kind::Indices)
      return {"COMPOSITE", "LQ45", "IDX30", "JII", "MBX", "DBX", "IDXBUMN20", "IDXFINANCE"};
    const QVariant* v = argument().find(QStringLiteral("stocks"));
    return v ? v->toString().split(QLatin1Char(' '), Qt::SkipEmptyParts) : QStringList{};
  }
  void onReady() override {
    AppWidgetController::onReady();
    if (kind_ != Kind::StocksUnderDialog) return;
    // The card is built with the dialog's id, which its buttons need to close that very dialog.
    // The QPointer turns a late click into nothing if the controller is gone by then.
    WidgetDialog d([this](const QString& id) {
      QPointer<SampleController> self(this);
      return dialogCard([self, id] {
        if (self) self->closeWidgetDialogId(id);
      });
    });
    d.isDismissable = false;
    showWidgetDialog(d);
  }
  void onActive() override {
    bind(BindType::BIND);
    AppWidgetController::onActive();
  }
  void onInActive() override {
    bind(BindType::UNBIND);
    AppWidgetController::onInActive();
  }
  // Covers a window closed while still active. If onInActive() came first, bind() sees that
  // nothing is bound and sends no second request.
  void onClose() override {
    bind(BindType::UNBIND);
    AppWidgetController::onClose();
  }

 private:
  // Sends a request only when the state changes, so each BIND is matched by at most one UNBIND
  // however often the callbacks run.
  void bind(BindType type) {
    if ((type == BindType::BIND) == bound_) return;
    bound_ = type == BindType::BIND;
    if (kind_ == Kind::Indices) {
      std::vector<ArrayIndexCode> items;
      for (const QString& c : codes()) items.push_back(ArrayIndexCode{c});
      MarketInfoMessageHandler::subscribeorUnsubscribeIndexRequest(type, items);
    } else {
      std::vector<ArrayStockCode> items;
      // The board must be the one quoteOf() looks for, or the quotes would arrive and never be
      // shown.
      for (const QString& c : codes()) items.push_back(ArrayStockCode{c, QStringLiteral("RG")});
      MarketInfoMessageHandler::subscribeorUnsubscribeQuoteRequest(type, items);
    }
  }
  Kind kind_;
  bool bound_ = false;
};

// Rows follow the order of the codes; a code without a quote is left out, so the table fills up as
// quotes come in.
Rows stockRows(const QStringList& codes, bool wide) {
  Rows rows;
  for (const QString& code : codes) {
    const QuoteModel* q = quoteOf(code);
    if (!q) continue;
    const QColor price = ColorFormatters::Colorss(q->lastPrice, q->prevPrice);
    const QColor change = ColorFormatters::compareToZero(q->change);
    // The cells must stay in the order of the stock columns in addSamplePages(). changePercent is
    // in hundredths, so 125 is formatted as 1.25, and volume is turned into lots of 100 by whole
    // division, so 12345 gives 123.
    rows.push_back({{code, {}, wide ? stockName(code) : QString()},
                    {StringFormatters::formattaCurrun(q->lastPrice), price, {}},
                    {signedText(q->change, StringFormatters::formattaCurrun(q->change)), change, {}},
                    {signedText(q->changePercent, StringFormatters::formattaCurruns(q->changePercent / 100.0)) +
                         QLatin1Char('%'),
                     change,
                     {}},
                    {StringFormatters::formattaCurrun(q->volume / 100), {}, {}},
                    {StringFormatters::formatBigValue(q->value), {}, {}}});
  }
  return rows;
}

// Index figures are scaled by a thousand, the percentage too, unlike that of stocks: a lastPrice
// of 7250500 is formatted as 7250.5. The cells must match the index columns in addSamplePages().
Rows indexRows(const QStringList& codes) {
  Rows rows;
  auto* store = HandleStreamDataController::find();
  if (!store) return rows;
  for (const QString& code : codes)
    for (const IndexQuoteModel& q : store->listIndexQuote)
      if (q.indexCode == code) {
        const QColor color = ColorFormatters::compareToZero(q.change);
        rows.push_back({{code, {}, {}},
                        {StringFormatters::formattaCurruns(q.lastPrice / 1000.0),
                         ColorFormatters::Colorss(q.lastPrice, q.prevPrice),
                         {}},
                        {signedText(q.change, StringFormatters::formattaCurruns(q.change / 1000.0)), color, {}},
                        {signedText(q.changePercent, StringFormatters::formattaCurruns(q.changePercent / 1000.0)) +
                             QLatin1Char('%'),
                         color,
                         {}},
                        {StringFormatters::formatBigValue(q.value), {}, {}}});
      }
  return rows;
}

// A titled window over one live table.
class SampleView : public AppWidgetViewOf<SampleController> {
 public:
  using RowsOf = std::function<Rows(const SampleController&, bool wide)>;
  SampleView(QString tag, std::vector<Column> columns, RowsOf rows)
      : AppWidgetViewOf(std::move(tag)), columns_(std::move(columns)), rows_(std::move(rows)) {}
  bool showTitle() const override { return true; }
  double titleWidth() const override { return 110; }

 protected:
  QWidget* body() override {
    // The table gets a guarded pointer and its own copy of the row function, so it does not reach
    // back into the view; once the controller is gone it paints just the header.
    QPointer<SampleController> c = controller();
    RowsOf rows = rows_;
    return new LiveTable(columns_, [c, rows](bool wide) { return c ? rows(*c, wide) : Rows{}; }, 30);
  }

 private:
  std::vector<Column> columns_;
  RowsOf rows_;
};

// The lambdas hold copies of the kind, columns and row function, so the factory can make several
// windows, each with a controller of its own.
PageFactory sample(SampleController::Kind kind, std::vector<Column> columns, SampleView::RowsOf rows) {
  PageFactory f;
  f.makeController = [kind](const QString& tag) { return std::make_shared<SampleController>(tag, kind); };
  f.makeView = [columns, rows](const QString& tag) -> AppWidgetView* {
    return makeWindowView<SampleView>(tag, columns, rows);
  };
  return f;
}

// The card of the dialog sample.
class DialogCard : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  // Builds the decoration from the current theme on each paint, so the card's background follows a
  // change of theme at its next repaint.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    GlobalStyle::cardDecoration(GlobalStyle::borderDefault(), 6, GlobalStyle::theme().dialog.background)
        .paint(p, QRectF(rect()));
  }
};

// Both buttons run the same close function, as the sample has nothing to confirm.
QWidget* dialogCard(std::function<void()> close) {
  auto* card = new DialogCard;
  card->setObjectName(QStringLiteral("sampleDialog"));
  auto* col = new QVBoxLayout(card);
  col->setContentsMargins(18, 16, 18, 16);
  col->setSpacing(10);
  auto* title = new QLabel(QStringLiteral("In-window dialog"));
  title->setFont(TextStyle{std::nullopt, 14, 700}.font());
  setTextColor(title, GlobalStyle::theme().primary);
  auto* text = new QLabel(QStringLiteral("Dialogs open inside their own window; the rest of the desk stays usable."));
  text->setWordWrap(true);
  text->setFont(TextStyle{std::nullopt, 12, 400}.font());
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(AppButtons::hollowWhiteButton(AppButtons::label(QStringLiteral("Cancel")), 32, close, 96));
  buttons->addWidget(
      AppButtons::solidPrimaryButton(AppButtons::label(QStringLiteral("Confirm"), QColor(Qt::white)), close, true, 32));
  col->addWidget(title);
  col->addWidget(text);
  // Adding the button row to the card's layout is also what makes the card the parent of both
  // buttons.
  col->addLayout(buttons);
  return card;
}

}  // namespace

std::vector<std::unique_ptr<ScopedExtraPage>> addSamplePages() {
  using Kind = SampleController::Kind;
  // Vol and Value come last because narrow tables cut cells from the end of the row.
  const std::vector<Column> stocks{{"Code", 1.2, Qt::AlignLeft},      {"Last", 1, Qt::AlignRight},
                                   {"Chg", 1, Qt::AlignRight},        {"%", 1, Qt::AlignRight},
                                   {"Vol (lot)", 1.2, Qt::AlignRight, true}, {"Value", 1, Qt::AlignRight, true}};
  const std::vector<Column> indices{{"Index", 1.4, Qt::AlignLeft}, {"Last", 1.2, Qt::AlignRight},
                                    {"Chg", 1, Qt::AlignRight},    {"%", 0.9, Qt::AlignRight},
                                    {"Value", 1, Qt::AlignRight, true}};
  // Shared by the watchlist and the dialog page, which differ only in the kind of their
  // controller.
  const auto stockTable = [](const SampleController& c, bool wide) { return stockRows(c.codes(), wide); };
  std::vector<std::unique_ptr<ScopedExtraPage>> pages;
  pages.push_back(std::make_unique<ScopedExtraPage>(
      CusPage(QStringLiteral("Watchlist Sample"), std::nullopt, sample(Kind::Stocks, stocks, stockTable))));
  pages.push_back(std::make_unique<ScopedExtraPage>(
      CusPage(QStringLiteral("Index Sample"), CusPage::kPrimary,
              sample(Kind::Indices, indices, [](const SampleController& c, bool) { return indexRows(c.codes()); }))));
  pages.push_back(std::make_unique<ScopedExtraPage>(CusPage(QStringLiteral("Dialog Sample"), std::nullopt,
                                                            sample(Kind::StocksUnderDialog, stocks, stockTable))));
  return pages;
}

}  // namespace tiller::shots
