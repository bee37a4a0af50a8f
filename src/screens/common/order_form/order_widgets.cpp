/*
 * Builds the panels and menus of an order window and computes the texts and colours they show. The
 * trading-limit strip and the estimate keep a figure function, run it from the theme callback and
 * paint only what it left. The quote panel copies each quote from its controller, marks itself
 * stale and lets a RepaintThrottle call refigure, which compares new rows with old and requests
 * the boxes that differ. The menus pass on the chosen index; the account menu first records the
 * choice in AuthService. Widgets are made without a parent, so the caller places or deletes them.
 */
#include "screens/common/order_form/order_widgets.h"

#include "core/service/auth_service.h"
#include "core/service/order_service.h"
#include "core/text/string_formatters.h"
#include "screens/common/change_price_widget.h"
#include "screens/market/quote/ctrl_quote.h"
#include "ui/selectors/dropdown_selector.h"
#include "ui/tables/table_paint.h"
#include "ui/theme/color_formatters.h"
#include "ui/theme/figure_painter.h"
#include "ui/theme/fitted_font.h"
#include "ui/theme/global_style.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>

namespace tiller {

namespace {

// Splits width into parts of the given shares.
std::vector<QRectF> shares(const QRectF& r, const std::vector<double>& parts) {
  // Only the ratio of the parts counts, not their sum: 100 pixels in {4, 4, 2} come out as 40, 40
  // and 20. An empty list gives no rectangles, but the parts must not add up to zero.
  double total = 0;
  for (double p : parts) total += p;
  std::vector<QRectF> out;
  double x = r.left();
  for (double p : parts) {
    const double w = r.width() * p / total;
    out.emplace_back(x, r.top(), w, r.height());
    x += w;
  }
  return out;
}

// A fixed-height panel of labelled figures. The figures carry their colours,
// so a theme switch makes them again.
class FigurePanel : public QWidget {
 public:
  FigurePanel(const QString& name, int height, std::function<std::vector<FormFigure>()> figures) {
    setObjectName(name);
    setFixedHeight(height);
    // figures_ is filled in this callback alone, and a plain repaint shows what the last run left.
    // The function is kept as long as the panel lives, so whatever it captures has to last that
    // long.
    followTheme(this, "figures", [this, figures = std::move(figures)] {
      figures_ = figures();
      update();
    });
  }
  const std::vector<FormFigure>& shown() const { return figures_; }

 protected:
  static QFont labelFont() { return TextStyle{std::nullopt, 11, 500}.font(); }
  // A figure's value right-aligned in box, shrunk to fit.
  static void drawValue(QPainter& p, const QRectF& box, const FormFigure& f) {
    p.setPen(f.color);
    drawRun(p, box, Qt::AlignRight | Qt::AlignVCenter, fittedRun(f.text, 13, 8, 600, box.width()));
  }
  std::vector<FormFigure> figures_;
};

// The trading-limit strip: label boxes over right-aligned values, 4 : 4 : 2 unless told otherwise.
class TradingLimitStrip : public FigurePanel {
 public:
  explicit TradingLimitStrip(std::function<std::vector<FormFigure>()> figures, std::vector<double> proportions = {4, 4, 2})
      : FigurePanel(QStringLiteral("tradingLimit"), 44, std::move(figures)), proportions_(std::move(proportions)) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    const ThemeColors c = GlobalStyle::themeColors();
    const auto cells = shares(QRectF(rect()), proportions_);
    for (size_t i = 0; i < cells.size() && i < figures_.size(); ++i) {
      // Inner edges give up 3 pixels each and outer edges none. At width 300 the cells 0-120,
      // 120-240 and 240-300 shrink to 0-117, 123-237 and 243-300, and the dividing line falls in
      // the middle of each 6-pixel gap.
      const QRectF cell = cells[i].adjusted(i ? 3 : 0, 0, i + 1 < cells.size() ? -3 : 0, 0);
      const QRectF label(cell.left(), cell.top(), cell.width(), 18);
      p.fillRect(label, c.header);
      p.setPen(c.textSecondary);
      p.setFont(labelFont());
      p.drawText(label.adjusted(6, 0, -6, 0), Qt::AlignLeft | Qt::AlignVCenter, figures_[i].label);
      drawValue(p, QRectF(cell.left() + 6, label.bottom(), cell.width() - 12, cell.bottom() - label.bottom()),
                figures_[i]);
      if (i + 1 < cells.size()) p.fillRect(QRectF(cells[i].right() - 0.5, 2, 1, height() - 4), c.border);
    }
  }

