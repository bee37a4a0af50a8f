#pragma once
// The three forms of the HTTP service: forgotten password, forgotten PIN and
// ask-me. Each answers with the reply's "data" text.

#include "core/http/api_http_client.h"

namespace tiller {

class ForgetPasswordRepository : public ApiHttpBase {
 public:
  using ApiHttpBase::ApiHttpBase;
  using Done = std::function<void(const Result<QString>&)>;
  inline static const QString kNoData = QStringLiteral("No data available");

  // POST online/forget-password-online-user with "LoginId", "Email".
  void send(const QJsonObject& form, QObject* context, Done done);
  // POST online/forget-PIN-online-user with "LoginId", "Password", "Email".
  void sendForgetPIN(const QJsonObject& form, QObject* context, Done done);
  // POST online/ask-me with "LoginId", "AccountId", "AccountName", "Subject", "Note".
  void sendAskME(const QJsonObject& form, QObject* context, Done done);

  // The "data" text; "No data available" when it is absent or null.
  static Result<QString> parseReply(const QJsonObject& reply);

 private:
  void post(const QString& path, const QJsonObject& form, QObject* context, Done done);
};

}  // namespace tiller
