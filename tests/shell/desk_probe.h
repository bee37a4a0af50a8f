#pragma once
// A small page of the desk's own tests: counts what the desk does to it and
// records the keys it is offered.

#include "shell/desk/mdi_controller_wrapper.h"
#include "shell/pages/cus_nav_route.h"
#include "ui/controls/app_buttons.h"
#include "ui/window/app_widget_view.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <vector>

namespace tiller::test {

class ProbeController : public AppWidgetController {
 public:
  using AppWidgetController::AppWidgetController;
  void onActive() override {
    ++actives;
    AppWidgetController::onActive();
  }
  void onInActive() override {
    ++inactives;
    AppWidgetController::onInActive();
  }
  void onArgumentUpdated() override { ++argumentUpdates; }
  bool keyboardHandler(const QKeyEvent& e) override {
    keys.push_back(e.key());
    return false;
  }
  int actives = 0, inactives = 0, argumentUpdates = 0, bodyPresses = 0, barTaps = 0;
  std::vector<int> keys;
};

// The body counts the presses that reach it.
class ProbeBody : public QLabel {
 public:
  ProbeBody(ProbeController* c) : QLabel(QStringLiteral("probe")), c_(c) { setObjectName("probeBody"); }

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    if (c_) ++c_->bodyPresses;
    e->accept();
  }

 private:
  QPointer<ProbeController> c_;
};

// The title bar holds a plain label and a button ("probeAction"), as the
// pages' bars hold their pickers and chips.
class ProbeView : public AppWidgetViewOf<ProbeController> {
 public:
  using AppWidgetViewOf::AppWidgetViewOf;
  bool showTitle() const override { return true; }
  double titleWidth() const override { return 90; }

 protected:
  QWidget* appBar() override {
    auto* bar = new QWidget;
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(QStringLiteral("bar text"));
    label->setObjectName(QStringLiteral("probeBarText"));
    row->addWidget(label);
    QPointer<ProbeController> c = controller();
    auto* action = AppButtons::solidDefaultButton(AppButtons::label(QStringLiteral("Act")), [c] {
      if (c) ++c->barTaps;
    }, 32);
    action->setObjectName(QStringLiteral("probeAction"));
    row->addWidget(action);
    row->addStretch(1);
    return bar;
  }
  QWidget* body() override { return new ProbeBody(controller()); }
};

inline PageFactory probeFactory() { return PageFactory::of<ProbeController, ProbeView>(); }

// "Probe" may be open several times; "Probe One" once.
struct ProbePages {
  ScopedExtraPage many{CusPage(QStringLiteral("Probe"), std::nullopt, probeFactory())};
  ScopedExtraPage one{CusPage(QStringLiteral("Probe One"), CusPage::kPrimary, probeFactory())};
};

inline ParameterWindow probeWindow(const QString& title, const QString& id, double x = -1, double y = -1,
                                   double w = 382, double h = 499) {
  return ParameterWindow(id, title, std::make_shared<WindowArguments>(), 382, 250, w, h, x, y);
}

}  // namespace tiller::test
