/*
 * Runs the terminal's start-up against a temporary settings file and store folder, and checks what
 * it leaves behind: registered services, chosen host, error hook, log and keyboard filter. A test
 * normally writes its settings first, since start-up finds the file through an environment
 * variable, then calls init and looks at the result, the registry and the global state. That state
 * is shared by the whole process, so the fixture clears it before and after its tests, and a
 * second init within a test needs a reset first. Two small helpers record saved logs and answer
 * HTTP requests.
 */
#include "core/http/api_http_client.h"
#include "core/update/update_service.h"
#include "core/base/app_env.h"
#include "core/service/app_service.h"
#include "core/base/global_variables.h"
#include "core/service/keyboard_service.h"
#include "core/store/local_storage.h"
#include "core/store/local_store_service.h"
#include "core/service/parameters_controller.h"
#include "core/bridge/platform_utils.h"
#include "core/stomp/public_address.h"
#include "core/base/service_registry.h"
#include "core/service/stream_data_service.h"
#include "core/service/stock_ranking_data_service.h"
#include "core/stomp/stomp_connection.h"
#include "core/store/wlog.h"
#include "support/qt_wait.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QHostAddress>
#include <QKeyEvent>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

using namespace tiller;

namespace {

// Start-up against a settings file of the test's own.
class AppServiceTest : public ::testing::Test {
 protected:
  // Takes the shipped settings path while the environment still points there; later writes
  // redirect it to the temporary folder. The source id is set to 0 so that a test can tell whether
  // start-up reached the step that sets it.
  void SetUp() override {
    savedConfig_ = qgetenv("TILLER_CONFIG");
    shippedConfig_ = AppEnv::configPath();
    ASSERT_TRUE(dir_.isValid());
    AppService::reset();
    registry().reset();
    GlobalVariables::reset();
    RabbitMQConstants::SourceIdPlatform = 0;
    WLog::reset();
    LocalStorage::storeFolder = dir_.filePath("data");
  }
  // Puts the environment variable back as well, since it outlives the test and the temporary
  // folder it names does not.
  void TearDown() override {
    AppService::reset();
    registry().reset();
    AppEnv::clear();
    GlobalVariables::reset();
    LocalStorage::storeFolder.clear();
    qputenv("TILLER_CONFIG", savedConfig_);
  }
  // The test's settings, with the store key and IV of the shipped ones (and
  // their message key, unless the test gives its own).
  void useSettings(const QByteArray& text) {
    ASSERT_TRUE(AppEnv::initFromFile(shippedConfig_));
    const auto shipped = [](const char* key) {
      return QByteArray(key) + "=" + AppEnv::value(QString::fromLatin1(key)).value_or(QString()).toUtf8() + "\n";
    };
    // When a key appears twice the later line counts. The shipped message key therefore comes
    // before the test's text, which may replace it, and the store keys come after, where the text
    // cannot. The added newline keeps an unfinished last line from running into them.
    QByteArray all = shipped(Setting::MessageKey) + text + "\n";
    for (const char* key : {Setting::StoreKey, Setting::StoreIv}) all += shipped(key);
    AppEnv::clear();
    writeSettings(all);
  }
  // Exactly these bytes as the settings file.
  void writeSettings(const QByteArray& bytes) {
    const QString path = dir_.filePath("config");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    f.close();
    qputenv("TILLER_CONFIG", path.toLocal8Bit());
  }
  QTemporaryDir dir_;
  QByteArray savedConfig_;
  QString shippedConfig_;
};

// Keeps what it was asked to save.
class RecordingPlatform : public PlatformUtils {
 public:
  void saveLogFile(const QString& text) override { savedLogs.append(text); }
  QStringList savedLogs;
};

std::unique_ptr<PlatformUtils> recorder() { return std::make_unique<RecordingPlatform>(); }

// Answers every HTTP request with one fixed reply, counting the requests.
class EchoServer {
 public:
  // Listens on a free port picked by the system. Each connection carries one request, because the
  // reply announces that the connection will be closed, so counting connections counts requests.
  EchoServer(int status, QByteArray body) {
    server_.listen(QHostAddress::LocalHost);
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this, status, body] {
      while (QTcpSocket* s = server_.nextPendingConnection()) {
        ++requests;
        QObject::connect(s, &QTcpSocket::readyRead, s, [s, status, body] {
          s->readAll();
          s->write("HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Length: " +
                   QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
          s->disconnectFromHost();
        });
      }
    });
  }
  QString url() const { return QStringLiteral("http://%1:%2/").arg(server_.serverAddress().toString()).arg(server_.serverPort()); }
  int requests = 0;

