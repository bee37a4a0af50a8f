/*
 * Turns a failed HTTP call into one text for the user. The client calls classify with Qt's error
 * and the HTTP status to get the kind of failure, then message to put that kind into words. When
 * one of the client's own timers cut the call, the kind is already known and classify is skipped.
 * No state is kept between calls.
 */
#include "core/http/api_http_exceptions.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace tiller {

QString ApiHttpExceptions::statusText(int status) {
  switch (status) {
    case 400: return QStringLiteral("Error 400 : Bad request");
    case 401: return QStringLiteral("Error 401 : Unauthorized");
    case 403: return QStringLiteral("Error 403 : Forbidden");
    case 404: return QStringLiteral("Error 404 : Address not found");
    case 409: return QStringLiteral("Error 409 : Conflict");
    case 422: return QStringLiteral("Email has already been taken");
    case 500: return QStringLiteral("Error 500 : Internal server error");
    case 502: return QStringLiteral("Error 502 : Bad gateway");
    // Statuses without a case of their own, such as 503, end here, so the text is never empty.
    default: return QStringLiteral("Something went wrong");
  }
}

QString ApiHttpExceptions::message(HttpFailure failure, int status, const QByteArray& body, const QString& detail) {
  switch (failure) {
    case HttpFailure::ConnectTimeout: return QStringLiteral("Connection timeout with API server");
    case HttpFailure::SendTimeout: return QStringLiteral("Send timeout in connection with API server");
    case HttpFailure::ReceiveTimeout: return QStringLiteral("Receive timeout in connection with API server");
    case HttpFailure::BadCertificate: return QStringLiteral("Something went wrong");
    case HttpFailure::Cancelled: return QStringLiteral("Request to API server was cancelled");
    case HttpFailure::ConnectionError: return QStringLiteral("The server refused the network connection");
    case HttpFailure::Truncated: return QStringLiteral("The reply of the API server ended before it was complete");
    case HttpFailure::RefusedRedirect:
      return QStringLiteral("The API server redirected the request to another host; it was not sent there");
    case HttpFailure::RedirectLoop: return QStringLiteral("The API server redirected the request in a loop");
    case HttpFailure::SocketError: return QStringLiteral("Check your internet connection");
    case HttpFailure::Other: return QStringLiteral("Unexpected error occurred") + detail;
    // The one kind that leaves the switch, because its text is built from the status and body
    // below. With no default label, compilers can warn when a new kind has no text.
    case HttpFailure::BadResponse: break;
  }
  QString text = statusText(status);
  // No parse check is needed: a body that is not a JSON object gives an empty object, and the
  // status text stands alone. That also happens when the client kept only the first 64 KB of a
  // long body. A 404 with {"message":"No such file"} gives "Error 404 : Address not found - No
  // such file".
  const QJsonValue serverMessage = QJsonDocument::fromJson(body).object().value(QStringLiteral("message"));
  if (serverMessage.isString() && !serverMessage.toString().isEmpty())
    text += QStringLiteral(" - ") + serverMessage.toString();
  return text;
}

// The order of the tests matters: both redirect errors can carry a 3xx status, which the range
// test would otherwise report as BadResponse.
HttpFailure ApiHttpExceptions::classify(QNetworkReply::NetworkError error, int status) {
  using E = QNetworkReply::NetworkError;
  // A redirect to another host, refused so the token stays with ours; its
  // 3xx status comes with it.
  if (error == E::InsecureRedirectError) return HttpFailure::RefusedRedirect;
  // Its status is the last redirect's, which says nothing of what happened.
  if (error == E::TooManyRedirectsError) return HttpFailure::RedirectLoop;
  // A status outside success arrives as one of the content or server errors.
  if (status > 0 && (status < 200 || status > 299)) return HttpFailure::BadResponse;
  // From here the status is 0 or 2xx: the call broke before a status came, or while the body of a
  // success was arriving.
  switch (error) {
    case E::ConnectionRefusedError:
      return HttpFailure::ConnectionError;
    // Closed after the reply's status had come: the body stopped short.
    case E::RemoteHostClosedError:
      return status > 0 ? HttpFailure::Truncated : HttpFailure::ConnectionError;
    // An abort by the client's timers gives this error too, but the client keeps its own kind for
    // those and does not ask here.
    case E::OperationCanceledError:
      return HttpFailure::Cancelled;
    case E::SslHandshakeFailedError:
      return HttpFailure::BadCertificate;
    case E::HostNotFoundError:
    case E::TimeoutError:
    case E::TemporaryNetworkFailureError:
    case E::NetworkSessionFailedError:
    case E::BackgroundRequestNotAllowedError:
    case E::UnknownNetworkError:
    case E::ProxyConnectionRefusedError:
    case E::ProxyConnectionClosedError:
    case E::ProxyNotFoundError:
    case E::ProxyTimeoutError:
    case E::UnknownProxyError:
      return HttpFailure::SocketError;
    // NoError with status 0 lands here as well, since the client takes only a 2xx status as
    // success.
    default:
      return HttpFailure::Other;
  }
}

}  // namespace tiller
