#pragma once
// The exchange's chart page, on a port of its own: the page (its HTML,
// script and style, compiled in from tools/exchange/chart/) and the two
// JSON sources it reads, all from this server:
//
//   GET /                          the page; it reads ?code=, &theme=, &mode=, &type=
//   GET /history?code=BBCA&type=   daily candles, oldest first (type Stock, Index or empty for either)
//   GET /symbols?type=             the codes and names the page's picker offers
//
//   ex.chart().port();             // where the terminal's chart address points
//   ex.chart().requests();         // the paths asked for, in order (tests)

#include <QHostAddress>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QHttpServer;

namespace tiller::exchange {

class MarketHistory;

class ChartServer {
 public:
  explicit ChartServer(const MarketHistory& history);
  ~ChartServer();

  // false with a reason when the port cannot be opened.
  bool listen(const QHostAddress& address, quint16 port, QString* error);
  quint16 port() const { return port_; }
  const QStringList& requests() const { return requests_; }

  // The history of a stock or index as the page reads it; nothing for an
  // unknown code or a type other than "Stock", "Index" or empty.
  std::optional<QJsonObject> history(const QString& code, const QString& type) const;
  QJsonObject symbols(const QString& type) const;

  // Days of history the page gets.
  static constexpr int kDays = 260;

 private:
  const MarketHistory& history_;
  std::unique_ptr<QHttpServer> server_;
  quint16 port_ = 0;
  QStringList requests_;
};

}  // namespace tiller::exchange
