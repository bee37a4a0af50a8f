/*
 * Checks a registry that holds shared services by type and tag and can remove a whole route's
 * services together. Svc notes its name in g_destroyed when it is destroyed, which makes the
 * moment and order of removal visible. This works only while the registry is the last owner, so
 * the tests let go of each pointer from find() at once.
 */
#include "core/base/service_registry.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace tiller;

namespace {
std::vector<QString> g_destroyed;
struct Svc {
  explicit Svc(QString n) : name(std::move(n)) {}
  ~Svc() { g_destroyed.push_back(name); }
  QString name;
};
struct Other {};
}  // namespace

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override { g_destroyed.clear(); }
  ServiceRegistry reg;
};

TEST_F(RegistryTest, FindsByTypeAndTag) {
  reg.put(std::make_shared<Svc>("plain"));
  reg.put(std::make_shared<Svc>("tagged"), "Order.Primary.mdi");
  ASSERT_TRUE(reg.isRegistered<Svc>());
  EXPECT_EQ(reg.find<Svc>()->name, "plain");
  EXPECT_EQ(reg.find<Svc>("Order.Primary.mdi")->name, "tagged");
  // An unknown tag gives a null pointer and does not fall back to the service registered without
  // one.
  EXPECT_EQ(reg.find<Svc>("Order.other.mdi"), nullptr);
  EXPECT_FALSE(reg.isRegistered<Other>());
}

TEST_F(RegistryTest, PutReplacesAndRemoveDestroys) {
  reg.put(std::make_shared<Svc>("old"));
  reg.put(std::make_shared<Svc>("new"));
  // Type and tag are both the same, so the second put releases the old service right away, before
  // any explicit removal.
  EXPECT_EQ(g_destroyed, (std::vector<QString>{"old"}));
  EXPECT_EQ(reg.find<Svc>()->name, "new");
  EXPECT_TRUE(reg.remove<Svc>());
  EXPECT_FALSE(reg.remove<Svc>());
  EXPECT_EQ(g_destroyed.back(), "new");
}

TEST_F(RegistryTest, LeavingRouteRemovesOnlyItsRegistrationsNewestFirst) {
  reg.put(std::make_shared<Svc>("permanent"));
  reg.put(std::make_shared<Svc>("first"), "a", "/main");
  reg.put(std::make_shared<Svc>("second"), "b", "/main");
  reg.put(std::make_shared<Svc>("login"), "c", "/login");
  // Only "first" and "second" carry this scope. They go in reverse order of registration, so a
  // later service can still rely on an earlier one while it is destroyed.
  reg.removeScope("/main");
  EXPECT_EQ(g_destroyed, (std::vector<QString>{"second", "first"}));
  EXPECT_TRUE(reg.isRegistered<Svc>());
  EXPECT_TRUE(reg.isRegistered<Svc>("c"));
  EXPECT_FALSE(reg.isRegistered<Svc>("a"));
}

TEST_F(RegistryTest, ServicesPutByTypeWhileARouteStandsBelongToIt) {
  reg.put(std::make_shared<Svc>("permanent"), "p");
  reg.setRouteScope("/main#2");
  // With neither tag nor scope given, this put and the next take the current route "/main#2" as
  // their scope.
  reg.put(std::make_shared<Svc>("controller"));
  reg.put(std::make_shared<Other>());
  // A window's controller stays with the desk that closes it; an explicit scope wins.
  reg.put(std::make_shared<Svc>("window"), "Quote.1.mdi");
  reg.put(std::make_shared<Svc>("elsewhere"), "e", "/other");
  // Clearing the current route does not release what was put under it: those services keep their
  // scope and go with removeScope().
  reg.setRouteScope({});
  reg.removeScope("/main#2");
  EXPECT_EQ(g_destroyed, (std::vector<QString>{"controller"}));
  EXPECT_FALSE(reg.isRegistered<Other>());
  EXPECT_TRUE(reg.isRegistered<Svc>("p"));
  EXPECT_TRUE(reg.isRegistered<Svc>("Quote.1.mdi"));
  EXPECT_TRUE(reg.isRegistered<Svc>("e"));
  // Without a route a put by type is permanent again.
  reg.put(std::make_shared<Svc>("later"));
  // The scope name is used again on purpose: "later" was put after the route was cleared, so it
  // must not match.
  reg.removeScope("/main#2");
  EXPECT_TRUE(reg.isRegistered<Svc>());
}

TEST_F(RegistryTest, DestructorMayTouchRegistry) {
  struct SelfRemover {
    ServiceRegistry* r;
    ~SelfRemover() { r->remove<Other>(); }
  };
  reg.put(std::make_shared<Other>());
  reg.put(std::make_shared<SelfRemover>(SelfRemover{&reg}), {}, "/main");
  reg.removeScope("/main");
  EXPECT_FALSE(reg.isRegistered<Other>());
}

// A service that looks into its registry while it is destroyed, as
// UserService does, finds it empty and whole, also when the registry itself goes.
TEST(RegistryLifetime, DestroyingTheRegistryDestroysServicesNewestFirstWhileItStillWorks) {
  struct Looks {
    // A plain pointer is needed because unique_ptr::reset() sets the owner to null before it
    // deletes the registry, so the destructor could not reach it through the owner.
    ServiceRegistry* reg;
    QString name;
    ~Looks() { g_destroyed.push_back(name + " sees " + QString::number(reg->count())); }
  };
  // This test does not use the fixture, so it has to clear the shared list itself.
  g_destroyed.clear();
  auto reg = std::make_unique<ServiceRegistry>();
  reg->put(std::make_shared<Looks>(reg.get(), "first"));
  reg->put(std::make_shared<Svc>("second"));
  reg.reset();
  // The count is already 0 when "first" is destroyed, so its entry was taken out before its
  // destructor ran.
  EXPECT_EQ(g_destroyed, (std::vector<QString>{"second", "first sees 0"}));
}
