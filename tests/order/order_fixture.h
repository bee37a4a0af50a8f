#pragma once
// Shared parts of the order-channel tests: a navigation with fake windows,
// and a signed-out terminal whose order frames are captured.

#include "core/base/app_env.h"
#include "core/service/auth_service.h"
#include "core/wire/encoder_message.h"
#include "core/service/error_code_handler.h"
#include "core/base/global_variables.h"
#include "core/store/local_storage.h"
#include "core/wire/message_cipher.h"
#include "core/bridge/notification.h"
#include "core/service/order_service.h"
#include "core/service/parameters_controller.h"
#include "core/wire/package_envelope.h"
#include "core/base/service_registry.h"
#include "core/bridge/shell_bridge.h"
#include "core/stomp/stomp_connection.h"
#include "core/store/wlog.h"
#include "order/order_channel.h"
#include "order/order_message_handler.h"
#include "order/order_packages.h"
#include "order/order_prefix.h"
#include "order/window_handlers.h"
#include "support/fresh_terminal.h"
#include "support/qt_print.h"
#include "support/qt_wait.h"

#include <QObject>

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace tiller::test {

class FakeNavigation : public NavigationHelper {
 public:
  QObject* pageController(const QString& pageName) const override {
    auto it = pages.find(pageName);
    return it == pages.end() ? nullptr : it->second;
  }
  std::map<QString, QObject*> pages;
};

// An "Order" window showing `account`: merges notices as the real one does.
struct FakeOrderWindow : QObject, ::tiller::OrderWindow {
  void onRequestOrderSuccess() override { ++successes; }
  void onRequestOrderFailed(const QString& m) override { failures.push_back(m); }
  void realtimeOrderReply(const ArrayOrderListModel& row, const QString& accountId) override {
    ++notices;
    mergeNoticeInOrderWindow(account, row, accountId);
  }
  void onTradedNotice(const QString& accountId) override { traded.push_back(accountId); }
  int successes = 0;
  int notices = 0;
  std::vector<QString> traded;
  QString account;
  std::vector<QString> failures;
};
// An "Order List" window showing `account`, with its own copy of the list.
struct FakeOrderListWindow : QObject, ::tiller::OrderListWindow {
  void realtimeOrderListT(const QString& accountId, const ArrayOrderListModel& row) override {
    ++notices;
    if (!mergeNoticeInOrderList(account, row, accountId)) return;
    if (auto* s = OrderService::find()) copy = s->dataOrderList.valueOr(account);
  }
  int notices = 0;
  QString account;
  OrderListModel copy;
};
struct FakeGtcWindow : QObject, ::tiller::GtcOrderWindow {
  void onRequestOrderSuccess() override {}
  void onRequestOrderFailed() override { ++failures; }
  int failures = 0;
};
struct FakeAccountInfoWindow : QObject, ::tiller::AccountInfoWindow {
  void onGetResponse(const AccountInfoModel& info) override { replies.push_back(info); }
  std::vector<AccountInfoModel> replies;
};
struct FakePortfolioWindow : QObject, ::tiller::PortfolioWindow {
  void onReqPortfolioSuccess(const PortfolioModel& p) override { replies.push_back(p); }
  void onReqPortfolioFailed(const QString& m) override { failures.push_back(m); }
  std::vector<PortfolioModel> replies;
  std::vector<QString> failures;
};
// Records every call as text, and the records received.
struct FakeCashWindow : QObject, ::tiller::CashWithdrawWindow {
  void onWithdrawInfoSuccess(const FundWithdrawInfoModel& i) override {
    info = i;
    calls.push_back(QStringLiteral("info"));
  }
  void onWithdrawInfoFailed(int code, const QString& m) override { calls.push_back(QStringLiteral("info %1 ").arg(code) + m); }
  void onWithdrawHistorySuccess(const FundWithdrawList& h) override {
    history = h;
    calls.push_back(QStringLiteral("history"));
  }
  void onWithdrawHistoryFailed(const QString& m) override { calls.push_back(QStringLiteral("history ") + m); }
  void onWithdrawOrderSuccess(qint64 id) override { calls.push_back(QStringLiteral("order %1").arg(id)); }
  void onWithdrawOrderFailed(const QString& m) override { calls.push_back(QStringLiteral("order ") + m); }
  std::vector<QString> calls;
  FundWithdrawInfoModel info;
  FundWithdrawList history;
};
struct FakeExerciseWindow : QObject, ::tiller::ExerciseRightWarrantWindow {
  void onExerciseRightWarrantInfoSuccess(const ExerciseRightWarrantInfo& i) override {
    info = i;
    calls.push_back(QStringLiteral("info"));
  }
  void onExerciseRightWarrantInfoFailed(const QString& m) override { calls.push_back(QStringLiteral("info ") + m); }
  void onExerciseRightWarrantListSuccess(const ExerciseRightWarrantList& l) override {
    list = l;
    calls.push_back(QStringLiteral("list"));
  }
  void onExerciseRightWarrantListFailed(const QString& m) override { calls.push_back(QStringLiteral("list ") + m); }
  void onExerciseRightWarrantOrderSuccess(qint64 id) override { calls.push_back(QStringLiteral("order %1").arg(id)); }
  void onExerciseRightWarrantOrderFailed(const QString& m) override { calls.push_back(QStringLiteral("order ") + m); }
  void onExerciseRightWarrantCancelSuccess(qint64 id) override { calls.push_back(QStringLiteral("cancel %1").arg(id)); }
  void onExerciseRightWarrantCancelFailed(const QString& m) override { calls.push_back(QStringLiteral("cancel ") + m); }
  std::vector<QString> calls;
  ExerciseRightWarrantInfo info;
  ExerciseRightWarrantList list;
};
struct FakePasswordWindow : QObject, ::tiller::PasswordPinChangeWindow {
  void onRetrieveresponse(int kind) override { kinds.push_back(kind); }
  void onRetrieveFailed() override { ++failures; }
  int failures = 0;
  std::vector<int> kinds;
};

// The snack bars asked for, as "title: message".
inline std::vector<QString> recordedSnackbars() {
  std::vector<QString> out;
  for (const SnackbarRequest& r : NotificationPopup::recorded()) out.push_back(r.title + ": " + r.message);
  return out;
}

// Waits until a snack bar "title: message" has been asked for.
inline bool waitForSnackbar(const QString& text) {
  return waitUntil([&] {
    for (const QString& s : recordedSnackbars())
      if (s == text) return true;
    return false;
  });
}

// A fresh terminal: nobody signed in, order frames captured in `sent`.
class OrderChannelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!AppEnv::isLoaded()) {
      ASSERT_TRUE(AppEnv::init());
    }
    MessageCipher::resetShared();
    resetTerminalState();
    installOrderChannel(nullptr);
    userService = std::make_shared<UserService>();
    registry().put<UserService>(userService);
    auth = userService->authService.get();
    OrderMessageHandler::publisher = [this](const QByteArray& f) { sent.push_back(f); };
  }
  void TearDown() override {
    OrderMessageHandler::publisher = nullptr;
    userService.reset();
    resetTerminalState();
  }

  // The enciphered part of a captured request, deciphered: the body and
  // its zero padding.
  static QByteArray bodyOf(const QByteArray& frame) {
    const QByteArray cipher = frame.mid(EncoderMessage::kHeaderSize + EncoderMessage::kLengthWordSize);
    QByteArray plain(cipher.size(), Qt::Uninitialized);
    MessageCipher::shared().decryptPrefix(cipher, plain.data(), plain.size());
    return plain;
  }
  // A body as the cipher carries it: 1 to 16 zero bytes appended.
  static QByteArray padded(const QByteArray& body) { return body + QByteArray(16 - body.size() % 16, '\0'); }
  static int idOf(const QByteArray& frame) { return PackageHeader::read(frame)->packageId; }

  FakeNavigation& installNavigation() {
    auto nav = std::make_shared<FakeNavigation>();
    registry().put<NavigationHelper>(nav);
    return *nav;
  }

  static std::vector<QString> snackbars() { return recordedSnackbars(); }

  std::shared_ptr<UserService> userService;
  AuthService* auth = nullptr;
  std::vector<QByteArray> sent;
};

