// The exchange's chart port: the page and its script and style, the daily
// history of a stock or index from the exchange's own market, the symbols of
// the page's picker, and nothing else.
#include "core/base/app_env.h"
#include "exchange/exchange.h"
#include "exchange/market_feed.h"
#include "support/qt_print.h"
#include "support/qt_wait.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <gtest/gtest.h>

#include <memory>

namespace tiller::exchange {
namespace {

// One HTTP reply, copied out so that it outlives the network object. A body that is not a JSON
// object gives an empty object from json(), so a lookup in it yields an empty or zero value and
// the expectation fails without a crash.
struct Answer {
  int status = 0;
  QByteArray type, policy, body;
  QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
};

class ChartServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The settings belong to the whole process, so only the first test to need them loads them.
    if (!AppEnv::isLoaded()) {
      QString error;
      ASSERT_TRUE(AppEnv::init(&error)) << error.toStdString();
    }
    // Built here and not as a plain member, which would be constructed before SetUp had loaded the
    // settings.
    exchange = std::make_unique<Exchange>(ExchangeOptions::forTests());
    QString error;
    ASSERT_TRUE(exchange->start(&error)) << error.toStdString();
    ASSERT_NE(exchange->chartPort(), 0);
    ASSERT_NE(exchange->chartPort(), exchange->httpPort());
  }

  // Fetches a path, with its query, from the chart port and waits for the reply to finish. The
  // status stays 0 when no HTTP answer came, so a refused connection cannot pass for a 404.
  Answer get(const QString& pathAndQuery) {
    QNetworkReply* reply =
        network.get(QNetworkRequest(QUrl("http://" + exchange->chartHostPort() + pathAndQuery)));
    test::waitUntil([&] { return reply->isFinished(); });
    Answer a;
    a.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    a.type = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    a.policy = reply->rawHeader("Content-Security-Policy");
    a.body = reply->readAll();
    reply->deleteLater();
    return a;
  }

  // Declared before the network manager: members are destroyed in reverse order, so the client
  // goes first and the exchange outlives its connections.
  std::unique_ptr<Exchange> exchange;
  QNetworkAccessManager network;
};

TEST_F(ChartServerTest, ServesThePageThatLoadsOnlyFromItself) {
  const Answer page = get("/?mode=lite_with_header&code=BBCA&theme=dark&type=Stock");
  EXPECT_EQ(page.status, 200);
  EXPECT_TRUE(page.type.startsWith("text/html"));
  EXPECT_TRUE(page.body.contains("<script src=\"/chart.js\"></script>"));
  // With default-src 'none' the browser blocks each kind of load the policy does not name;
  // connect-src 'self' then lets the script request data from this same port.
  EXPECT_TRUE(page.policy.contains("default-src 'none'"));
  EXPECT_TRUE(page.policy.contains("connect-src 'self'"));

  const Answer script = get("/chart.js");
  EXPECT_EQ(script.status, 200);
  EXPECT_TRUE(script.type.startsWith("text/javascript"));
  for (const char* needed : {"window.changeTheme", "window.changeSymbol", "[resolveSymbol]: Method call",
                             "[onReady]: Method call"})
    EXPECT_TRUE(script.body.contains(needed)) << needed;
  // Nothing from elsewhere.
  EXPECT_FALSE(script.body.contains("http://"));
  EXPECT_FALSE(script.body.contains("https://"));
  EXPECT_EQ(get("/chart.css").status, 200);
  EXPECT_EQ(get("/other").status, 404);
  // The log keeps path and query as sent. The page must stay the first get() of this test for
  // first() to find it.
  EXPECT_EQ(exchange->chart().requests().first(), "/?mode=lite_with_header&code=BBCA&theme=dark&type=Stock");
}

TEST_F(ChartServerTest, HistoryEndsWithTodaysQuoteAndIndicesInPoints) {
  const Answer stock = get("/history?code=BBCA&type=Stock");
  ASSERT_EQ(stock.status, 200);
  const QJsonObject s = stock.json();
  EXPECT_EQ(s["code"].toString(), "BBCA");
  EXPECT_EQ(s["type"].toString(), "Stock");
  EXPECT_EQ(s["divisor"].toInt(), 1);
  const QJsonArray points = s["points"].toArray();
  ASSERT_EQ(points.size(), ChartServer::kDays);
  const auto quote = exchange->market().quote("BBCA");
  ASSERT_TRUE(quote.has_value());
  // A point is an array: the day at 0, then open, high, low and close at 1 to 4. Today's close can
  // equal the quote because the test market moves only when stepped.
  const QJsonArray today = points.last().toArray();
  EXPECT_EQ(today[4].toInteger(), quote->lastPrice);
  for (qsizetype i = 1; i < points.size(); ++i) {
    const QJsonArray p = points[i].toArray();
    EXPECT_LT(points[i - 1].toArray()[0].toInteger(), p[0].toInteger());  // oldest first
    EXPECT_LE(p[3].toInteger(), std::min(p[1].toInteger(), p[4].toInteger()));
    EXPECT_GE(p[2].toInteger(), std::max(p[1].toInteger(), p[4].toInteger()));
  }

  // Without a type either kind; an index comes in thousandths with its divisor.
  const QJsonObject index = get("/history?code=LQ45&type=").json();
  EXPECT_EQ(index["type"].toString(), "Index");
  // A level of 7123456 divided by 1000 is 7123.456 points, or 7123.46 to two decimals.
  EXPECT_EQ(index["divisor"].toInt(), 1000);
  EXPECT_EQ(index["decimals"].toInt(), 2);
  EXPECT_FALSE(index["points"].toArray().isEmpty());

  // A known code asked for as the other kind is not found, and neither is an unknown kind or a
  // request without a code.
  EXPECT_EQ(get("/history?code=LQ45&type=Stock").status, 404);
  EXPECT_EQ(get("/history?code=BBCA&type=Index").status, 404);
  EXPECT_EQ(get("/history?code=ZZZZ").status, 404);
  EXPECT_EQ(get("/history?code=BBCA&type=Bond").status, 404);
  EXPECT_EQ(get("/history").status, 404);
}

TEST_F(ChartServerTest, SymbolsOfTheKindAsked) {
  auto codes = [&](const QString& type) {
    QStringList list;
    for (const auto& v : get("/symbols?type=" + type).json()["symbols"].toArray())
      list << v.toObject()["code"].toString();
    return list;
  };
  const QStringList stocks = codes("Stock"), indices = codes("Index"), all = codes("");
  EXPECT_TRUE(stocks.contains("ASII"));
  EXPECT_FALSE(stocks.contains("COMPOSITE"));
  EXPECT_TRUE(indices.contains("COMPOSITE"));
  EXPECT_FALSE(indices.contains("ASII"));
  // An empty type lists both kinds, so the counts add up only if no symbol is dropped or listed
  // twice.
  EXPECT_EQ(all.size(), stocks.size() + indices.size());
}

}  // namespace
}  // namespace tiller::exchange
