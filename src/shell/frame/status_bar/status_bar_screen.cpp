#include "shell/frame/status_bar/status_bar_screen.h"

#include "core/base/service_registry.h"
#include "core/service/auth_service.h"
#include "core/stomp/stomp_connection.h"
#include "core/text/string_formatters.h"
#include "shell/frame/main/theme_toggle.h"
#include "shell/frame/widgets/frame_widgets.h"
#include "ui/controls/elided_label.h"
#include "ui/controls/side_scroller.h"
#include "ui/theme/color_formatters.h"
#include "ui/theme/global_style.h"
#include "ui/theme/icons.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>

namespace tiller {

namespace {

constexpr int kFigureBox = 120;
constexpr int kStripDivider = 8;

QFont labelFont() { return TextStyle{std::nullopt, 12, 700}.font(); }
QFont figureFont() { return TextStyle{std::nullopt, 12, 400}.font(); }

}  // namespace

// The five labelled figures, painted in one pass; redrawn with the composite.
// A figure is never cut: its box widens to its text, and while the strip is
// wider than the room it scrolls in, a figure that would stand partly out of
// view is left out rather than shown cut (a cut number reads as a smaller one).
class IndexStrip : public QWidget {
 public:
  explicit IndexStrip(QWidget* parent = nullptr) : QWidget(parent) {
    setFixedHeight(StatusBarScreen::kHeight);
    // The figures carry their colours: a theme switch works them out again.
    followTheme(this, "figures", [this] { refigure(); });
  }

  void setQuote(const IndexQuoteModel& q) {
    quote_ = q;
    refigure();
  }
  const std::vector<IndexFigure>& shown() const { return figures_; }
  // Its whole width: the scroller lets it scroll by that much more than it has room for.
  QSize sizeHint() const override { return QSize(naturalWidth(), StatusBarScreen::kHeight); }

  // The labels of the figures painted whole in the part of the strip in view.
  QStringList inView() const {
    QStringList out;
    for (const Slot& s : layoutSlots())
      if (s.whole) out << figures_[size_t(s.index)].label;
    return out;
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QFontMetrics fm(figureFont());
    for (const Slot& s : layoutSlots()) {
      if (!s.whole) continue;
      const IndexFigure& f = figures_[size_t(s.index)];
      p.setFont(labelFont());
      p.setPen(withOpacity(GlobalStyle::themeColors().textPrimary, 60));
      p.drawText(QRect(s.left, 0, s.labelWidth, height()), Qt::AlignLeft | Qt::AlignVCenter, f.label + kColon);
      // The figure stands at the right of its box; the percentage after a 2-pixel gap.
      p.setFont(figureFont());
      const int subWidth = f.sub.isEmpty() ? 0 : fm.horizontalAdvance(f.sub) + 2;
      const QRect box(s.left + s.labelWidth, 0, s.boxWidth, height());
      p.setPen(f.color);
      p.drawText(box.adjusted(0, 0, -subWidth, 0), Qt::AlignRight | Qt::AlignVCenter, f.text);
      if (subWidth) {
        p.setPen(f.subColor);
        p.drawText(box, Qt::AlignRight | Qt::AlignVCenter, f.sub);
      }
      const int x = s.left + s.labelWidth + s.boxWidth;
      p.fillRect(QRectF(x + kStripDivider / 2.0 - 0.5, (height() - 20) / 2.0, 1, 20), GlobalStyle::theme().divider);
    }
  }
  void moveEvent(QMoveEvent*) override { update(); }  // what is in view changed
  bool eventFilter(QObject* o, QEvent* e) override {
    if (o == parentWidget() && e->type() == QEvent::Resize) update();
    return QWidget::eventFilter(o, e);
  }
  void showEvent(QShowEvent*) override {
    if (parentWidget()) parentWidget()->installEventFilter(this);
  }

