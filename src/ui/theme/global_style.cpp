/*
 * Keeps the one theme state of the application and carries it to the palette, the tool tips and
 * the widgets' style sheets. AppTheme changes the state first, then applyToApplication pushes it
 * out, and the changed signal goes last, so listeners find everything already switched.
 * ThemeSheets, an event filter on the application, writes the rules of a widget's kind in front of
 * the widget's own sheet and must always be able to tell the two apart. GlobalStyle and
 * BoxDecoration serve code that paints by hand, with dark fallbacks while no theme is installed.
 */
#include "ui/theme/global_style.h"

#include "core/text/input_formatters.h"
#include "ui/theme/app_style.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHash>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTableView>
#include <QTextEdit>
#include <QToolTip>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

namespace tiller {

namespace {

// Both themes live here by value, so their addresses stay the same for good while install replaces
// their contents. A pointer from current() therefore tells which theme is meant, not whether it
// has been made anew.
struct ThemeState {
  bool installed = false;
  bool dark = true;
  Theme darkTheme;
  Theme lightTheme;
  Signal<> changed;
};

ThemeState& state() {
  static ThemeState s;
  return s;
}

// Static because GlobalStyle::theme returns a reference, which must outlive the call when nothing
// is installed.
const Theme& fallbackTheme() {
  static const Theme t = tiller::darkTheme();
  return t;
}

std::optional<WidgetKind> kindOf(const QWidget* w) {
  if (qobject_cast<const QScrollBar*>(w)) return WidgetKind::ScrollBar;
  if (qobject_cast<const QHeaderView*>(w)) return WidgetKind::Header;
  if (qobject_cast<const QTableView*>(w)) return WidgetKind::Table;
  if (qobject_cast<const QMenu*>(w)) return WidgetKind::Menu;
  if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
      qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QComboBox*>(w))
    return WidgetKind::Input;
  if (qobject_cast<const QPushButton*>(w)) return WidgetKind::Button;
  if (qobject_cast<const QDialog*>(w)) return WidgetKind::Dialog;
  // The tool tip's label is a private class of Qt with no public header to cast to, so it is known
  // by its class name.
  if (w->inherits("QTipLabel")) return WidgetKind::ToolTip;
  return std::nullopt;
}

// Whether an ancestor's own sheet names a class that w is: it then gives w
// the rules of its kind itself, and rules of w's own would override it.
bool styledByAncestor(const QWidget* w) {
  // One pattern per class, made once.
  static QHash<const QMetaObject*, QRegularExpression> patterns;
  // For a plain QPushButton the pattern is \b(QPushButton|QAbstractButton)\b: its class and the
  // ones above it, stopping short of QWidget. The word boundaries keep a longer name that merely
  // contains one of these from matching. A tip label also answers to QToolTip, the name sheets use
  // for it.
  auto it = patterns.find(w->metaObject());
  if (it == patterns.end()) {
    QStringList names;
    for (const QMetaObject* m = w->metaObject(); m && m != &QWidget::staticMetaObject; m = m->superClass())
      names << QRegularExpression::escape(QString::fromLatin1(m->className()));
    if (w->inherits("QTipLabel")) names << QStringLiteral("QToolTip");
    it = patterns.insert(w->metaObject(), QRegularExpression(QStringLiteral("\\b(%1)\\b").arg(names.join(QLatin1Char('|')))));
  }
  // The walk starts at the parent even when w is itself a window, and ends with the first window
  // it meets, whose sheet still counts.
  for (const QWidget* p = w->parentWidget(); p; p = p->isWindow() ? nullptr : p->parentWidget())
    if (!p->styleSheet().isEmpty() && it->match(p->styleSheet()).hasMatch()) return true;
  return false;
}

// Gives each widget of a kind its kind's rules, as it is first polished and
// whenever its own sheet is set anew, and all of them the new rules at a
// switch. Only these widgets (a few hundred on a busy desk) are polished
// again, not every widget of the application.
class ThemeSheets : public QObject {
 public:
  explicit ThemeSheets(QObject* parent) : QObject(parent) {}

