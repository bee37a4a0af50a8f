#pragma once
// The settings file "assets/config": KEY=VALUE lines. It carries the server
// address and every key, token and address the terminal needs; the source
// carries none of them.

#include <QString>

#include <map>
#include <optional>

namespace tiller {

namespace Setting {
inline constexpr const char* Host = "HOST";
inline constexpr const char* MessageKey = "MESSAGE_KEY";  // 16 upper-case hex characters, used as ASCII
inline constexpr const char* StompToken = "STOMP_TOKEN";  // bearer token of the message server
inline constexpr const char* HttpToken = "HTTP_TOKEN";    // bearer token of the HTTP service
inline constexpr const char* StoreKey = "STORE_KEY";      // 32 letters and digits
inline constexpr const char* StoreIv = "STORE_IV";        // 16 digits
inline constexpr const char* IpEchoUrl = "IP_ECHO_URL";   // public-address echo service
inline constexpr const char* HttpPort = "HTTP_PORT";
inline constexpr const char* ChartPort = "CHART_PORT";
inline constexpr const char* HttpReceiveTimeout = "HTTP_RECEIVE_TIMEOUT";  // seconds
inline constexpr const char* UpdateMaxFileMb = "UPDATE_MAX_FILE_MB";       // the largest release file
}  // namespace Setting

class AppEnv {
 public:
  // Reads the settings file (configPath()). On failure returns false and
  // fills error with the read failure.
  static bool init(QString* error = nullptr);
  static bool initFromFile(const QString& path, QString* error = nullptr);
  static void initFromText(const QString& text);
  // "assets/config" next to the executable, or $TILLER_CONFIG when set.
  static QString configPath();

  // The value of "HOST", or nothing when absent.
  static std::optional<QString> read();
  static std::optional<QString> value(const QString& key);
  static QString valueOr(const QString& key, const QString& fallback);
  // The value as a number above 0, else fallback.
  static double positiveOr(const QString& key, double fallback);
  static bool isLoaded();
  static void clear();

  // Why the settings read cannot run the terminal, naming the setting and the
  // file, or empty: HOST must be a host or host:port (letters, digits, ".",
  // "-" and "_"), MESSAGE_KEY 16 ASCII characters, HTTP_PORT and CHART_PORT,
  // where given, ports, and HTTP_RECEIVE_TIMEOUT, where given, seconds that a
  // timer can hold. No value is quoted: some are secrets.
  static QString unusable();
  // The longest receive time-out, in seconds: a timer counts milliseconds in an int.
  static constexpr double kMaxReceiveTimeoutSeconds = 2147483;

  // One entry per line with exactly one "=", both sides trimmed; later lines win.
  static std::map<QString, QString> convertToMap(const QString& text);

 private:
  inline static std::map<QString, QString> env_;
  inline static bool loaded_ = false;
  inline static QString source_;  // the file read, for messages
};

}  // namespace tiller
