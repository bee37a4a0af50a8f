#pragma once
// The status bar along the bottom of the desk: the composite index strip,
// the server address, the signed-in user and the theme switch.

#include "shell/frame/status_bar/status_bar_controller.h"
#include "ui/window/app_widget_view.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <vector>

namespace tiller {

class ElidedLabel;
class IconView;
class IndexStrip;
class ThemedText;

// One labelled figure of the index strip; sub is the bracketed percentage of the change.
struct IndexFigure {
  QString label;
  QString text;
  QColor color;
  QString sub;
  QColor subColor;
};

class StatusBarScreen : public AppWidgetViewOf<StatusBarController> {
  Q_OBJECT
 public:
  static constexpr int kHeight = 26;

  using AppWidgetViewOf::AppWidgetViewOf;

  // "IHSG", "Chg (%)", "Freq", "Val" and "Vol" of a quote, as the strip shows them.
  static std::vector<IndexFigure> figures(const IndexQuoteModel& q);
  // value / 1000 as the shortest decimal that reads back the same, with at least one decimal.
  static QString thousandths(qint64 value);

  // The composite figures as the strip paints them now.
  std::vector<IndexFigure> figuresShown() const;
  // The labels of the figures painted whole in the room the strip has (the
  // others, which would be cut, are left out until scrolled into view).
  QStringList figuresInView() const;
  QString hostShown() const;
  QString userShown() const;
  QString themeShown() const;
  // Taps the theme switch like the user.
  void tapThemeSwitch();

 protected:
  QWidget* viewBuilder() override;
  QWidget* body() override;
  void paintEvent(QPaintEvent*) override;

 private:
  void refreshTheme();

  IndexStrip* strip_ = nullptr;
  ElidedLabel* host_ = nullptr;
  ThemedText* user_ = nullptr;
  IconView* themeIcon_ = nullptr;
  ThemedText* themeText_ = nullptr;
  SubscriptionBag subs_;
};

}  // namespace tiller
