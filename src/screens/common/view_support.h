#pragma once
// Small pieces the windows' widgets share: following an observable,
// texts in a theme role, and a holder that builds its child anew when the
// theme changes (for controls that take their colours when made).

#include "core/base/rx.h"
#include "ui/controls/elided_label.h"
#include "ui/controls/layout_helpers.h"
#include "ui/tables/live_table.h"
#include "ui/theme/global_style.h"

#include <QVBoxLayout>
#include <QWidget>

#include <functional>

namespace tiller::order_view {

// Calls fn with the value now and at every change, while bag lives.
template <class T, class F>
void follow(SubscriptionBag& bag, Rx<T>& value, F fn) {
  fn(value());
  bag.add(value.listen([fn](const T& v) { fn(v); }));
}

using ::tiller::bagOf;

// One line in the text colour at opacity %, resolved at paint time.
inline ElidedLabel* text(const QString& s, double size = 12, int weight = 400, double opacity = 100) {
  return new ElidedLabel(s, size, weight,
                         [opacity] { return withOpacity(GlobalStyle::themeColors().textPrimary, opacity); });
}

// A line in a colour role of the theme.
inline ElidedLabel* colored(const QString& s, std::function<QColor()> color, double size = 12, int weight = 400) {
  return new ElidedLabel(s, size, weight, std::move(color));
}

// Builds its one child with build(), and again after every theme switch.
class ThemedHolder : public QWidget {
 public:
  explicit ThemedHolder(std::function<QWidget*()> build, QWidget* parent = nullptr)
      : QWidget(parent), build_(std::move(build)) {
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    rebuild();
    theme_ = AppTheme::onChanged([this] { rebuild(); });
  }
  QWidget* child() const { return child_; }
  void rebuild() {
    // The old child leaves hidden: one made in this same turn still has a
    // queued show coming, which would make it a window once unparented.
    child_ = build_();
    replaceLayoutContent(layout(), child_);
  }

 private:
  std::function<QWidget*()> build_;
  QWidget* child_ = nullptr;
  Subscription theme_;
};

}  // namespace tiller::order_view