  // Setting a sheet sends StyleChange, which comes back to eventFilter and may adopt or release
  // widgets. So the loop runs over a copy of the keys and asks again whether each is still held.
  void restyleAll() {
    const auto widgets = styled_.keys();
    for (QWidget* w : widgets)
      if (styled_.contains(w)) restyle(w);
  }
  // Takes the rules out of every sheet (no theme).
  void clear() {
    // The widgets stay in styled_ with empty rules, so a later install gives them rules again
    // through restyleAll.
    const auto widgets = styled_.keys();
    for (QWidget* w : widgets)
      if (styled_.contains(w)) restyle(w, QString());
  }
  // The cast only makes the pointer fit the key type; w is not touched. A widget not held gives an
  // empty string.
  QString rulesIn(const QWidget* w) const { return styled_.value(const_cast<QWidget*>(w)).rules; }
  // Widgets polished before the theme came.
  void adoptPolished() {
    // The new themes stand at the old addresses, so rulesFor would take its stored rules for
    // current ones if this pointer were kept.
    rulesTheme_ = nullptr;  // the themes are made anew
    for (QWidget* w : QApplication::allWidgets())
      if (w->testAttribute(Qt::WA_WState_Polished)) adopt(w);
  }

 protected:
  // Sees the events of every object in the application, so the type is tested before anything
  // else. It returns false throughout, and the widget still gets its event.
  bool eventFilter(QObject* o, QEvent* e) override {
    const QEvent::Type type = e->type();
    if (type != QEvent::Polish && type != QEvent::StyleChange) return false;
    if (!o->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(o);
    if (type == QEvent::StyleChange) {
      // A sheet changed on it or above it. An ancestor's sheet may give its
      // kind's rules now (often set after its children were first polished),
      // or no longer; its own sheet set anew by its owner takes the rules
      // back in front.
      auto it = styled_.find(w);
      if (it == styled_.end()) {
        // A widget not yet polished is left alone here; its Polish event will bring it to adopt.
        if (w->testAttribute(Qt::WA_WState_Polished)) adopt(w);
      } else if (styledByAncestor(w)) {
        release(w);
      } else if (!w->styleSheet().startsWith(it->rules)) {
        // This sets the sheet and so sends another StyleChange, but by then the sheet starts with
        // the stored rules and the chain ends.
        restyle(w);
      }
      return false;
    }
    adopt(w);
    return false;
  }

 private:
  void adopt(QWidget* w) {
    if (styled_.contains(w)) return;
    const std::optional<WidgetKind> kind = kindOf(w);
    if (!kind || styledByAncestor(w)) return;
    // Entered before restyle, with empty rules, so that the whole present sheet counts as the
    // widget's own and the StyleChange sent by restyle finds the widget already held.
    styled_.insert(w, Styled{*kind, {}});
    // The hash holds bare pointers. An entry left behind would have restyleAll touch a dead
    // widget, or make a new one at the same address look adopted.
    connect(w, &QObject::destroyed, this, [this, w] { styled_.remove(w); });
    restyle(w);
  }

  // Back to its own sheet alone.
  void release(QWidget* w) {
    // Taken out before the sheet is set: the StyleChange that follows finds w unknown, and adopt
    // turns it away because the ancestor still styles it.
    const QString rules = styled_.take(w).rules;
    const QString sheet = w->styleSheet();
    if (!rules.isEmpty() && sheet.startsWith(rules)) w->setStyleSheet(sheet.mid(rules.size()));
  }

  // rules must equal, character for character, what was last put in front of the sheet, since it
  // is found by startsWith and cut off by its length.
  struct Styled {
    WidgetKind kind;
    QString rules;  // what stands before the widget's own rules in its sheet
  };

  // The rules of the theme in force, made once per theme.
  const QString& rulesFor(WidgetKind kind) {
    static const QString none;
    const Theme* t = AppTheme::current();
    if (!t) return none;
    // The rules of all kinds are remade together, so rules_ belongs to a single theme at any time.
    // Asking for one kind after a switch pays for the others too.
    if (t != rulesTheme_) {
      rulesTheme_ = t;
      for (int k = 0; k < kWidgetKinds; ++k) rules_[k] = AppTheme::rulesOf(WidgetKind(k), *t);
    }
    return rules_[int(kind)];
  }

  void restyle(QWidget* w) { restyle(w, rulesFor(styled_.value(w).kind)); }
  // Swaps the part in front and keeps the rest. With stored rules A and a sheet A+own, new rules B
  // give B+own; if the owner has meanwhile set the sheet to X, nothing is cut and the result is
  // B+X. The widget's own rules come last, so they win over the theme's at equal specificity.
  void restyle(QWidget* w, const QString& rules) {
    Styled& s = styled_[w];
    const QString sheet = w->styleSheet();
    const bool ours = sheet.startsWith(s.rules);
    // Ends here when nothing would change, as setting a sheet polishes the widget again even for
    // the same text.
    if (ours && s.rules == rules) return;
    const QString own = ours ? sheet.mid(s.rules.size()) : sheet;
    // Stored before the sheet is set, because the StyleChange sent from within setStyleSheet
    // compares against it. That event can also change the hash, so s must not be used after the
    // next line.
    s.rules = rules;
    w->setStyleSheet(rules + own);
  }

  QHash<QWidget*, Styled> styled_;
  // Compared by address only, to tell whether rules_ still belongs to the theme in force.
  const Theme* rulesTheme_ = nullptr;
  QString rules_[kWidgetKinds];
};

// Null while there is no QApplication. The filter is a child of the application and goes with it;
// the QPointer then turns null, and a later application gets a filter of its own.
ThemeSheets* themeSheets() {
  static QPointer<ThemeSheets> sheets;
  if (!sheets)
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
      sheets = new ThemeSheets(app);
      app->installEventFilter(sheets);
    }
  return sheets;
}

// Works from AppTheme::current(), so the state must be set before the call; without a theme or an
// application it does nothing.
void applyToApplication(bool installing) {
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  const Theme* t = AppTheme::current();
  if (!app || !t) return;
  installAppStyle();
  if (installing) {
    // The same in both themes: set once.
    QFont font(themeFontFamily());
    font.setPixelSize(14);
    app->setFont(font);
  }
  app->setPalette(AppTheme::palette(*t));
  // Every window takes the palette now, as the switch's caller expects, not
  // when the window system passes the change on.
  for (QWidget* w : QApplication::topLevelWidgets()) {
    // sendEvent delivers at once, before the next window's turn, where a posted event would wait
    // for the event loop.
    QEvent changed(QEvent::ApplicationPaletteChange);
    QCoreApplication::sendEvent(w, &changed);
  }
  // Tool tips are windows of their own, with a palette of their own.
  QToolTip::setPalette(AppTheme::palette(*t));
  if (ThemeSheets* sheets = themeSheets()) {
    // Widgets polished before the filter was there never passed through it, so they are gathered
    // first. restyleAll then reaches those held from an earlier install, and costs little for the
    // ones just done, whose rules already match.
    if (installing) sheets->adoptPolished();
    sheets->restyleAll();
  }
}

}  // namespace

