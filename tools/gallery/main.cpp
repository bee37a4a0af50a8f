// The UI kit gallery: every control of the kit in the theme in force, on four
// pages (the kit, the inputs and pickers, the tables, the menus and dialogs).
// Not part of the terminal.
// "--png DIR" writes the pages, the notice dialogs and the inputs page with its
// lists open, in both themes, and exits; without it the windows stay open.

#include "gallery_kit.h"
#include "inputs_page.h"
#include "menus_page.h"
#include "tables_page.h"

#include "core/base/global_variables.h"
#include "core/bridge/notification.h"
#include "ui/controls/app_buttons.h"
#include "ui/controls/card_container.h"
#include "ui/theme/color_formatters.h"
#include "ui/controls/formatter_cells.h"
#include "core/text/string_formatters.h"
#include "ui/theme/global_style.h"
#include "ui/theme/icons.h"
#include "ui/inputs/input_formatting.h"
#include "ui/controls/load_state_widget.h"
#include "ui/notify/notification_dialog.h"
#include "ui/controls/small_controls.h"
#include "ui/notify/snackbar.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

using namespace tiller;
using namespace gallery;

namespace {

// A label whose colour is resolved at paint time from a function (a role or a rule).
class RoleText : public QWidget {
 public:
  // Plain QWidgets have no size hint, so the constructor measures the text and sets minimum sizes;
  // without them a layout could squeeze the label to nothing.
  RoleText(QString text, std::function<QColor()> color, double px = 13, int weight = 500)
      : text_(std::move(text)), color_(std::move(color)), style_{std::nullopt, px, weight} {
    // The default 13 px text gives int(20.8), so at least 20 px of height.
    setMinimumHeight(int(px * 1.6));
    // This measures text_ and not the parameter, which has already been moved from, and uses the
    // same font that paintEvent sets.
    setMinimumWidth(QFontMetrics(style_.font()).horizontalAdvance(text_) + 4);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setFont(style_.font());
    // The function runs on each paint, so a repaint after a theme switch shows the new theme's
    // colour. Whatever it captures must live as long as the widget.
    p.setPen(color_());
    p.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeft, text_);
  }

 private:
  QString text_;
  std::function<QColor()> color_;
  TextStyle style_;
};

// One colour role: a swatch with its name.
class Swatch : public QWidget {
 public:
  // The index is used as a subscript into the theme's roles with no range check, so it must lie
  // between 0 and kRoleCount - 1.
  Swatch(QString name, int index) : name_(std::move(name)), index_(index) { setFixedSize(118, 44); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ThemeColors c = GlobalStyle::themeColors();
    const QColor role = c.roles()[size_t(index_)];
    BoxDecoration box{role, GlobalStyle::borderDefault(withOpacity(c.textPrimary, 25)), 4};
    // The 26 px box sits 9 px down, which centres it in the fixed height of 44: (44 - 26) / 2 = 9.
    // The texts start at x = 32 and so clear it by 6 px.
    box.paint(p, QRectF(0, 0, 26, 26).translated(0, 9));
    p.setPen(c.textPrimary);
    p.setFont(TextStyle{std::nullopt, 11, 500}.font());
    p.drawText(QRect(32, 4, width() - 32, 18), Qt::AlignLeft | Qt::AlignVCenter, name_);
    p.setPen(withOpacity(c.textPrimary, 60));
    p.setFont(TextStyle{std::nullopt, 10, 400}.font());
    // QColor::rgba() puts alpha in the top byte, so the code reads AARRGGBB: opaque red prints as
    // FFFF0000.
    p.drawText(QRect(32, 22, width() - 32, 16), Qt::AlignLeft | Qt::AlignVCenter,
               QString::asprintf("%08X", role.rgba()));
  }

 private:
  QString name_;
  int index_;
};

// An arrow glyph beside a change.
class ArrowText : public QWidget {
 public:
  // The sign of the change picks both glyph and colour, but the text is drawn as given; the caller
  // has to keep the two in agreement.
  ArrowText(qint64 change, QString text) : change_(change), text_(std::move(text)) { setMinimumSize(110, 22); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const IconGlyph g = IconFormatters::compareToZero(change_, 14);
    // A 14 px glyph at y = 4 is centred in the minimum height of 22. In a taller widget the text
    // would stay centred while the glyph kept this offset.
    g.paint(p, QPointF(0, 4));
    p.setFont(TextStyle{std::nullopt, 13, 500}.font());
    p.setPen(ColorFormatters::compareToZero(change_));
    p.drawText(QRect(int(g.footprint().width()) + 4, 0, width(), height()), Qt::AlignVCenter, text_);
  }

