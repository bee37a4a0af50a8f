#include "core/http/api_http_client.h"

#include "core/base/app_env.h"
#include "core/base/global_variables.h"
#include "core/http/api_http_exceptions.h"
#include "core/service/app_service.h"
#include "core/store/wlog.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

namespace tiller {

namespace {

QString stackOf(const ApiRequest& call) {
  return QStringLiteral("ApiHttpClient %1 %2").arg(QString::fromLatin1(call.method), call.path);
}

}  // namespace

void ApiHttpInterceptor::onRequest(QNetworkRequest& request, const ApiRequest& call, const QString& base) {
  request.setRawHeader("Access-Control-Allow-Origin", "*");
  request.setRawHeader("Accept", "*/*");
  request.setRawHeader("Authorization",
                       "Bearer " + AppEnv::valueOr(QString::fromLatin1(Setting::HttpToken), {}).toUtf8());
  WLog::info(logLine(call, base), QStringLiteral("CONNECTION"));
}

QString ApiHttpInterceptor::logLine(const ApiRequest& call, const QString& base) {
  QStringList params;
  for (const auto& [name, value] : call.query) params << name + QStringLiteral(": ") + value;
  return QStringLiteral("%1 :: %2%3 :: parameter {%4}")
      .arg(QString::fromLatin1(call.method), base, call.path, params.join(QStringLiteral(", ")));
}

ApiHttpClient::ApiHttpClient(QObject* parent) : QObject(parent), manager_(new QNetworkAccessManager(this)) {}

ApiHttpClient::~ApiHttpClient() = default;

QString ApiHttpClient::baseAddress() {
  QString hostPort = ServiceAddress::rest;
  if (hostPort.isEmpty()) {
    const QString& server = currentHost();
    const QString host = server.contains(QLatin1Char(':')) ? server.section(QLatin1Char(':'), 0, -2) : server;
    hostPort = host + QLatin1Char(':') + AppEnv::valueOr(QString::fromLatin1(Setting::HttpPort), QStringLiteral("9001"));
  }
  return QStringLiteral("http://") + hostPort + QLatin1Char('/');
}

void ApiHttpClient::send(const ApiRequest& call, QObject* context, Done done, Progress progress) {
  const QString base = baseAddress();
  QUrl url(base + call.path);
  if (!call.query.empty()) {
    QUrlQuery query;
    for (const auto& [name, value] : call.query) query.addQueryItem(name, QString::fromUtf8(QUrl::toPercentEncoding(value)));
    url.setQuery(query);
  }
  QNetworkRequest request(url);
  request.setRawHeader("Content-Type", call.contentType);
  ApiHttpInterceptor::onRequest(request, call, base);

  QNetworkReply* reply = manager_->sendCustomRequest(request, call.method, call.body);

  // Connect time-out: stopped once the server shows it is there. Qt's network
  // access tells of no established connection (requestSent does not come for
  // every request), so the first headers of the reply count; a reply that is
  // slow after its headers is never cut.
  auto* connectTimer = new QTimer(reply);
  connectTimer->setSingleShot(true);
  auto timedOut = std::make_shared<bool>(false);
  QObject::connect(connectTimer, &QTimer::timeout, reply, [reply, timedOut] {
    *timedOut = true;
    reply->abort();
  });
  QObject::connect(reply, &QNetworkReply::requestSent, connectTimer, &QTimer::stop);
  QObject::connect(reply, &QNetworkReply::metaDataChanged, connectTimer, &QTimer::stop);
  connectTimer->start(GlobalVariables::apiTimeOut);

  if (progress) {
    QObject::connect(reply, &QNetworkReply::downloadProgress, this,
                     [progress, guard = QPointer<QObject>(context), hasContext = context != nullptr](qint64 got,
                                                                                                    qint64 total) {
                       if (!hasContext || guard) progress(got, total);
                     });
  }
  QObject::connect(
      reply, &QNetworkReply::finished, this,
      [reply, call, timedOut, done = std::move(done), guard = QPointer<QObject>(context), hasContext = context != nullptr] {
        reply->deleteLater();
        if (hasContext && !guard) return;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray body = reply->readAll();
        if (reply->error() == QNetworkReply::NoError && status >= 200 && status <= 299) {
          done(Success<QByteArray>{body});
          return;
        }
        const HttpFailure kind =
            *timedOut ? HttpFailure::ConnectTimeout : ApiHttpExceptions::classify(reply->error(), status);
        const QString text = ApiHttpExceptions::message(kind, status, body, reply->errorString());
        AppService::reportError(text, stackOf(call));
        done(Failed{text});
      });
}

Result<QJsonObject> ApiHttpBase::jsonObject(const QByteArray& body, const QString& path) {
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
  if (error.error != QJsonParseError::NoError || !doc.isObject()) {
    AppService::reportError(ApiHttpExceptions::kNotJson, QStringLiteral("ApiHttpBase.makeRequest ") + path);
    return Failed{ApiHttpExceptions::kNotJson};
  }
  return Success<QJsonObject>{doc.object()};
}

}  // namespace tiller
