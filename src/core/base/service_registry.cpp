#include "core/base/service_registry.h"

#include <algorithm>

namespace tiller {

ServiceRegistry& ServiceRegistry::instance() {
  // Never destroyed: the services end with the run (endTerminal) while the
  // application still stands. Destroyed among the static destructors, after
  // the application or from an exit() inside the event loop, they would run
  // their own ends on a toolkit and theme already gone.
  static ServiceRegistry* const r = new ServiceRegistry;
  return *r;
}

ServiceRegistry::~ServiceRegistry() { reset(); }

void ServiceRegistry::putErased(std::type_index type, const QString& tag, std::shared_ptr<void> s,
                                const QString& scope) {
  Key key{type, tag};
  std::shared_ptr<void> old;
  auto it = entries_.find(key);
  if (it != entries_.end()) old = std::move(it->second.service);
  const QString& owner = scope.isEmpty() && tag.isEmpty() ? routeScope_ : scope;
  entries_[key] = Entry{std::move(s), owner, ++seq_};
  old.reset();  // the replaced service dies after the new one is in place
}

void* ServiceRegistry::findErased(std::type_index type, const QString& tag) const {
  auto it = entries_.find(Key{type, tag});
  return it == entries_.end() ? nullptr : it->second.service.get();
}

std::shared_ptr<void> ServiceRegistry::findSharedErased(std::type_index type, const QString& tag) const {
  auto it = entries_.find(Key{type, tag});
  return it == entries_.end() ? nullptr : it->second.service;
}

bool ServiceRegistry::removeErased(std::type_index type, const QString& tag) {
  auto it = entries_.find(Key{type, tag});
  if (it == entries_.end()) return false;
  auto doomed = std::move(it->second.service);
  entries_.erase(it);
  doomed.reset();  // destructor may touch the registry again
  return true;
}

void ServiceRegistry::destroyInOrder(std::vector<Entry> doomed) {
  std::sort(doomed.begin(), doomed.end(), [](const Entry& a, const Entry& b) { return a.seq > b.seq; });
  for (auto& e : doomed) e.service.reset();
}

void ServiceRegistry::removeScope(const QString& scope) {
  std::vector<Entry> doomed;
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (!scope.isEmpty() && it->second.scope == scope) {
      doomed.push_back(std::move(it->second));
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
  destroyInOrder(std::move(doomed));
}

void ServiceRegistry::reset() {
  std::vector<Entry> doomed;
  for (auto& [k, e] : entries_) doomed.push_back(std::move(e));
  entries_.clear();
  routeScope_.clear();
  destroyInOrder(std::move(doomed));
}

}  // namespace tiller