 private:
  std::vector<double> proportions_;
};

// The estimate: a header row and a value row, 5 : 5 : 4, lines in the border colour.
class EstimationTable : public FigurePanel {
 public:
  explicit EstimationTable(std::function<std::vector<FormFigure>()> figures)
      : FigurePanel(QStringLiteral("stockEstimation"), 48, std::move(figures)) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    const ThemeColors c = GlobalStyle::themeColors();
    const double half = height() / 2.0;
    // The columns are cut from the upper half only; the value row reuses them moved down by half.
    // With a height of 48 the header takes 0 to 24 and the values 24 to 48.
    const auto cols = shares(QRectF(0, 0, width(), half), {5, 5, 4});
    for (size_t i = 0; i < cols.size() && i < figures_.size(); ++i) {
      const QRectF head = cols[i].adjusted(6, 0, -6, 0);
      p.setPen(c.textSecondary);
      p.setFont(labelFont());
      p.drawText(head, Qt::AlignRight | Qt::AlignVCenter, figures_[i].label);
      drawValue(p, head.translated(0, half), figures_[i]);
    }
    p.fillRect(QRectF(0, half - 0.5, width(), 1), c.border);
    p.fillRect(QRectF(0, height() - 1, width(), 1), c.border);
  }
};

// The quote information panel over a quote controller. A live quote moves a
// few of its figures at a time, many times a second: only the figures that
// changed are repainted, at most ten times a second, from texts fitted and
// laid out once per value and width.
class QuoteInfoPanel : public QWidget {
 public:
  static constexpr int kRowHeight = 20;
  static constexpr int kRepaintIntervalMs = 100;

  explicit QuoteInfoPanel(CtrlQuote& controller) : throttle_(new RepaintThrottle(this, kRepaintIntervalMs)) {
    setObjectName(QStringLiteral("quoteInfo"));
    setFixedHeight(heightFor(false));
    throttle_->addTarget(this);
    // The quote is read once per repaint, however often it came since.
    throttle_->setPrepare([this] {
      if (stale_) refigure(false);
    });
    QPointer<QuoteInfoPanel> self(this);
    // Runs for every quote, so it only stores the quote and asks for a later prepare; building
    // texts here would repeat the work for quotes that are never painted.
    sub_ = controller.quote.listen([self](const QuoteModel& q) {
      if (!self) return;
      self->quote_ = q;
      self->stale_ = true;
      self->throttle_->prepareLater();
    });
    quote_ = controller.quote();
    // The figures carry the theme's colours: all of them again.
    followTheme(this, "figures", [this] { refigure(true); });
  }

  // From the wide layout on, the five pairs stand side by side in two rows.
  static constexpr int kWideFrom = 756;
  static int heightFor(bool wide) { return (wide ? 2 : 5) * kRowHeight + 8; }
  bool isWide() const { return width() >= kWideFrom; }
  std::vector<FormFigure> shown() const {
    // A quote may have come since the last repaint, so the rows are brought up to date first. That
    // also requests the repaint of what changed, since refigure replaces the rows the next
    // comparison starts from.
    if (stale_) const_cast<QuoteInfoPanel*>(this)->refigure(false);
    std::vector<FormFigure> out;
    for (const auto& [left, right] : rows_) {
      out.push_back(left);
      out.push_back(right);
    }
    return out;
  }

  // On a known flat colour the panel paints its own background: a moving
  // figure then repaints the panel alone, not every widget under it.
  void setBackdrop(std::function<QColor()> colour) {
    backdrop_ = std::move(colour);
    // The attribute tells Qt that this widget covers its own pixels, so nothing beneath is drawn
    // for it; paintEvent has to fill the region for that to hold. An empty function clears it and
    // makes the panel see-through again.
    setAttribute(Qt::WA_OpaquePaintEvent, bool(backdrop_));
    update();
  }

 protected:
  void resizeEvent(QResizeEvent*) override {
    // Setting the height brings another resize event. The test ends the chain there, since the
    // width, which alone decides the layout, has not changed: 755 gives 108 pixels, 756 gives 48.
    if (height() != heightFor(isWide())) setFixedHeight(heightFor(isWide()));
  }

