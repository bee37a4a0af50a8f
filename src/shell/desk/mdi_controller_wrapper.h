#pragma once
// The desk as the rest of the terminal sees it: every open page by its
// window tag (page name, a dot, the window id and ".mdi"), opening a window
// for a record, closing windows, switching their controllers on and off, and
// the navigation questions (arguments, title, which controller, which window
// is on top). The status bar page is registered here without a window.

#include "core/base/ordered_map.h"
#include "core/bridge/desk_layout.h"
#include "core/model/parameter_window.h"
#include "shell/desk/mdi_controller.h"
#include "shell/pages/cus_page.h"
#include "ui/window/desk_windows.h"

#include <QObject>

#include <memory>
#include <vector>

namespace tiller {

class MdiControllerWrapper : public QObject, public DeskWindows, public DeskLayout {
  Q_OBJECT
 public:
  inline static const QString kDeskSuffix = QStringLiteral(".mdi");
  inline static const QString kStatusBar = QStringLiteral("Status Bar");

  struct WindowData {
    WindowKey key;
    CusPage page;
    SharedArguments argument;
  };

  MdiControllerWrapper();
  ~MdiControllerWrapper() override;

  // Creates the desk model.
  void onInit();
  // The desk's end (its route goes): closes every window, then disposes
  // every page, the status bar's included, and stops the desk's keys.
  void onClose();

  MdiController* mdiCtrl() const { return mdi_.get(); }
  const OrderedMap<QString, std::shared_ptr<WindowData>>& windowsByTag() const { return windowsByTag_; }

  // Opens the page of the record's title in a new window, or, when a window
  // of the same tag is open, gives it the record's arguments and brings it
  // to the front. A page that is not listed or has no screen opens nothing.
  void openWindow(const ParameterWindow& p) override;
  void deleteWindow(const QString& tag) override;
  void deleteTopWindows();
  void deleteAllWindows();
  // Registers a page that has no window (the status bar).
  void insertPage(const QString& tag, CusPage page);
  WindowArguments getArgument(const QString& tag) const;
  void updateParamArgument(SharedArguments argument, const QString& tag);
  // Copies of the records of the open windows, in opening order.
  std::vector<ParameterWindow> getListWindow() const override;
  void activeAllWindows();
  void inActiveAllWindows();
  // The controller of the first open page of that name (exact), or nullptr.
  AppWidgetController* getPageController(const QString& pageName) const;
  bool isWindowsOnTop(const QString& tag) const;
  QString getTitle(const QString& tag) const override;
  void focusCallback(WindowKey key, bool focused);

  // DeskLayout
  void updatePosition(const QString& tag, const ParameterWindow& geometry) override;
  std::optional<bool> isPrimaryPage(const QString& pageName) const override;
  Subscription listenLayout(std::function<void()> onChange) override;

 private:
  std::shared_ptr<WindowData> entry(const QString& tag) const;
  void dispose(const QString& tag, const std::shared_ptr<WindowData>& data);

  std::unique_ptr<MdiController> mdi_;
  OrderedMap<QString, std::shared_ptr<WindowData>> windowsByTag_;
};

// Registers the desk in the service registry under its own type, as the
// window base's DeskWindows and as the layout service's DeskLayout, under
// the route scope given.
void registerDesk(const std::shared_ptr<MdiControllerWrapper>& desk, const QString& scope = {});

}  // namespace tiller
