/*
 * Serves the chart page and its JSON over an HTTP server of its own. listen sets up the routes,
 * wraps their handlers so that each request is noted in requests_, and opens the port. The page,
 * script and style come from compiled-in resources, while /history and /symbols answer from the
 * market universe and the shared MarketHistory. Those two methods do not need the server and can
 * be called directly.
 */
#include "exchange/chart_server.h"

#include "exchange/market_history.h"
#include "exchange/market_universe.h"

#include <QFile>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrlQuery>

namespace tiller::exchange {

namespace {

using Status = QHttpServerResponse::StatusCode;

// Used both to compare the type parameter, where letter case counts, and as the "type" value of
// the reply.
const QString kStock = QStringLiteral("Stock");
const QString kIndex = QStringLiteral("Index");

// The page loads nothing from elsewhere and may not be framed by anyone.
const QByteArray kContentPolicy =
    "default-src 'none'; script-src 'self'; style-src 'self'; connect-src 'self'; img-src 'self' data:; "
    "base-uri 'none'; form-action 'none'; frame-ancestors 'none'";

QHttpServerResponse resource(const char* name, const QByteArray& mimeType) {
  QFile file(QStringLiteral(":/exchange-chart/") + QLatin1String(name));
  // A resource that cannot be opened answers with status 500 instead of an empty page.
  if (!file.open(QIODevice::ReadOnly)) return QHttpServerResponse(Status::InternalServerError);
  return QHttpServerResponse(mimeType, file.readAll());
}

// One array per day in the fixed order date, open, high, low, close, volume; the page reads by
// position, so the order is part of the format. JSON numbers are doubles, exact for whole numbers
// up to 2^53.
QJsonArray candles(const std::vector<ArrayDailyChartIndexDataModel>& points) {
  QJsonArray list;
  for (const auto& p : points)
    list.append(QJsonArray{double(p.date), double(p.open), double(p.high), double(p.low), double(p.close),
                           double(p.volume)});
  return list;
}

}  // namespace

// Keeps a reference, so the MarketHistory must outlive this object.
ChartServer::ChartServer(const MarketHistory& history) : history_(history) {}

// Defined here, where QHttpServer is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
ChartServer::~ChartServer() = default;

std::optional<QJsonObject> ChartServer::history(const QString& code, const QString& type) const {
  if (!type.isEmpty() && type != kStock && type != kIndex) return std::nullopt;
  const MarketUniverse& u = MarketUniverse::instance();
  // With an empty type the stocks are tried first, so a code that is both a stock and an index
  // gives the stock.
  if (type != kIndex) {
    if (const StockInfo* s = u.stock(code)) {
      const auto points = history_.stockChart(code, kDays);
      // A known code without candles gives the same empty result as an unknown one, and /history
      // turns both into 404.
      if (points.empty()) return std::nullopt;
      return QJsonObject{{"code", s->code}, {"name", s->name}, {"type", kStock}, {"divisor", 1},
                         {"decimals", 0},   {"points", candles(points)}};
    }
  }
  if (type != kStock) {
    if (const IndexInfo* i = u.index(code)) {
      const auto points = history_.indexChart(code, kDays);
      if (points.empty()) return std::nullopt;
      // Index levels are kept in thousandths of a point.
      return QJsonObject{{"code", i->code}, {"name", i->name}, {"type", kIndex}, {"divisor", 1000},
                         {"decimals", 2},   {"points", candles(points)}};
    }
  }
  return std::nullopt;
}

QJsonObject ChartServer::symbols(const QString& type) const {
  QJsonArray list;
  const MarketUniverse& u = MarketUniverse::instance();
  // Each test excludes the other kind, so an empty type lists both, stocks before indices.
  if (type != kIndex)
    for (const StockInfo& s : u.stocks()) list.append(QJsonObject{{"code", s.code}, {"name", s.name}});
  if (type != kStock)
    for (const IndexInfo& i : u.indices()) list.append(QJsonObject{{"code", i.code}, {"name", i.name}});
  return QJsonObject{{"symbols", list}};
}

bool ChartServer::listen(const QHostAddress& address, quint16 port, QString* error) {
  server_ = std::make_unique<QHttpServer>();
  QHttpServer& s = *server_;
  // Wraps a handler so the path, with its query if there is one, is noted before the handler runs.
  // A /history request that ends in 404 is therefore recorded as well. The handler is captured by
  // value because the route keeps the wrapper after listen returns.
  const auto logged = [this](auto handler) {
    return [this, handler](const QHttpServerRequest& request) {
      const QUrl url = request.url();
      requests_ << url.path() + (url.hasQuery() ? QLatin1Char('?') + url.query() : QString());
      return handler(request);
    };
  };
  const auto get = QHttpServerRequest::Method::Get;
  s.route(QStringLiteral("/"), get, logged([](const QHttpServerRequest&) {
            return resource("index.html", "text/html; charset=utf-8");
          }));
  s.route(QStringLiteral("/chart.js"), get, logged([](const QHttpServerRequest&) {
            return resource("chart.js", "text/javascript; charset=utf-8");
          }));
  s.route(QStringLiteral("/chart.css"), get, logged([](const QHttpServerRequest&) {
            return resource("chart.css", "text/css; charset=utf-8");
          }));
  s.route(QStringLiteral("/history"), get, logged([this](const QHttpServerRequest& request) {
            const QUrlQuery q = request.query();
            // FullyDecoded turns percent escapes back into characters, so the code is compared
            // with the universe as plain text.
            const auto chart = history(q.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded),
                                       q.queryItemValue(QStringLiteral("type"), QUrl::FullyDecoded));
            if (!chart) return QHttpServerResponse(QJsonObject{{"message", "Unknown symbol"}}, Status::NotFound);
            return QHttpServerResponse(*chart);
          }));
  s.route(QStringLiteral("/symbols"), get, logged([this](const QHttpServerRequest& request) {
            return QHttpServerResponse(symbols(request.query().queryItemValue(QStringLiteral("type"))));
          }));
  // Adds the headers in one place for the routes above, so a new route need not set them. no-store
  // makes the browser ask again instead of showing old candles.
  s.afterRequest([](QHttpServerResponse&& response) {
    response.setHeader("Content-Security-Policy", kContentPolicy);
    response.setHeader("X-Content-Type-Options", "nosniff");
    response.setHeader("Cache-Control", "no-store");
    return std::move(response);
  });
  // listen returns the port it opened, which matters when 0 was asked for, or 0 on failure. The
  // message therefore names the requested port.
  port_ = s.listen(address, port);
  if (port_ == 0) {
    if (error) *error = QStringLiteral("Cannot listen on %1:%2 for the chart page").arg(address.toString()).arg(port);
    // Drops the server with its routes; port_ stays 0.
    server_.reset();
    return false;
  }
  return true;
}

}  // namespace tiller::exchange
