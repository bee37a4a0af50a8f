/*
 * Builds the dark and light themes as plain values: colour roles, text styles, grid colours and
 * widget settings. darkTheme() and lightTheme() each start from a fresh Theme, let
 * commonSettings() fill the shared part and empty the extension list, then append their extensions
 * and set what differs. Blending rests on lerpColor() and TextStyle::lerp(), which the extensions'
 * lerp() methods apply field by field. The state kept between calls is the font family, settled on
 * first use, and the table of fonts that TextStyle::font() has made.
 */
#include "ui/theme/theme.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>

#include <algorithm>
#include <cmath>

namespace tiller {

namespace {

// Values are written 0xAARRGGBB. fromRgba keeps the top byte as alpha, whereas QColor's
// constructor from a QRgb ignores it and gives an opaque colour, which would spoil translucent
// values such as 0x66F0F0F0.
QColor rgba(QRgb v) { return QColor::fromRgba(v); }
const QColor kGrey = rgba(0xFF9E9E9E);
const QColor kWhite = rgba(0xFFFFFFFF);
const QColor kPrimary = rgba(0xFF1D65AB);

// Rounds to the nearest step, halves away from zero: 30 to 236 at t = 0.5 gives 133. The clamp
// matters when t leaves 0..1: at t = 1.2 the same pair gives 277, which is held at 255.
int lerpChannel(int a, int b, double t) { return std::clamp(int(std::lround(a + (b - a) * t)), 0, 255); }

// With std::nullopt the colour stays unset, which is different from black or transparent:
// colorOr() then returns the caller's fallback.
TextStyle style(std::optional<QRgb> color, double size = 16, int weight = 400) {
  TextStyle s;
  if (color) s.color = rgba(*color);
  s.size = size;
  s.weight = weight;
  return s;
}

}  // namespace

// The old alpha is overwritten, not scaled, so applying this to an already translucent colour does
// not multiply the two. 20 % gives alpha 51, 50 % gives 127.5 and so 128; a percent below 0 or
// above 100 ends at 0 or 255.
QColor withOpacity(const QColor& c, double percent) {
  QColor out = c;
  out.setAlpha(std::clamp(int(std::lround(255.0 * percent / 100.0)), 0, 255));
  return out;
}

// Alpha is blended independently of red, green and blue, with no premultiplying. A fully
// transparent end therefore still pulls the hue towards its own RGB, so the hidden RGB of such a
// colour matters.
QColor lerpColor(const QColor& a, const QColor& b, double t) {
  return QColor(lerpChannel(a.red(), b.red(), t), lerpChannel(a.green(), b.green(), t),
                lerpChannel(a.blue(), b.blue(), t), lerpChannel(a.alpha(), b.alpha(), t));
}

// The lookup runs once per process, on the first call. It asks the font database and the
// application font, so a QGuiApplication must exist by then, and a font registered later does not
// change the answer.
QString themeFontFamily() {
  static const QString family = [] {
    const QString inter = QStringLiteral("Inter");
    if (QFontDatabase::families().contains(inter)) return inter;
    return QGuiApplication::font().family();
  }();
  return family;
}

QFont TextStyle::font() const {
  // Copies of one font share its resolved engine, so the metrics and the
  // drawing of a table's thousands of cells do not look the font up anew.
  static QHash<quint32, QFont> made;
  // Both limits serve the key below: each number must fit in 16 bits. The lower limit also turns a
  // size of 0 or less into 1, since setPixelSize needs a positive value. Sizes that round alike,
  // such as 12 and 12.4, share one font.
  const int px = std::clamp(int(std::lround(size)), 1, 0xFFFF);
  const int w = std::clamp(weight, 100, 900);
  // Pixel size in the upper half, weight in the lower: 12 px at weight 500 gives 12 * 65536 + 500
  // = 786932. The family is left out because themeFontFamily() gives the same name for the whole
  // run; a family that could change would have to join the key.
  const quint32 key = quint32(px) << 16 | quint32(w);
  auto it = made.constFind(key);
  if (it != made.cend()) return *it;
  QFont f(themeFontFamily());
  f.setPixelSize(px);
  f.setWeight(QFont::Weight(w));
  made.insert(key, f);
  return f;
}

// When neither side has a colour the result has none either, so it goes on taking the surrounding
// text colour during the blend.
TextStyle TextStyle::lerp(const TextStyle& a, const TextStyle& b, double t) {
  TextStyle s;
  if (a.color || b.color) {
    // A side without a colour blends from (or to) the other's colour made transparent.
    auto clear = [](QColor c) {
      // Only the alpha goes to 0; the RGB stays, so the text fades without changing hue. From no
      // colour to 0xFFF0F0F0 at t = 0.25 the result is F0F0F0 with alpha 64, not a darker grey.
      c.setAlpha(0);
      return c;
    };
    // The dereference of the other side relies on the enclosing test: if this side is unset, the
    // other one must be set.
    const QColor from = a.color ? *a.color : clear(*b.color);
    const QColor to = b.color ? *b.color : clear(*a.color);
    s.color = lerpColor(from, to, t);
  }
  // The size may be fractional here, 14.5 halfway from 12 to 17 for instance; font() rounds it to
  // whole pixels later.
  s.size = a.size + (b.size - a.size) * t;
  // Weight is not blended but switches at the midpoint, with t = 0.5 already taking b's. This
  // keeps to weights the two styles really use and adds no in-between fonts to the table in
  // font().
  s.weight = t < 0.5 ? a.weight : b.weight;
  return s;
}

// ---------------------------------------------------------------- ThemeColors

ThemeColors ThemeColors::dark() {
  ThemeColors c;
  c.panel = rgba(0xFF1E232B);
  c.canvas = rgba(0xFF191D23);
  c.background = rgba(0xFF17191E);
  c.backgroundAlt = rgba(0xFF191D23);
  c.inputBorder = withOpacity(rgba(0xFF6C6C6C), 20);
  c.neutral = rgba(0xFF626262);
  c.neutralSoft = withOpacity(rgba(0xFF626262), 70);
  c.accent = rgba(0xFF1D65AB);
  c.textPrimary = rgba(0xFFE5E7E8);
  c.textSecondary = rgba(0xFF959595);
  c.popupBackground = rgba(0xFF272727);
  c.border = rgba(0xFF181921);
  c.rise = rgba(0xFF09895B);
  c.fall = rgba(0xFFD24241);
  c.information = rgba(0xFF417BD2);
  c.unchanged = rgba(0xFFA16A29);
  c.header = rgba(0xFF1D2027);
  c.card = rgba(0xFF171A1F);
  c.surface = rgba(0xFF14161A);
  c.backdrop = rgba(0xFF0F1014);
  c.inputFill = rgba(0xFF12171A);
  c.shade = rgba(0xFF242527);
  c.gradientEnd = AppColors::gradientColor2dark();
  // These copy the values of fall and rise, so they must come after both are set; changing rise or
  // fall later on the same object does not carry over.
  c.buy = c.fall;
  c.sell = c.rise;
  return c;
}

ThemeColors ThemeColors::light() {
  ThemeColors c;
  c.panel = rgba(0xFFECECEC);
  c.canvas = rgba(0xFFDFE2E2);
  c.background = kWhite;
  c.backgroundAlt = rgba(0xFFF0F0F0);
  c.inputBorder = withOpacity(kGrey, 50);
  c.neutral = rgba(0xFF626262);
  c.neutralSoft = withOpacity(rgba(0xFF626262), 70);
  c.accent = withOpacity(rgba(0xFF1D65AB), 50);
  c.textPrimary = rgba(0xFF171B21);
  c.textSecondary = rgba(0xFF6C6C6C);
  c.popupBackground = rgba(0xFFF0F0F0);
  c.border = rgba(0xFFDDE4E9);
  // The same value as information in this theme, so the two roles cannot be told apart by colour
  // alone here; in the dark theme they differ.
  c.rise = rgba(0xFF417BD2);
  c.fall = rgba(0xFFD24241);
  c.information = rgba(0xFF417BD2);
  c.unchanged = rgba(0xFFA16A29);
  c.header = rgba(0xFFD9DFEB);
  c.card = rgba(0xFFE3E6EC);
  c.surface = rgba(0xFFDDE1E8);
  c.backdrop = rgba(0xFFD1D7E3);
  c.inputFill = rgba(0xFFECEDF3);
  c.shade = kGrey;
  c.gradientEnd = AppColors::gradientColor2light();
  c.buy = c.fall;
  // The rise blue fades into the blue-grey of the light header.
  c.sell = rgba(0xFF1F5CB8);
  return c;
}

std::vector<QColor> ThemeColors::roles() const {
  return {panel,  canvas,      background, backgroundAlt, inputBorder, neutral, neutralSoft, accent,
          textPrimary, textSecondary, popupBackground, border, rise,  fall,    information, unchanged,
          header, card,        surface,    backdrop,      inputFill,   shade,   gradientEnd, buy, sell};
}

ThemeColors ThemeColors::lerp(const ThemeExtension& other, double t) const {
  auto* o = dynamic_cast<const ThemeColors*>(&other);
  if (!o) return *this;
  ThemeColors r;
  QColor ThemeColors::*const members[kRoleCount] = {
      &ThemeColors::panel,       &ThemeColors::canvas,        &ThemeColors::background,
      &ThemeColors::backgroundAlt, &ThemeColors::inputBorder, &ThemeColors::neutral,
      &ThemeColors::neutralSoft, &ThemeColors::accent,        &ThemeColors::textPrimary,
      &ThemeColors::textSecondary, &ThemeColors::popupBackground, &ThemeColors::border,
      &ThemeColors::rise,        &ThemeColors::fall,          &ThemeColors::information,
      &ThemeColors::unchanged,   &ThemeColors::header,        &ThemeColors::card,
      &ThemeColors::surface,     &ThemeColors::backdrop,      &ThemeColors::inputFill,
      &ThemeColors::shade,       &ThemeColors::gradientEnd,   &ThemeColors::buy,
      &ThemeColors::sell};
  for (auto m : members) r.*m = lerpColor(this->*m, o->*m, t);
  return r;
}

// ------------------------------------------------------------ ThemeTextStyles

ThemeTextStyles ThemeTextStyles::dark() {
  ThemeTextStyles s;
  s.label = style(0xFF959595, 16, 700);
  s.caption = style(0xFF5D5D5D, 12, 500);
  // No colour in either theme, so a blend between them leaves medium colourless at each step.
  s.medium = style(std::nullopt, 16, 500);
  s.large = style(0xFF959595, 18);
  s.largeMuted = style(0xFF9E9E9E, 18);
  return s;
}

ThemeTextStyles ThemeTextStyles::light() {
  ThemeTextStyles s;
  s.label = style(0xFF6C6C6C, 16, 700);
  s.caption = style(0xFF6C6C6C, 12, 500);
  s.medium = style(std::nullopt, 16, 500);
  s.large = style(0xFFF0F0F0, 18);
  // Unset here but 0xFF9E9E9E in the dark set. Blending from dark to light therefore fades the
  // grey: at t = 0.25 it is 9E9E9E with alpha 191.
  s.largeMuted = style(std::nullopt, 18);
  return s;
}

ThemeTextStyles ThemeTextStyles::lerp(const ThemeExtension& other, double t) const {
  // An extension of another kind fails the cast, and the result is an unchanged copy of this set,
  // whatever t is.
  auto* o = dynamic_cast<const ThemeTextStyles*>(&other);
  if (!o) return *this;
  ThemeTextStyles r;
  r.label = TextStyle::lerp(label, o->label, t);
  r.caption = TextStyle::lerp(caption, o->caption, t);
  r.medium = TextStyle::lerp(medium, o->medium, t);
  r.large = TextStyle::lerp(large, o->large, t);
  r.largeMuted = TextStyle::lerp(largeMuted, o->largeMuted, t);
  return r;
}

// ------------------------------------------------------------------ ThemeGrid

ThemeGrid ThemeGrid::dark() {
  ThemeGrid g;
  g.line = rgba(0xFF272727);
  g.fill = rgba(0xFF1E232B);
  g.headerLine = rgba(0xFF272727);
  g.cellLine = rgba(0xFF272727);
  g.headerFill = rgba(0xFF1E232B);
  g.rowLine = rgba(0xFF272727);
  g.activeRow = rgba(0xFF1F2A3C);
  g.activeCell = rgba(0xFF1D65AB);
  g.activeMarker = rgba(0xFF417BD2);
  g.text = rgba(0xFFF0F0F0);
  g.textStyle = style(0xFFF0F0F0, 12, 400);
  return g;
}

ThemeGrid ThemeGrid::light() {
  ThemeGrid g;
  g.line = rgba(0xFF6C6C6C);
  g.fill = rgba(0xFFF0F0F0);
  g.headerLine = rgba(0xFF6C6C6C);
  g.cellLine = rgba(0xFF6C6C6C);
  g.headerFill = rgba(0xFFF0F0F0);
  g.rowLine = rgba(0xFF6C6C6C);
  g.activeRow = rgba(0xFFD6E2F0);
  // Alpha 0, so a fill with it lets the row colour beneath show through. Its RGB is black, so a
  // blend from the dark theme's blue darkens while it fades: halfway it is (15, 51, 86) with alpha
  // 128.
  g.activeCell = rgba(0x00000000);
  g.activeMarker = kPrimary;
  // Set apart from the colour inside textStyle below, and slightly different from it in this
  // theme; the dark theme uses F0F0F0 for both. A change to one does not reach the other.
  g.text = rgba(0xFF14171C);
  g.textStyle = style(0xFF171B21, 12, 500);
  return g;
}

ThemeGrid ThemeGrid::lerp(const ThemeExtension& other, double t) const {
  auto* o = dynamic_cast<const ThemeGrid*>(&other);
  if (!o) return *this;
  ThemeGrid r;
  // r starts with invalid colours, so a colour field added to ThemeGrid must be listed here too,
  // or it stays invalid after a blend. textStyle is not a QColor and is blended separately below.
  QColor ThemeGrid::*const members[] = {&ThemeGrid::line,      &ThemeGrid::fill,       &ThemeGrid::headerLine,
                                        &ThemeGrid::cellLine,  &ThemeGrid::headerFill, &ThemeGrid::rowLine,
                                        &ThemeGrid::activeRow, &ThemeGrid::activeCell, &ThemeGrid::text,
                                        &ThemeGrid::activeMarker};
  for (auto m : members) r.*m = lerpColor(this->*m, o->*m, t);
  r.textStyle = TextStyle::lerp(textStyle, o->textStyle, t);
  return r;
}

// --------------------------------------------------------------------- themes

namespace {

// Must run before the theme's own settings: it assigns without looking at what is there, so a
// field set earlier could be overwritten. It leaves t.dark and colorScheme.onSurface to the
// caller.
void commonSettings(Theme& t) {
  t.primary = kPrimary;
  t.colorScheme.brightnessDark = true;  // both schemes report dark; only on-surface differs
  t.colorScheme.primary = kPrimary;
  t.colorScheme.onPrimary = kWhite;
  t.colorScheme.secondary = rgba(0xFF03DAC6);
  t.colorScheme.onSecondary = rgba(0xFF000000);
  t.colorScheme.error = rgba(0xFFCF6679);
  t.colorScheme.onError = rgba(0xFF000000);
  t.colorScheme.surface = rgba(0xFF121212);
  t.colorScheme.background = rgba(0xFF121212);
  t.colorScheme.onBackground = kWhite;
  t.appBar.icon = rgba(0xFF5D5D5D);
  t.appBar.title = style(0xFF9E9E9E, 20, 600);
  t.scrollBar.radius = 10;
  t.scrollBar.thumb = withOpacity(kPrimary, 50);
  t.scrollBar.minThumbLength = 50;
  t.datePicker.headerFill = kPrimary;
  t.datePicker.headerText = rgba(0xFFF0F0F0);
  t.datePicker.overlay = withOpacity(kPrimary, 50);
  t.datePicker.divider = kPrimary;
  t.datePicker.radius = 6;
  t.checkBox.overlay = withOpacity(kPrimary, 10);
  t.checkBox.radius = 6;
  t.checkBox.sideWidth = 2;
  t.toolTip.radius = 4;
  t.toolTip.textSize = 11;
  t.toolTip.offset = 10;
  // Extensions pushed before this call would be lost, which is why both themes add theirs after
  // it.
  t.extensions.clear();
}

}  // namespace

Theme darkTheme() {
  Theme t;
  t.dark = true;
  commonSettings(t);
  auto colors = std::make_shared<ThemeColors>(ThemeColors::dark());
  // Held through shared_ptr to const, so copies of the Theme share one set of extension objects.
  // Replacing a set means putting a new object in the list, not editing the old one.
  t.extensions.push_back(colors);
  t.extensions.push_back(std::make_shared<ThemeTextStyles>(ThemeTextStyles::dark()));
  t.extensions.push_back(std::make_shared<ThemeGrid>(ThemeGrid::dark()));

  t.pageBackground = rgba(0xFF0F1014);
  t.canvas = rgba(0xFF191D23);
  t.divider = rgba(0xFF1D2027);
  t.disabled = rgba(0xFF1C1E20);
  t.hover = withOpacity(kPrimary, 10);
  t.highlight = kPrimary;
  t.splash = kPrimary;
  t.colorScheme.onSurface = rgba(0xFFF0F0F0);
  t.icon = rgba(0xFFF0F0F0);
  t.appBar.background = rgba(0xFF1B1B1B);
  t.dialog.background = rgba(0xFF14171C);
  t.dialog.title = style(0xFF626262, 20, 500);
  t.dialog.content = style(0xFF626262, 16);
  t.popupMenu.background = rgba(0xFF272727);
  t.popupMenu.text = style(0xFF959595, 16);
  t.input.fill = rgba(0xFF12171A);
  t.input.paddingH = 16;
  t.input.paddingV = 8;
  t.input.label = style(0xFFF0F0F0);
  t.input.hint = style(0x66F0F0F0);  // 0xFFF0F0F0 at 40 %
  t.input.error = style(0xFFFF5252, 11);
  t.input.icon = rgba(0xFFF0F0F0);
  t.input.normal = {rgba(0xFF181921), 0.5};
  t.input.focused = {kPrimary, 0.5};
  t.input.disabled = {withOpacity(kGrey, 20), 0.5};
  t.input.errorBorder = {rgba(0xFFFF5252), 1.0};
  // Filled by position, in the order background, iconOpen, iconClosed, text, textClosed;
  // reordering the struct's fields would silently swap colours, as they are all QColor.
  t.expansionTile = {rgba(0xFF191D23), rgba(0xFFF0F0F0), rgba(0xFFF0F0F0), rgba(0xFFF0F0F0), rgba(0xFFF0F0F0)};
  t.scrollBar.alwaysVisible = true;
  t.scrollBar.thickness = 4;
  t.raisedButton.fill = rgba(0xFF1D2027);
  t.raisedButton.text = withOpacity(rgba(0xFFF0F0F0), 80);
  t.outlinedButton.text = withOpacity(rgba(0xFFF0F0F0), 80);
  t.outlinedButton.side = kPrimary;
  // Set in this theme only. The light one leaves the optional empty, as it does with
  // toolTip.waitMs, while disabledFill is given only there, so readers must handle both states.
  t.outlinedButton.minimumSize = {100, 40};
  t.outlinedButton.label = style(std::nullopt, 14, 500);
  t.datePicker.background = rgba(0xFF14171C);
  t.datePicker.todayText = rgba(0xFFF0F0F0);
  t.checkBox.check = rgba(0xFF191D23);
  t.checkBox.side = withOpacity(rgba(0xFFF0F0F0), 10);
  t.toolTip.box = withOpacity(rgba(0xFFF0F0F0), 90);
  t.toolTip.text = rgba(0xFF171B21);
  t.toolTip.waitMs = 600;

  t.displayLarge = style(0xFFE5E7E8, 16, 700);
  t.displayMedium = style(0xFF6C727F, 14, 500);
  t.displaySmall = style(0xFF6C727F, 11, 500);
  t.headlineLarge = style(std::nullopt, 32, 400);
  t.bodyLarge = style(0xFFE5E7E8, 16);
  t.bodyMedium = style(0xFFE5E7E8, 14);
  t.bodySmall = style(0xFFE5E7E8, 12);
  t.labelLarge = style(0xFFE5E7E8, 14, 500);
  t.labelMedium = style(0xFFE5E7E8, 12, 500);
  t.labelSmall = style(0xFFE5E7E8, 11, 500);
  return t;
}

Theme lightTheme() {
  Theme t;
  t.dark = false;
  commonSettings(t);
  t.extensions.push_back(std::make_shared<ThemeColors>(ThemeColors::light()));
  t.extensions.push_back(std::make_shared<ThemeTextStyles>(ThemeTextStyles::light()));
  t.extensions.push_back(std::make_shared<ThemeGrid>(ThemeGrid::light()));

  t.pageBackground = rgba(0xFFD1D7E3);
  t.canvas = rgba(0xFFDFE2E2);
  t.divider = rgba(0xFFDDE4E9);
  // The toolkit's defaults for a light surface.
  t.disabled = rgba(0x61000000);
  t.hover = rgba(0x0A000000);
  t.highlight = rgba(0x66BCBCBC);
  t.splash = rgba(0x66C8C8C8);
  t.colorScheme.onSurface = rgba(0xFF171B21);
  t.icon = rgba(0xFF171B21);
  t.appBar.background = rgba(0xFFF0F0F0);
  t.dialog.background = rgba(0xFFF0F0F0);
  t.dialog.title = style(0xFF171B21, 20, 500);
  t.dialog.content = style(0xFF171B21, 16);
  t.popupMenu.background = rgba(0xFFF0F0F0);
  t.popupMenu.text = style(0xFF171B21, 16);
  t.input.fill = rgba(0xFFECECEC);
  t.input.paddingH = 16;
  t.input.paddingV = 10;
  t.input.label = style(0xFF6C6C6C);
  t.input.hint = style(0xFF757575);
  // No colour of its own here, unlike the dark theme's red, so whoever draws the message has to
  // supply one, through colorOr() for example.
  t.input.error = style(std::nullopt, 11);
  t.input.icon = rgba(0xFF6C6C6C);
  t.input.normal = {rgba(0xFFDDE4E9), 0.5};
  // Twice the width of the normal border, so focus shows by thickness as well as colour; in the
  // dark theme only the colour changes.
  t.input.focused = {kPrimary, 1.0};
  t.input.disabled = {withOpacity(rgba(0xFF959595), 40), 0.5};
  t.input.errorBorder = {rgba(0xFFFF5252), 1.0};
  // The closed icon is the text colour at 50 %, alpha 128, so it looks fainter than the open one;
  // the dark theme gives both the same colour.
  t.expansionTile = {rgba(0xFFECECEC), rgba(0xFF171B21), withOpacity(rgba(0xFF171B21), 50), rgba(0xFF171B21),
                     rgba(0xFF171B21)};
  t.scrollBar.alwaysVisible = false;
  t.scrollBar.thickness = 6;
  t.raisedButton.fill = rgba(0xFFECECEC);
  t.raisedButton.text = withOpacity(rgba(0xFF171B21), 80);
  t.outlinedButton.text = kPrimary;
  t.outlinedButton.side = kPrimary;
  t.outlinedButton.disabledFill = withOpacity(rgba(0xFFD9D9D9), 50);
  t.outlinedButton.label = style(0xFFF0F0F0, 15, 600);
  t.datePicker.background = rgba(0xFFF0F0F0);
  t.datePicker.todayText = kPrimary;
  t.checkBox.check = kWhite;
  t.checkBox.side = withOpacity(rgba(0xFF171B21), 20);
  t.toolTip.box = withOpacity(rgba(0xFF171B21), 90);
  t.toolTip.text = rgba(0xFFF0F0F0);

  t.displayLarge = style(0xFF171B21, 16, 700);
  t.displayMedium = style(0xFF4C5460, 14, 600);
  t.displaySmall = style(0xFF4C5460, 11, 500);
  t.headlineLarge = style(0xFF171B21, 21, 600);
  t.bodyLarge = style(0xFF171B21, 17, 500);
  t.bodyMedium = style(0xFF171B21, 14, 500);
  t.bodySmall = style(0xFF171B21, 12);
  t.labelLarge = style(0xFF171B21, 14, 500);
  t.labelMedium = style(0xFF171B21, 12, 500);
  t.labelSmall = style(0xFF171B21, 11, 500);
  return t;
}

}  // namespace tiller
