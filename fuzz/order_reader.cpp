// The order reader with its decoders, on frames of every form.
// Input: 16 key bytes, package id (2), error code (2), a form byte, then the
// body. Form 0 plain, 1 enciphered, 2 Snappy block, 3 enciphered Snappy
// block; any other form passes the rest as the whole frame. Bit 0x40 of the
// form byte sends a login first, bit 0x80 a PIN validation. The low bit of
// the last key byte hands order notices to the order list instead of the
// order window. The account windows are always open.
#include "core/service/auth_service.h"
#include "core/store/local_storage.h"
#include "core/wire/message_cipher.h"
#include "core/bridge/notification.h"
#include "core/service/order_service.h"
#include "core/wire/package_envelope.h"
#include "core/base/service_registry.h"
#include "core/bridge/shell_bridge.h"
#include "order/order_channel.h"
#include "order/order_packages.h"
#include "order/order_reader.h"
#include "order/window_handlers.h"

#include <QCoreApplication>
#include <QObject>

#include <cstdint>
#include <cstdlib>

using namespace tiller;

namespace {

struct QuietSink : NotificationSink {
  void showSnackbar(const SnackbarRequest&) override {}
  void showWarning(const QString&, const QString&) override {}
  void showLoading() override {}
};

struct PasswordWindow : QObject, PasswordPinChangeWindow {
  void onRetrieveresponse(int) override {}
  void onRetrieveFailed() override {}
};

// Order notices merge into the account "A01" shown by these windows.
struct OrderWindowStub : QObject, OrderWindow {
  void onRequestOrderSuccess() override {}
  void onRequestOrderFailed(const QString&) override {}
  void realtimeOrderReply(const ArrayOrderListModel& row, const QString& accountId) override {
    mergeNoticeInOrderWindow(QStringLiteral("A01"), row, accountId);
  }
  void onTradedNotice(const QString&) override {}
};
struct GtcStub : QObject, GtcOrderWindow {
  void onRequestOrderSuccess() override {}
  void onRequestOrderFailed() override {}
};
struct OrderListStub : QObject, OrderListWindow {
  void realtimeOrderListT(const QString& accountId, const ArrayOrderListModel& row) override {
    mergeNoticeInOrderList(QStringLiteral("A01"), row, accountId);
  }
};

// The account windows in one: every account reply reaches a window.
struct AccountWindowsStub : QObject,
                            AccountInfoWindow,
                            PortfolioWindow,
                            CashWithdrawWindow,
                            ExerciseRightWarrantWindow {
  void onGetResponse(const AccountInfoModel&) override {}
  void onReqPortfolioSuccess(const PortfolioModel&) override {}
  void onReqPortfolioFailed(const QString&) override {}
  void onWithdrawInfoSuccess(const FundWithdrawInfoModel&) override {}
  void onWithdrawInfoFailed(int, const QString&) override {}
  void onWithdrawHistorySuccess(const FundWithdrawList&) override {}
  void onWithdrawHistoryFailed(const QString&) override {}
  void onWithdrawOrderSuccess(qint64) override {}
  void onWithdrawOrderFailed(const QString&) override {}
  void onExerciseRightWarrantInfoSuccess(const ExerciseRightWarrantInfo&) override {}
  void onExerciseRightWarrantInfoFailed(const QString&) override {}
  void onExerciseRightWarrantListSuccess(const ExerciseRightWarrantList&) override {}
  void onExerciseRightWarrantListFailed(const QString&) override {}
  void onExerciseRightWarrantOrderSuccess(qint64) override {}
  void onExerciseRightWarrantOrderFailed(const QString&) override {}
  void onExerciseRightWarrantCancelSuccess(qint64) override {}
  void onExerciseRightWarrantCancelFailed(const QString&) override {}
};

struct Navigation : NavigationHelper {
  QObject* pageController(const QString& page) const override {
    if (page == QLatin1String(PasswordPinChangeWindow::kPage)) return window;
    if (page == QLatin1String(AccountInfoWindow::kPage) || page == QLatin1String(PortfolioWindow::kPage) ||
        page == QLatin1String(CashWithdrawWindow::kPage) || page == QLatin1String(ExerciseRightWarrantWindow::kPage))
      return accounts;
    // Now the order window, now the order list receives the notices.
    if (page == QLatin1String(OrderWindow::kPage)) return orderFirst ? order : nullptr;
    if (page == QLatin1String(OrderListWindow::kPage)) return list;
    if (page == QLatin1String(GtcOrderWindow::kPage)) return gtc;
    return nullptr;
  }
  QObject* window = nullptr;
  QObject* order = nullptr;
  QObject* list = nullptr;
  QObject* accounts = nullptr;
  QObject* gtc = nullptr;
  bool orderFirst = true;
};

Navigation* g_navigation = nullptr;

void setUpOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  static int argc = 1;
  static char name[] = "fuzz_order_reader";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);  // timers start; the loop never runs
  static QuietSink sink;
  NotificationPopup::installSink(&sink);
  ShellBridge::replaceRoute = [](const QString&) {};
  ShellBridge::closeTopDialog = [] {};
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  installOrderChannel(nullptr);
  auto nav = std::make_shared<Navigation>();
  static PasswordWindow window;
  static OrderWindowStub order;
  static OrderListStub list;
  static AccountWindowsStub accounts;
  nav->window = &window;
  nav->order = &order;
  nav->list = &list;
  nav->accounts = &accounts;
  static GtcStub gtc;
  nav->window = &window;
  nav->order = &order;
  nav->list = &list;
  nav->gtc = &gtc;
  g_navigation = nav.get();
  registry().put<NavigationHelper>(nav);
  registry().put<UserService>(std::make_shared<UserService>());
  registry().put<OrderService>(std::make_shared<OrderService>());
  // Services leave the registry before it is destroyed at exit.
  std::atexit([] { registry().reset(); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 21) return 0;
  setUpOnce();
  const auto* in = reinterpret_cast<const char*>(data);
  MessageCipher::useKey(QByteArrayView(in, 16));
  const int id = data[16] << 8 | data[17];
  const quint16 status = quint16(data[18] << 8 | data[19]);
  const QByteArrayView body(in + 21, qsizetype(size - 21));
  QByteArray frame;
  switch (data[20] & 0x3f) {
    case 0: frame = PackageEnvelope::buildPlain(id, body, status); break;
    case 1: frame = PackageEnvelope::buildEncrypted(id, body, status); break;
    case 2: frame = PackageEnvelope::buildCompressed(id, body, PackageChannel::Order, status); break;
    case 3: frame = PackageEnvelope::buildEncryptedCompressed(id, body, status); break;
    default: frame = body.toByteArray(); break;
  }
  // Keep a login or a validation pending now and then, so that replies apply.
  if (auto* auth = AuthService::find()) {
    if (data[20] & 0x40) auth->login(QStringLiteral("F"), QStringLiteral("f"));
    if (auth->isSignedIn() && (data[20] & 0x80)) auth->validatePin(std::nullopt, QStringLiteral("1"));
  }
  g_navigation->orderFirst = (data[15] & 1) == 0;
  // Notices and balances merge across runs; keep what is stored small.
  if (auto* orders = OrderService::find()) {
    const OrderListModel* list = orders->dataOrderList.find(QStringLiteral("A01"));
    if ((list && list->list && list->list->size() > 64) || orders->listTradingLimitData.size() > 64 ||
        orders->listStockBalanceData.size() > 64 || orders->singleStockBalance.size() > 64 ||
        orders->mapRxSpeedOrderData.size() > 64)
      orders->clearUserData();
  }
  readHeaderOrderInfo(frame);
  return 0;
}
