#pragma once
// The client's public address, asked once per run from the echo service of
// the settings. Order requests carry it in place of the private default.

#include <QString>
#include <QUrl>

#include <functional>

namespace tiller {

class PublicAddress {
 public:
  // Asks the echo service named by the setting IP_ECHO_URL, at most once per
  // run; later calls do nothing.
  static void requestOnce();
  // Asks url now. A 200 reply whose body (blanks trimmed) parses as an IP
  // address becomes GlobalVariables::ipV4; anything else leaves it as it was.
  // done(true) when the address was taken.
  static void request(const QUrl& url, std::function<void(bool)> done = {});
  static bool isIpAddress(const QString& text);

  static bool requested() { return requested_; }
  static void reset() { requested_ = false; }

 private:
  inline static bool requested_ = false;
};

}  // namespace tiller
