#pragma once
// What the money windows of the account group (Cash Withdraw, Exercise
// Right/Warrant) lay their pages out with: titled cards, label and value
// lines, thin rules, and the table of the cash of three days.

#include <QMargins>
#include <QString>
#include <QWidget>

#include <array>

class QLayout;

namespace tiller {

class ElidedLabel;
class FillBox;

namespace account_cards {

// A titled card of the page; *body receives the column under its title.
FillBox* section(const QString& title, const char* name, QLayout** body);
// A value at the right end of its line, bold by default.
ElidedLabel* value(const char* name, double size = 12, int weight = 700);
// label at the left, right at the right end.
QWidget* line(QWidget* label, QWidget* right, QMargins margins = QMargins(0, 4, 0, 4));
QWidget* rule();
QWidget* padded(QWidget* child, QMargins margins);

// Three dates on a header band over their cash, right-aligned. The labels
// are named "cashDate0".."cashDate2" and "cash0".."cash2".
class CashDaysGrid : public QWidget {
  Q_OBJECT
 public:
  explicit CashDaysGrid(QWidget* parent = nullptr);
  void setDays(const std::array<QString, 3>& dates, const std::array<QString, 3>& cash);

 private:
  std::array<ElidedLabel*, 3> dates_{};
  std::array<ElidedLabel*, 3> cash_{};
};

}  // namespace account_cards
}  // namespace tiller
