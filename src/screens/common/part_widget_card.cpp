/*
 * Builds the label/value block and the notation marks that market cards and tables embed. The
 * notation path starts from a stock code: the record is looked up in the shared LocalStorage stock
 * list, its letters are cut out of remark2, and they are joined into a bracketed label. Pressing
 * that label turns the same letters into their meanings and shows them in a snackbar. No state is
 * kept here beyond what the label's press handler captures.
 */
#include "screens/common/part_widget_card.h"

#include "core/base/enums.h"
#include "core/bridge/notification.h"
#include "core/store/local_storage.h"
#include "ui/controls/app_buttons.h"
#include "ui/controls/elided_label.h"
#include "ui/theme/global_style.h"

#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace tiller {

namespace {

class PressableLabel : public QLabel {
 public:
  PressableLabel(const QString& text, std::function<void()> onPress) : QLabel(text), onPress_(std::move(onPress)) {
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  // Acts only when the release lands inside the label, so dragging off before letting go cancels
  // the press.
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (rect().contains(e->position().toPoint()) && onPress_) onPress_();
  }

 private:
  std::function<void()> onPress_;
};

// A list that is not loaded yet and a code it does not hold both give an empty string, which
// callers treat as a stock without letters.
QString lettersOf(const QString& stockCode) {
  const auto& stocks = LocalStorage::stockListDB;
  if (!stocks) return {};
  const StockModel* stock = stocks->findStock(stockCode);
  return stock ? PartWidgetCard::specialNotiferStringbuffer(*stock) : QString();
}

}  // namespace

QWidget* PartWidgetCard::stringPart(const QString& label, const QString& value, std::optional<QColor> color,
                                    Qt::Alignment alignment) {
  auto* box = new QWidget;
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(1);
  // The optional is resolved on each call, so without an explicit color the text takes whatever
  // textPrimary the theme has at that moment.
  auto colorFn = [color] { return color.value_or(GlobalStyle::themeColors().textPrimary); };
  auto* l = new ElidedLabel(label, 11, 400, colorFn);
  l->setAlignment(alignment | Qt::AlignVCenter);
  auto* v = new ElidedLabel(value, 13.5, 600, colorFn);
  v->setAlignment(alignment | Qt::AlignVCenter);
  col->addWidget(l);
  col->addWidget(v);
  return box;
}

QString PartWidgetCard::specialNotiferStringbuffer(const StockModel& stock) {
  // The slice starts at 19 and takes 11 characters, so 30 is the shortest text that holds it
  // whole. A slice of "E-L--------" comes out as "EL".
  if (!stock.remark2 || stock.remark2->size() < 30) return {};
  return stock.remark2->mid(19, 11).remove(QLatin1Char('-'));
}

QString PartWidgetCard::specialNotations(const QString& letters) {
  QString out;
  for (QChar c : letters)
    if (auto meaning = stockNotation(QString(c))) out += QString(c) + QStringLiteral(": ") + *meaning + QLatin1Char('\n');
  return out;
}

QString PartWidgetCard::specialNotifierBracket(const QString& stockCode) {
  const QString letters = lettersOf(stockCode);
  if (letters.isEmpty()) return {};
  QStringList parts;
  for (QChar c : letters) parts << QString(c);
  return QLatin1Char('[') + parts.join(QLatin1Char(',')) + QLatin1Char(']');
}

QWidget* PartWidgetCard::getSpecialNotifierText(const QString& stockCode) {
  const QString text = specialNotifierBracket(stockCode);
  // Callers must check for nullptr before adding the result to a layout.
  if (text.isEmpty()) return nullptr;
  const QString letters = lettersOf(stockCode);
  // The letters are captured by value, so a press explains the marks the label was built with even
  // if the stock list has changed since.
  auto* label = new PressableLabel(text, [letters] {
    NotificationPopup::snackbarInfo(specialNotations(letters), QStringLiteral("Special Notifer"));
  });
  label->setObjectName(QStringLiteral("specialNotifier"));
  label->setFont(TextStyle{std::nullopt, 12, 500}.font());
  setTextColor(label, themed(&Theme::primary));
  return label;
}

}  // namespace tiller
