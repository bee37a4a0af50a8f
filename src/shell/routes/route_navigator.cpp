#include "shell/routes/route_navigator.h"

#include "core/base/service_registry.h"
#include "core/store/wlog.h"

#include <QStackedLayout>
#include <QTimer>
#include <QWidget>

namespace tiller {

namespace {
const QString kLogName = QStringLiteral("NAVIGATION");
// Guards that send each other round stop here.
constexpr int kMaxRedirects = 4;
}  // namespace

RouteNavigator::RouteNavigator(QWidget* window, QObject* parent) : QObject(parent), window_(window) {
  stack_ = new QStackedLayout(window);
  stack_->setContentsMargins(0, 0, 0, 0);
}

RouteNavigator::~RouteNavigator() { clear(); }

RouteNavigator* RouteNavigator::find() { return registry().find<RouteNavigator>(); }

void RouteNavigator::offAllNamed(const QString& name) {
  QPointer<RouteNavigator> self(this);
  QTimer::singleShot(0, this, [self, name] {
    if (self) self->offAllNamedNow(name);
  });
}

void RouteNavigator::offAllNamedNow(const QString& wanted) {
  if (!window_) return;
  QString name = wanted;
  const RouteEntry* entry = AppRoutes::find(name);
  for (int i = 0; entry && i < kMaxRedirects; ++i) {
    std::optional<QString> redirect;
    for (const auto& guard : entry->middlewares)
      if ((redirect = guard->redirect(name))) break;
    if (!redirect || *redirect == name) break;
    name = *redirect;
    entry = AppRoutes::find(name);
  }
  if (!entry) {
    WLog::error(QStringLiteral("No route ") + name, kLogName);
    return;
  }

  const QString oldScope = scope_;
  RouteLife oldLife = std::move(life_);
  QPointer<QWidget> oldPage = page_;

  scope_ = name + QLatin1Char('#') + QString::number(++entries_);
  const quint64 generation = ++generation_;
  registry().setRouteScope(scope_);
  life_ = entry->binding ? entry->binding() : RouteLife{};
  page_ = entry->page ? entry->page() : new QWidget;
  stack_->addWidget(page_);
  stack_->setCurrentWidget(page_);
  currentRoute.set(name);

  // The old route goes once the new one stands: its page first, whose
  // widgets hold its controllers, then its controller, then its services.
  // A replacement runs from the event loop (offAllNamed), never inside an
  // event of the old page, so the page can go at once.
  if (oldPage) {
    stack_->removeWidget(oldPage);
    delete oldPage.data();
  }
  if (oldLife.onClose) oldLife.onClose();
  if (!oldScope.isEmpty()) registry().removeScope(oldScope);

  QPointer<RouteNavigator> self(this);
  QTimer::singleShot(0, this, [self, generation] {
    if (self && self->generation_ == generation && self->life_.onReady) self->life_.onReady();
  });
}

void RouteNavigator::clear() {
  ++generation_;
  RouteLife life = std::move(life_);
  life_ = {};
  // In the order of a replacement: the page, the controller, the services.
  if (page_) {
    stack_->removeWidget(page_);
    delete page_.data();
  }
  if (life.onClose) life.onClose();
  if (!scope_.isEmpty()) {
    if (registry().routeScope() == scope_) registry().setRouteScope({});
    registry().removeScope(scope_);
  }
  scope_.clear();
  currentRoute.set(QString());
}

}  // namespace tiller
