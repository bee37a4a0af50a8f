#pragma once
// Every failure of an HTTP call ends as one text for the user.

#include <QByteArray>
#include <QNetworkReply>
#include <QString>

namespace tiller {

enum class HttpFailure {
  ConnectTimeout,
  SendTimeout,
  ReceiveTimeout,
  BadCertificate,
  BadResponse,  // the server answered with a status outside success
  Cancelled,
  ConnectionError,  // refused or broken
  Truncated,        // the connection closed before the announced reply was whole
  RefusedRedirect,  // a redirect to another host, scheme or port, not followed
  RedirectLoop,     // redirects that never came to an end
  SocketError,      // any other network failure
  Other,
};

class ApiHttpExceptions {
 public:
  inline static const QString kNotJson = QStringLiteral("The API server sent a reply that is not valid JSON");

  // The text of a bad reply's status, without the server's message.
  static QString statusText(int status);
  // The text of a failure. A bad reply whose body is a JSON object with a
  // non-empty text "message" gets " - " and that message after its status text;
  // `detail` follows "Unexpected error occurred" for any other failure.
  static QString message(HttpFailure failure, int status = 0, const QByteArray& body = {},
                         const QString& detail = {});
  // The kind of failure a finished reply reports (status 0: none received).
  static HttpFailure classify(QNetworkReply::NetworkError error, int status);
};

}  // namespace tiller
