// Seeded random input to the whole terminal against the exchange, from its
// login window on (harness/random_input.h): clicks at random points of the
// windows, Escape, Enter, Tab, digits, pages opened and closed, layouts
// switched, log-outs and sign-ins. The terminal must survive it, and then
// end without a crash when its display goes away (the window system's
// library ends the program with exit(1), from inside the event loop).
//
// The seed and the number of events:
//   TILLER_RANDOM_SEED=N     (default: a fixed seed per case; "time": the clock's)
//   TILLER_RANDOM_EVENTS=N   (default: a short run for CI)
// Each event is written to stderr as it runs; a failure prints the seed,
// and the command that runs the same input again.
#include "whole_terminal.h"

#include "harness/random_input.h"

#include <QDateTime>
#include <QTimer>

#include <gmock/gmock.h>

#include <cstdlib>
#include <iostream>

namespace tiller::test {
namespace {

// CI's share: short, as the whole suite has a budget.
constexpr int kCiEvents = 300;
constexpr int kCiEventsBeforeExit = 100;

quint64 seedOr(quint64 fallback) {
  const QByteArray env = qgetenv("TILLER_RANDOM_SEED");
  if (env == "time") return quint64(QDateTime::currentMSecsSinceEpoch());
  bool ok = false;
  const quint64 seed = env.toULongLong(&ok);
  return ok ? seed : fallback;
}

int eventsOr(int fallback) {
  bool ok = false;
  const int n = qEnvironmentVariableIntValue("TILLER_RANDOM_EVENTS", &ok);
  return ok && n > 0 ? n : fallback;
}

std::string again(const harness::RandomInputOptions& o, const char* test) {
  return "run again with: TILLER_RANDOM_SEED=" + std::to_string(o.seed) + " TILLER_RANDOM_EVENTS=" +
         std::to_string(o.events) + " app_tests --gtest_filter='" + test + "'";
}

harness::LiveTerminalOptions moving() {
  harness::LiveTerminalOptions o;
  o.marketTick = std::chrono::milliseconds(200);
  return o;
}

class RandomUser : public WholeTerminal {
 protected:
  Start start() const override { return Start::LoginWindow; }
  harness::LiveTerminalOptions terminalOptions() const override { return moving(); }
  void SetUp() override {
    allowWebEngine();
    WholeTerminal::SetUp();
  }
};

TEST_F(RandomUser, TerminalSurvivesSeededEvents) {
  harness::RandomInputOptions o;
  o.seed = seedOr(1);
  o.events = eventsOr(kCiEvents);
  harness::RandomInput monkey(*app, o);
  QString why;
  const bool ran = monkey.run(&why);
  std::cout << "[ random  ] seed " << o.seed << ": " << monkey.tally().toStdString()
            << "; file dialogs cancelled: " << monkey.unattended().fileDialogsCancelled()
            << "; links kept from the browser: " << monkey.unattended().links().size() << std::endl;
  EXPECT_TRUE(ran) << why.toStdString() << "\n" << again(o, "RandomUser.*");
  EXPECT_TRUE(monkey.unattended().stuck().isEmpty())
      << "windows that held the run in their own loop: "
      << monkey.unattended().stuck().join(QStringLiteral(", ")).toStdString() << "\n"
      << again(o, "RandomUser.*");
}

// The run in a process of its own, which the end takes down.
void randomInputThenDisplayLost(const harness::RandomInputOptions& o) {
  allowWebEngine();
  harness::LiveApp app(moving(), startTerminalApp);
  QString error;
  if (!app.start(&error)) {
    std::cerr << "did not start: " << error.toStdString() << std::endl;
    std::_Exit(3);
  }
  harness::RandomInput monkey(app, o);
  if (!monkey.run(&error)) std::cerr << error.toStdString() << std::endl;
  // At work when it happens: signed in, the desk with its windows.
  if (app.route() != QLatin1String("/main") && !app.signIn(&error)) std::cerr << error.toStdString() << std::endl;
  // The display goes: the window system's library ends the program from
  // inside the event loop, with windows, controllers and services alive.
  std::cerr << "[ random  ] the display goes away" << std::endl;
  QTimer::singleShot(0, [] { std::exit(1); });
  harness::LiveRun::spin(5000);
  std::_Exit(4);  // never reached
}

TEST(RandomInputDeathTest, TerminalEndsCleanlyWhenTheDisplayGoesAfterSeededEvents) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  harness::RandomInputOptions o;
  o.seed = seedOr(2);
  o.events = eventsOr(kCiEventsBeforeExit);
  using ::testing::HasSubstr;
  using ::testing::Not;
  EXPECT_EXIT(randomInputThenDisplayLost(o), ::testing::ExitedWithCode(1),
              ::testing::AllOf(Not(HasSubstr("Sanitizer")), Not(HasSubstr("runtime error"))))
      << again(o, "RandomInputDeathTest.*");
}

}  // namespace
}  // namespace tiller::test