 private:
  QTcpServer server_;
};

}  // namespace

TEST(HostChoice, Table) {
  const QString def = QString::fromLatin1(CurrentHost::kDefault);
  EXPECT_TRUE(def.endsWith(":8088"));
  struct Case {
    std::optional<QString> configured;
    bool useCustom;
    QString custom;
    QString expected;
  };
  // The custom host wins only when it is switched on and not empty. Otherwise the configured one
  // is used, and the default when that is absent or empty. With cfg:1 configured, the custom
  // mine:2 is ignored while the switch is off.
  const Case cases[] = {
      {std::nullopt, false, "", def},
      {QString(""), false, "", def},
      {QString("cfg:1"), false, "mine:2", "cfg:1"},
      {QString("cfg:1"), true, "", "cfg:1"},
      {std::nullopt, true, "", def},
      {QString("cfg:1"), true, "mine:2", "mine:2"},
      {std::nullopt, true, "mine:2", "mine:2"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(AppService::chooseHost(c.configured, c.useCustom, c.custom), c.expected)
        << c.configured.value_or("<none>").toStdString() << " " << c.useCustom << " " << c.custom.toStdString();
}

TEST_F(AppServiceTest, StartUpRunsEveryStep) {
  // Spaces around the equals sign and a carriage return at the line end must not become part of
  // the host.
  useSettings("HOST = cfg.example:9000\r\nMESSAGE_KEY=ABCDEF0123456789\r\n");
  // Start-up takes ownership; the raw pointer is kept only to compare with the object the service
  // returns.
  auto* platform = new RecordingPlatform;
  const auto r = AppService::init(std::unique_ptr<PlatformUtils>(platform));
  ASSERT_TRUE(r.isSuccess()) << r.message().toStdString();
  AppService& s = **r.value();
  EXPECT_EQ(&s, &AppService::instance());
  EXPECT_EQ(registry().find<AppService>(), &s);
  EXPECT_EQ(currentHost(), "cfg.example:9000");
  EXPECT_EQ(RabbitMQConstants::SourceIdPlatform, 5);
  EXPECT_TRUE(s.packageInfo().has_value());
  EXPECT_EQ(s.platformUtils(), platform);
  ASSERT_TRUE(s.parametersController);
  EXPECT_EQ(s.parametersController.get(), registry().find<ParametersController>());
  EXPECT_EQ(s.parametersController->lotSize(), 100);
  EXPECT_TRUE(s.parametersController->priceFractions.empty());
  ASSERT_TRUE(s.streamDataController);
  EXPECT_EQ(s.streamDataController.get(), HandleStreamDataController::find());
  ASSERT_TRUE(s.apiHttpClient);
  EXPECT_EQ(s.apiHttpClient.get(), registry().find<ApiHttpClient>());
  // The store has set the HTTP service's address from the preferences by now.
  ASSERT_FALSE(ServiceAddress::rest.isEmpty());
  EXPECT_EQ(ApiHttpClient::baseAddress(), "http://" + ServiceAddress::rest + "/");
  ASSERT_TRUE(s.updateService);
  EXPECT_EQ(s.updateService.get(), registry().find<UpdateService>());
  EXPECT_NE(StockRankingDataService::find(), nullptr);
}

// A settings file the terminal cannot work with stops start-up with a
// message that names the setting (main shows it on screen too), rather than
// a refused connection or a login that never ends.
TEST_F(AppServiceTest, UnusableSettingsStopStartUpNamingTheSetting) {
  const QString file = dir_.filePath("config");
  struct Case {
    const char* what;
    QByteArray settings;
    bool raw;  // the file as it stands, without the shipped keys
    QString message;
  };
  // The first two files lack the message key too, yet the message names HOST, so the host is
  // checked first. The key ending in two bytes above ASCII decodes to 16 characters and passes the
  // length check, leaving the ASCII check to stop it. For the time-out, 2147483 seconds is
  // 2147483000 milliseconds and fits a 32-bit signed integer, whose limit is 2147483647; one
  // second more does not.
  const Case cases[] = {
      {"empty", "", true, "The setting HOST in " + file + " is missing: it names the server as host:port"},
      {"binary", QByteArrayLiteral("\x7f" "ELF\x02\x01\x01\0\0\0=\xff\xfe"), true,
       "The setting HOST in " + file + " is missing: it names the server as host:port"},
      {"no HOST", "HTTP_PORT=9001\n", false,
       "The setting HOST in " + file + " is missing: it names the server as host:port"},
      {"empty HOST", "HOST=\n", false, "The setting HOST in " + file + " is missing: it names the server as host:port"},
      {"HOST with a path", "HOST=a.example/ws:8088\n", false,
       "The setting HOST in " + file + " is not a server address of the form host:port"},
      {"HOST with port 0", "HOST=a.example:0\n", false,
       "The setting HOST in " + file + " is not a server address of the form host:port"},
      {"short MESSAGE_KEY", "HOST=a:1\nMESSAGE_KEY=AB\n", false,
       "The setting MESSAGE_KEY in " + file + " must be 16 characters long, not 2"},
      {"no MESSAGE_KEY", "HOST=a:1\nMESSAGE_KEY=\n", false,
       "The setting MESSAGE_KEY in " + file + " must be 16 characters long, not 0"},
      {"MESSAGE_KEY beyond ASCII", "HOST=a:1\nMESSAGE_KEY=ABCDEF012345678\xc3\xa9\n", false,
       "The setting MESSAGE_KEY in " + file + " must be 16 ASCII characters"},
      {"HTTP_PORT not a number", "HOST=a:1\nHTTP_PORT=http\n", false,
       "The setting HTTP_PORT in " + file + " is not a port number (1 to 65535)"},
      {"CHART_PORT too large", "HOST=a:1\nCHART_PORT=70000\n", false,
       "The setting CHART_PORT in " + file + " is not a port number (1 to 65535)"},
      // Beyond what a timer holds the stall time-out would silently stop.
      {"HTTP_RECEIVE_TIMEOUT beyond a timer", "HOST=a:1\nHTTP_RECEIVE_TIMEOUT=3000000\n", false,
       "The setting HTTP_RECEIVE_TIMEOUT in " + file + " is not a number of seconds above 0 and at most 2147483"},
      {"HTTP_RECEIVE_TIMEOUT huge", "HOST=a:1\nHTTP_RECEIVE_TIMEOUT=1e20\n", false,
       "The setting HTTP_RECEIVE_TIMEOUT in " + file + " is not a number of seconds above 0 and at most 2147483"},
      {"HTTP_RECEIVE_TIMEOUT zero", "HOST=a:1\nHTTP_RECEIVE_TIMEOUT=0\n", false,
       "The setting HTTP_RECEIVE_TIMEOUT in " + file + " is not a number of seconds above 0 and at most 2147483"},
      {"HTTP_RECEIVE_TIMEOUT not a number", "HOST=a:1\nHTTP_RECEIVE_TIMEOUT=30s\n", false,
       "The setting HTTP_RECEIVE_TIMEOUT in " + file + " is not a number of seconds above 0 and at most 2147483"},
  };
  // Each round begins unset, because the service's fields refuse a second value. The source id
  // goes back to 0 so that its check speaks for this case alone.
  for (const Case& c : cases) {
    AppService::reset();
    registry().reset();
    RabbitMQConstants::SourceIdPlatform = 0;
    if (c.raw)
      writeSettings(c.settings);
    else
      useSettings(c.settings);
    testing::internal::CaptureStderr();
    const auto r = AppService::init(recorder());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(r.isSuccess()) << c.what;
    EXPECT_EQ(r.message(), c.message) << c.what;
    EXPECT_NE(err.find(c.message.toStdString()), std::string::npos) << c.what << ": " << err;
    EXPECT_EQ(RabbitMQConstants::SourceIdPlatform, 0) << c.what;  // later steps never ran
    EXPECT_FALSE(registry().isRegistered<AppService>()) << c.what;
  }
  // A usable file starts, with a host name, an address or a port.
  for (const QByteArray host : {"HOST=broker.example.co.id:8088", "HOST=10.1.2.3:8088", "HOST=my_server",
                                 "HOST=a:1\nHTTP_RECEIVE_TIMEOUT=2147483", "HOST=a:1\nHTTP_RECEIVE_TIMEOUT=0.5"}) {
    AppService::reset();
    registry().reset();
    // The port can be left out, as in my_server, and the time-out may be a fraction; 2147483 is
    // the largest one accepted.
    useSettings(host + "\nHTTP_PORT=9001\nCHART_PORT=3000\n");
    const auto r = AppService::init(recorder());
    EXPECT_TRUE(r.isSuccess()) << host.toStdString() << ": " << r.message().toStdString();
  }
}

TEST_F(AppServiceTest, MissingSettingsFileStopsStartUp) {
  qputenv("TILLER_CONFIG", dir_.filePath("absent/config").toLocal8Bit());
  testing::internal::CaptureStderr();
  const auto r = AppService::init(recorder());
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(r.isSuccess());
  // Said as it is: the user can put the file back.
  EXPECT_TRUE(r.message().startsWith("Cannot read settings file " + dir_.filePath("absent/config"))) << r.message().toStdString();
  EXPECT_NE(err.find("absent/config"), std::string::npos) << err;
  EXPECT_EQ(RabbitMQConstants::SourceIdPlatform, 0);  // later steps never ran
  EXPECT_FALSE(registry().isRegistered<AppService>());
  // The store found no key; the error hook was installed by then: the failure is in the log.
  ASSERT_EQ(WLog::lines().size(), 3);
  EXPECT_TRUE(WLog::lines()[0].startsWith("INITIALIZE,ERROR,"));
  EXPECT_TRUE(WLog::lines()[1].startsWith("EXCEPTION,ERROR,"));
  EXPECT_TRUE(WLog::lines()[2].startsWith("EXCEPTION::STACK,ERROR,"));
}

// No reset lies between the two calls, so the second runs into fields that already hold a value.
// The set itself throws, even for null, while init reports the same thing as a failed result.
TEST_F(AppServiceTest, FieldsAreSetOnce) {
  useSettings("HOST=a:1\n");
  ASSERT_TRUE(AppService::init(recorder()).isSuccess());
  testing::internal::CaptureStderr();
  EXPECT_FALSE(AppService::init(recorder()).isSuccess());
  EXPECT_NE(testing::internal::GetCapturedStderr().find("set twice"), std::string::npos);
  EXPECT_THROW(AppService::instance().parametersController.set(nullptr), std::logic_error);
}

// Only errors raised after start-up has installed its hook are logged. Each takes two lines, the
// message and its stack, so one error gives 2 lines and the warning adds none.
TEST_F(AppServiceTest, ToolkitErrorsAreLoggedWithTheirStack) {
  useSettings("HOST=a:1\n");
  qCritical("before start-up");
  EXPECT_TRUE(WLog::lines().isEmpty());
  ASSERT_TRUE(AppService::init(recorder()).isSuccess());
  qCritical("widget failed");
  ASSERT_EQ(WLog::lines().size(), 2);
  EXPECT_TRUE(WLog::lines()[0].startsWith("EXCEPTION,ERROR,"));
  EXPECT_TRUE(WLog::lines()[0].endsWith(",widget failed"));
  EXPECT_TRUE(WLog::lines()[1].startsWith("EXCEPTION::STACK,ERROR,"));
  qWarning("only a warning");
  EXPECT_EQ(WLog::lines().size(), 2);
}

TEST_F(AppServiceTest, AFatalErrorReachesTheStoredLog) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child process runs this test again from its start; it takes the
  // parent's store folder from the environment, so the parent reads what the
  // child stored before it died.
  const char* kFolderVar = "TILLER_TEST_FATAL_STORE";
  const QString folder =
      qEnvironmentVariableIsSet(kFolderVar) ? qEnvironmentVariable(kFolderVar) : dir_.filePath("fatal");
  // Set before the child starts, which inherits it. There the variable already exists, so the
  // child writes the same value back and keeps the parent's folder rather than its own temporary
  // one.
  qputenv(kFolderVar, folder.toLocal8Bit());
  LocalStorage::storeFolder = folder;
  // Parent and child write separate settings files but take the same store keys from the shipped
  // one, so the parent can read what the child stored.
  useSettings("HOST=a:1\n");
  EXPECT_DEATH(
      {
        if (AppService::init(recorder()).isSuccess()) qFatal("the terminal gave up");
      },
      "the terminal gave up");
  // A leftover value would send a repeat of this test in the same process to an old folder.
  qunsetenv(kFolderVar);

  // Only the child ran start-up, so the parent loads the settings for the keys and opens the store
  // itself.
  AppService::reset();
  ASSERT_TRUE(AppEnv::init());
  ASSERT_TRUE(LocalStorage::initLocalStore());
  const QString stored = LocalStorage::localStore->read(StoreKey::LogApp).value_or(QString());
  EXPECT_TRUE(stored.contains("EXCEPTION,ERROR,,")) << stored.toStdString();
  EXPECT_TRUE(stored.contains(",the terminal gave up")) << stored.toStdString();
  EXPECT_TRUE(stored.contains("EXCEPTION::STACK,ERROR,,")) << stored.toStdString();
}

TEST_F(AppServiceTest, ErrorsAndLinesFromAnotherThreadAreAddedOnTheLogsThread) {
  useSettings("HOST=a:1\n");
  ASSERT_TRUE(AppService::init(recorder()).isSuccess());
  WLog::reset();
  constexpr int kRounds = 100;
  // Each round makes three log lines: the error, its stack and the info line. The warning makes
  // none, so 100 rounds give 300 lines.
  std::unique_ptr<QThread> worker(QThread::create([] {
    for (int i = 0; i < kRounds; ++i) {
      qWarning("worker warning %d", i);
      qCritical("worker failed %d", i);
      WLog::info(QStringLiteral("worker line %1").arg(i), "INITIALIZE");
    }
  }));
  testing::internal::CaptureStderr();
  worker->start();
  // This thread logs at the same time, without running its event loop.
  for (int i = 0; i < 1000 && !worker->isFinished(); ++i) WLog::info("main line", "NAVIGATION");
  // Waiting blocks without running the event loop, so the worker's lines are still queued and none
  // may show yet. A line here would mean that the worker had changed the list from its own thread.
  worker->wait();
  testing::internal::GetCapturedStderr();
  for (const QString& line : WLog::lines()) ASSERT_FALSE(line.contains("worker")) << line.toStdString();

  // Running the event loop delivers the queued lines in the order they were sent, so once the last
  // one is there the others are too.
  ASSERT_TRUE(test::waitUntil(
      [] { return WLog::lines().last().endsWith(QStringLiteral(",worker line %1").arg(kRounds - 1)); }));
  QStringList fromWorker;
  for (const QString& line : WLog::lines())
    if (line.contains("worker") || line.startsWith("EXCEPTION::STACK")) fromWorker.append(line);
  ASSERT_EQ(fromWorker.size(), 3 * kRounds);
  for (int i = 0; i < kRounds; ++i) {
    EXPECT_TRUE(fromWorker[3 * i].startsWith("EXCEPTION,ERROR,"));
    EXPECT_TRUE(fromWorker[3 * i].endsWith(QStringLiteral(",worker failed %1").arg(i)));
    EXPECT_TRUE(fromWorker[3 * i + 1].startsWith("EXCEPTION::STACK,ERROR,"));
    EXPECT_TRUE(fromWorker[3 * i + 2].startsWith("INITIALIZE,INFO,"));
    EXPECT_TRUE(fromWorker[3 * i + 2].endsWith(QStringLiteral(",worker line %1").arg(i)));
  }
}

TEST_F(AppServiceTest, ConnectionIsRegisteredAndAsksThePublicAddressOnce) {
  // The fixture does not reset the public address, so this test clears it before and after.
  PublicAddress::reset();
  const QString local = QHostAddress(QHostAddress::LocalHost).toString();
  EchoServer echo(200, local.toUtf8());
  useSettings("HOST=a:1\nIP_ECHO_URL=" + echo.url().toUtf8() + "\n");
  ASSERT_TRUE(AppService::init(recorder()).isSuccess());
  AppService& s = AppService::instance();
  ASSERT_TRUE(s.connection);
  EXPECT_EQ(s.connection.get(), registry().find<StompConnection>());
  EXPECT_EQ(s.connection->state(), StompState::DISCONNECT);  // the login window connects it
  ASSERT_TRUE(s.connection->connectedAction);
  // Calling the action by hand plays the part of a completed connection, so no market server is
  // needed.
  s.connection->connectedAction();
  EXPECT_FALSE(s.connection->connectedAction);  // one-shot
  s._onConnectAction();                          // even if run again
  ASSERT_TRUE(test::waitUntil([&] { return GlobalVariables::ipV4() == local; }));
  // A second request could arrive after the first answer; the extra 50 milliseconds give it time
  // to be counted.
  test::spin(50);
  EXPECT_EQ(echo.requests, 1);
  PublicAddress::reset();
}

TEST_F(AppServiceTest, StartUpOpensTheStoreTheLogAndTheKeyboard) {
  useSettings("HOST=a:1\n");
  auto* platform = new RecordingPlatform;
  ASSERT_TRUE(AppService::init(std::unique_ptr<PlatformUtils>(platform)).isSuccess());
  ASSERT_TRUE(LocalStorage::localStore);
  EXPECT_EQ(registry().find<LocalStoreService>(), LocalStorage::localStore.get());
  EXPECT_TRUE(LocalStorage::localStore->filePath().startsWith(dir_.filePath("data")));
  EXPECT_TRUE(LocalStorage::memberOfIndexDB);  // the tables were loaded
  WLog::info("started", "INITIALIZE");
  WLog::generateLogFile();
  ASSERT_EQ(platform->savedLogs.size(), 1);
  EXPECT_TRUE(platform->savedLogs[0].endsWith(",started"));
  // Flushing first makes sure pending log text is in the store before it is read.
  LocalStorage::flush();
  EXPECT_TRUE(LocalStorage::localStore->read(StoreKey::LogApp)->contains("started"));
  // The keyboard filter is in place.
  int f2 = 0;
  KeyboardService::instance().keyActions["F2"] = [&] { ++f2; };
  // A plain object has no handling for keys, so the count can only rise if a filter on the
  // application sees the event.
  QObject target;
  QKeyEvent press(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
  QCoreApplication::sendEvent(&target, &press);
  EXPECT_EQ(f2, 1);
  // The action refers to a local counter and must not outlive this test.
  KeyboardService::instance().reset();
}

TEST_F(AppServiceTest, StoredCustomHostChoosesTheServerAndTheServiceAddresses) {
  useSettings("HOST=cfg.example:9000\nHTTP_PORT=9001\nCHART_PORT=3000\n");
  // A previous run saved a custom server.
  AppEnv::init();
  // This part acts as the earlier run: it saves the preference, then clears store and settings
  // from memory, so that start-up can learn of the custom host only from the disk.
  ASSERT_TRUE(LocalStorage::initLocalStore());
  LocalStorage::userPreferencesDB.isUseCustomHost = true;
  LocalStorage::userPreferencesDB.customHost = "mine.example:7000";
  LocalStorage::saveUserPreference();
  LocalStorage::reset();
  AppEnv::clear();

  ASSERT_TRUE(AppService::init(recorder()).isSuccess());
  EXPECT_EQ(currentHost(), "mine.example:7000");
  // The services take the host name from the custom server and the port from the settings, so 7000
  // stays with the current host alone.
  EXPECT_EQ(ServiceAddress::rest, "mine.example:9001");
  EXPECT_EQ(ServiceAddress::chart, "mine.example:3000");
}