 private:
  inline static const QString kColon = QStringLiteral(" : ");
  struct Slot {
    int index, left, labelWidth, boxWidth;
    bool whole;
  };
  // Where each figure stands, and whether it is wholly in view.
  std::vector<Slot> layoutSlots() const {
    const QFontMetrics lm(labelFont()), fm(figureFont());
    // In view: the parent's width, from where the strip is scrolled to.
    const int viewLeft = parentWidget() ? -x() : 0;
    const int viewRight = parentWidget() ? viewLeft + parentWidget()->width() : width();
    std::vector<Slot> out;
    int left = 10;
    for (int i = 0; i < int(figures_.size()); ++i) {
      const IndexFigure& f = figures_[size_t(i)];
      const int labelWidth = lm.horizontalAdvance(f.label + kColon);
      const int subWidth = f.sub.isEmpty() ? 0 : fm.horizontalAdvance(f.sub) + 2;
      const int boxWidth = std::max(kFigureBox, fm.horizontalAdvance(f.text) + subWidth + 2);
      out.push_back({i, left, labelWidth, boxWidth, left >= viewLeft && left + labelWidth + boxWidth <= viewRight});
      left += labelWidth + boxWidth + kStripDivider + 6;
    }
    return out;
  }
  int naturalWidth() const {
    const auto s = layoutSlots();
    return s.empty() ? 10 : s.back().left + s.back().labelWidth + s.back().boxWidth + kStripDivider + 6;
  }
  void refigure() {
    if (!quote_) return;
    figures_ = StatusBarScreen::figures(*quote_);
    setFixedWidth(naturalWidth());
    update();
  }

  std::optional<IndexQuoteModel> quote_;
  std::vector<IndexFigure> figures_;
};

QString StatusBarScreen::thousandths(qint64 value) {
  const double v = StringFormatters::formatIndex4k(double(value));
  QString s = QString::number(v, 'f', QLocale::FloatingPointShortest);
  if (!s.contains(QLatin1Char('.'))) s += QStringLiteral(".0");
  return s;
}

std::vector<IndexFigure> StatusBarScreen::figures(const IndexQuoteModel& q) {
  const auto color = [](qint64 value, qint64 reference) { return ColorFormatters::Colorss(value, reference); };
  const auto plain = [&](const QString& label, qint64 value, qint64 reference) {
    return IndexFigure{label, StringFormatters::formatCurrency(value), color(value, reference), {}, {}};
  };
  std::vector<IndexFigure> out;
  // The level travels in thousandths of a point: shown scaled, as every index screen shows it.
  out.push_back(IndexFigure{QStringLiteral("IHSG"), StringFormatters::formattaCurruns(double(q.lastPrice) / 1000.0),
                            color(q.lastPrice, q.prevPrice), {}, {}});
  out.push_back(IndexFigure{QStringLiteral("Chg (%)"), thousandths(q.change), color(q.change, 0),
                            QStringLiteral("(") + thousandths(q.changePercent) + QStringLiteral("%)"),
                            color(q.changePercent, 0)});
  // The frequency is a count of trades: whole, as "Val" and "Vol".
  out.push_back(plain(QStringLiteral("Freq"), q.frequency, 0));
  out.push_back(plain(QStringLiteral("Val"), q.value, 0));
  out.push_back(plain(QStringLiteral("Vol"), q.volume, 0));
  return out;
}

QWidget* StatusBarScreen::viewBuilder() { return body(); }

QWidget* StatusBarScreen::body() {
  auto* bar = new QWidget;
  bar->setObjectName(QStringLiteral("statusBar"));
  bar->setFixedHeight(kHeight);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 0, 10, 0);
  row->setSpacing(0);

  strip_ = new IndexStrip;
  strip_->setObjectName(QStringLiteral("indexStrip"));
  auto* scroller = new SideScroller(strip_);
  row->addWidget(scroller, 1);
  row->addWidget(FrameDivider::vertical(32, 20));

