#pragma once
// Services by type, optionally under a tag (window controllers live under
// their window tag). Registrations made under a route scope are removed when
// the route is left; those without a scope are permanent. While a route is
// current (setRouteScope), a service put by type without a tag or scope
// belongs to that route; tagged ones (window controllers) stay with whatever
// owns them, which closes them first.

#include <QString>

#include <map>
#include <memory>
#include <typeindex>
#include <vector>

namespace tiller {

class ServiceRegistry {
 public:
  // The one of the run; it outlives the static destructors, so whatever is
  // still registered then is never destroyed by them.
  static ServiceRegistry& instance();

  ServiceRegistry() = default;
  // Destroys the services newest first while the registry still works: a
  // service's destructor may look itself up or remove others (at exit too).
  ~ServiceRegistry();
  ServiceRegistry(const ServiceRegistry&) = delete;
  ServiceRegistry& operator=(const ServiceRegistry&) = delete;

  // Registers (or replaces) the service of type T under tag.
  template <class T>
  T& put(std::shared_ptr<T> service, const QString& tag = {}, const QString& scope = {}) {
    T& ref = *service;
    putErased(std::type_index(typeid(T)), tag, std::static_pointer_cast<void>(std::move(service)), scope);
    return ref;
  }
  template <class T, class... A>
  T& emplace(A&&... args) {
    return put<T>(std::make_shared<T>(std::forward<A>(args)...));
  }

  template <class T>
  T* find(const QString& tag = {}) const {
    return static_cast<T*>(findErased(std::type_index(typeid(T)), tag));
  }
  template <class T>
  std::shared_ptr<T> findShared(const QString& tag = {}) const {
    return std::static_pointer_cast<T>(findSharedErased(std::type_index(typeid(T)), tag));
  }
  template <class T>
  bool isRegistered(const QString& tag = {}) const {
    return find<T>(tag) != nullptr;
  }
  template <class T>
  bool remove(const QString& tag = {}) {
    return removeErased(std::type_index(typeid(T)), tag);
  }

  // Removes every registration made under the scope, newest first.
  void removeScope(const QString& scope);
  // The scope of the route being shown; empty when none (start-up, tests).
  void setRouteScope(const QString& scope) { routeScope_ = scope; }
  const QString& routeScope() const { return routeScope_; }
  // Removes everything, newest first (tests and shutdown).
  void reset();
  size_t count() const { return entries_.size(); }

 private:
  using Key = std::pair<std::type_index, QString>;
  struct Entry {
    std::shared_ptr<void> service;
    QString scope;
    uint64_t seq = 0;
  };
  void putErased(std::type_index type, const QString& tag, std::shared_ptr<void> s, const QString& scope);
  void* findErased(std::type_index type, const QString& tag) const;
  std::shared_ptr<void> findSharedErased(std::type_index type, const QString& tag) const;
  bool removeErased(std::type_index type, const QString& tag);
  void destroyInOrder(std::vector<Entry> doomed);

  std::map<Key, Entry> entries_;
  uint64_t seq_ = 0;
  QString routeScope_;
};

// Shorthand for the one registry of the run.
inline ServiceRegistry& registry() { return ServiceRegistry::instance(); }

}  // namespace tiller
