#pragma once
// The application log: one CSV line per event, kept in the local store.
// Never pass a password, PIN or key to it.

#include <QString>
#include <QStringList>

#include <functional>

namespace tiller {

class WLog {
 public:
  static void info(const QString& message, const QString& name, const QString& page = {});
  static void success(const QString& message, const QString& name, const QString& page = {});
  static void error(const QString& message, const QString& name, const QString& page = {});
  static void warn(const QString& message);

  static const QStringList& lines();
  static void reset();

 private:
  static void add(const QString& status, const QString& message, const QString& name, const QString& page);
};

}  // namespace tiller