// Alpha is written from 0 to 255, as Qt's sheets read it, not as the fraction of web CSS: white at
// half strength is rgba(255,255,255,128).
QString cssColor(const QColor& c) {
  if (c.alpha() == 255) return c.name(QColor::HexRgb);
  return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

void BoxDecoration::paint(QPainter& p, const QRectF& rect) const {
  // A repaint of parts clear of the corners and the border (table cells
  // over their window, many times a second) is a plain fill of those parts.
  const QPaintEngine* engine = p.paintEngine();
  const QTransform& toDevice = p.deviceTransform();
  // The short way needs the region being repainted, which is given in device pixels, so it is
  // tried only when the painter does no more than shift. Under scaling or rotation, or with no
  // system clip, the box is drawn in full.
  if (engine && toDevice.type() <= QTransform::TxTranslate && !engine->systemClip().isEmpty()) {
    // How far corners and border reach inwards, with a pixel to spare for smoothed edges. A radius
    // of 4 and a border of 0.5 give 5, so in a box of 100 by 50 at the origin the inner part runs
    // from (5, 5) to (95, 45).
    const double inset = std::max(radius, border.none ? 0.0 : border.width) + 1;
    const QRectF inner = rect.adjusted(inset, inset, -inset, -inset);
    const bool bordered = !border.none && border.width > 0;
    const QRectF corners[] = {{rect.left(), rect.top(), inset, inset},
                              {rect.right() - inset, rect.top(), inset, inset},
                              {rect.left(), rect.bottom() - inset, inset, inset},
                              {rect.right() - inset, rect.bottom() - inset, inset, inset}};
    // Without a border only the rounded corners need the path.
    auto clear = [&](const QRectF& part) {
      if (inner.contains(part)) return true;
      // A border runs along all four sides, so with one a part must lie wholly inside inner.
      if (bordered) return false;
      for (const QRectF& corner : corners)
        if (corner.intersects(part)) return false;
      return true;
    };
    // Brings the clip back into the painter's own coordinates, where rect is given, and keeps what
    // lies over the box.
    const QRegion dirty = engine->systemClip().translated(-int(toDevice.dx()), -int(toDevice.dy())) &
                          rect.toAlignedRect();
    bool plain = true;
    // One part at a corner or on the border sends the whole paint the long way. An empty region
    // leaves plain true, and then nothing is drawn.
    for (const QRect& part : dirty) plain = plain && clear(QRectF(part));
    if (plain) {
      if (color.alpha() > 0)
        for (const QRect& part : dirty) p.fillRect(part, color);
      return;
    }
  }
  // The hint, the pen and the brush are changed below and must not leak into the caller's
  // painting.
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  path.addRoundedRect(rect, radius, radius);
  p.fillPath(path, color);
  if (!border.none && border.width > 0 && border.color.alpha() > 0) {
    // A pen is centred on its line, so the line is moved in by half the width to keep the stroke
    // inside rect. The radius shrinks by the same amount to stay parallel to the fill's edge:
    // radius 4 and width 1 draw at 3.5.
    const double half = border.width / 2;
    QPen pen(border.color, border.width);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const double r = std::max(0.0, radius - half);
    p.drawRoundedRect(rect.adjusted(half, half, -half, -half), r, r);
  }
  p.restore();
}

// ------------------------------------------------------------------ AppTheme

void AppTheme::install(bool dark) {
  auto& s = state();
  s.darkTheme = tiller::darkTheme();
  s.lightTheme = tiller::lightTheme();
  // Set before applyToApplication, which would find no current theme otherwise and return at once.
  s.installed = true;
  s.dark = dark;
  applyToApplication(true);
  s.changed.emit();
}

// Without a theme this installs one. Asking for the mode already in force does nothing, and
// listeners are not called.
void AppTheme::setDark(bool dark) {
  auto& s = state();
  if (!s.installed) {
    install(dark);
    return;
  }
  if (s.dark == dark) return;
  s.dark = dark;
  applyToApplication(false);
  s.changed.emit();
}

bool AppTheme::isInstalled() { return state().installed; }
bool AppTheme::isDark() { return state().installed ? state().dark : true; }

// Null when nothing is installed. The pointer names one of the two stored themes, so after a
// switch it has to be asked for again.
const Theme* AppTheme::current() {
  auto& s = state();
  if (!s.installed) return nullptr;
  return s.dark ? &s.darkTheme : &s.lightTheme;
}

Subscription AppTheme::onChanged(std::function<void()> fn) { return state().changed.listen(std::move(fn)); }

void AppTheme::uninstall() {
  auto& s = state();
  // Cleared before the sheets are, so that a widget adopted while they change is given empty
  // rules.
  s.installed = false;
  s.dark = true;
  if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
    if (ThemeSheets* sheets = themeSheets()) sheets->clear();
    app->setPalette(QPalette());
    QToolTip::setPalette(QPalette());
  }
  s.changed.emit();
}