 private:
  qint64 change_;
  QString text_;
};

// Table cells as a delegate paints them, one per row, with what they stand for.
class CellsView : public QWidget {
 public:
  CellsView() {
    // These hooks are shared by the whole program and stay set after this widget is gone, which
    // works because the lambdas capture nothing. They are set before rows_ is filled, since the
    // format calls below run at once.
    StringFormatterCells::sourceList = [] {
      return std::optional<std::vector<SourceIdModel>>(
          std::vector<SourceIdModel>{{0, QStringLiteral("WEB"), QStringLiteral("Web terminal")}});
    };
    // One known code is enough to show both cases: BBCA is found, while ZZZZ gives the portfolio
    // row for a code that is not in the list.
    StringFormatterCells::isStockExist = [](const QString& code) { return code == "BBCA"; };
    auto plain = [](const QString& text) {
      TableCell c;
      c.text = text;
      return c;
    };
    // The cells are formatted once, here, and paintEvent merely draws them.
    rows_ = {
        {"source 0", StringFormatterCells::formatSourceIdWidget(0)},
        {"reject note", StringFormatterCells::rejectNoteInfo(QStringLiteral("Price out of range-limit 35%"))},
        {"portfolio BBCA", StringFormatterCells::codeFormatportfolioTable1(QStringLiteral("BBCA"), "", {}, {})},
        {"portfolio ZZZZ", StringFormatterCells::codeFormatportfolioTable1(QStringLiteral("ZZZZ"), "", {}, {})},
        {"volume 1,234,567 sh", StringFormatterCells::volFormat(1234567)},
        {"big value", plain(StringFormatters::formatBigValue(12345678901))},
        {"date, time", plain(StringFormatters::formatInt2Date(20240105) + "  " + StringFormatters::formatTime(93005))},
    };
    // Seven rows of 24 px make 168 px. The 24 is repeated in paintEvent and has to change with it.
    setMinimumSize(360, int(rows_.size()) * 24);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const ThemeColors c = GlobalStyle::themeColors();
    for (int i = 0; i < int(rows_.size()); ++i) {
      const QRect r(0, i * 24, width(), 24);
      p.fillRect(r, i % 2 ? withOpacity(c.header, 20) : withOpacity(c.surface, 20));
      p.setPen(withOpacity(c.textPrimary, 60));
      p.setFont(TextStyle{std::nullopt, 11, 400}.font());
      p.drawText(r.adjusted(8, 0, 0, 0), Qt::AlignVCenter, rows_[size_t(i)].first);
      // The alignment is changed on a copy, so the stored cell keeps the one its formatter gave
      // it.
      TableCell cell = rows_[size_t(i)].second;
      cell.alignment = Qt::AlignRight | Qt::AlignVCenter;
      // The left 150 px are kept for the description and 8 px for the right margin: at the minimum
      // width of 360 the cell gets 202 px.
      cell.paint(p, r.adjusted(150, 0, -8, 0));
    }
  }

 private:
  std::vector<std::pair<QString, TableCell>> rows_;
};

// The position of a name is the index its swatch looks up in ThemeColors::roles(), so this list
// must follow that order exactly. A surplus name fails to compile, but a swapped or forgotten one
// just mislabels swatches.
QWidget* rolesSection() {
  static const char* names[ThemeColors::kRoleCount] = {
      "panel",     "canvas", "background", "backgroundAlt", "inputBorder", "neutral",  "neutralSoft", "accent",
      "textPrimary", "textSecondary", "popupBackground", "border", "rise", "fall", "information", "unchanged",
      "header",    "card",   "surface",    "backdrop",      "inputFill",   "shade",    "gradientEnd"};
  auto* w = new QWidget;
  auto* g = new QGridLayout(w);
  g->setContentsMargins(0, 0, 0, 0);
  g->setSpacing(4);
  // Six swatches go in a row: index 12, "rise", lands in row 2, column 0.
  for (int i = 0; i < ThemeColors::kRoleCount; ++i) g->addWidget(new Swatch(names[i], i), i / 6, i % 6, Qt::AlignLeft);
  return section("Colour roles", w);
}

