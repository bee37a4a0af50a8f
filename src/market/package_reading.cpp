#include "market/package_reading.h"

#include <QString>

#include <array>

namespace tiller {

QString readSharedText(ByteToObject& r) {
  const qsizetype n = r.encrypt2();
  const qsizetype at = r.cursor();
  r.skip(n);
  const QLatin1String bytes(r.package().constData() + at, n);
  // A small table by the bytes' hash; a clash only makes the text anew.
  thread_local std::array<QString, 1024> recent;
  quint32 h = 2166136261u;
  for (char c : QByteArrayView(bytes.data(), n)) h = (h ^ quint8(c)) * 16777619u;
  QString& slot = recent[h % recent.size()];
  if (slot.size() != n || slot != bytes) slot = QString(bytes);
  return slot;
}

}  // namespace tiller