// Puts the theme's rules in front itself, so the filter finds them in place and need not set the
// sheet a second time. For a widget not yet held the prefix is empty, and the rules come when it
// is adopted.
void setOwnStyleSheet(QWidget* w, const QString& own) {
  if (!w) return;
  const QString sheet = AppTheme::themeRulesOf(w) + own;
  if (w->styleSheet() != sheet) w->setStyleSheet(sheet);
}

QString AppTheme::themeRulesOf(const QWidget* w) {
  ThemeSheets* sheets = themeSheets();
  return sheets && w ? sheets->rulesIn(w) : QString();
}

QColor AppTheme::toolTipBox(const Theme& t) {
  // The tip is a window of its own: where it cannot be translucent it shows
  // its box as it would stand over the page.
  const QColor box = t.toolTip.box;
  // Each channel is laid over the page by the box's alpha: 1.0 at alpha 0.8 over 0.1 gives 0.8 +
  // 0.02 = 0.82. The result is opaque.
  const double a = box.alphaF();
  const QColor page = t.pageBackground;
  return QColor::fromRgbF(float(box.redF() * a + page.redF() * (1 - a)), float(box.greenF() * a + page.greenF() * (1 - a)),
                          float(box.blueF() * a + page.blueF() * (1 - a)));
}

