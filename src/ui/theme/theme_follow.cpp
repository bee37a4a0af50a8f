#include "ui/theme/theme_follow.h"

#include "ui/theme/global_style.h"

#include <QEvent>
#include <QObject>

namespace tiller {

namespace {

QString watcherName(const char* key) { return QStringLiteral("themeFollow:") + QLatin1String(key); }

class ThemeWatcher : public QObject {
 public:
  ThemeWatcher(QObject* owner, const QString& name, std::function<void()> apply, FollowWhen when)
      : QObject(owner), apply_(std::move(apply)) {
    setObjectName(name);
    sub_ = AppTheme::onChanged([this] {
      // A copy: the step may replace (delete) this very watcher.
      const auto apply = apply_;
      apply();
    });
    if (when == FollowWhen::SwitchAndRepolish) owner->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    // Sent once the owner is polished again (after its style sheet palette).
    if (e->type() == QEvent::StyleChange) {
      const auto apply = apply_;
      apply();
    }
    return false;
  }

 private:
  std::function<void()> apply_;
  Subscription sub_;
};

ThemeWatcher* watcherOf(const QObject* owner, const char* key) {
  return owner ? owner->findChild<ThemeWatcher*>(watcherName(key), Qt::FindDirectChildrenOnly) : nullptr;
}

}  // namespace

namespace {
// Full strength keeps the colour's own alpha (some roles are translucent).
QColor atPercent(const QColor& c, double percent) { return percent >= 100 ? c : withOpacity(c, percent); }
}  // namespace

ThemedColor themed(QColor ThemeColors::*role, double percent) {
  return [role, percent] { return atPercent(GlobalStyle::themeColors().*role, percent); };
}

ThemedColor themed(QColor Theme::*color, double percent) {
  return [color, percent] { return atPercent(GlobalStyle::theme().*color, percent); };
}

void followTheme(QObject* owner, const char* key, std::function<void()> apply, FollowWhen when) {
  if (!owner || !apply) return;
  unfollowTheme(owner, key);
  apply();
  new ThemeWatcher(owner, watcherName(key), std::move(apply), when);
}

void unfollowTheme(QObject* owner, const char* key) {
  // Deleted at once: a switch in progress must not run the replaced step.
  delete watcherOf(owner, key);
}

bool followsTheme(const QObject* owner, const char* key) { return watcherOf(owner, key) != nullptr; }

}  // namespace tiller
