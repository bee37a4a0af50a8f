// The layout name dialog: the proposed name selected, the default box, and
// Confirm closing only on a name the service accepts.
#include "core/bridge/notification.h"
#include "core/service/template_controller.h"
#include "shell/templates/template_name_dialog.h"
#include "support/fresh_terminal.h"
#include "support/qt_print.h"
#include "support/qt_wait.h"
#include "ui/controls/app_buttons.h"
#include "ui/window/pointer.h"

#include <QApplication>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace tiller::test {
namespace {

// Each test asks the template service to save or rename a layout, waits for the dialog this brings
// up, and works it with keys and clicks while checking the service's state. SetUp() installs the
// dialog on a reset terminal. TearDown() deletes leftover dialogs and clears the presenter, which
// is static and would otherwise outlive the test.
class NameDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    resetTerminalState();
    TemplateNameDialog::install();
  }
  void TearDown() override {
    // topLevelWidgets() returns a list of its own, so deleting a dialog does not disturb the loop.
    // Hidden dialogs go too.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<TemplateNameDialog*>(w)) delete w;
    TemplateController::dialogPresenter = nullptr;
    resetTerminalState();
  }
  static TemplateNameDialog* shown() {
    // Null while no dialog is visible, which lets the tests poll it until one appears.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<TemplateNameDialog*>(w); d && d->isVisible()) return d;
    return nullptr;
  }
  TemplateController service;
};

TEST_F(NameDialog, SaveAsNewProposesANameAndClosesOnlyWhenAccepted) {
  // Takes the name "Mine", so that typing it below is refused.
  service.templates.put("Mine", {});
  service.saveNewTemplate();
  TemplateNameDialog* d = nullptr;
  // The lambda also assigns d, which the rest of the test uses.
  ASSERT_TRUE(waitUntil([&] { return (d = shown()) != nullptr; }));
  EXPECT_EQ(d->objectName(), "Save Name");
  EXPECT_EQ(d->box()->size(), QSize(300, 190));
  ASSERT_NE(d->setDefaultBox(), nullptr);
  ASSERT_TRUE(waitUntil([&] { return d->nameField()->selectedText() == "New Template 1"; }));

  // Select all, then Backspace: the field is empty when confirm() runs.
  keyClick(d->nameField(), Qt::Key_A, Qt::ControlModifier);
  keyClick(d->nameField(), Qt::Key_Backspace);
  d->confirm();
  EXPECT_TRUE(d->isVisible());
  ASSERT_FALSE(NotificationPopup::recorded().empty());
  EXPECT_EQ(NotificationPopup::recorded().back().message, "Template name can`t be empty");

  keyClicks(d->nameField(), "Mine");
  keyClick(d->nameField(), Qt::Key_Return);
  EXPECT_TRUE(d->isVisible());  // exists already
  // The refused text is still in the field, so this adds to it: "Mine" becomes "Mine Too".
  keyClicks(d->nameField(), " Too");
  click(d->setDefaultBox());
  EXPECT_TRUE(service.isSetDefault());
  d->confirm();
  EXPECT_FALSE(d->isVisible());
  EXPECT_EQ(service.currentTemplate(), "Mine Too");
  EXPECT_EQ(service.defaultTemplate(), "Mine Too");
}

TEST_F(NameDialog, RenameHasNoDefaultBox) {
  service.currentTemplate = "Desk";
  service.updateTemplateName();
  TemplateNameDialog* d = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (d = shown()) != nullptr; }));
  // Without the default box the dialog is 30 lower, 160 against 190.
  EXPECT_EQ(d->box()->size(), QSize(300, 160));
  EXPECT_EQ(d->setDefaultBox(), nullptr);
  EXPECT_EQ(d->nameField()->text(), "Desk");
  click(d->cancelButton());
  EXPECT_FALSE(d->isVisible());
}

}  // namespace
}  // namespace tiller::test
