#pragma once
// A small HTTP server on 127.0.0.1 that answers the way a test scripts it:
// redirects elsewhere, a body without end at full speed, headers and then
// silence, a drip.
// It records every request it reads (path, query and headers) and how many
// body bytes it managed to send. Header-only; runs on the test's event loop.

#include <QByteArray>
#include <QHostAddress>
#include <QPointer>
#include <QThread>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace tiller::test {

class HostileHttpServer {
 public:
  struct Request {
    QByteArray method;
    QString path;   // without the leading "/" and the query
    QUrl url;       // path and query as received
    std::map<QByteArray, QByteArray> headers;  // names in lower case
    QByteArray header(const QByteArray& name) const {
      auto it = headers.find(name.toLower());
      return it == headers.end() ? QByteArray() : it->second;
    }
  };
  // Answers one request on its socket; the socket lives until the peer or the server closes it.
  using Behaviour = std::function<void(QTcpSocket*, const Request&)>;

  explicit HostileHttpServer(Behaviour behaviour = {}) : behaviour_(std::move(behaviour)) {
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
      while (QTcpSocket* s = server_.nextPendingConnection()) accept(s);
    });
  }

  void setBehaviour(Behaviour b) { behaviour_ = std::move(b); }
  quint16 port() const { return server_.serverPort(); }
  QString hostPort() const { return QStringLiteral("127.0.0.1:%1").arg(port()); }
  const std::vector<Request>& requests() const { return requests_; }
  qint64 bodyBytesSent() const { return *sent_; }

  // --- behaviours

  static QByteArray head(int status, const QByteArray& reason, const QByteArray& extra = {}) {
    return "HTTP/1.1 " + QByteArray::number(status) + " " + reason + "\r\n" + extra + "\r\n";
  }
  // A whole reply at once.
  static Behaviour reply(int status, const QByteArray& body, const QByteArray& type = "application/json") {
    return [=](QTcpSocket* s, const Request&) {
      s->write(head(status, "OK",
                    "Content-Type: " + type + "\r\nContent-Length: " + QByteArray::number(body.size()) +
                        "\r\nConnection: close\r\n") +
               body);
      s->disconnectFromHost();
    };
  }
  // A redirect to location.
  static Behaviour redirect(const QByteArray& location) {
    return [=](QTcpSocket* s, const Request&) {
      s->write(head(302, "Found", "Location: " + location + "\r\nContent-Length: 0\r\nConnection: close\r\n"));
      s->disconnectFromHost();
    };
  }
  // The headers (with the given extra lines), then `prefix`, then nothing more
  // while the connection stays open.
  Behaviour stall(const QByteArray& extraHeaders, const QByteArray& prefix = {}) {
    auto sent = sent_;
    return [=](QTcpSocket* s, const Request&) {
      s->write(head(200, "OK", extraHeaders) + prefix);
      *sent += prefix.size();
    };
  }
  // An octet-stream body that never ends, written as fast as the connection
  // takes it: the connection moves to a thread of the server's own, so only
  // the client's reading slows it down, never this test's event loop. It
  // ends when the client closes the connection.
  Behaviour endless() {
    auto sent = sent_;
    return [this, sent](QTcpSocket* s, const Request&) {
      s->write(head(200, "OK", "Content-Type: application/octet-stream\r\nConnection: close\r\n"));
      QObject::disconnect(s, &QTcpSocket::readyRead, nullptr, nullptr);  // nothing more is read
      QObject* holder = fullSpeedHolder();
      s->setParent(nullptr);
      s->moveToThread(holder->thread());
      QMetaObject::invokeMethod(holder, [holder, s, sent] {
        s->setParent(holder);
        const QByteArray chunk(256 * 1024, 'x');
        const auto topUp = [s, sent, chunk] {
          while (s->state() == QAbstractSocket::ConnectedState && s->bytesToWrite() < 2 * chunk.size()) {
            s->write(chunk);
            *sent += chunk.size();
          }
        };
        QObject::connect(s, &QTcpSocket::bytesWritten, s, topUp);
        topUp();
      });
    };
  }
  // One byte every `everyMs`, for ever.
  Behaviour drip(const QByteArray& extraHeaders, int everyMs) {
    auto sent = sent_;
    return [=](QTcpSocket* s, const Request&) {
      s->write(head(200, "OK", extraHeaders));
      auto* timer = new QTimer(s);
      QObject::connect(timer, &QTimer::timeout, s, [s, sent] {
        s->write("x");
        ++*sent;
      });
      timer->start(everyMs);
    };
  }

 private:
  void accept(QTcpSocket* s) {
    auto buffer = std::make_shared<QByteArray>();
    QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
    QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, buffer] {
      *buffer += s->readAll();
      const qsizetype end = buffer->indexOf("\r\n\r\n");
      if (end < 0 || buffer->isEmpty()) return;
      Request r;
      const QList<QByteArray> lines = buffer->left(end).split('\n');
      const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
      r.method = first.value(0);
      r.url = QUrl::fromEncoded(first.value(1));
      r.path = r.url.path().mid(1);
      for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0) r.headers[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
      }
      buffer->clear();  // one request per connection is all these tests need
      requests_.push_back(r);
      if (behaviour_) behaviour_(s, r);
    });
  }

  // The thread of endless() and, in it, the parent of its connections.
  struct FullSpeed {
    QThread thread;
    QObject* holder = new QObject;
    FullSpeed() {
      holder->moveToThread(&thread);
      thread.start();
    }
    ~FullSpeed() {
      QMetaObject::invokeMethod(holder, [h = holder] { delete h; }, Qt::BlockingQueuedConnection);
      thread.quit();
      thread.wait();
    }
  };
  QObject* fullSpeedHolder() {
    if (!fullSpeed_) fullSpeed_ = std::make_unique<FullSpeed>();
    return fullSpeed_->holder;
  }

  QTcpServer server_;
  Behaviour behaviour_;
  std::vector<Request> requests_;
  std::shared_ptr<std::atomic<qint64>> sent_ = std::make_shared<std::atomic<qint64>>(0);
  std::unique_ptr<FullSpeed> fullSpeed_;  // last: its connections go before the rest
};

}  // namespace tiller::test
