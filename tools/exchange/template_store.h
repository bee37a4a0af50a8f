#pragma once
// The window layouts the terminal stores, kept per login id in the order
// they were first stored (packages 51, 52 and 53 of the market side). A
// session reads and writes only the layouts of the login id it signed in
// with; a request for another one is answered with error code 2 on the order
// channel, as the server does for a failed request.

#include "core/wire/byte_to_object.h"
#include "exchange/handlers.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace tiller::exchange {

class Exchange;

class TemplateStore {
 public:
  struct Layout {
    QString name;  // as sent, with its marker
    bool isDefault = false;
    int windowCount = 0;
    QByteArray records;  // the window records exactly as sent
  };

  explicit TemplateStore(Exchange& exchange);

  // The layouts of a login id, in stored order.
  std::vector<Layout> layouts(const QString& loginId) const;
  // Stores a layout directly (tests); no windows removes it.
  void put(const QString& loginId, Layout layout);
  int requestCount(int packageId) const;

 private:
  // Answers a package whose request the session may make for its own login
  // id (after the client tag and the login id, the cursor is at the rest);
  // otherwise the error is sent. A malformed request gets no answer.
  using Answer = std::function<void(RequestContext& ctx, const QString& loginId, ByteToObject& rest)>;
  void on(quint16 packageId, Answer answer);
  void registerHandlers();
  void seedFromUsers();

  Exchange& exchange_;
  std::map<QString, std::vector<Layout>> byLogin_;
  std::map<int, int> requests_;
};

}  // namespace tiller::exchange