  // The server the connection uses.
  auto* hostBox = new QWidget;
  hostBox->setFixedWidth(200);
  auto* hl = new QHBoxLayout(hostBox);
  hl->setContentsMargins(0, 0, 0, 0);
  hl->setSpacing(4);
  hl->addStretch(1);
  hl->addWidget(new IconView(IconKind::Globe, 16, FrameColors::themed(&ThemeColors::rise)));
  host_ = new ElidedLabel({}, 12, 400, FrameColors::themed(&ThemeColors::rise));
  host_->setObjectName(QStringLiteral("statusHost"));
  host_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  hl->addWidget(host_, 0);
  hl->addStretch(1);
  row->addWidget(hostBox);
  row->addWidget(FrameDivider::vertical(32, 20));

  // The signed-in user.
  row->addWidget(new ThemedText(QStringLiteral("User ID :  "), 12, 400, FrameColors::textPrimary(60)));
  AuthService* auth = AuthService::find();
  user_ = new ThemedText(auth ? auth->loginId() : QString(), 12, 600, FrameColors::textPrimary());
  user_->setObjectName(QStringLiteral("statusUser"));
  user_->setSingleLine(true);
  user_->setMinimumWidth(user_->sizeHint().width());
  row->addWidget(user_);
  row->addWidget(FrameDivider::vertical(32, 20));

  // The theme switch.
  auto* themeBox = new TapBox([] { ThemeToggle::toggle(); });
  themeBox->setObjectName(QStringLiteral("themeSwitch"));
  themeBox->setFixedWidth(90);
  auto* tl = new QHBoxLayout(themeBox);
  tl->setContentsMargins(0, 0, 0, 0);
  tl->setSpacing(10);
  themeIcon_ = new IconView(IconKind::Moon, 16, FrameColors::textPrimary(50));
  themeText_ = new ThemedText({}, 12, 400, FrameColors::textPrimary());
  themeText_->setSingleLine(true);
  tl->addWidget(themeIcon_);
  tl->addWidget(themeText_, 1);
  row->addWidget(themeBox);

  if (StatusBarController* c = controller()) {
    subs_.add(c->composite.listen([this](const IndexQuoteModel& q) { strip_->setQuote(q); }));
    strip_->setQuote(c->composite());
  }
  if (auto* connection = registry().find<StompConnection>()) {
    QPointer<ElidedLabel> host = host_;
    subs_.add(connection->hostText.listen([host](const QString& text) {
      if (!host) return;
      host->setText(text);
      host->updateGeometry();
    }));
    host_->setText(connection->hostText());
  }
  subs_.add(ThemeToggle::listen([this] { refreshTheme(); }));
  refreshTheme();
  return bar;
}

void StatusBarScreen::refreshTheme() {
  const bool dark = ThemeToggle::isDark();
  themeIcon_->setKind(dark ? IconKind::Moon : IconKind::Sun);
  themeText_->setText(dark ? QStringLiteral("Dark Mode") : QStringLiteral("Light Mode"));
  update();
}

std::vector<IndexFigure> StatusBarScreen::figuresShown() const { return strip_ ? strip_->shown() : std::vector<IndexFigure>{}; }
QStringList StatusBarScreen::figuresInView() const { return strip_ ? strip_->inView() : QStringList(); }

QString StatusBarScreen::hostShown() const { return host_ ? host_->text() : QString(); }
QString StatusBarScreen::userShown() const { return user_ ? user_->text() : QString(); }
QString StatusBarScreen::themeShown() const { return themeText_ ? themeText_->text() : QString(); }

void StatusBarScreen::tapThemeSwitch() { ThemeToggle::toggle(); }

void StatusBarScreen::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), GlobalStyle::themeColors().card);
  p.fillRect(QRect(0, 0, width(), 1), GlobalStyle::theme().divider);
}

}  // namespace tiller