QPalette AppTheme::palette(const Theme& t) {
  const ThemeColors c = t.extension<ThemeColors>() ? *t.extension<ThemeColors>() : ThemeColors::dark();
  QPalette p;
  p.setColor(QPalette::Window, t.pageBackground);
  p.setColor(QPalette::WindowText, c.textPrimary);
  p.setColor(QPalette::Base, c.card);
  p.setColor(QPalette::AlternateBase, c.surface);
  p.setColor(QPalette::Text, c.textPrimary);
  p.setColor(QPalette::Button, t.raisedButton.fill);
  p.setColor(QPalette::ButtonText, c.textPrimary);
  p.setColor(QPalette::BrightText, QColor(Qt::white));
  p.setColor(QPalette::Highlight, t.primary);
  p.setColor(QPalette::HighlightedText, QColor(Qt::white));
  p.setColor(QPalette::ToolTipBase, AppTheme::toolTipBox(t));
  p.setColor(QPalette::ToolTipText, t.toolTip.text);
  p.setColor(QPalette::PlaceholderText, t.input.hint.colorOr(withOpacity(c.textPrimary, 40)));
  p.setColor(QPalette::Link, c.information);
  p.setColor(QPalette::LinkVisited, c.information);
  p.setColor(QPalette::Light, c.header);
  p.setColor(QPalette::Midlight, c.header);
  p.setColor(QPalette::Mid, t.divider);
  p.setColor(QPalette::Dark, c.border);
  p.setColor(QPalette::Shadow, c.backdrop);
  // Setting a role without a group sets it for every group, so the disabled colours must come
  // after the general ones or they would be overwritten.
  for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    p.setColor(QPalette::Disabled, role, withOpacity(c.textPrimary, 40));
  p.setColor(QPalette::Disabled, QPalette::Button, t.disabled);
  return p;
}

QString AppTheme::styleSheet(const Theme& t) {
  QString s;
  for (int k = 0; k < kWidgetKinds; ++k) s += rulesOf(WidgetKind(k), t);
  return s;
}

