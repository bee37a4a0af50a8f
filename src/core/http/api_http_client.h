#pragma once
// The client of the broker's HTTP service: one QNetworkAccessManager with the
// service's base address, the bearer token of the settings, a connect
// time-out, a receive time-out and a size limit. Calls never throw: every
// outcome is a body or a failure text.

#include "core/base/result.h"

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <utility>
#include <vector>

class QNetworkAccessManager;
class QNetworkRequest;

namespace tiller {

struct ApiRequest {
  // The longest JSON reply taken in: far above any list or form reply.
  static constexpr qint64 kMaxJsonReply = 16 * 1024 * 1024;

  QByteArray method = QByteArrayLiteral("GET");
  QString path;  // after the base address, no leading "/"
  std::vector<std::pair<QString, QString>> query;
  QByteArray body;
  QByteArray contentType = QByteArrayLiteral("application/json");
  // A longer reply is cut off and fails the call.
  qint64 maxBytes = kMaxJsonReply;
};

// Adds the headers every request carries and writes its log line.
class ApiHttpInterceptor {
 public:
  static void onRequest(QNetworkRequest& request, const ApiRequest& call, const QString& base);
  // method :: base + path :: parameter {name: value, ...}
  static QString logLine(const ApiRequest& call, const QString& base);
};

class ApiHttpClient : public QObject {
 public:
  using Done = std::function<void(const Result<QByteArray>&)>;
  using Progress = std::function<void(qint64 received, qint64 total)>;
  // Takes the body of a successful reply piece by piece as it arrives
  // (done then gets an empty body). A returned text stops the call and
  // becomes its failure.
  using Sink = std::function<QString(const QByteArray& piece)>;

  explicit ApiHttpClient(QObject* parent = nullptr);
  ~ApiHttpClient() override;

  // Once the server has answered, a reply that brings less than
  // kStallBytes within this time fails with the receive time-out: one that
  // stops, or drips. HTTP_RECEIVE_TIMEOUT (seconds) of the settings, 30 by default.
  std::chrono::milliseconds receiveTimeOut;
  static constexpr qint64 kStallBytes = 1024;
  // What Qt buffers of a reply ahead of this loop: the server waits for the
  // rest, so memory stays bounded whatever its speed.
  static constexpr qint64 kReadBufferBytes = 256 * 1024;
  // Of a reply outside success only its start is kept (its "message").
  static constexpr qint64 kFailureBodyBytes = 64 * 1024;

  // "http://" + host:port + "/": ServiceAddress::rest once the store or the
  // connection settings have set it, else the message server's host with the
  // HTTP_PORT setting. Read at every request, so a changed server applies at once.
  static QString baseAddress();

  // Sends the request. done runs once, on the event loop, with the body of a
  // successful reply or the failure's text; never when context (if given) or
  // the client is gone by then. A failure is also passed to the error hook.
  // Redirects are followed only to the same scheme, host and port: the
  // bearer token never goes to another host.
  void send(const ApiRequest& request, QObject* context, Done done, Progress progress = {}, Sink sink = {});

  // The text of a reply cut off at its limit.
  static QString tooLargeText(qint64 maxBytes);

 private:
  QNetworkAccessManager* manager_;
};

// The base of the repositories: the reply as a JSON object or as bytes,
// turned into a value by the caller's converter.
class ApiHttpBase {
 public:
  // A reply that is JSON but not in the form a call expects.
  inline static const QString kUnexpectedReply = QStringLiteral("The API server sent a reply in an unexpected form");

  explicit ApiHttpBase(ApiHttpClient* client) : client_(client) {}

 protected:
  template <class T>
  using Convert = std::function<Result<T>(const QJsonObject&)>;

  template <class T>
  void makeRequest(const ApiRequest& request, QObject* context, Convert<T> convert,
                   std::function<void(const Result<T>&)> done) {
    client_->send(request, context, [convert = std::move(convert), done = std::move(done), path = request.path](
                                        const Result<QByteArray>& reply) {
      if (!reply.isSuccess()) return done(Failed{reply.message()});
      const auto object = jsonObject(*reply.value(), path);
      if (!object.isSuccess()) return done(Failed{object.message()});
      done(convert(*object.value()));
    });
  }

  void makeRequestBinary(const ApiRequest& request, QObject* context, ApiHttpClient::Progress progress,
                         ApiHttpClient::Sink sink, ApiHttpClient::Done done) {
    client_->send(request, context, std::move(done), std::move(progress), std::move(sink));
  }

  // The body as a JSON object, or ApiHttpExceptions::kNotJson (reported to the error hook).
  static Result<QJsonObject> jsonObject(const QByteArray& body, const QString& path);

  ApiHttpClient* client_;
};

}  // namespace tiller