QWidget* textSection() {
  // The style function is called immediately and not kept, so the lambdas below may capture the
  // local t by reference. A style without a colour leaves the label with its inherited one.
  auto style = [](const char* name, std::function<TextStyle()> s) {
    auto* l = new QLabel(QString::fromLatin1(name));
    const TextStyle st = s();
    l->setFont(st.font());
    if (st.color) setTextColor(l, *st.color);
    // The cast makes the lambda return QWidget*, so that its results fit a list of widgets.
    return static_cast<QWidget*>(l);
  };
  const Theme& t = GlobalStyle::theme();
  return section("Text styles",
                 column({style("Display large 16/700", [&] { return t.displayLarge; }),
                         style("Display medium 14 secondary", [&] { return t.displayMedium; }),
                         style("Display small 11 secondary", [&] { return t.displaySmall; }),
                         style("Body medium: most cells and labels", [&] { return t.bodyMedium; }),
                         style("Title text style", [] { return GlobalStyle::titleTextStyle(); }),
                         style("Value text style 1,234,567", [] { return GlobalStyle::valueTextStyle(); }),
                         style("Cell text style BBCA 9,250", [] { return GlobalStyle::cellTextStyle(); })},
                        4));
}

// Theme colours handed to these buttons are read while the section is being built, so a theme must
// be installed before this is called.
QWidget* buttonsSection() {
  auto noop = [] {};
  auto* buyAction = new ButtonAction(noop, 120, GlobalStyle::themeColors().fall, Qt::white, white("Buy"));
  auto* grid = column({
      row({AppButtons::solidPrimaryButton(white("Primary"), noop, true, 34),
           AppButtons::solidDefaultButton(AppButtons::label("Default"), noop, 34, true, true, "A tooltip"),
           AppButtons::solidSuccessButton(white("Success"), noop), AppButtons::solidWarningButton(white("Warning"), noop)}),
      row({AppButtons::hollowPrimaryButton(AppButtons::label("Hollow primary", AppButtons::primary()), noop),
           AppButtons::hollowFailedButton("Hollow failed", noop, 32),
           AppButtons::hollowWhiteButton(AppButtons::label("Hollow white"), 32, noop),
           AppButtons::circleButton(new IconView(IconKind::Close, 18), noop, 30, std::nullopt, 30)}),
      row({AppButtons::solidPrimaryButton(white("Disabled primary"), noop, false, 34),
           AppButtons::solidDefaultButton(AppButtons::label("Disabled default"), noop, 34, false)}),
      row({BasicButton::ghostButton(GlobalStyle::themeColors().fall, noop, "Buy"),
           BasicButton::ghostButton(GlobalStyle::themeColors().rise, noop, "Sell"),
           BasicButton::ghostButton(GlobalStyle::themeColors().information, noop, "Info"),
           BasicButton::checkBox([](bool) {}, true), BasicButton::checkBox([](bool) {}, false), buyAction}),
  });
  return section("Buttons", grid);
}