QString AppTheme::rulesOf(WidgetKind kind, const Theme& t) {
  const ThemeColors c = t.extension<ThemeColors>() ? *t.extension<ThemeColors>() : ThemeColors::dark();
  // Whole pixels and never less than one: 0.5 gives 1px, 11.5 gives 12px, and 0 also comes out as
  // 1px.
  const auto px = [](double v) { return QString::number(std::max(1, int(std::lround(v)))) + QStringLiteral("px"); };
  switch (kind) {
    case WidgetKind::ToolTip:
      return QStringLiteral(
                 "QToolTip { background-color: %1; color: %2; border: none; border-radius: %3; padding: 4px 8px;"
                 " font-size: %4; }\n")
          .arg(cssColor(toolTipBox(t)), cssColor(t.toolTip.text), px(t.toolTip.radius), px(t.toolTip.textSize));
    case WidgetKind::Menu: {
      // A disabled entry (a page not built yet) is told apart from the others.
      const QColor menuText = t.popupMenu.text.colorOr(c.textPrimary);
      // A disabled entry takes the menu's own text colour, faded, so it follows a theme that sets
      // that colour.
      return QStringLiteral(
                 "QMenu { background-color: %1; color: %2; border: 1px solid %3; padding: 4px 0; }\n"
                 "QMenu::item { padding: 6px 20px; background: transparent; }\n"
                 "QMenu::item:selected { background-color: %4; }\n"
                 "QMenu::item:disabled { color: %5; }\n"
                 "QMenu::separator { height: 1px; background: %3; margin: 4px 0; }\n")
          .arg(cssColor(t.popupMenu.background), cssColor(menuText), cssColor(t.divider),
               cssColor(withOpacity(t.primary, 20)), cssColor(withOpacity(menuText, 40)));
    }
    case WidgetKind::ScrollBar: {
      const QString thick = px(t.scrollBar.thickness);
      // More than half the thickness does not fit across the handle: a thickness of 6 with a
      // radius of 8 gives 3.
      const QString radius = px(std::min(t.scrollBar.radius, t.scrollBar.thickness / 2));
      return QStringLiteral(
                 "QScrollBar:vertical { background: transparent; width: %1; margin: 0; }\n"
                 "QScrollBar:horizontal { background: transparent; height: %1; margin: 0; }\n"
                 "QScrollBar::handle:vertical { background: %2; border-radius: %3; min-height: %4px; }\n"
                 "QScrollBar::handle:horizontal { background: %2; border-radius: %3; min-width: %4px; }\n"
                 "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; }\n"
                 "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }\n")
          .arg(thick, cssColor(t.scrollBar.thumb), radius)
          .arg(t.scrollBar.minThumbLength);
    }
    case WidgetKind::Input:
      // Each arg call fills the lowest markers left, so the calls must keep the order of the
      // numbers: four strings for %1 to %4, the paddings for %5 and %6, then %7 to %9. The error
      // rule stands after the focus rule and weighs the same, so a focused field in error keeps
      // its error border.
      return QStringLiteral(
                 "QLineEdit, QPlainTextEdit, QTextEdit, QAbstractSpinBox, QComboBox {"
                 " background-color: %1; color: %2; border: 1px solid %3; border-radius: %4;"
                 " padding: %5px %6px; selection-background-color: %7; }\n"
                 "QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus, QAbstractSpinBox:focus, QComboBox:focus {"
                 " border-color: %8; }\n"
                 "QLineEdit:disabled, QAbstractSpinBox:disabled, QComboBox:disabled { border-color: %9; }\n")
                 .arg(cssColor(t.input.fill), cssColor(c.textPrimary), cssColor(t.input.normal.color),
                      px(t.input.radius))
                 .arg(t.input.paddingV)
                 .arg(t.input.paddingH)
                 .arg(cssColor(withOpacity(t.primary, 60)), cssColor(t.input.focused.color),
                      cssColor(t.input.disabled.color)) +
             QStringLiteral("QLineEdit[error=\"true\"], QAbstractSpinBox[error=\"true\"] { border-color: %1; }\n")
                 .arg(cssColor(t.input.errorBorder.color)) +
             QStringLiteral(
                 "QComboBox QAbstractItemView { background-color: %1; color: %2; border: 1px solid %3;"
                 " selection-background-color: %4; }\n")
                 .arg(cssColor(t.popupMenu.background), cssColor(t.popupMenu.text.colorOr(c.textPrimary)),
                      cssColor(t.divider), cssColor(withOpacity(t.primary, 30)));
    case WidgetKind::Dialog:
      return QStringLiteral("QDialog { background-color: %1; }\n").arg(cssColor(t.dialog.background));
    case WidgetKind::Button: {
      // The first arg call fills %1 to %9 and the second %10. Hover and pressed move the fill 15
      // and 30 percent towards the primary colour. The outlined rule weighs as much as the state
      // rules and comes after them, so an outlined button stays transparent under the mouse.
      QString s = QStringLiteral(
                      "QPushButton { background-color: %1; color: %2; border: none; border-radius: %3; padding: 6px 14px; }\n"
                      "QPushButton:hover { background-color: %4; }\n"
                      "QPushButton:pressed { background-color: %5; }\n"
                      "QPushButton:disabled { background-color: %6; color: %7; }\n"
                      "QPushButton[outlined=\"true\"] { background-color: transparent; color: %8; border: %9 solid %10;"
                      " padding: 0 12px; }\n")
                      .arg(cssColor(t.raisedButton.fill), cssColor(t.raisedButton.text), px(t.raisedButton.radius),
                           cssColor(lerpColor(t.raisedButton.fill, t.primary, 0.15)),
                           cssColor(lerpColor(t.raisedButton.fill, t.primary, 0.3)), cssColor(t.disabled),
                           cssColor(withOpacity(c.textPrimary, 40)), cssColor(t.outlinedButton.text),
                           px(t.outlinedButton.sideWidth))
                      .arg(cssColor(t.outlinedButton.side));
      // Only the themes that set a minimum size give one; the other keeps the toolkit's.
      if (const auto min = t.outlinedButton.minimumSize)
        s += QStringLiteral("QPushButton[outlined=\"true\"] { min-width: %1px; min-height: %2px; }\n")
                 .arg(min->width())
                 .arg(min->height());
      return s;
    }
    // Sections have a border on the right alone, so two neighbours share one line.
    case WidgetKind::Header:
      return QStringLiteral(
                 "QHeaderView { background: transparent; }\n"
                 "QHeaderView::section { background-color: %1; color: %2; border: none; border-right: 1px solid %3;"
                 " padding: 0 10px; }\n")
          .arg(cssColor(c.header), cssColor(t.displayMedium.colorOr(c.textPrimary)), cssColor(c.border));
    case WidgetKind::Table:
      return QStringLiteral(
                 "QTableView { background: transparent; gridline-color: %1; border: none;"
                 " selection-background-color: %2; selection-color: %3; }\n")
          .arg(cssColor(c.border), cssColor(withOpacity(t.primary, 50)), cssColor(c.textPrimary));
  }
  return {};
}

