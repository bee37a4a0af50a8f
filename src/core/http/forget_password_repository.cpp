/*
 * Posts a form as JSON and hands back the text the server answers with. The public senders differ
 * only in their path and share post, which lets the base class check the reply and pass its JSON
 * object to parseReply.
 */
#include "core/http/forget_password_repository.h"

#include <QJsonDocument>

namespace tiller {

Result<QString> ForgetPasswordRepository::parseReply(const QJsonObject& reply) {
  const QJsonValue data = reply.value(QStringLiteral("data"));
  // An absent key reads as undefined, a JSON null as null; both still count as success. An empty
  // string is passed on unchanged.
  if (data.isUndefined() || data.isNull()) return Success<QString>{kNoData};
  if (!data.isString()) return Failed{kUnexpectedReply};
  return Success<QString>{data.toString()};
}

void ForgetPasswordRepository::post(const QString& path, const QJsonObject& form, QObject* context, Done done) {
  ApiRequest request;
  request.method = QByteArrayLiteral("POST");
  request.path = path;
  // The content type stays at ApiRequest's default, application/json, which matches this body.
  request.body = QJsonDocument(form).toJson(QJsonDocument::Compact);
  makeRequest<QString>(request, context, &parseReply, std::move(done));
}

void ForgetPasswordRepository::send(const QJsonObject& form, QObject* context, Done done) {
  post(QStringLiteral("online/forget-password-online-user"), form, context, std::move(done));
}

void ForgetPasswordRepository::sendForgetPIN(const QJsonObject& form, QObject* context, Done done) {
  post(QStringLiteral("online/forget-PIN-online-user"), form, context, std::move(done));
}

void ForgetPasswordRepository::sendAskME(const QJsonObject& form, QObject* context, Done done) {
  post(QStringLiteral("online/ask-me"), form, context, std::move(done));
}

}  // namespace tiller
