// The window-layout service against a desk and a server that record what
// they are asked: start-up, reconciliation, save, save as new, rename,
// delete and set-default, with their texts.
#include "core/base/service_registry.h"
#include "core/bridge/desk_layout.h"
#include "core/bridge/notification.h"
#include "core/bridge/template_requests.h"
#include "core/service/template_controller.h"
#include "support/fresh_terminal.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <map>

namespace tiller::test {
namespace {

// The argument order differs from the constructor's: here title comes before id and position
// before size, while ParameterWindow takes id, title, arguments, minimum size, size, then
// position. Each call makes its own WindowArguments, so inserting into one window's arguments
// leaves the others alone. A stock code is inserted only when one is given; otherwise the
// arguments stay empty.
ParameterWindow win(const QString& title, const QString& id, double x, double y, double w = 382, double h = 499,
                    const QString& stock = {}) {
  ParameterWindow p(id, title, std::make_shared<WindowArguments>(), 382, 250, w, h, x, y);
  if (!stock.isEmpty()) p.argument->insert("stockCode", stock);
  return p;
}

// A desk that keeps records and logs what it is asked.
class FakeDesk : public DeskLayout {
 public:
  std::vector<ParameterWindow> getListWindow() const override { return open; }
  // The desk adds ".mdi" to the id it is given, so a layout window Order with id Primary is held
  // under the tag "Order.Primary.mdi". The request is logged before the checks, so the log also
  // shows requests that open nothing.
  void openWindow(const ParameterWindow& w) override {
    ParameterWindow own = w.copyWith(w.id + ".mdi");
    log << "open " + own.tag();
    const QString tag = own.tag();
    // A tag that is already open is left as it is: no second window and no change signal.
    for (auto& o : open)
      if (o.tag() == tag) return;
    // This asks whether the title is listed, not for its value. Quote maps to false and still
    // opens; Mystery is missing and does not.
    if (!primary.count(w.title)) return;  // not a page: nothing opens
    open.push_back(own);
    changed();
  }
  // Takes the full tag with the ".mdi" suffix. The change signal fires even when no window had
  // that tag.
  void deleteWindow(const QString& tag) override {
    log << "close " + tag;
    std::erase_if(open, [&](const ParameterWindow& o) { return o.tag() == tag; });
    changed();
  }
  // Only position and size are read from g; its title and id are ignored, since the tag alone
  // picks the window.
  void updatePosition(const QString& tag, const ParameterWindow& g) override {
    log << QStringLiteral("move %1 to %2,%3 %4x%5").arg(tag).arg(g.x).arg(g.y).arg(g.width).arg(g.height);
    for (auto& o : open)
      if (o.tag() == tag) o.updateParameter(g.x, g.y, g.width, g.height);
    changed();
  }
  // Three answers: true for a page with a single window, false for one that may be open several
  // times (Quote), and nullopt for a title that is not a page. The service's choice between
  // keeping an id and making a new one is tested against these.
  std::optional<bool> isPrimaryPage(const QString& name) const override {
    auto it = primary.find(name);
    return it == primary.end() ? std::nullopt : std::optional<bool>(it->second);
  }
  Subscription listenLayout(std::function<void()> onChange) override { return signal.listen([onChange] { onChange(); }); }
  void changed() { signal.emit(); }