// --------------------------------------------------------------- GlobalStyle

ThemeColors GlobalStyle::themeColors() {
  // The dark colours serve both when no theme is installed and when the theme in force carries no
  // ThemeColors.
  const Theme* t = AppTheme::current();
  if (t)
    if (auto* c = t->extension<ThemeColors>()) return *c;
  static const ThemeColors fallback = ThemeColors::dark();  // painted often: built once
  return fallback;
}

const Theme& GlobalStyle::theme() {
  const Theme* t = AppTheme::current();
  return t ? *t : fallbackTheme();
}

Border GlobalStyle::borderDefault(std::optional<QColor> color) {
  return Border{color.value_or(theme().divider), 0.5, false};
}

// With none set, BoxDecoration::paint skips the stroke and lets the radius alone decide the inset.
Border GlobalStyle::borderNone() { return Border{QColor(0, 0, 0, 0), 0, true}; }

BoxDecoration GlobalStyle::cardDecoration(std::optional<Border> border, std::optional<double> borderRadius,
                                          std::optional<QColor> color) {
  BoxDecoration d;
  d.color = color.value_or(themeColors().card);
  // Leaving the border out gives the default one; a card without a border has to be passed
  // borderNone().
  d.border = border.value_or(borderDefault());
  d.radius = borderRadius.value_or(4);
  return d;
}

