#pragma once
// Widgets that take a colour once (a palette, a style sheet, figures handed
// to a child) take it again when the theme switches. followTheme runs an
// apply step now and after every switch while its owner lives; the watcher
// is a hidden child of the owner, so it dies with it.
//
//   followTheme(label, "text", [label] { setTextColor(label, ...); });
//   setTextColor(label, themed(&ThemeColors::textSecondary));  // the same, for text

#include "ui/theme/theme.h"

#include <QColor>

#include <functional>

class QObject;

namespace tiller {

// A colour resolved from the theme in force each time it is called.
using ThemedColor = std::function<QColor()>;

// A role of the theme's colour set, or a colour of the theme itself, at percent % opacity.
ThemedColor themed(QColor ThemeColors::*role, double percent = 100);
ThemedColor themed(QColor Theme::*color, double percent = 100);

// When else the step runs: a step that sets a palette also runs each time
// the owner is polished anew (re-parented, or its style sheet changed): the
// application's style sheet then puts back the palette the owner had when it
// was first polished, which may be the other theme's.
enum class FollowWhen { Switch, SwitchAndRepolish };

// Runs apply now and after every theme switch while owner lives. A later call
// for the same owner and key replaces the earlier one (a label whose colour
// changes with its state keeps only the last).
void followTheme(QObject* owner, const char* key, std::function<void()> apply,
                 FollowWhen when = FollowWhen::Switch);
// Stops what followTheme(owner, key, ...) started; nothing when none runs.
void unfollowTheme(QObject* owner, const char* key);
// Whether owner follows the switch under key (tests).
bool followsTheme(const QObject* owner, const char* key);

}  // namespace tiller
