// tiller-shots: signs in against an in-process exchange whose market moves,
// opens every page that exists with live data, and writes
// <page>-<theme>-<layout>.png for both themes into the folder given on its
// command line, with the desk holding several windows. It exits non-zero
// when a page fails to open or shows nothing.
//
//   build/bin/tiller-shots OUT_DIR [--page NAME]...
//   build/bin/tiller-shots OUT_DIR --desk      only the desk, desk-<theme>-desktop.png, 1200 wide
//   build/bin/tiller-shots OUT_DIR --switched  each page opened in the other theme, then switched
//   build/bin/tiller-shots OUT_DIR --still     a market that does not move (to compare two runs)

#include "core/base/global_variables.h"
#include "harness/live_terminal.h"
#include "harness/offscreen_screens.h"
#include "harness/web_engine_env.h"
#include "screens/account/account_screens.h"
#include "screens/advanced/advanced_screens.h"
#include "screens/market/chart/chart_view.h"
#include "screens/market/market_pages.h"
#include "screens/orders/order_screens.h"
#include "shell/desk/mdi_controller_wrapper.h"
#include "shell/pages/cus_nav_route.h"
#include "shell/pages/shell_pages.h"
#include "shots/account_shots.h"
#include "shots/market_list_shots.h"
#include "shots/order_shots.h"
#include "shots/advanced_shots.h"
#include "shots/desk_shots.h"
#include "shots/table_samples.h"
#include "shots/window_shots.h"
#include "ui/theme/global_style.h"
#include "ui/notify/snackbar.h"
#include "ui/window/app_widget_view.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QImage>
#include <QTextStream>

#include <functional>

using namespace tiller;
using harness::Layout;
using harness::LiveTerminal;

namespace {

// One stream serves the whole run, built on first use. QTextStream holds text back until it is
// flushed, so a message that must show at once needs a flush, as in Shots::fail.
QTextStream& err() {
  static QTextStream s(stderr);
  return s;
}

// "Password/PIN Change" -> "password-pin-change".
QString fileStem(const QString& page) {
  // The replacement has to loop because one pass only halves a run of hyphens: "A / B" becomes
  // "a---b", then "a--b", then "a-b".
  QString out;
  for (QChar c : page.toLower()) out += c.isLetterOrNumber() ? c : QLatin1Char('-');
  while (out.contains(QStringLiteral("--"))) out.replace(QStringLiteral("--"), QStringLiteral("-"));
  return out;
}

// A picture with a single colour shows nothing.
bool showsSomething(const QImage& image) {
  if (image.isNull() || image.width() < 8 || image.height() < 8) return false;
  // The top left pixel is the reference and one differing sample is enough. Only every third pixel
  // in each direction is read, so a blank 90 by 90 image costs 30 times 30, or 900, reads.
  const QRgb first = image.pixel(0, 0);
  for (int y = 0; y < image.height(); y += 3)
    for (int x = 0; x < image.width(); x += 3)
      if (image.pixel(x, y) != first) return true;
  return false;
}

// Takes the pictures of a page or of the desk and keeps the failure count. page picks the routine
// that suits the page's name; those routines open, fill and close the window themselves and hand
// their images back through save, so the check for blank pictures and the file path stay in one
// place.
class Shots {
 public:
  Shots(LiveTerminal& terminal, QString dir) : t_(terminal), dir_(std::move(dir)) {}

  // main starts this at the failures of the login and main windows, and a count above zero at the
  // end becomes exit code 1.
  int failures = 0;

  void fail(const QString& what) {
    err() << "tiller-shots: " << what << "\n";
    err().flush();
    ++failures;
  }

  // Both ways to fail are reported and counted here. The picture is checked before it is written,
  // so a blank one puts no file in the folder.
  bool save(const QImage& image, const QString& name) {
    if (!showsSomething(image)) {
      fail(name + QStringLiteral(" shows nothing"));
      return false;
    }
    const QString path = QDir(dir_).filePath(name + QStringLiteral(".png"));
    if (!image.save(path)) {
      fail(QStringLiteral("cannot write ") + path);
      return false;
    }
    return true;
  }