  // Windows as the desk holds them, with ids already ending in ".mdi". Tests may assign this
  // directly, which emits no signal; call changed() if listeners must hear of it.
  std::vector<ParameterWindow> open;
  QStringList log;
  std::map<QString, bool> primary{{"Quote", false},         {"Running Trade", true}, {"Stock Favorite", true},
                                  {"Stock Ranking", true},  {"Index", true},         {"Index Detail", true},
                                  {"Portfolio", true},      {"Order", true}};
  Signal<> signal;
};

struct Sent {
  WindowTemplates templates;
  QString defaultName;
};

class FakeRequests : public TemplateRequests {
 public:
  void templateGroupListRequest(const QString& loginId) override { log << "51 " + loginId; }
  void templateGroupListMemberRequest(const QStringList& names, const QString& loginId) override {
    log << "52 " + names.join(",");
  }
  // The login id is not recorded, so no test here can check it on an update.
  void templateGroupListMemberUpdateRequest(const WindowTemplates& t, const QString& d, const QString&) override {
    updates.push_back({t, d});
  }
  QStringList log;
  std::vector<Sent> updates;
};

class Templates : public ::testing::Test {
 protected:
  // The state is reset first, because the reset would otherwise undo the registrations. Both fakes
  // are in the registry before onInit runs. The service itself is a member, so it is already
  // constructed when SetUp begins.
  void SetUp() override {
    resetTerminalState();
    desk = std::make_shared<FakeDesk>();
    requests = std::make_shared<FakeRequests>();
    registry().put<DeskLayout>(desk);
    registry().put<TemplateRequests>(requests);
    service.onInit();
  }
  void TearDown() override { resetTerminalState(); }

  // Each entry is "title: message", in the order recorded. Entries pile up over a whole test, so a
  // comparison with a full list also proves that nothing else was shown.
  QStringList snackbars() const {
    QStringList out;
    for (const auto& r : NotificationPopup::recorded()) out << r.title + ": " + r.message;
    return out;
  }
  // Keeps the order of the keys, which the rename and delete tests depend on, and turns them into
  // a QStringList for comparison.
  QStringList names() const {
    QStringList out;
    for (const QString& n : service.templates.keys()) out << n;
    return out;
  }
  // The server has these layouts; the service starts.
  void start(const WindowTemplates& server, const QString& defaultName) {
    QStringList wire;
    // Names in the group list carry a ".web" suffix, as in "Mine.web", while the default name and
    // the keys of the members reply are bare.
    for (const QString& n : server.keys()) wire << n + ".web";
    // The names reply goes first because it alone carries the default name, which decides the
    // layout to open once the members arrive.
    service.onSuccessGetGroupNameList(wire, defaultName);
    service.onSuccessGetTemplateGroupMember(server);
  }

