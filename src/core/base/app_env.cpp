#include "core/base/app_env.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cmath>

namespace tiller {

std::map<QString, QString> AppEnv::convertToMap(const QString& text) {
  std::map<QString, QString> out;
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    const QStringList parts = line.split(QLatin1Char('='));
    if (parts.size() != 2) continue;
    out[parts[0].trimmed()] = parts[1].trimmed();
  }
  return out;
}

QString AppEnv::configPath() {
  const QByteArray fromEnv = qgetenv("TILLER_CONFIG");
  if (!fromEnv.isEmpty()) return QString::fromLocal8Bit(fromEnv);
  const QString dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
  return dir + QStringLiteral("/assets/config");
}

bool AppEnv::init(QString* error) { return initFromFile(configPath(), error); }

bool AppEnv::initFromFile(const QString& path, QString* error) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    if (error) *error = QStringLiteral("Cannot read settings file %1: %2").arg(path, f.errorString());
    return false;
  }
  initFromText(QString::fromUtf8(f.readAll()));
  return true;
}

void AppEnv::initFromText(const QString& text) {
  env_ = convertToMap(text);
  loaded_ = true;
}

std::optional<QString> AppEnv::read() { return value(QString::fromLatin1(Setting::Host)); }

std::optional<QString> AppEnv::value(const QString& key) {
  auto it = env_.find(key);
  if (it == env_.end()) return std::nullopt;
  return it->second;
}

QString AppEnv::valueOr(const QString& key, const QString& fallback) { return value(key).value_or(fallback); }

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