  // One page alone on the desk, its window pictured, or the single page: two
  // grid cells wide, or one (narrow, "-narrow" after the layout).
  void page(const QString& name, const QString& theme, Layout layout, bool narrow = false) {
    // orderWindow takes no width and builds its file names from theme and layout, so it serves
    // only the two cell form. A narrow "Order" goes on to the checks below and is pictured under a
    // "-narrow" name. "GTC Order" follows the same rule.
    if (name == QLatin1String("Order") && !narrow) {
      QString error;
      if (!shots::orderWindow(t_, theme, layout, [this](const QImage& i, const QString& n) { return save(i, n); },
                              &error))
        fail(error);
      return;
    }
    if (name == QLatin1String("GTC Order") && !narrow) {
      QString error;
      if (!shots::gtcOrderWindow(t_, theme, layout,
                                 [this](const QImage& i, const QString& n) { return save(i, n); }, &error))
        fail(error);
      return;
    }
    const double cells = narrow ? 1 : 2;
    // The page's stem has to come first and the theme after it, because helpers insert words
    // between the two: dayListWindow turns "order-list-dark-desktop-narrow" into
    // "order-list-withdraw-dark-desktop-narrow" by cutting at the second hyphen.
    const QString shot = fileStem(name) + QLatin1Char('-') + theme + QLatin1Char('-') + harness::layoutName(layout) +
                         (narrow ? QStringLiteral("-narrow") : QString());
    if (name == QLatin1String("Speed Order")) {
      QString error;
      if (!shots::speedOrderWindow(t_, shot, layout, cells,
                                   [this](const QImage& i, const QString& n) { return save(i, n); }, &error))
        fail(error);
      return;
    }
    if (shots::isAdvancedOrderPage(name)) {
      QString error;
      if (!shots::advancedOrderWindow(t_, name, shot, layout, cells,
                                      [this](const QImage& i, const QString& n) { return save(i, n); }, &error))
        fail(error);
      return;
    }
    if (shots::isHistoricalListPage(name)) {
      QString error;
      if (!shots::historicalListWindow(t_, name, shot, layout, cells,
                                       [this](const QImage& i, const QString& n) { return save(i, n); }, &error))
        fail(error);
      return;
    }
    if (shots::isAdvancedListPage(name)) {
      QString error;
      if (!shots::advancedListWindow(t_, name, shot, layout, cells,
                                     [this](const QImage& i, const QString& n) { return save(i, n); }, &error))
        fail(error);
      return;
    }
    if (shots::isAccountPage(name)) {
      QString error;
      if (!shots::accountWindow(t_, name, shot, layout, cells,
                                [this](const QImage& i, const QString& n) { return save(i, n); }, &error))
        fail(error);
      return;
    }
    if (name == QLatin1String("Order List") || name == QLatin1String("Trade List")) {
      QString error;
      if (!shots::dayListWindow(t_, name, shot, layout, cells,
                                [this](const QImage& i, const QString& n) { return save(i, n); }, &error))
        fail(error);
      return;
    }
    // Pages that matched none of the cases above are opened, given time for data and charts,
    // pictured and closed right here.
    const QString tag = t_.openPage(name, {}, layout, QRectF(0, 0, cells * ParameterWindow::kCellWidth,
                                                             ParameterWindow::kCellHeight));
    if (tag.isEmpty()) return fail(name + QStringLiteral(" did not open"));
    t_.waitForLiveData(3000);  // a page without live data pictures as it is
    shots::waitForCharts(t_.pageView(tag));
    LiveTerminal::spin(400);
    auto* view = qobject_cast<AppWidgetView*>(t_.pageView(tag));
    if (!view || !view->hasController()) {
      fail(name + QStringLiteral(" has no view"));
    } else {
      // As it stands on the desk, margins and border included.
      shots::beforePicture();
      // The window's top left corner is translated into desk coordinates, and that rectangle is
      // cut from a picture of the desk. The result of save can be dropped, since save has already
      // counted a failure.
      QWidget* window = t_.pageWindow(tag);
      save(t_.deskWindow().grab(QRect(window->mapTo(&t_.deskWindow(), QPoint(0, 0)), window->size())).toImage(), shot);
    }
    // Reached on the "has no view" path too, so a failed page does not stay open under the next
    // one. The extras below open the page again for themselves, which is why it closes first.
    t_.closePage(tag);
    LiveTerminal::spin(50);
    if (shots::hasMarketListExtras(name)) {
      QString error;
      // The same ending as in shot but without the stem, as marketListExtras puts its own stems in
      // front, such as "stock-ranking-tiles".
      const QString suffix = QLatin1Char('-') + theme + QLatin1Char('-') + harness::layoutName(layout) +
                             (narrow ? QStringLiteral("-narrow") : QString());
      if (!shots::marketListExtras(t_, name, suffix, layout, cells,
                                   [this](const QImage& i, const QString& n) { return save(i, n); }, &error))
        fail(error);
    }
  }