  // Rebuilds the rows from quote_ and requests the smallest repaint. The first call finds rows_
  // empty, so the counts differ and the whole panel is requested; later calls compare figure by
  // figure unless whole is set.
  void refigure(bool whole) {
    stale_ = false;
    auto rows = OrderWidgets::quoteInfoRows(quote_);
    if (whole || rows.size() != rows_.size()) {
      rows_ = std::move(rows);
      throttle_->request();
      return;
    }
    // columns() counts the pairs in rows_, which still holds the old rows here; the test above has
    // made sure that both have the same number.
    const auto cols = columns();
    for (size_t row = 0; row < rows.size(); ++row) {
      int side = 0;
      for (const auto& [now, was] : {std::pair{&rows[row].first, &rows_[row].first},
                                     std::pair{&rows[row].second, &rows_[row].second}}) {
        const QRectF b = box(row, side++, cols);
        // The value's left edge depends on the label's width, so a new label needs the whole box.
        // A move of the last price from 100 to 105 requests just the value area of "Last"; a new
        // previous price can also change a colour under the same text.
        if (now->label != was->label)
          throttle_->request(b.toAlignedRect());
        else if (now->text != was->text || now->color != was->color)
          throttle_->request(valueBox(b, *now).toAlignedRect());  // the label stays as it is
      }
    }
    rows_ = std::move(rows);
  }

  // refigure and paintEvent both take the label's width from this run, so the area requested and
  // the area drawn are the same.
  static const FittedRun& labelRun(const FormFigure& f) { return laidOutRun(f.label, 12, 400); }
  // Where a figure's value stands in its box, right of its label.
  static QRectF valueBox(const QRectF& b, const FormFigure& f) { return b.adjusted(labelRun(f).width + 8, 0, 0, 0); }

  // The columns of the panel: two, or one per pair when wide.
  std::vector<QRectF> columns() const {
    const int count = isWide() ? int(rows_.size()) : 2;
    return shares(QRectF(10, 4, width() - 20, height() - 8), std::vector<double>(size_t(std::max(count, 1)), 1.0));
  }
  // Figure side (0 left, 1 right) of row: the rows stand one under the other, or by columns when wide.
  QRectF box(size_t row, int side) const { return box(row, side, columns()); }
  QRectF box(size_t row, int side, const std::vector<QRectF>& cols) const {
    const bool wide = isWide();
    const int column = wide ? int(row) : side;
    const int line = wide ? side : int(row);
    if (column >= int(cols.size())) return {};
    const bool first = column == 0, last = column == int(cols.size()) - 1;
    return QRectF(cols[size_t(column)].left(), 4 + line * kRowHeight, cols[size_t(column)].width(), kRowHeight)
        .adjusted(first ? 0 : 10, 0, last ? 0 : -10, 0);
  }

  void paintEvent(QPaintEvent* e) override {
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    const ThemeColors c = GlobalStyle::themeColors();
    if (backdrop_) {
      const QColor backdrop = backdrop_();
      for (const QRect& r : e->region())
        if (!figure_painter::fillOpaque(p, r, backdrop)) p.fillRect(r, backdrop);
    }
    const auto cols = columns();
    for (size_t row = 0; row < rows_.size(); ++row) {
      int side = 0;
      for (const FormFigure* f : {&rows_[row].first, &rows_[row].second}) {
        const QRectF b = box(row, side++, cols);
        if (!e->region().intersects(b.toAlignedRect())) continue;
        // A label 30 wide is tested over 32 pixels while its value starts at 38. The gap holds
        // even after rounding out to whole pixels, so a request for the value does not touch the
        // label.
        const FittedRun& label = labelRun(*f);
        // A moving figure repaints its value only: its label is not drawn again.
        if (e->region().intersects(QRectF(b.left(), b.top(), label.width + 2, b.height()).toAlignedRect())) {
          p.setPen(c.textSecondary);
          drawRun(p, b, Qt::AlignLeft | Qt::AlignVCenter, label);
        }
        const QRectF value = valueBox(b, *f);
        p.setPen(f->color);
        drawRun(p, value, Qt::AlignRight | Qt::AlignVCenter, fittedRun(f->text, 13, 8, 600, value.width()));
      }
    }
    for (size_t i = 1; i < cols.size(); ++i)
      p.fillRect(QRectF(cols[i].left() - 0.5, 6, 1, height() - 12), withOpacity(c.border, 60));
  }

