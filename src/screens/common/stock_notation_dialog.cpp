/*
 * Lists a stock's special notations as badge and meaning rows, and packages that list as a dialog
 * for a window's dialog layer. builderFor() binds the closing to a controller and hands each stock
 * to inWindow(), which sets the size limits and creates the widget when the layer asks for it.
 * rowsFor() is the one source of the rows: the height is computed from its count and the
 * constructor draws its entries, so a change there affects both.
 */
#include "screens/common/stock_notation_dialog.h"

#include "core/base/enums.h"
#include "ui/controls/app_buttons.h"
#include "ui/theme/global_style.h"
#include "ui/theme/icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace tiller {

namespace {

// A letter or instrument mark: the unchanged colour on a tint of itself.
class NotationBadge : public QWidget {
 public:
  NotationBadge(QString text, int width) : text_(std::move(text)) { setFixedSize(width, 28); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The colour is read at each paint, so a repaint after a theme switch picks up the new one.
    const QColor c = GlobalStyle::themeColors().unchanged;
    p.setPen(Qt::NoPen);
    p.setBrush(withOpacity(c, 15));
    p.drawRoundedRect(QRectF(rect()), 4, 4);
    p.setPen(c);
    // Marks longer than one character get the smaller font to fit their badge.
    p.setFont(TextStyle{std::nullopt, text_.size() > 1 ? 11.0 : 14.0, 700}.font());
    p.drawText(rect(), Qt::AlignCenter, text_);
  }

 private:
  QString text_;
};

}  // namespace

QString StockNotationInfoDialog::titleFor(const StockModel& stock) {
  // A stock without a code still gets a title, with nothing between the quotes.
  return QStringLiteral("Special Notation '") + stock.code.value_or(QString()) + QLatin1Char('\'');
}

std::vector<std::pair<QString, QString>> StockNotationInfoDialog::rowsFor(const StockModel& stock) {
  std::vector<std::pair<QString, QString>> rows;
  for (const QString& letter : stock.specialNotify) rows.emplace_back(letter, stockNotation(letter).value_or(QString()));
  const QString instrument = stock.instrument.value_or(QString());
  const QString badge = StockInstrument::instrumentCode(instrument);
  // An instrument adds a row only when instrumentCode() has a badge for it; the others leave just
  // the letters.
  if (!badge.isEmpty()) rows.emplace_back(badge, instrument);
  return rows;
}

WidgetDialog StockNotationInfoDialog::inWindow(const StockModel& stock, std::function<void(const QString& id)> close) {
  // The stock and the close callback are captured by value because the dialog layer runs this
  // builder after inWindow() has returned.
  WidgetDialog dialog([stock, close](const QString& id) -> QWidget* {
    return new StockNotationInfoDialog(stock, [close, id] {
      if (close) close(id);
    });
  });
  // Keeps 24 free in the window and stops at 420: an available width of 400 gives 376, one of 600
  // gives 420.
  dialog.width = [](double available) -> std::optional<double> { return std::min(available - 24, 420.0); };
  const double rows = double(rowsFor(stock).size());
  dialog.height = [rows](double available) -> std::optional<double> {
    // 64 for the fixed part plus 44 a row, so two rows ask for 152. An empty list counts as one
    // row, 108, to make room for the "No special notation" line. In a low window the limit wins
    // and the rows scroll.
    return std::min(available - 24, 64 + std::max(1.0, rows) * 44);
  };
  return dialog;
}

std::function<WidgetDialog(const StockModel&)> StockNotationInfoDialog::builderFor(AppWidgetController* owner) {
  // The guarded pointer turns null when the controller is destroyed, so a builder or close
  // callback that outlives it does nothing on close.
  QPointer<AppWidgetController> self = owner;
  return [self](const StockModel& stock) {
    return inWindow(stock, [self](const QString& id) {
      if (self) self->closeWidgetDialogId(id);
    });
  };
}

StockNotationInfoDialog::StockNotationInfoDialog(StockModel stock, std::function<void()> onClose, QWidget* parent)
    : QWidget(parent), stock_(std::move(stock)) {
  setObjectName(QStringLiteral("stockNotationDialog"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(16, 10, 10, 14);
  col->setSpacing(8);

  auto* head = new QHBoxLayout;
  // From here on stock_ is used, as the parameter has been moved from.
  auto* title = new QLabel(titleFor(stock_));
  title->setObjectName(QStringLiteral("dialogTitle"));
  title->setFont(GlobalStyle::titleTextStyle().font());
  setTextColor(title, themed(&Theme::primary));
  head->addWidget(title, 1);
  auto* close = AppButtons::circleButton(new IconView(IconKind::Close, 18), [onClose] { if (onClose) onClose(); }, 28,
                                         std::nullopt, 28);
  close->setObjectName(QStringLiteral("closeButton"));
  head->addWidget(close);
  col->addLayout(head);

  auto* list = new QWidget;
  list->setObjectName(QStringLiteral("notationRows"));
  auto* rows = new QVBoxLayout(list);
  rows->setContentsMargins(0, 0, 6, 0);
  rows->setSpacing(8);
  const auto notations = rowsFor(stock_);
  if (notations.empty()) {
    auto* none = new QLabel(QStringLiteral("No special notation"));
    none->setObjectName(QStringLiteral("noNotation"));
    none->setFont(TextStyle{std::nullopt, 12.5, 400}.font());
    setTextColor(none, themed(&ThemeColors::textSecondary));
    rows->addWidget(none);
  }
  for (const auto& [badge, meaning] : notations) {
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    // One letter gets a square badge of 28, a longer mark 60. Top alignment keeps the badge beside
    // the first line when the meaning wraps.
    row->addWidget(new NotationBadge(badge, badge.size() > 1 ? 60 : 28), 0, Qt::AlignTop);
    auto* text = new QLabel(meaning);
    text->setObjectName(QStringLiteral("notationMeaning"));
    text->setWordWrap(true);
    text->setFont(TextStyle{std::nullopt, 12.5, 400}.font());
    setTextColor(text, themed(&ThemeColors::textPrimary));
    // Matches the badge height, so a one-line meaning is centred level with its badge.
    text->setMinimumHeight(28);
    text->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    row->addWidget(text, 1);
    rows->addLayout(row);
  }
  // Takes the leftover height, so a few rows stay at the top instead of spreading out.
  rows->addStretch(1);
  auto* scroll = new QScrollArea;
  scroll->setWidget(list);
  // Makes the list follow the viewport's width, which lets long meanings wrap; with the horizontal
  // bar off, wider text could not be reached.
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->viewport()->setAutoFillBackground(false);
  // Has to come after setWidget(), which turns this property on. With the viewport's fill off as
  // well, the card painted by paintEvent() shows through behind the rows.
  list->setAutoFillBackground(false);
  col->addWidget(scroll, 1);
}

void StockNotationInfoDialog::paintEvent(QPaintEvent*) {
  QPainter p(this);
  GlobalStyle::cardDecoration(GlobalStyle::borderDefault(), GlobalStyle::theme().dialog.radius,
                              GlobalStyle::theme().dialog.background)
      .paint(p, QRectF(rect()));
}

}  // namespace tiller
