#include "core/stomp/public_address.h"

#include "core/base/app_env.h"
#include "core/base/global_variables.h"
#include "core/store/wlog.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace tiller {

bool PublicAddress::isIpAddress(const QString& text) {
  QHostAddress address;
  return !text.isEmpty() && address.setAddress(text);
}

void PublicAddress::requestOnce() {
  if (requested_) return;
  requested_ = true;
  const QString url = AppEnv::valueOr(QString::fromLatin1(Setting::IpEchoUrl), {});
  if (url.isEmpty()) return;
  request(QUrl(url));
}

void PublicAddress::request(const QUrl& url, std::function<void(bool)> done) {
  auto* manager = new QNetworkAccessManager();
  QNetworkRequest req(url);
  req.setTransferTimeout(static_cast<int>(GlobalVariables::apiTimeOut.count()));
  QNetworkReply* reply = manager->get(req);
  QObject::connect(reply, &QNetworkReply::finished, manager, [manager, reply, done = std::move(done)] {
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString body = QString::fromUtf8(reply->readAll()).trimmed();
    bool taken = false;
    if (reply->error() == QNetworkReply::NoError && status == 200 && isIpAddress(body)) {
      GlobalVariables::ipV4.set(body);
      taken = true;
    } else {
      WLog::error(QStringLiteral("Failed to load IP address"), QStringLiteral("EXCEPTION"));
    }
    reply->deleteLater();
    manager->deleteLater();
    if (done) done(taken);
  });
}

}  // namespace tiller