 private:
  QuoteModel quote_;
  // True while quote_ is newer than rows_.
  bool stale_ = false;
  std::function<QColor()> backdrop_;
  std::vector<std::pair<FormFigure, FormFigure>> rows_;
  RepaintThrottle* throttle_;
  Subscription sub_;
};

}  // namespace

// Keeps one item per account, even for one without id or name, because dropDownLinkAccount uses
// the item's index as the account's index.
QStringList OrderWidgets::accountItems(const std::vector<LinkAccount>& accounts) {
  QStringList out;
  for (const LinkAccount& a : accounts)
    out << a.accountId.value_or(QString()) + QStringLiteral(" - ") + a.accountName.value_or(QString());
  return out;
}

QString OrderWidgets::accountText(const LinkAccount& account) {
  const QString id = account.accountId.value_or(QString());
  return id.isEmpty() ? QString() : id + QStringLiteral(" - ") + account.accountName.value_or(QString());
}

// An absent accountId matches nothing, not even an account that has no id itself. The answer is 0
// for an empty list too, so it is not proof that an account exists.
int OrderWidgets::accountIndex(const std::vector<LinkAccount>& accounts, const std::optional<QString>& accountId) {
  for (size_t i = 0; i < accounts.size(); ++i)
    if (accountId && accounts[i].accountId == accountId) return int(i);
  return 0;
}

DropdownSelector* OrderWidgets::dropDownLinkAccount(std::function<void(int, const LinkAccount&)> onChanged,
                                                    const std::optional<QString>& accountId) {
  AuthService* auth = AuthService::find();
  const std::vector<LinkAccount> accounts = auth ? auth->listLinkedAccount() : std::vector<LinkAccount>{};
  DropdownSelector::Options o;
  o.items = accountItems(accounts);
  o.selectedIndex = accountIndex(accounts, accountId);
  // Works on a copy of the list, so the index fits the items shown even if the sign-in's list
  // changes later.
  o.onChanged = [accounts, onChanged = std::move(onChanged)](int i, const QString&) {
    if (i < 0 || size_t(i) >= accounts.size()) return;
    // The service is looked up again because it may have gone since the menu was made. It is set
    // before onChanged runs, so the callback already reads the new account from it.
    if (AuthService* a = AuthService::find()) a->selectedAccount = accounts[size_t(i)];
    if (onChanged) onChanged(i, accounts[size_t(i)]);
  };
  auto* d = new DropdownSelector(std::move(o));
  d->setObjectName(QStringLiteral("accountSelector"));
  return d;
}

std::vector<FormFigure> OrderWidgets::tradingLimitFigures(const std::optional<TradingLimitModel>& limit) {
  const TradingLimitModel l = limit.value_or(TradingLimitModel{});
  return {
      {QStringLiteral("Cash T+2"), StringFormatters::formatCurrency(l.cashT2), ColorFormatters::compareToZero(l.cashT2)},
      {QStringLiteral("RTL"), StringFormatters::formatCurrency(l.rtl), ColorFormatters::compareToZero(l.rtl)},
      {QStringLiteral("Ratio"), ChangePriceWidget::percentText(l.ratio), ColorFormatters::compareToZero(l.ratio / 100)},
  };
}

QWidget* OrderWidgets::tradingLimitWidget(const std::optional<TradingLimitModel>& limit) {
  return new TradingLimitStrip([limit] { return tradingLimitFigures(limit); });
}

QWidget* OrderWidgets::figureStrip(std::function<std::vector<FormFigure>()> figures, std::vector<double> proportions) {
  return new TradingLimitStrip(std::move(figures), std::move(proportions));
}

std::vector<FormFigure> OrderWidgets::estimationFigures(qint64 price, TypeTransaction side, qint64 lots) {
  const OrderService* orders = OrderService::find();
  // Without the order service a lot counts as 100, and fee and nett are shown as 0. The value is
  // still worked out: price 1000 with 5 lots gives 500000.
  const qint64 lotSize = orders ? orders->lotSize() : 100;
  const qint64 fee = orders ? orders->calculateFee(price, lots, side) : 0;
  const qint64 nett = orders ? orders->calculateNett(price, lots, side) : 0;
  const ThemeColors c = GlobalStyle::themeColors();
  const QColor sideColor = side == TypeTransaction::SELL ? c.rise : c.fall;
  return {
      {QStringLiteral("Estimation"), StringFormatters::formatCurrency(price * lots * lotSize), c.textPrimary},
      {QStringLiteral("Fee"), StringFormatters::formatCurrency(fee), sideColor},
      {QStringLiteral("Nett"), StringFormatters::formatCurrency(nett), sideColor},
  };
}