// A text field as the wire carries it.
inline QByteArray wireText(const QString& s) { return EncoderMessage::encodeStringField(s); }
// Numbers as the wire carries them.
inline QByteArray u8(int v) { return EncoderMessage::encode1byte(v); }
inline QByteArray u16(qint64 v) { return EncoderMessage::uint16(v); }
inline QByteArray u32(qint64 v) { return EncoderMessage::set32(v); }
inline QByteArray u64(qint64 v) { return EncoderMessage::set64(v); }
// A reply package as the reader hands it to a decoder: header, plain body.
inline QByteArray package(int id, const QByteArray& body) { return PackageEnvelope::buildPlain(id, body); }

// ANDI signed in with a validated PIN, client tag "TAG1", the trading
// parameters and the order service registered.
class SignedInOrderTest : public OrderChannelTest {
 protected:
  void SetUp() override {
    OrderChannelTest::SetUp();
    parameters = &registry().emplace<ParametersController>();
    service = &registry().put<OrderService>(std::make_shared<OrderService>(auth));
    LoginOrder login;
    login.loginId = QStringLiteral("ANDI");
    auth->currentLogin.set(login);
    auth->validatedPin.set(QStringLiteral("123456"));
    GlobalVariables::clientTag.set(QStringLiteral("TAG1"));
  }
  // The request body after the common prefix.
  QByteArray afterPrefix(const QByteArray& frame, const QString& account = QStringLiteral("A01")) const {
    const QByteArray prefix = OrderPrefix::common("ANDI", "123456", account, "TAG1");
    const QByteArray body = bodyOf(frame);
    EXPECT_TRUE(body.startsWith(prefix));
    return body.mid(prefix.size());
  }
  // The whole enciphered part of a request whose body is the common prefix,
  // then `fields`.
  static QByteArray bodyWith(const QByteArray& fields, const QString& account = QStringLiteral("A01")) {
    return padded(OrderPrefix::common("ANDI", "123456", account, "TAG1") + fields);
  }

  ParametersController* parameters = nullptr;
  OrderService* service = nullptr;
};

}  // namespace tiller::test
