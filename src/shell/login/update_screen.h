#pragma once
// The "update" step of the login window: the progress of every file of the
// server's release and of the whole update, and the one action that fits:
// wait, "Retry", "Download" or "Restart App", and why the updater could not
// install the last release when it failed. Everything shown is the
// UpdateService's; there is no way back to the login form from here.

#include "core/base/rx.h"

#include <QPointer>
#include <QWidget>

class QListView;
class QVariantAnimation;

namespace tiller {

class AppGenerateButton;
class LoginController;
class ThemedText;
class UpdateService;

class UpdateScreen : public QWidget {
  Q_OBJECT
 public:
  explicit UpdateScreen(LoginController* controller, QWidget* parent = nullptr);
  ~UpdateScreen() override;

  enum class Action { Waiting, Retry, Download, RestartApp, Restarting };

  // The total as shown: "70.0 %".
  QString totalText() const;
  double totalProgress() const { return total_; }
  // One row's percentage as shown: "100.00 %"; a failed file reads 0.00 %.
  static QString filePercent(double value);
  static QString totalPercent(double total);
  QStringList rowNames() const;
  QString rowPercent(const QString& name) const;
  Action action() const { return action_; }
  AppGenerateButton* actionButton() const { return button_; }
  // The file list: a view that draws only the rows in sight, one row per file.
  QListView* fileList() const { return list_; }
  // Whether the row of a file lies in the visible part of the scrolled list.
  bool isRowInView(const QString& name) const;
  // The updater's reason for a failed installation as shown; empty when none is.
  QString failureText() const;

 private:
  void refreshFiles();
  void refreshFailure();
  void refreshAction();
  // Scrolls the list to the file on its way in, or the one that failed.
  void keepCurrentInView();
  // The busy rows' spinners turn while there are any and the screen is shown.
  void followSpinners();
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;

  QPointer<UpdateService> service_;
  double total_ = 0;
  class TotalBar* bar_ = nullptr;
  QWidget* failure_ = nullptr;
  ThemedText* failureReason_ = nullptr;
  class FileListModel* files_ = nullptr;
  class FileRowDelegate* rowPainter_ = nullptr;
  QListView* list_ = nullptr;
  QVariantAnimation* spin_ = nullptr;
  bool scrollQueued_ = false;
  QWidget* buttonHost_ = nullptr;
  AppGenerateButton* button_ = nullptr;
  Action action_ = Action::Download;
  bool actionBuilt_ = false;
  SubscriptionBag subs_;
};

}  // namespace tiller