QWidget* controlsSection() {
  const ThemeColors c = GlobalStyle::themeColors();
  // Labels and colours pair up by position: Buy takes the fall colour and Sell the rise colour, as
  // with the ghost buttons. The second bar differs in its index alone, 1 for Sell when counting
  // from 0.
  auto* bar = new SwitchButtonBar({"Buy", "Sell", "Amend", "Withdraw"}, {c.fall, c.rise, c.unchanged, c.information},
                                  0, nullptr);
  bar->setFixedWidth(360);
  bar->setFixedHeight(32);
  auto* barSell = new SwitchButtonBar({"Buy", "Sell", "Amend", "Withdraw"}, {c.fall, c.rise, c.unchanged, c.information},
                                      1, nullptr);
  barSell->setFixedWidth(360);
  barSell->setFixedHeight(32);
  auto* seg = new ReusableSegmentedControl({{1, "1D"}, {2, "1W"}, {3, "1M"}, {4, "3M"}, {5, "1Y"}}, 3, nullptr);
  auto* marqueeRow = row({new RoleText("BBCA 9,250 +0.54%", [] { return ColorFormatters::compareToZero(1); }),
                          new RoleText("BBRI 4,560 -1.08%", [] { return ColorFormatters::compareToZero(-1); }),
                          new RoleText("TLKM 3,120 0.00%", [] { return ColorFormatters::compareToZero(0); })},
                         24);
  // This pins the row to its size hint, so the marquee around it can't squeeze or stretch the
  // three quotes.
  marqueeRow->layout()->setSizeConstraint(QLayout::SetFixedSize);
  auto* marquee = new MarqueeWidget(marqueeRow);
  marquee->setFixedWidth(520);
  auto* open = expansionCard({new QLabel("Account 0012-345 · Regular"), new QLabel("Trading limit 250,000,000")}, true,
                             nullptr, "Expanded card", nullptr, IconKind::Info);
  auto* closed = expansionCard({new QLabel("hidden")}, false, nullptr, "Collapsed card");
  auto* refresh = new AnimatedRefreshIcon([] {}, 22);
  auto* resting = new AnimatedRefreshIcon([] {}, 22);
  // Triggering one of two identical icons puts the states before and after a press side by side.
  resting->trigger();
  auto* icons = new QWidget;
  auto* il = new QHBoxLayout(icons);
  il->setContentsMargins(0, 0, 0, 0);
  for (IconKind k : {IconKind::Refresh, IconKind::Bell, IconKind::BrokenLink, IconKind::ArrowUp, IconKind::ArrowDown,
                     IconKind::Warning, IconKind::Close, IconKind::ChevronDown, IconKind::Info, IconKind::Check,
                     IconKind::Menu, IconKind::Search})
    il->addWidget(new IconView(k, 22));
  il->addStretch(1);
  auto* number = new QLineEdit;
  applyInputFormatter(number, GlobalStyle::TEXT_INPUT_FORMATTER_ONLY_NUMBER());
  // The formatter goes on first and the text enters through insert(), because insert() runs a line
  // edit's validator and setText() does not. The letters and dots are there to give the formatter
  // something to deal with.
  number->insert("Rp 1.250.000");
  number->setFixedWidth(170);
  auto* bad = new QLineEdit("12345");
  // A style sheet can select on a dynamic property like this one. It is set before the field is
  // first shown, so no repolish is needed.
  bad->setProperty("error", true);
  bad->setFixedWidth(170);
  auto* hint = new QLineEdit;
  hint->setPlaceholderText("PIN");
  hint->setFixedWidth(120);
  return section("Small controls",
                 column({bar, barSell, row({seg, refresh, new QLabel("ready"), resting, new QLabel("resting")}),
                         marquee, open, closed, icons, row({number, bad, hint})}));
}

// Columns 0 to 3 hold the rule samples in rows 0 to 6, and the table cells go below them across
// all four columns. A new sample needs a free row and column, since the positions are written out
// by hand.
QWidget* rulesSection() {
  auto* w = new QWidget;
  auto* g = new QGridLayout(w);
  g->setContentsMargins(0, 0, 0, 0);
  g->setHorizontalSpacing(14);
  g->setVerticalSpacing(2);
  const char* statuses[] = {"Rejected", "Open", "Matched", "Amending", "Withdrawing", "Withdrawn", "Amended"};
  // The array position is the status code passed to the rule, so the order of the names matters
  // and the 7 must match their count. Each lambda copies s because it runs at paint time, long
  // after the loop has ended.
  for (int s = 0; s < 7; ++s)
    g->addWidget(new RoleText(statuses[s], [s] { return ColorFormatters::formatStatusOrder(s); }), s, 0);
  const char* commands[] = {"Buy Order", "Sell Order", "Margin Buy", "Short Sell", "Price Stab (Buy)"};
  for (int cmd = 0; cmd < 5; ++cmd)
    g->addWidget(new RoleText(commands[cmd], [cmd] { return ColorFormatters::formatColorCommand(cmd); }), cmd, 1);
  // These codes have a gap, 5 following 2, so each is paired with its text instead of being taken
  // from the position.
  const std::pair<int, const char*> advance[] = {{0, "Unsubscribe"}, {1, "Open"}, {2, "Done"}, {5, "Withdrawn"}};
  // The four samples take rows 0 to 3 of column 2; the broker samples below start at row 4.
  int r = 0;
  for (auto [st, text] : advance)
    g->addWidget(new RoleText(text, [st] { return ColorFormatters::formatStatusAdvanceOrder(st); }), r++, 2);
  g->addWidget(new ArrowText(125, "+125 (+1.36%)"), 0, 3);
  g->addWidget(new ArrowText(-75, "-75 (-0.81%)"), 1, 3);
  g->addWidget(new ArrowText(0, "0 (0.00%)"), 2, 3);
  g->addWidget(new RoleText("9,250 vs 9,200", [] { return ColorFormatters::Colorss(9250, 9200); }), 3, 3);
  // The same reference price with a current price of 0 shows how the rule treats a missing price.
  g->addWidget(new RoleText("0 (no price)", [] { return ColorFormatters::Colorss(0, 9200); }), 4, 3);
  g->addWidget(new RoleText("Cash -1,500,000", [] { return ColorFormatters::colorCash(-1500000); }), 5, 3);
  g->addWidget(new RoleText("Broker YP (foreign)", [] { return ColorFormatters::brokerId(1); }), 4, 2);
  g->addWidget(new RoleText("Broker CC (local)", [] { return ColorFormatters::brokerId(0); }), 5, 2);
  g->addWidget(new RoleText("Broker ZZ (unknown)", [] { return ColorFormatters::brokerId(2); }), 6, 2);
  g->addWidget(new CellsView, 8, 0, 1, 4);
  // Row 7 stays empty and serves as a 12 px gap between the last status in row 6 and the cells in
  // row 8.
  g->setRowMinimumHeight(7, 12);
  return section("Colour rules and table cells", w);
}

