/*
 * Makes the small blocks that account pages are assembled from, and a grid of three dates over
 * three amounts. Lines, rules and padded boxes are created without a parent, so the caller has to
 * put them in a layout or otherwise own them. The grid builds its labels once from these blocks,
 * and setDays later changes nothing but their text.
 */
#include "screens/account/account_cards.h"

#include "screens/common/view_support.h"
#include "ui/controls/app_buttons.h"
#include "ui/controls/elided_label.h"
#include "ui/theme/global_style.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tiller::account_cards {

// body is written without a test and must not be null. The column it receives lies below the
// title, so filling it leaves the title alone.
FillBox* section(const QString& title, const char* name, QLayout** body) {
  FillBox* box = FillBox::card();
  box->setObjectName(QString::fromLatin1(name));
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(12, 8, 12, 10);
  col->setSpacing(4);
  col->addWidget(order_view::text(title, 13, 700));
  auto* inner = new QVBoxLayout;
  inner->setSpacing(2);
  col->addLayout(inner);
  *body = inner;
  return box;
}

ElidedLabel* value(const char* name, double size, int weight) {
  auto* l = order_view::text(QString(), size, weight);
  l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  l->setObjectName(QString::fromLatin1(name));
  return l;
}

QWidget* line(QWidget* label, QWidget* right, QMargins margins) {
  auto* w = new QWidget;
  auto* l = new QHBoxLayout(w);
  l->setContentsMargins(margins);
  l->setSpacing(8);
  l->addWidget(label);
  l->addStretch(1);
  l->addWidget(right);
  return w;
}

QWidget* rule() {
  auto* r = new FillBox([] { return withOpacity(GlobalStyle::theme().divider, 70); });
  r->setFixedHeight(1);
  return r;
}

QWidget* padded(QWidget* child, QMargins margins) {
  auto* w = new QWidget;
  auto* l = new QHBoxLayout(w);
  l->setContentsMargins(margins);
  l->addWidget(child);
  return w;
}

CashDaysGrid::CashDaysGrid(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("cashDays"));
  auto* g = new QGridLayout(this);
  g->setContentsMargins(0, 4, 0, 0);
  g->setHorizontalSpacing(0);
  g->setVerticalSpacing(0);
  // The band spans the three cells of row 0 and goes in before the dates, because later siblings
  // are drawn over earlier ones; added last, it would cover them.
  g->addWidget(new FillBox([] { return GlobalStyle::themeColors().header; }, 3), 0, 0, 1, 3);
  for (int i = 0; i < 3; ++i) {
    dates_[size_t(i)] = value("", 12, 600);
    dates_[size_t(i)]->setObjectName(QStringLiteral("cashDate") + QString::number(i));
    cash_[size_t(i)] = value("", 13, 700);
    cash_[size_t(i)]->setObjectName(QStringLiteral("cash") + QString::number(i));
    g->addWidget(padded(dates_[size_t(i)], QMargins(8, 7, 10, 7)), 0, i);
    g->addWidget(padded(cash_[size_t(i)], QMargins(8, 9, 10, 6)), 1, i);
    g->setColumnStretch(i, 1);
  }
}

void CashDaysGrid::setDays(const std::array<QString, 3>& dates, const std::array<QString, 3>& cash) {
  for (size_t i = 0; i < 3; ++i) {
    dates_[i]->setText(dates[i]);
    cash_[i]->setText(cash[i]);
  }
}

}  // namespace tiller::account_cards