  // The desk with the terminal's own windows at work; for the README
  // (width given) scaled down to stay small.
  void desk(const QString& theme, int width = 0) {
    QString error;
    if (!shots::liveDesk(t_, QStringLiteral("desk-") + theme + QStringLiteral("-desktop"),
                         [this, width](const QImage& i, const QString& n) {
                           // A width of 0 keeps the picture at full size. Scaling keeps the
                           // proportions, so 1536 by 1000 at width 1200 comes out about 781 high.
                           // The blank check in save then sees the scaled image.
                           return save(width ? i.scaledToWidth(width, Qt::SmoothTransformation) : i, n);
                         },
                         &error))
      fail(error);
  }

 private:
  // Held by reference, so the terminal must outlive this object; main declares the terminal first
  // and it is therefore destroyed later.
  LiveTerminal& t_;
  QString dir_;
};

}  // namespace

// Runs in a fixed order: options and folder, the login and main windows, the live terminal, the
// page providers, then the pictures theme by theme. Exit code 2 means a wrong count of arguments
// or a folder that could not be made, 1 a terminal that did not start or at least one failure, 0
// success.
int main(int argc, char** argv) {
  // This call and the next come before QApplication, because Qt chooses its platform and reads
  // much of its environment while that object is built.
  harness::useOffscreenScreens();
  harness::prepareWebEngine();
  QApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("tiller-shots"));
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Pictures of every page in both themes"));
  parser.addHelpOption();
  parser.addPositionalArgument(QStringLiteral("dir"), QStringLiteral("Folder for the pictures"));
  QCommandLineOption only(QStringLiteral("page"), QStringLiteral("Only this page (repeatable)."),
                          QStringLiteral("NAME"));
  parser.addOption(only);
  QCommandLineOption deskOnly(QStringLiteral("desk"),
                              QStringLiteral("Only the desk with several live windows, 1200 pixels wide (the README's)."));
  parser.addOption(deskOnly);
  QCommandLineOption switched(
      QStringLiteral("switched"),
      QStringLiteral("Each page opened in the other theme and switched to its own just before it is pictured."));
  parser.addOption(switched);
  QCommandLineOption still(QStringLiteral("still"),
                           QStringLiteral("A market that does not move, so that two runs picture the same figures."));
  parser.addOption(still);
  parser.process(app);
  // Exactly one folder is accepted. showHelp ends the program with code 2 and does not return, so
  // front() below has an element to read.
  if (parser.positionalArguments().size() != 1) parser.showHelp(2);
  const QString dir = parser.positionalArguments().front();
  // mkpath creates missing parent folders as well and succeeds when the folder already exists.
  if (!QDir().mkpath(dir)) {
    err() << "tiller-shots: cannot create " << dir << "\n";
    return 2;
  }

  // The login window and the main window first, as a user meets them.
  int windowFailures = 0;
  // Only --page and --desk narrow the run down; --switched and --still leave it complete, login
  // and main windows included.
  const bool everything = !parser.isSet(only) && !parser.isSet(deskOnly);
  if (everything) {
    windowFailures = shots::drawWindows([&dir](const QImage& image, const QString& name) {
      // Shots needs the terminal, which does not exist yet, so these early windows get the same
      // blank check and file naming here.
      if (!showsSomething(image)) {
        err() << "tiller-shots: " << name << " shows nothing\n";
        return false;
      }
      return image.save(QDir(dir).filePath(name + QStringLiteral(".png")));
    });
  }

  harness::LiveTerminalOptions options;
  // A tick of 250 ms means four market moves a second, so the 2.5 seconds that liveDesk spends
  // before its picture span about ten of them.
  options.marketTick = std::chrono::milliseconds(parser.isSet(still) ? 0 : 250);
  options.deskSize = QSize(1536, 1000);
  LiveTerminal terminal(options);
  QString error;
  if (!terminal.start(&error)) {
    err() << "tiller-shots: " << error << "\n";
    return 1;
  }
  provideMarketPages();
  // The result is kept in a named variable so that it lives until main returns instead of being
  // destroyed at the end of this statement.
  const auto tableSamples = shots::addTableSamplePages();
  provideShellPages();
  provideOrderScreens();
  provideAccountScreens();
  provideAdvancedScreens();
  SnackbarHost snackbars;
  // The desk window belongs to the terminal, which is declared before the snackbar host and so
  // outlives it.
  snackbars.setHostWindow(&terminal.deskWindow());
  snackbars.install();

  QStringList pages = CusNavRoute::availablePages();
  pages.removeAll(MdiControllerWrapper::kStatusBar);  // shown under the desk by the main window
  // Added before the --page filter below, so a single table sample can be asked for by name too.
  pages << shots::tableSamplePages();  // a sample of each table kind
  if (parser.isSet(deskOnly)) pages.clear();
  if (parser.isSet(only)) {
    const QStringList wanted = parser.values(only);
    // Names must match exactly, case included: "order list" does not select "Order List".
    // remove_if keeps the order of the list, so pictures follow that order and not the one on the
    // command line.
    pages.erase(std::remove_if(pages.begin(), pages.end(), [&](const QString& p) { return !wanted.contains(p); }),
                pages.end());
  }

  Shots shots(terminal, dir);
  shots.failures = windowFailures;
  // The login and main windows join as pictures of their own.
  const std::vector<Layout> layouts = {Layout::Desk, Layout::SinglePage};
  // Each page is visited six times in a full run: wide on the desk, narrow on the desk and as the
  // single page, once in dark and once in light.
  for (bool dark : {true, false}) {
    AppTheme::install(dark);
    const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
    // A full run draws the desk unscaled and --desk draws it 1200 wide, while --page leaves it
    // out. With --desk the page loops are skipped, but the second theme still gets its turn.
    if (!parser.isSet(only)) shots.desk(theme, parser.isSet(deskOnly) ? 1200 : 0);
    if (parser.isSet(deskOnly)) continue;
    for (Layout layout : layouts)
      for (const QString& page : pages)
        for (bool narrow : {false, true}) {
          // The single page fills the main window whatever the width asked.
          if (narrow && layout != Layout::Desk) continue;
          if (parser.isSet(switched)) {
            // The page opens in the opposite theme and the target names the one wanted. In the
            // dark pass this sets light, stores true, and beforePicture then switches to dark just
            // before the image is taken.
            AppTheme::setDark(!dark);
            shots::switchedTarget() = dark;
          }
          shots.page(page, theme, layout, narrow);
          // A page that fails before its picture never reaches the switch and leaves the opposite
          // theme on. Clearing the target and setting the theme again gives the next page a known
          // start; without --switched neither line changes anything.
          shots::switchedTarget().reset();
          AppTheme::setDark(dark);
        }
  }
  snackbars.uninstall();
  if (shots.failures) {
    err() << "tiller-shots: " << shots.failures << " failure(s)\n";
    return 1;
  }
  QTextStream(stdout) << "tiller-shots: pictures in " << dir << "\n";
  return 0;
}