TextStyle GlobalStyle::titleTextStyle() { return TextStyle{theme().primary, 14, 800}; }
TextStyle GlobalStyle::valueTextStyle() { return TextStyle{withOpacity(themeColors().textPrimary, 70), 13, 400}; }
TextStyle GlobalStyle::cellTextStyle() { return TextStyle{themeColors().textPrimary, 12, 500}; }
TextStyle GlobalStyle::buttonTextStyle() { return TextStyle{std::nullopt, 14, 600}; }

GridStyle GlobalStyle::gridStyle() {
  const Theme& t = theme();
  const ThemeColors c = themeColors();
  // The value reads as alpha, red, green, blue: 0x42 is 66 of 255, or about 26 percent black. It
  // stands in below when the theme has no icon colour.
  const QColor black26 = QColor::fromRgba(0x42000000);
  const QColor icon = t.icon.isValid() ? t.icon : QColor();
  GridStyle g;
  // Grid and rows are see-through, so the faint odd and even tints lie over whatever is painted
  // behind the grid.
  g.gridBackground = QColor(0, 0, 0, 0);
  g.rowBackground = QColor(0, 0, 0, 0);
  g.oddRow = withOpacity(c.surface, 20);
  g.evenRow = withOpacity(c.header, 20);
  const ThemeGrid grid = t.extension<ThemeGrid>() ? *t.extension<ThemeGrid>() : ThemeGrid::dark();
  g.activeRow = grid.activeRow;
  g.activeMarker = grid.activeMarker;
  g.checkedRow = QColor::fromRgba(0x11757575);
  g.outerBorder = withOpacity(c.border, 60);
  g.cellBorder = withOpacity(c.border, 60);
  g.activeCellBorder = QColor(0, 0, 0, 0);
  g.inactiveCellBorder = QColor::fromRgba(0xFFC4C7CC);
  g.icon = icon.isValid() ? withOpacity(icon, 50) : black26;
  g.disabledIcon = QColor::fromRgba(0x1F000000);
  g.menuBackground = t.canvas;
  g.cellHighlight = withOpacity(t.primary, 15);
  g.cellCanvas = t.canvas;
  g.headerText = TextStyle{icon.isValid() ? withOpacity(icon, 50) : black26, 11.5, 300};
  g.cellText = TextStyle{icon.isValid() ? icon : black26, 12, 100};
  return g;
}

// This and the three below return references to what InputFilters holds; nothing is made here for
// the caller to own.
TextInputFormatter& GlobalStyle::TEXT_INPUT_FORMATTER_NOT_ALLOW_SYMBOLS() { return InputFilters::notAllowSymbols(); }
TextInputFormatter& GlobalStyle::TEXT_INPUT_FORMATTER_ONLY_NUMBER_PIN() { return InputFilters::onlyNumberPin(); }
TextInputFormatter& GlobalStyle::TEXT_INPUT_FORMATTER_PASSWORD() { return InputFilters::password(); }
TextInputFormatter& GlobalStyle::TEXT_INPUT_FORMATTER_ONLY_NUMBER() { return InputFilters::onlyNumber(); }

}  // namespace tiller
