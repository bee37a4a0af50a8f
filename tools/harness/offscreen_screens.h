#pragma once
// The screens of the offscreen platform for the test programs, tiller-shots
// and the benchmarks, before the QApplication exists. The platform's own
// screen is 800 by 600 pixels, smaller than the terminal's main window,
// which fits itself to its screen: these programs get a primary screen as
// large as a big desk (2560 by 1600) and, to its right, a second one 1100
// pixels wide for the cases of a small screen. Only for the offscreen
// platform without options of its own; any other choice is left alone.

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace tiller::harness {

inline constexpr int kSmallScreenWidth = 1100;

inline void useOffscreenScreens() {
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  if (!platform.isEmpty() && platform != "offscreen") return;
  // One file for every program of the machine: the name changes with the content.
  const QString path = QDir(QDir::tempPath()).filePath(QStringLiteral("tiller-offscreen-screens-1.json"));
  if (!QFileInfo::exists(path)) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return;
    file.write(R"({"synchronousWindowSystemEvents": false, "windowFrameMargins": true, "screens": [
  {"name": "tiller-desk", "x": 0, "y": 0, "width": 2560, "height": 1600,
   "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
  {"name": "tiller-small", "x": 2560, "y": 0, "width": 1100, "height": 800,
   "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}
]}
)");
    if (!file.commit()) return;
  }
  qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + QFile::encodeName(path));
}

}  // namespace tiller::harness