QWidget* loadSection() {
  // A widget has one parent, so each of the three states needs a list of its own; a shared label
  // would move to whichever took it last.
  auto makeList = [] {
    auto* l = new QLabel("BBCA   9,250   12,345 lot\nBBRI   4,560    8,100 lot\nTLKM   3,120    2,500 lot");
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
  };
  auto* loading = new LoadStateWidget([] {}, makeList());
  // The two flags select the state: the first for loading, the second for the error with its
  // message, and neither for the content.
  loading->setState(true, false, {});
  auto* error = new LoadStateWidget([] {}, makeList());
  error->setState(false, true, "Can't get response from server");
  auto* content = new LoadStateWidget([] {}, makeList());
  content->setState(false, false, {});
  for (auto* w : {loading, error, content}) w->setFixedHeight(280);
  loading->setFixedWidth(160);
  error->setFixedWidth(600);
  content->setFixedWidth(200);
  return section("Load states", row({loading, error, content}));
}

// Qt's parent links own the sections, so destroying the Gallery destroys them all. It needs an
// installed theme when constructed, because some sections read colours while they are built.
class Gallery : public QWidget {
 public:
  Gallery() {
    setWindowTitle("tiller UI kit");
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(16, 16, 16, 16);
    grid->setSpacing(12);
    grid->addWidget(rolesSection(), 0, 0, 1, 2);
    grid->addWidget(textSection(), 1, 0);
    grid->addWidget(buttonsSection(), 1, 1);
    grid->addWidget(controlsSection(), 2, 0);
    grid->addWidget(rulesSection(), 2, 1);
    grid->addWidget(loadSection(), 3, 0, 1, 2);
    // Widgets that ask for their colour while painting follow the switch on their next repaint.
    auto* toggle = AppButtons::solidPrimaryButton(white("Switch theme"), [] { AppTheme::setDark(!AppTheme::isDark()); });
    grid->addWidget(toggle, 4, 0, 1, 2, Qt::AlignLeft);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), GlobalStyle::themeColors().backdrop);
  }
};