QWidget* OrderWidgets::stockEstimation(qint64 price, TypeTransaction side, qint64 lots) {
  return new EstimationTable([price, side, lots] { return estimationFigures(price, side, lots); });
}

QStringList OrderWidgets::expiryItems(int orderTypeIndex) {
  QStringList items = StringFormatters::typeExpiryOrder;
  // A limit order lasts the day or the session; fill-and-kill and fill-or-kill are for market orders.
  if (orderTypeIndex == 0) {
    items.removeAll(QStringLiteral("Fill And Kill"));
    items.removeAll(QStringLiteral("Fill Or Kill"));
  }
  return items;
}

DropdownSelector* OrderWidgets::typeOrderMenu(std::function<void(int)> onChanged, int selectedIndex) {
  DropdownSelector::Options o;
  o.items = StringFormatters::typeOrder;
  o.selectedIndex = selectedIndex;
  o.onChanged = [onChanged = std::move(onChanged)](int i, const QString&) {
    if (onChanged) onChanged(i);
  };
  auto* d = new DropdownSelector(std::move(o));
  d->setObjectName(QStringLiteral("typeOrderMenu"));
  return d;
}

// selectedIndex counts in the list that expiryItems gives for this orderTypeIndex, which can be
// shorter for type 0, and so does the index handed to onChanged.
DropdownSelector* OrderWidgets::typeExpiryOrderMenu(std::function<void(int)> onChanged, int selectedIndex,
                                                    int orderTypeIndex) {
  DropdownSelector::Options o;
  o.items = expiryItems(orderTypeIndex);
  o.selectedIndex = selectedIndex;
  o.onChanged = [onChanged = std::move(onChanged)](int i, const QString&) {
    if (onChanged) onChanged(i);
  };
  auto* d = new DropdownSelector(std::move(o));
  d->setObjectName(QStringLiteral("typeExpiryMenu"));
  return d;
}

std::vector<std::pair<FormFigure, FormFigure>> OrderWidgets::quoteInfoRows(const QuoteModel& q) {
  const QColor muted = GlobalStyle::themeColors().textSecondary;
  auto priced = [&q](const char* label, qint64 v) {
    return FormFigure{QString::fromLatin1(label), StringFormatters::formatCurrency(v),
                      ColorFormatters::compareValue(v, q.prevPrice)};
  };
  auto plain = [muted](const char* label, qint64 v) {
    return FormFigure{QString::fromLatin1(label), StringFormatters::formatCurrency(v), muted};
  };
  // The traded value is shown in thousands with the remainder dropped: 1234567 becomes 1234.
  return {
      {priced("Last", q.lastPrice), plain("Freq", q.frequency)},
      {priced("Open", q.openPrice), plain("Prev", q.prevPrice)},
      {priced("High", q.highPrice), plain("Vol", q.volume)},
      {priced("Low", q.lowPrice), plain("Val(K)", q.value / 1000)},
      {plain("IEP", q.iep), plain("IEV", q.iev)},
  };
}

QWidget* OrderWidgets::quoteInfoWidget(CtrlQuote& controller) { return new QuoteInfoPanel(controller); }

void OrderWidgets::setQuoteInfoBackdrop(QWidget* panel, std::function<QColor()> colour) {
  // QuoteInfoPanel is declared in the anonymous namespace, so callers hold it as a QWidget; any
  // other widget, or null, is left alone.
  if (auto* p = dynamic_cast<QuoteInfoPanel*>(panel)) p->setBackdrop(std::move(colour));
}

std::vector<FormFigure> OrderWidgets::figuresShown(const QWidget* panel) {
  if (auto* p = dynamic_cast<const FigurePanel*>(panel)) return p->shown();
  if (auto* p = dynamic_cast<const QuoteInfoPanel*>(panel)) return p->shown();
  return {};
}

BookPanel OrderWidgets::quoteTradeBook(const TradeBookModel& tradeBook, qint64 previousPrice) {
  return NewTradeBookTable::widget(tradeBook.rows, previousPrice);
}

}  // namespace tiller
