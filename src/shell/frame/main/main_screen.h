#pragma once
// The main window of "/main": the custom title bar (with the menu bar from a
// width of 1200 pixels) over MainScreen, which shows the desk with the status
// bar from 1200 pixels and the single-page layout below, with the connection
// overlay over either. The window keeps its size in the user preferences.

#include "core/base/rx.h"

#include <QPointer>
#include <QWidget>

class QStackedLayout;

namespace tiller {

class AppDrawer;
class AppMenuBar;
class AppTittleBar;
class ConnectionWidget;
class CusNav;
class MainController;
class ThemedText;

// The single-page layout: app bar, drawer, page stack and favourites bar.
class PhoneLayout : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kAppBarHeight = 48;
  static constexpr int kBottomBarHeight = 60;

  explicit PhoneLayout(MainController* controller, QWidget* parent = nullptr);
  ~PhoneLayout() override;

  // The chip width of a favourite's label: 16 plus its longest word at 7.7
  // pixels a character (at the default text scale).
  static double chipWidth(const QString& label);

  QString titleShown() const;
  bool isPanicBannerShown() const;
  AppDrawer* drawer() const { return drawer_; }
  void openDrawer();
  void closeDrawer();
  bool isDrawerOpen() const;
  QStringList favouritesShown() const;
  CusNav* pages() const { return pages_; }

 protected:
  void resizeEvent(QResizeEvent*) override;

 private:
  void refreshAppBar();
  void refreshFavourites();

  MainController* controller_ = nullptr;
  QWidget* leading_ = nullptr;
  QWidget* titleSlot_ = nullptr;
  QPointer<ThemedText> title_;
  QPointer<QWidget> titleHost_;
  CusNav* pages_ = nullptr;
  QWidget* favourites_ = nullptr;
  QWidget* scrim_ = nullptr;
  AppDrawer* drawer_ = nullptr;
  SubscriptionBag subs_;
};

class MainScreen : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kDesktopWidth = 1200;

  explicit MainScreen(MainController* controller, QWidget* parent = nullptr);
  ~MainScreen() override;

  bool isDesktopShown() const;
  QWidget* desk() const { return desk_; }
  PhoneLayout* phone() const { return phone_; }
  QWidget* statusBar() const { return statusBar_; }
  ConnectionWidget* connectionOverlay() const { return overlay_; }

 protected:
  void resizeEvent(QResizeEvent*) override;

 private:
  void applyWidth();
  void followStatusBar(const QString& tag);

  MainController* controller_ = nullptr;
  QStackedLayout* layouts_ = nullptr;
  QWidget* desk_ = nullptr;
  QWidget* deskBottom_ = nullptr;
  QWidget* statusBar_ = nullptr;
  PhoneLayout* phone_ = nullptr;
  ConnectionWidget* overlay_ = nullptr;
  SubscriptionBag subs_;
};

class MainScreenWrapper : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kMinWidth = 382;
  static constexpr int kMinHeight = 499;

  explicit MainScreenWrapper(QWidget* parent = nullptr);
  ~MainScreenWrapper() override;

  MainController* controller() const { return controller_; }
  AppTittleBar* titleBar() const { return titleBar_; }
  // The menu bar while the window is wide enough, else nullptr.
  AppMenuBar* menuBar() const { return menuBar_; }
  MainScreen* screen() const { return screen_; }

 protected:
  void resizeEvent(QResizeEvent*) override;
  void showEvent(QShowEvent*) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void prepareWindow();
  void placeMenuBar();

  MainController* controller_ = nullptr;
  QPointer<QWidget> window_;
  AppTittleBar* titleBar_ = nullptr;
  QWidget* menuHost_ = nullptr;
  AppMenuBar* menuBar_ = nullptr;
  MainScreen* screen_ = nullptr;
  bool prepared_ = false;
  bool shown_ = false;
};

}  // namespace tiller
