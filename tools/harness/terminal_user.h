#pragma once
// What a user does with the whole terminal (LiveApp) at its main window, with
// clicks at points of the window where Qt finds the widget under them: pick a
// page from the menu bar of the desk or from the drawer of the single page,
// switch the layout by the window's width, close what was opened. Each step
// says why when it could not be done.
//
//   TerminalUser user(app);
//   user.setLayout(Layout::Desk);
//   if (!user.clickMenuBar({"Market", "Quote"}, &why)) ...
//
// Shared by the every-page walk, the every-control walk and the random input.

#include "harness/live_terminal.h"

#include <QPoint>
#include <QString>
#include <QStringList>

class QWidget;

namespace tiller {
class CusNavController;
class MainController;
class MainScreen;
class MainScreenWrapper;
class MdiControllerWrapper;
}  // namespace tiller

namespace tiller::harness {

class LiveApp;

class TerminalUser {
 public:
  explicit TerminalUser(LiveApp& app) : app_(app) {}

  // The main window's parts while "/main" is shown, else nullptr.
  MainScreenWrapper* mainWindow() const;
  MainScreen* screen() const;
  MainController* main() const;
  MdiControllerWrapper* desk() const;
  CusNavController* pages() const;
  QWidget* window() const;

  // The desk from 1200 pixels of width, the single page below: the window
  // resized as a user drags it, then waits for the layout to follow.
  bool setLayout(Layout layout);
  Layout layout() const;

  // The group of the menu that holds the page's entry, or empty.
  QString menuGroupOf(const QString& page) const;

  // A click at a point of `top`: the widget Qt finds there gets it. False
  // (with why) when that is not `expected` or inside it (covered, or not there).
  static bool clickAt(QWidget* top, QWidget* expected, QPoint inExpected, QString* why = nullptr);
  // Follows a path of the menu bar with clicks: the menu of the first title,
  // then in each menu the entry of the next (a submenu opens by a click too).
  bool clickMenuBar(const QStringList& path, QString* why = nullptr);
  // Opens the drawer with the app bar's menu button (back to the start page
  // first, where it shows) and picks the entry: its group in the column on
  // the left, then its row in the list.
  bool openDrawer(QString* why = nullptr);
  bool pickFromDrawer(const QString& page, QString* why = nullptr);
  void closeDrawer();

  // The tags of the windows on the desk now.
  QStringList deskTags() const;
  // The view of an open page: the desk window's content, or the single page.
  QWidget* pageView(const QString& tag) const;
  // What the user sees of an open page: the desk window with its frame, or the single page.
  QWidget* pageFrame(const QString& tag) const;
  // Opens a page by name through the navigation, in the layout shown, as a
  // stored layout's window opens; its tag, or empty when it did not open.
  QString openByName(const QString& page);
  // Closes the page of that tag by the navigation, whichever layout shows it.
  void closePage(const QString& tag);

 private:
  LiveApp& app_;
};

}  // namespace tiller::harness
