#include "core/stomp/public_address.h"

#include "core/base/app_env.h"
#include "core/base/global_variables.h"
#include "core/store/wlog.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <algorithm>
#include <memory>

namespace tiller {

bool PublicAddress::isIpAddress(const QString& text) {
  if (text.isEmpty() || text.size() > kMaxReplyBytes) return false;
  // Order requests carry one byte per character: another character would
  // reach the server as some other address.
  if (std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() > 0xFF; })) return false;
  QHostAddress address;
  return address.setAddress(text);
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
  // Qt's network thread would otherwise take in all that the server sends
  // before this loop sees it. Set once the reply has started there, on the
  // next turn of the loop: set now it would be lost.
  QMetaObject::invokeMethod(reply, [reply] { reply->setReadBufferSize(kMaxReplyBytes + 1); }, Qt::QueuedConnection);
  // The body as it comes, never more than the bound: a longer one is cut off.
  auto body = std::make_shared<QByteArray>();
  auto tooLong = std::make_shared<bool>(false);
  const auto take = [reply, body, tooLong] {
    if (*tooLong) return;
    *body += reply->read(kMaxReplyBytes + 1 - body->size());
    if (body->size() > kMaxReplyBytes || reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > kMaxReplyBytes) {
      *tooLong = true;
      reply->abort();
    }
  };
  QObject::connect(reply, &QNetworkReply::metaDataChanged, manager, take);
  QObject::connect(reply, &QNetworkReply::readyRead, manager, take);
  QObject::connect(reply, &QNetworkReply::finished, manager, [manager, reply, take, body, tooLong, done = std::move(done)] {
    take();  // whatever came with the end
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString address = QString::fromUtf8(*body).trimmed();
    bool taken = false;
    if (!*tooLong && reply->error() == QNetworkReply::NoError && status == 200 && isIpAddress(address)) {
      GlobalVariables::ipV4.set(address);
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