// Runs the event loop for at least ms milliseconds, so that layouts, timers and animations can
// advance before a picture is taken. A plain sleep would freeze them. One slow event handler can
// make it overrun.
void spin(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Goes through both themes and carries on after a failed save; the result is true when every
// picture was written. A directory that can't be created shows up as failed saves.
bool writePngs(const QString& dir) {
  QDir().mkpath(dir);
  bool ok = true;
  for (bool dark : {true, false}) {
    // The theme comes first, and each pass builds new widgets, because colours read during
    // construction would otherwise be those of the previous pass.
    AppTheme::install(dark);
    const QString name = dark ? "dark" : "light";
    Gallery g;
    g.resize(1300, 1180);
    g.show();
    // The host is declared after the gallery it points to, so it is destroyed first.
    SnackbarHost host;
    host.setHostWindow(&g);
    host.install();
    GlobalVariables::isDesktopLayout.set(true);
    NotificationPopup::snackbarSuccess("Order BBCA 10 lot at 9,250 sent", "Order Sent");
    NotificationPopup::snackbarFailed("Can't get response from server", "Request Timeout");
    NotificationPopup::snackbarWarning("Your session ends in 5 minutes", "Warning");
    NotificationPopup::snackbarInfo("The market opens at 09:00", "Info", 6000, false);
    spin(900);
    ok &= g.grab().save(dir + "/gallery-" + name + ".png");

    // The notices on their barrier over the gallery: the warning in the middle, the processing one beside it.
    auto* warning = NotificationDialog::warning("Please insert correct exercise balance", "Your cash is not enough", &g);
    auto* loading = NotificationDialog::loading(&g);
    warning->show();
    loading->show();
    spin(400);
    QPixmap shot = g.grab();
    QPainter p(&shot);
    p.drawPixmap(0, 0, warning->grab());
    // The warning was drawn at (0, 0), so its coordinates are also those of the picture. The
    // processing box goes 24 px past its right edge at the same height: a right() of 849 puts it
    // at x = 873.
    const QRect box = warning->box()->geometry();
    p.drawPixmap(box.right() + 24, box.top(), loading->box()->grab());
    // Painting on the pixmap has to end before it is saved.
    p.end();
    ok &= shot.save(dir + "/dialogs-" + name + ".png");
    // Both dialogs were created with the gallery's address, so they go while it still exists.
    delete warning;
    delete loading;
    host.uninstall();

    // The inputs page at rest, then with its lists and the board menu open.
    InputsPage inputs;
    inputs.resize(1300, 1250);
    inputs.show();
    spin(300);
    ok &= inputs.grab().save(dir + "/inputs-closed-" + name + ".png");
    inputs.openLists();
    spin(500);
    // The page is grabbed before the menu opens; the menu is added by hand because it is a
    // separate window.
    QPixmap open = inputs.grab();
    QMenu* menu = inputs.openBoardMenu();
    spin(400);
    QPainter mp(&open);
    // A window's pos() is in screen coordinates, so the page's own origin is subtracted. With the
    // page at (100, 50) and the menu at (420, 300), it is drawn at (320, 250).
    mp.drawPixmap(menu->pos() - inputs.mapToGlobal(QPoint(0, 0)), menu->grab());
    mp.end();
    menu->close();
    ok &= open.save(dir + "/inputs-open-" + name + ".png");

    // The table kinds.
    TablesPage tables;
    tables.resize(1300, 1150);
    tables.show();
    spin(400);
    ok &= tables.grab().save(dir + "/tables-" + name + ".png");

    ok &= writeMenuPngs(dir, name);
  }
  return ok;
}

}  // namespace

// The demo data is loaded before either path builds a page. With --png the exit code is 0 if every
// picture was saved and 1 otherwise, and --light has no effect, as both themes are written.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QCommandLineParser parser;
  parser.setApplicationDescription("UI kit gallery");
  parser.addHelpOption();
  QCommandLineOption png("png", "Write the pages and the dialogs in both themes to DIR, then exit.", "DIR");
  QCommandLineOption light("light", "Start in the light theme.");
  parser.addOption(png);
  parser.addOption(light);
  // process() ends the program itself after --help or an unknown option, so nothing below runs
  // then.
  parser.process(app);
  loadDemoMasterData();
  if (parser.isSet(png)) return writePngs(parser.value(png)) ? 0 : 1;

  AppTheme::install(!parser.isSet(light));
  Gallery g;
  SnackbarHost host;
  host.setHostWindow(&g);
  host.install();
  g.resize(1300, 1180);
  g.show();
  InputsPage inputs;
  inputs.resize(1300, 1250);
  inputs.show();
  TablesPage tables;
  tables.resize(1300, 1150);
  tables.show();
  MenusPage menus;
  menus.resize(1900, 760);
  menus.show();
  // The timer can't fire until exec() runs the event loop, by which time the windows have been
  // shown.
  QTimer::singleShot(500, [] { NotificationPopup::snackbarInfo("Double-click a card to clear them all", "Gallery"); });
  // By Qt's default the loop ends when the last of the windows is closed, not when the gallery
  // alone is.
  return app.exec();
}
