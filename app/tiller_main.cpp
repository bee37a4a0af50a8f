// The trading terminal.
#include "core/service/app_service.h"
#include "core/store/local_storage.h"
#include "market/market_info_message_handler.h"
#include "market/master_data_packages.h"
#include "market/ranking_packages.h"
#include "market/template_packages.h"
#include "market/stock_group_packages.h"
#include "order/order_channel.h"
#include "screens/market/market_pages.h"
#include "shell/pages/shell_pages.h"
#include "ui/theme/global_style.h"
#include "ui/notify/snackbar.h"

#include <QApplication>
#include <QLabel>
#include <QTextStream>

#include <exception>
#include <typeinfo>

namespace {

// An exception that escapes an event handler goes to the error hook instead
// of unwinding through the event loop.
class TillerApplication : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* event) override {
    try {
      return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
      tiller::AppService::reportError(QString::fromUtf8(e.what()),
                                      QStringLiteral("%1 handling event %2")
                                          .arg(QString::fromUtf8(receiver->metaObject()->className()))
                                          .arg(int(event->type())));
    }
    return false;
  }
};

}  // namespace

int main(int argc, char** argv) {
  // The chart views' browser shares the application's GL contexts.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  TillerApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("Tiller"));
  QCoreApplication::setApplicationVersion(QStringLiteral(TILLER_VERSION));

  const auto started = tiller::AppService::init();
  if (!started.isSuccess()) {
    QTextStream(stderr) << started.message() << "\n";
    return 1;
  }
  tiller::installMarketReader(*(*started.value())->connection.get());
  tiller::installOrderChannel((*started.value())->connection.get());
  tiller::AppTheme::install(tiller::LocalStorage::userPreferencesDB.isDarkTheme);
  tiller::SnackbarHost notifications;
  notifications.install();
  tiller::installMasterDataRequests();
  tiller::installStockRanking();
  tiller::installTemplateRequests();
  tiller::installWatchlistPackages();
  tiller::provideShellPages();
  tiller::provideMarketPages();
  // The shell replaces this with the root application on "/login".
  QLabel label(QStringLiteral("Tiller"));
  label.show();
  return app.exec();
}
