/*
 * Reads key=value settings text into one map shared by the whole process and answers lookups from
 * it. Loading runs from init through initFromFile to initFromText, which replaces the map. Loading
 * accepts any text; unusable() is the separate check of the values, so it has to run after a load.
 * Lookups before a load find nothing and give the caller's fallback.
 */
#include "core/base/app_env.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace tiller {

std::map<QString, QString> AppEnv::convertToMap(const QString& text) {
  std::map<QString, QString> out;
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    const QStringList parts = line.split(QLatin1Char('='));
    // Only lines with exactly one '=' count: "A=b=c" splits into three parts and is dropped, as
    // are blank lines. For a repeated key the last line wins.
    if (parts.size() != 2) continue;
    out[parts[0].trimmed()] = parts[1].trimmed();
  }
  return out;
}

QString AppEnv::configPath() {
  const QByteArray fromEnv = qgetenv("TILLER_CONFIG");
  if (!fromEnv.isEmpty()) return QString::fromLocal8Bit(fromEnv);
  // applicationDirPath() needs a live application object; without one the working directory stands
  // in.
  const QString dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
  return dir + QStringLiteral("/assets/config");
}

bool AppEnv::init(QString* error) { return initFromFile(configPath(), error); }

// When the file can't be opened, settings loaded earlier stay as they were.
bool AppEnv::initFromFile(const QString& path, QString* error) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    if (error) *error = QStringLiteral("Cannot read settings file %1: %2").arg(path, f.errorString());
    return false;
  }
  initFromText(QString::fromUtf8(f.readAll()));
  // Must follow initFromText, which sets source_ to a general phrase; unusable() then names the
  // real path.
  source_ = path;
  return true;
}

void AppEnv::initFromText(const QString& text) {
  env_ = convertToMap(text);
  loaded_ = true;
  source_ = QStringLiteral("the settings");
}

// Returns the first problem found as a sentence for the user, or an empty string when every check
// passes.
QString AppEnv::unusable() {
  const auto named = [](const char* key, const QString& what) {
    return QStringLiteral("The setting %1 in %2 %3").arg(QLatin1String(key), source_, what);
  };
  const QString host = valueOr(QString::fromLatin1(Setting::Host), {});
  static const QRegularExpression hostPort(QStringLiteral("^[A-Za-z0-9_.-]+(?::([0-9]{1,5}))?$"));
  const QRegularExpressionMatch m = hostPort.match(host);
  if (host.isEmpty()) return named(Setting::Host, QStringLiteral("is missing: it names the server as host:port"));
  // The pattern limits only the digit count, so "localhost:70000" matches and is refused here by
  // range. A host without a port passes.
  if (!m.hasMatch() || (m.hasCaptured(1) && (m.captured(1).toInt() < 1 || m.captured(1).toInt() > 65535)))
    return named(Setting::Host, QStringLiteral("is not a server address of the form host:port"));
  const QString key = valueOr(QString::fromLatin1(Setting::MessageKey), {});
  if (key.size() != 16)
    return named(Setting::MessageKey, QStringLiteral("must be 16 characters long, not %1").arg(key.size()));
  if (std::any_of(key.begin(), key.end(), [](QChar c) { return c.unicode() > 0x7F; }))
    return named(Setting::MessageKey, QStringLiteral("must be 16 ASCII characters"));
  for (const char* port : {Setting::HttpPort, Setting::ChartPort}) {
    const std::optional<QString> v = value(QString::fromLatin1(port));
    bool ok = false;
    const int n = v ? v->toInt(&ok) : 0;
    // A missing port is accepted; only one that is present must parse and lie in range.
    if (v && (!ok || n < 1 || n > 65535)) return named(port, QStringLiteral("is not a port number (1 to 65535)"));
  }
  if (const std::optional<QString> v = value(QString::fromLatin1(Setting::HttpReceiveTimeout))) {
    bool ok = false;
    const double seconds = v->toDouble(&ok);
    if (!ok || !std::isfinite(seconds) || seconds <= 0 || seconds > kMaxReceiveTimeoutSeconds)
      return named(Setting::HttpReceiveTimeout,
                   QStringLiteral("is not a number of seconds above 0 and at most %1")
                       .arg(qint64(kMaxReceiveTimeoutSeconds)));
  }
  return {};
}

std::optional<QString> AppEnv::read() { return value(QString::fromLatin1(Setting::Host)); }

std::optional<QString> AppEnv::value(const QString& key) {
  auto it = env_.find(key);
  if (it == env_.end()) return std::nullopt;
  return it->second;
}

QString AppEnv::valueOr(const QString& key, const QString& fallback) { return value(key).value_or(fallback); }

// A missing key reads as empty text, which fails to parse and so gives the fallback, as do zero
// and negative numbers.
double AppEnv::positiveOr(const QString& key, double fallback) {
  bool ok = false;
  const double v = valueOr(key, {}).toDouble(&ok);
  return ok && v > 0 && std::isfinite(v) ? v : fallback;
}

bool AppEnv::isLoaded() { return loaded_; }

void AppEnv::clear() {
  env_.clear();
  loaded_ = false;
}

}  // namespace tiller