  std::shared_ptr<FakeDesk> desk;
  std::shared_ptr<FakeRequests> requests;
  TemplateController service;
};

TEST_F(Templates, BuiltInLayoutHasSevenWindowsAndFreshQuoteIds) {
  const auto& built = TemplateController::builtInTemplate();
  ASSERT_EQ(built.size(), 7u);
  const QStringList titles = {"Quote", "Running Trade", "Stock Favorite", "Stock Ranking", "Quote", "Index",
                              "Index Detail"};
  // Two rows that end at the same right edge. Top: 0, 382, 764, then 764 + 764 = 1528, ending at
  // 1528 + 382 = 1910. Bottom, at y 499: 0, 382, then 382 + 764 = 1146, ending at 1146 + 764 =
  // 1910.
  const double xs[] = {0, 382, 764, 1528, 0, 382, 1146}, ys[] = {0, 0, 0, 0, 499, 499, 499};
  const double ws[] = {382, 382, 764, 382, 382, 764, 764};
  for (size_t i = 0; i < 7; ++i) {
    EXPECT_EQ(built[i].title, titles[int(i)]);
    EXPECT_EQ(built[i].x, xs[i]);
    EXPECT_EQ(built[i].y, ys[i]);
    EXPECT_EQ(built[i].width, ws[i]);
    EXPECT_EQ(built[i].height, 499);
    EXPECT_EQ(built[i].minWidth, 382);
    EXPECT_EQ(built[i].minHeight, 250);
    EXPECT_TRUE(built[i].arguments().empty());
    // A Quote gets a generated id of 32 characters; the other pages have the fixed seven-letter id
    // "Primary".
    EXPECT_EQ(built[i].id.size(), built[i].title == "Quote" ? 32 : 7);
  }
  // With equal ids the two quotes would share a tag, and the desk would open only the first.
  EXPECT_NE(built[0].id, built[4].id);
}

TEST_F(Templates, AServerWithoutLayoutsOpensTheBuiltInOne) {
  service.requestTemplateGroupNames();
  EXPECT_EQ(requests->log, QStringList({"51 "}));
  service.onSuccessGetGroupNameList({}, "Default");
  // The members are requested even when there are no names; joining an empty list leaves just "52
  // ".
  EXPECT_EQ(requests->log.last(), "52 ");
  service.onSuccessGetTemplateGroupMember({});
  EXPECT_EQ(names(), QStringList({"Default"}));
  EXPECT_EQ(service.currentTemplate(), "Default");
  EXPECT_EQ(desk->open.size(), 7u);
  EXPECT_FALSE(service.isContentSame());  // the desk shows the current layout
  EXPECT_TRUE(service.isCurrentDefault());
}

TEST_F(Templates, ADefaultWithoutWindowsFallsBackToDefault) {
  WindowTemplates server;
  server.insert("Mine", {});
  server.insert("Other", {win("Order", "Primary", 0, 0, 764)});
  start(server, "Mine");
  // The fallback changes only what is shown: "Mine" stays the default although the built-in layout
  // is opened in its place.
  EXPECT_EQ(service.defaultTemplate(), "Mine");
  EXPECT_EQ(service.currentTemplate(), "Default");
  EXPECT_EQ(names(), QStringList({"Default", "Mine", "Other"}));
  EXPECT_EQ(desk->open.size(), 7u);
}

TEST_F(Templates, ReconcilingTheDeskWithALayout) {
  struct Case {
    const char* what;
    std::vector<ParameterWindow> open;
    std::vector<ParameterWindow> layout;
    QStringList log;
  };
  const Case cases[] = {
      {"match: nothing to do",
       {win("Quote", "a.mdi", 0, 0, 382, 499, "BBCA")},
       {win("Quote", "z", 0, 0, 382, 499, "BBCA")},
       {}},
      {"same page and arguments elsewhere: moved",
       {win("Running Trade", "Primary.mdi", 0, 0)},
       {win("Running Trade", "Primary", 382, 499, 764, 499)},
       {"move Running Trade.Primary.mdi to 382,499 764x499"}},
      {"other arguments: closed and the layout's opened",
       {win("Quote", "a.mdi", 0, 0, 382, 499, "BBCA")},
       {win("Quote", "z", 0, 0, 382, 499, "TLKM")},
       {"close Quote.a.mdi", "open Quote.<new>.mdi"}},
      {"not in the layout: closed",
       {win("Portfolio", "Primary.mdi", 0, 0)},
       {},
       {"close Portfolio.Primary.mdi"}},
      {"missing: opened, a single-window page under its own id",
       {},
       {win("Index", "Primary", 382, 499), win("Order", "Primary.mdi", 0, 0)},
       {"open Index.Primary.mdi", "open Order.Primary.mdi"}},
      {"two equal quotes against one: the first stays",
       {win("Quote", "a.mdi", 0, 0), win("Quote", "b.mdi", 0, 0)},
       {win("Quote", "z", 0, 0)},
       {"close Quote.b.mdi"}},
      {"a page that is not listed opens under a new id",
       {},
       {win("Mystery", "Primary", 0, 0)},
       {"open Mystery.<new>.mdi"}},
  };
  for (const Case& c : cases) {
    // Each case starts from its own windows and an empty log, so no case sees what the one before
    // it did.
    desk->open = c.open;
    desk->log.clear();
    service.loadTemplate(c.layout);
    QStringList log;
    for (QString line : desk->log) {
      // Generated ids differ on every run, so 32 hex digits before ".mdi" become "<new>". Short
      // ids such as "a" do not match and stay visible, which shows whether a window kept its id or
      // got a new one.
      static const QRegularExpression fresh("\\.[0-9a-f]{32}\\.mdi");
      line.replace(fresh, ".<new>.mdi");
      log << line;
    }
    EXPECT_EQ(log, c.log) << c.what;
  }
}

TEST_F(Templates, SavingSendsEveryLayoutWithoutIdsAndKeepsQuoteArgumentsOnly) {
  start({}, "Default");
  desk->open = {win("Quote", "abc.mdi", 0, 0, 382, 499, "BBCA"), win("Order", "Primary.mdi", 382, 0, 764, 499)};
  desk->open[1].argument->insert("typeOrder", 1);
  // No layout is called "Desk" yet, so this save adds one after "Default" instead of replacing
  // one.
  service.currentTemplate = "Desk";
  service.requestSaveCurrentTemplate();
  ASSERT_EQ(requests->updates.size(), 1u);
  // A reference into the updates vector: the next recorded update may move its elements, so it
  // must not be used after the second save below.
  const Sent& sent = requests->updates.back();
  EXPECT_EQ(sent.defaultName, "Default");
  ASSERT_EQ(sent.templates.keys(), std::vector<QString>({"Default", "Desk"}));
  const auto& desk2 = *sent.templates.find("Desk");
  ASSERT_EQ(desk2.size(), 2u);
  EXPECT_EQ(desk2[0].id, "");
  EXPECT_EQ(argumentsText(desk2[0].arguments()), "{stockCode: BBCA}");
  EXPECT_TRUE(desk2[1].arguments().empty());
  for (const auto& w : *sent.templates.find("Default")) EXPECT_EQ(w.id, "");
  EXPECT_TRUE(snackbars().contains("Save Template Success: Desk has been saved"));
  // Kept here with ids (without the desk's suffix) and arguments.
  const auto& kept = *service.templates.find("Desk");
  EXPECT_EQ(kept[0].id, "abc");
  EXPECT_EQ(argumentsText(kept[1].arguments()), "{typeOrder: 1}");
  EXPECT_FALSE(service.isLayoutChanged());

  // A move after saving marks the layout changed; saving again clears it.
  desk->updatePosition("Order.Primary.mdi", win("Order", "Primary", 400, 0, 764, 499));
  EXPECT_TRUE(service.isLayoutChanged());
  service.requestSaveCurrentTemplate();
  EXPECT_FALSE(service.isLayoutChanged());
  EXPECT_EQ(kept.size(), 2u);
}

TEST_F(Templates, SaveAsNewProposesTheNextNumberAndRefusesBadNames) {
  start({}, "Default");
  // The highest number counts, not the first gap: with 1 and 3 taken the proposal is 4, not 2. "My
  // New Template" does not affect the number.
  for (const char* n : {"New Template 1", "New Template 3", "My New Template"})
    service.templates.put(n, {win("Order", "Primary", 0, 0)});
  service.saveNewTemplate();
  EXPECT_EQ(service.templateName(), "New Template 4");
  ASSERT_TRUE(service.lastDialog.has_value());
  EXPECT_EQ(service.lastDialog->title, "Save new template");
  EXPECT_TRUE(service.lastDialog->isShowSetDefault);

  // Setting templateName stands in for typing into the dialog. onConfirm reads it when called and
  // returns false on refusal, so the same dialog can be confirmed again with another name.
  service.templateName = "";
  EXPECT_FALSE(service.lastDialog->onConfirm(false));
  service.templateName = "New Template 3";
  EXPECT_FALSE(service.lastDialog->onConfirm(false));
  EXPECT_EQ(snackbars(), QStringList({"Can`t create new template: Template name can`t be empty",
                                      "Can`t create new template: New Template 3 is exist"}));
  EXPECT_TRUE(requests->updates.empty());

  desk->open = {win("Order", "Primary.mdi", 0, 0)};
  service.templateName = "Trading";
  // Passing true also makes the new layout the default, which the update then carries.
  EXPECT_TRUE(service.lastDialog->onConfirm(true));
  EXPECT_EQ(service.currentTemplate(), "Trading");
  EXPECT_EQ(service.defaultTemplate(), "Trading");
  EXPECT_EQ(requests->updates.back().defaultName, "Trading");
  EXPECT_FALSE(service.isLayoutChanged());
}

TEST_F(Templates, RenamingMovesTheLayoutToTheEndAndKeepsItDefault) {
  WindowTemplates server;
  server.insert("Mine", {win("Order", "Primary", 0, 0)});
  server.insert("Other", {win("Index", "Primary", 0, 0)});
  start(server, "Mine");
  ASSERT_EQ(service.currentTemplate(), "Mine");
  service.updateTemplateName();
  EXPECT_EQ(service.templateName(), "Mine");
  EXPECT_EQ(service.lastDialog->title, "Update template name");
  EXPECT_FALSE(service.lastDialog->isShowSetDefault);
  // The dialog was filled with the current name, so confirming it untouched counts as no change.
  EXPECT_FALSE(service.lastDialog->onConfirm(false));  // unchanged
  service.templateName = "Other";
  EXPECT_FALSE(service.lastDialog->onConfirm(false));
  service.templateName = "";
  EXPECT_FALSE(service.lastDialog->onConfirm(false));
  EXPECT_EQ(snackbars(), QStringList({"Can`t update template name: Nothing changes",
                                      "Can`t update template name: Other is exist",
                                      "Can`t update template name: Template name can`t be empty"}));
  service.templateName = "Renamed";
  EXPECT_TRUE(service.lastDialog->onConfirm(false));
  EXPECT_EQ(names(), QStringList({"Default", "Other", "Renamed"}));
  EXPECT_EQ(service.currentTemplate(), "Renamed");
  EXPECT_EQ(service.defaultTemplate(), "Renamed");
  const Sent& sent = requests->updates.back();
  EXPECT_EQ(sent.defaultName, "Renamed");
  EXPECT_TRUE(sent.templates.find("Mine")->empty());  // the server drops it
  EXPECT_EQ(sent.templates.find("Renamed")->size(), 1u);
  EXPECT_TRUE(snackbars().contains("Change template name success: Template name updated to Renamed"));
}

TEST_F(Templates, DeletingOpensTheNeighbourAndRefusesTheDefault) {
  WindowTemplates server;
  server.insert("A", {win("Order", "Primary", 0, 0)});
  server.insert("B", {win("Index", "Primary", 0, 0)});
  start(server, "Default");  // Default, A, B
  // Loads A first so that the layout being deleted is the one on show and another has to take its
  // place.
  service.loadTemplateFromName("A");
  service.requestDeleteTemplate("A");  // second of three: the first opens
  EXPECT_EQ(names(), QStringList({"Default", "B"}));
  EXPECT_EQ(service.currentTemplate(), "Default");
  // A delete sends only the removed layout, with no windows, unlike a save, which sends every
  // layout.
  EXPECT_EQ(requests->updates.back().templates.keys(), std::vector<QString>({"A"}));
  EXPECT_TRUE(requests->updates.back().templates.find("A")->empty());
  EXPECT_TRUE(snackbars().contains("Delete Template Success: A has been deleted"));

  // Once B is the default, "Default" loses its protection and can be deleted, while B is refused.
  service.requestSetDefaultTemplate("B");
  EXPECT_EQ(requests->updates.back().defaultName, "B");
  EXPECT_EQ(service.defaultTemplate(), "B");
  service.requestDeleteTemplate("Default");  // the first: the last opens
  EXPECT_EQ(service.currentTemplate(), "B");
  service.requestDeleteTemplate("B");
  service.requestDeleteTemplate("Nope");
  EXPECT_TRUE(snackbars().contains("Delete Template Failed: Can`t delete default template"));
  EXPECT_TRUE(snackbars().contains("Delete Template Failed: Template Nope does not exist"));
  EXPECT_EQ(names(), QStringList({"B"}));

  service.loadTemplateFromName("Gone");
  EXPECT_EQ(snackbars().last(), "Failed to Load Template: Template Gone isEmpty");
}

}  // namespace
}  // namespace tiller::test
