#pragma once
// The status bar page: the live composite index along the bottom of the
// desk. The main window starts it the first time the desk is shown and
// registers it with the desk without a window, so it is switched on and off
// with the windows when the connection comes and goes. It holds the
// "COMPOSITE" index key while active and releases exactly what it holds.

#include "core/model/market_models.h"
#include "ui/window/app_widget_controller.h"

namespace tiller {

class HandleStreamDataController;

class StatusBarController : public AppWidgetController {
  Q_OBJECT
 public:
  inline static const QString kPageName = QStringLiteral("Status Bar");
  inline static const QString kComposite = QStringLiteral("COMPOSITE");

  explicit StatusBarController(QString tag);
  ~StatusBarController() override;

  // The latest composite quote; empty until the first arrives.
  Rx<IndexQuoteModel> composite;
  bool isBound() const { return bound_; }

  void onInit() override;
  void onActive() override;
  void onInActive() override;
  void onClose() override;
  void onIndexQuoteUpdate(const std::vector<IndexQuoteModel>& list);

 private:
  void bind();
  void unbind();

  HandleStreamDataController* stream_ = nullptr;
  Subscription subscription_;
  bool bound_ = false;
};

}  // namespace tiller
