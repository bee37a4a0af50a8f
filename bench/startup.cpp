// Start-up: from starting the terminal's program to its first window on
// screen (the login window), as a user double-clicking it waits. Each run is
// a first start: a fresh home folder, so a fresh store. The program prints
// "shown" and quits when TILLER_EXIT_WHEN_SHOWN is set.
//
// Goal: under 0.6 s on an idle machine.
//
//   build/bin/bench_startup                       offscreen (no display needed)
//   QT_QPA_PLATFORM=xcb DISPLAY=:99 build/bin/bench_startup   on an X server
//
// cpu_ms is the program's own CPU time (user and system) until it showed the
// window, read from /proc: the part of the wait that a busy machine stretches
// but does not cause.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <unistd.h>

namespace {

// utime + stime of a process in milliseconds, -1 when it cannot be read.
double cpuMsOf(qint64 pid) {
  QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  const QByteArray stat = f.readAll();
  // The fields after the command name, which is in parentheses and may hold blanks.
  const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
  if (fields.size() < 13) return -1;
  const double ticks = fields[11].toDouble() + fields[12].toDouble();
  return ticks * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

void BM_StartToLoginWindow(benchmark::State& state) {
  const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/tiller");
  if (!QFile::exists(program)) {
    state.SkipWithError("no tiller program beside the benchmark");
    return;
  }
  double cpuTotal = 0;
  int runs = 0;
  for (auto _ : state) {
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM"))) env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    env.insert(QStringLiteral("TILLER_EXIT_WHEN_SHOWN"), QStringLiteral("1"));
    env.remove(QStringLiteral("TILLER_CONFIG"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(home.path());
    p.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer wall;
    wall.start();
    p.start(program, {});
    bool shown = false;
    QByteArray out;
    while (!shown && p.waitForReadyRead(20000)) {
      out += p.readAllStandardOutput();
      shown = out.contains("shown");
    }
    const double seconds = double(wall.nsecsElapsed()) / 1e9;
    const double cpu = shown ? cpuMsOf(p.processId()) : -1;
    if (!p.waitForFinished(10000)) {
      p.kill();
      p.waitForFinished();
    }
    if (!shown) {
      state.SkipWithError(("no window shown: " + p.readAllStandardError().left(300)).constData());
      break;
    }
    state.SetIterationTime(seconds);
    cpuTotal += cpu;
    ++runs;
  }
  if (runs) state.counters["cpu_ms"] = cpuTotal / runs;
}
BENCHMARK(BM_StartToLoginWindow)->Iterations(1)->Repetitions(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
