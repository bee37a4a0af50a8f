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

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <optional>

namespace tiller {

namespace {

constexpr double kDefaultReceiveSeconds = 30;

QString stackOf(const ApiRequest& call) {
  return QStringLiteral("ApiHttpClient %1 %2").arg(QString::fromLatin1(call.method), call.path);
}

// The setting as a timer's interval. Start-up refuses a value out of its
// range; a client made without that check still gets a timer that runs.
std::chrono::milliseconds receiveTimeOutSetting() {
  const double seconds = std::min(
      AppEnv::positiveOr(QString::fromLatin1(Setting::HttpReceiveTimeout), kDefaultReceiveSeconds),
      AppEnv::kMaxReceiveTimeoutSeconds);
  return std::chrono::milliseconds(std::max<qint64>(1, std::llround(seconds * 1000)));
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

ApiHttpClient::ApiHttpClient(QObject* parent)
    : QObject(parent),
      receiveTimeOut(receiveTimeOutSetting()),
      manager_(new QNetworkAccessManager(this)) {
  manager_->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
}

ApiHttpClient::~ApiHttpClient() = default;

QString ApiHttpClient::tooLargeText(qint64 maxBytes) {
  return QStringLiteral("The reply of the API server is larger than %1 MB")
      .arg(QString::number(static_cast<double>(maxBytes) / (1024.0 * 1024.0), 'g', 4));
}

QString ApiHttpClient::baseAddress() {
  QString hostPort = ServiceAddress::rest;
  if (hostPort.isEmpty()) {
    const QString& server = currentHost();
    const QString host = server.contains(QLatin1Char(':')) ? server.section(QLatin1Char(':'), 0, -2) : server;
    hostPort = host + QLatin1Char(':') + AppEnv::valueOr(QString::fromLatin1(Setting::HttpPort), QStringLiteral("9001"));
  }
  return QStringLiteral("http://") + hostPort + QLatin1Char('/');
}

void ApiHttpClient::send(const ApiRequest& call, QObject* context, Done done, Progress progress, Sink sink) {
  const QString base = baseAddress();
  QUrl url(base + call.path);
  if (!call.query.empty()) {
    QUrlQuery query;
    for (const auto& [name, value] : call.query) query.addQueryItem(name, QString::fromUtf8(QUrl::toPercentEncoding(value)));
    url.setQuery(query);
  }
  QNetworkRequest request(url);
  request.setRawHeader("Content-Type", call.contentType);
  // Qt would send the Authorization header on to any host a redirect names.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
  ApiHttpInterceptor::onRequest(request, call, base);

  QNetworkReply* reply = manager_->sendCustomRequest(request, call.method, call.body);
  // Qt's network thread otherwise reads as fast as the server sends, however
  // slowly this loop takes the body in: an endless reply would fill memory.
  // The bound reaches that thread only once the reply has started there, on
  // the next turn of this loop: set now it would be lost, and set once the
  // body flows it would let through all that came before it.
  QMetaObject::invokeMethod(reply, [reply] { reply->setReadBufferSize(kReadBufferBytes); }, Qt::QueuedConnection);

  struct State {
    std::optional<HttpFailure> cutBy;  // a time-out of ours
    QString failure;                   // a limit or the sink stopped it
    QByteArray body;
    qint64 received = 0;
    qint64 sinceStall = 0;  // bytes since the receive time-out last restarted
  };
  auto state = std::make_shared<State>();
  const QPointer<QObject> guard(context);
  const bool hasContext = context != nullptr;

  // Connect time-out: stopped once the server shows it is there. Qt's network
  // access tells of no established connection (requestSent does not come for
  // every request), so the first headers of the reply count too. From then
  // on the receive time-out watches that the reply keeps coming.
  auto* connectTimer = new QTimer(reply);
  connectTimer->setSingleShot(true);
  auto* receiveTimer = new QTimer(reply);
  receiveTimer->setSingleShot(true);
  receiveTimer->setInterval(receiveTimeOut);
  const auto cut = [reply, state](HttpFailure kind) {
    state->cutBy = kind;
    reply->abort();
  };
  QObject::connect(connectTimer, &QTimer::timeout, reply, [cut] { cut(HttpFailure::ConnectTimeout); });
  QObject::connect(receiveTimer, &QTimer::timeout, reply, [cut] { cut(HttpFailure::ReceiveTimeout); });
  const auto answered = [connectTimer, receiveTimer] {
    connectTimer->stop();
    if (!receiveTimer->isActive()) receiveTimer->start();
  };
  QObject::connect(reply, &QNetworkReply::requestSent, connectTimer, answered);
  QObject::connect(reply, &QNetworkReply::metaDataChanged, connectTimer, [reply, state, answered, max = call.maxBytes] {
    answered();
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() > max && state->failure.isEmpty()) {
      state->failure = tooLargeText(max);
      reply->abort();
    }
  });
  connectTimer->start(GlobalVariables::apiTimeOut);

  // The body as it arrives: counted against the limit, handed to the sink
  // when the reply is a success, else kept for the failure's text.
  const auto take = [reply, state, receiveTimer, sink, guard, hasContext, max = call.maxBytes] {
    if (state->cutBy || !state->failure.isEmpty()) return;
    const QByteArray piece = reply->readAll();
    if (piece.isEmpty()) return;
    state->received += piece.size();
    state->sinceStall += piece.size();
    if (state->sinceStall >= kStallBytes) {
      state->sinceStall = 0;
      receiveTimer->start();
    }
    if (state->received > max) {
      state->failure = tooLargeText(max);
      reply->abort();
      return;
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 200 || status > 299) {
      // Only its message is read: the start of it is all that is kept.
      state->body += piece.left(std::max<qint64>(0, kFailureBodyBytes - state->body.size()));
      return;
    }
    if (!sink) {
      state->body += piece;
      return;
    }
    if (hasContext && !guard) return reply->abort();
    if (QString error = sink(piece); !error.isEmpty()) {
      state->failure = std::move(error);
      reply->abort();
    }
  };
  QObject::connect(reply, &QNetworkReply::readyRead, this, take);

  if (progress) {
    QObject::connect(reply, &QNetworkReply::downloadProgress, this, [progress, guard, hasContext](qint64 got, qint64 total) {
      if (!hasContext || guard) progress(got, total);
    });
  }
  QObject::connect(
      reply, &QNetworkReply::finished, this,
      [reply, call, state, take, done = std::move(done), guard, hasContext] {
        reply->deleteLater();
        if (hasContext && !guard) return;
        take();  // whatever came with the end
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (!state->cutBy && state->failure.isEmpty() && reply->error() == QNetworkReply::NoError && status >= 200 &&
            status <= 299) {
          done(Success<QByteArray>{state->body});
          return;
        }
        QString text = state->failure;
        if (text.isEmpty()) {
          const HttpFailure kind = state->cutBy ? *state->cutBy : ApiHttpExceptions::classify(reply->error(), status);
          text = ApiHttpExceptions::message(kind, status, state->body, reply->errorString());
        }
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
