/*
 * Builds the settings page once and then keeps it in step with its controller. A click goes from
 * the switch or a check box to the controller, whose observable values call sync() back, and
 * sync() sets the switch, the visibility of the rows and the check marks from those values. boxes_
 * is filled in the order of GlobalVariables::listPINTO, and sync() relies on both sharing the same
 * indexes.
 */
#include "shell/settings/setting_screen.h"

#include "core/base/global_variables.h"
#include "ui/controls/app_buttons.h"
#include "ui/controls/toggle_switch.h"
#include "ui/theme/global_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace tiller {

namespace {

// A compact row: the check box, then its title; a click anywhere on the row counts.
class ChoiceRow : public QWidget {
 public:
  ChoiceRow(AppCheckBox* box, const QString& title) : box_(box) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 2, 0, 2);
    row->setSpacing(10);
    box->setFixedSize(20, 20);
    row->addWidget(box);
    auto* label = new QLabel(title);
    label->setObjectName(QStringLiteral("choiceTitle"));
    label->setFont(TextStyle{std::nullopt, 13, 500}.font());
    setTextColor(label, themed(&ThemeColors::textPrimary));
    row->addWidget(label, 1);
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override {
    // A release after the pointer was dragged off the row does not count as a click.
    if (rect().contains(e->position().toPoint())) box_->click();
  }

 private:
  AppCheckBox* box_;
};

}  // namespace

QWidget* SettingScreen::body() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("settingsPage"));
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(16, 14, 16, 14);
  column->setSpacing(10);
  CtrlSetting* c = controller();

  auto* headingRow = new QHBoxLayout;
  headingRow->setSpacing(8);
  auto* heading = new QLabel(QStringLiteral("PIN time out (Minutes)"));
  heading->setObjectName(QStringLiteral("settingsHeading"));
  heading->setFont(TextStyle{std::nullopt, 16, 700}.font());
  setTextColor(heading, themed(&ThemeColors::textPrimary));
  headingRow->addWidget(heading);
  // The callbacks hold a guarded pointer, which turns null if the controller is deleted before the
  // widgets.
  QPointer<CtrlSetting> ctrl(c);
  switch_ = new ToggleSwitch(c && c->timeOutSwitch(), [ctrl](bool on) {
    if (ctrl) ctrl->setTimeOut(on);
  });
  switch_->setObjectName(QStringLiteral("pinTimeOutSwitch"));
  headingRow->addWidget(switch_);
  headingRow->addStretch(1);
  column->addLayout(headingRow);

  rows_ = new QWidget;
  rows_->setObjectName(QStringLiteral("pinTimeOutChoices"));
  auto* list = new QVBoxLayout(rows_);
  list->setContentsMargins(0, 0, 0, 0);
  list->setSpacing(6);
  for (int n : GlobalVariables::listPINTO) {
    auto* box = new AppCheckBox(
        [this, ctrl, n](bool checked) {
          if (!ctrl) return;
          // Unchecking the chosen row changes nothing: one row stays checked.
          if (checked) ctrl->chooseMinutes(n);
          // The click has already flipped the box by itself. When the chosen row is clicked,
          // minutes stays as it was and sync() puts the mark back.
          sync();
        },
        c && c->minutes() == n);
    box->setObjectName(QStringLiteral("choice%1").arg(n));
    boxes_.push_back(box);
    list->addWidget(new ChoiceRow(box, QString::number(n) + QStringLiteral(" Minutes")));
  }
  column->addWidget(rows_);
  column->addStretch(1);

  if (c) {
    subs_ += c->timeOutSwitch.listen([this](const bool&) { sync(); });
    subs_ += c->minutes.listen([this](const int&) { sync(); });
  }
  // Gives the rows their first visibility; the switch and the boxes were already built with their
  // values.
  sync();
  return page;
}

void SettingScreen::sync() {
  CtrlSetting* c = controller();
  if (!c || !switch_) return;
  switch_->setValue(c->timeOutSwitch());
  rows_->setVisible(c->timeOutSwitch());
  for (size_t i = 0; i < boxes_.size(); ++i) {
    const bool checked = GlobalVariables::listPINTO[i] == c->minutes();
    if (boxes_[i]->isChecked() != checked) {
      // Without the blocker setChecked() would emit toggled and run the box's callback, which
      // calls sync() again from inside this loop.
      QSignalBlocker block(boxes_[i]);
      boxes_[i]->setChecked(checked);
      boxes_[i]->update();
    }
  }
}

}  // namespace tiller
