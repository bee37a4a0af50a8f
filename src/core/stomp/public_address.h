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
  // An address, a line end and some blanks are far below this; a longer reply
  // is cut off there and refused.
  static constexpr qint64 kMaxReplyBytes = 256;

  // Asks url now. A 200 reply of at most kMaxReplyBytes whose body (blanks
  // trimmed) is an address that isIpAddress takes becomes
  // GlobalVariables::ipV4; anything else leaves it as it was.
  // done(true) when the address was taken.
  static void request(const QUrl& url, std::function<void(bool)> done = {});
  // An IP address that every order request can carry: it parses, and its
  // text is at most kMaxReplyBytes characters of one byte each.
  static bool isIpAddress(const QString& text);

  static bool requested() { return requested_; }
  static void reset() { requested_ = false; }

 private:
  inline static bool requested_ = false;
};

}  // namespace tiller
