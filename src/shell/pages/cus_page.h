#pragma once
// One page of the terminal: its name, its declared window id, and how to
// create its controller, delete it again and build its view for a tag. The
// registry's entries are templates that are never opened themselves: every
// opening works on a fresh copy (copyFrom), which creates its controller
// once (onInit) and deletes it at the end (onDispose).

#include "ui/window/app_widget_controller.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace tiller {

class AppWidgetView;

// How a page's screen is made. The screen libraries provide one for each
// page they build (CusNavRoute::provide).
struct PageFactory {
  std::function<std::shared_ptr<AppWidgetController>(const QString& tag)> makeController;
  std::function<AppWidgetView*(const QString& tag)> makeView;

  explicit operator bool() const { return makeController && makeView; }

  // The factory of controller C and view V, both constructed with the tag.
  template <class C, class V>
  static PageFactory of();
};

class CusPage {
 public:
  inline static const QString kPrimary = QStringLiteral("Primary");

  CusPage(QString name, std::optional<QString> id, PageFactory factory = {});
  static CusPage copyFrom(const CusPage& page);
  static QString generateTag(const QString& name, const QString& suffix) { return name + QLatin1Char('.') + suffix; }

  const QString& name() const { return name_; }
  const std::optional<QString>& id() const { return id_; }
  // "Primary" is declared: one window of this page at a time.
  bool isPrimaryID() const { return id_ == kPrimary; }
  // Whether the page's screen exists (a page without one cannot be opened).
  bool isAvailable() const { return bool(factory_); }
  const PageFactory& factory() const { return factory_; }
  void setFactory(PageFactory factory) { factory_ = std::move(factory); }

  // The window id part of the tag: the declared id, or "Primary" when none.
  QString tagSuffix;
  QString tag() const { return generateTag(name_, tagSuffix); }
  // The controller, once onInit has made it (owned by the service registry).
  AppWidgetController* controller() const { return controller_; }

  // Creates the controller with the tag and registers it under the tag.
  AppWidgetController* createController(const QString& tag) const;
  // Deletes the registration under the tag (the controller closes).
  void deleteController(const QString& tag) const;
  // A new view for the tag (nullptr when the page has no screen).
  QWidget* viewBuilder(const QString& tag) const;
  QWidget* widget() const { return viewBuilder(tag()); }

  // The hooks the openers call.
  void onInit();
  void onActive();
  void onInActive();
  void onArgumentUpdate();
  void onDispose();

 private:
  QString name_;
  std::optional<QString> id_;
  PageFactory factory_;
  QPointer<AppWidgetController> controller_;
};

}  // namespace tiller

#include "ui/window/app_widget_view.h"

template <class C, class V>
tiller::PageFactory tiller::PageFactory::of() {
  PageFactory f;
  f.makeController = [](const QString& tag) { return std::make_shared<C>(tag); };
  f.makeView = [](const QString& tag) -> AppWidgetView* { return makeWindowView<V>(tag); };
  return f;
}
