#pragma once
// The view half of every inner window. A page's view derives from
// AppWidgetViewOf<ItsController> and supplies body() (and appBar() for a
// title bar with controls of its own); it is created with the window tag and
// finds its controller registered under that tag. The base draws the frame:
//
//   card (surface colour; rounded on the desk)
//   ├ title bar, 46 high: title box (showTitle, desk only) | appBar() | close (desk only)
//   ├ 0.5 divider
//   ├ body()
//   └ the in-window dialogs, first opened at the bottom
//
// On the desk a press anywhere in a window brings it to the front and goes
// on to the control under the pointer, and the title bar moves the window
// (shell/desk/desk_pointer.h).
//
// Make views with makeWindowView<V>(tag): construction, then build(). A view
// whose tag has no controller logs the fault and shows nothing.

#include "ui/window/app_widget_controller.h"

#include <QPointer>
#include <QWidget>

#include <map>
#include <memory>
#include <vector>

namespace tiller {

class AppWidgetView : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kTitleBarHeight = 46;
  // The flat colour of a window's title bar, under what its bar holds.
  static QColor titleBarColor();

  explicit AppWidgetView(QString tag, QWidget* parent = nullptr);
  ~AppWidgetView() override;

  const QString tag;

  // Builds the frame from the overridable parts below. Once.
  void build();
  // False when no controller was registered under the tag: nothing is shown.
  bool hasController() const { return !controller_.isNull(); }
  bool isBuilt() const { return built_; }
  AppWidgetController* baseController() const { return controller_; }

  virtual bool useAppBar() const { return true; }
  // Looked at again at every layout of the window: it may follow the width.
  virtual bool showTitle() const { return false; }
  virtual double titleWidth() const { return 60; }

  // The title bar: title (when shown and on the desk), child stretched over
  // the free width, the close button (on the desk). On the desk the bar also
  // moves the window.
  QWidget* appBarBuilder(bool showTitle, QWidget* child = nullptr);
  // The window's plain frame around element: a title bar without controls
  // of the view's own, the divider, then element filling the rest (what a
  // gated view shows until its gate opens).
  QWidget* frameAround(QWidget* element);
  // A stack of the given dialogs, first opened at the bottom (what the frame draws).
  QWidget* dialogOverlay() const { return dialogLayer_; }

  // The title text as the title box shows it: the first blank becomes a line break.
  static QString titleText(const QString& pageName);

  // Keeps the controller alive for as long as this view's widgets: views
  // whose fields point into the controller (text controllers, focus nodes).
  void holdController();
  // Takes a swapped-out part off screen and deletes it later, at the latest
  // with this view and before a held controller is let go.
  void retire(QWidget* part);

 protected:
  // The controls of the title bar between the title and the close button.
  virtual QWidget* appBar() { return nullptr; }
  // The window's content.
  virtual QWidget* body() = 0;
  // The base layout: title bar, divider, body. Views with a gate override it.
  virtual QWidget* viewBuilder();
  // For a view that draws its own frame without a title bar: on the desk,
  // presses on handle move the window as on a title bar.
  void movesWindow(QWidget* handle);

  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void showEvent(QShowEvent*) override;
  // The window's card (its surface, rounded on the desk) over area.
  void paintCard(QPainter& p, const QRectF& area) const;

 private:
  void syncDialogs();
  void showTitleIn(QWidget* bar, bool shown);
  // Hands the title bars to the window's frame once it has one.
  void attachTitleBars();

  QPointer<AppWidgetController> controller_;
  bool built_ = false;
  QWidget* content_ = nullptr;
  QWidget* dialogLayer_ = nullptr;
  // The title boxes of the bars made, each with its bar.
  std::vector<std::pair<QPointer<QWidget>, QPointer<QWidget>>> titles_;
  std::map<QString, QPointer<QWidget>> dialogs_;
  std::vector<QPointer<QWidget>> unattachedBars_;
  std::vector<QPointer<QWidget>> retired_;
  std::shared_ptr<AppWidgetController> held_;
  Subscription dialogSub_;
};

// A view typed by its controller.
template <class T>
class AppWidgetViewOf : public AppWidgetView {
 public:
  using AppWidgetView::AppWidgetView;
  T* controller() const { return dynamic_cast<T*>(baseController()); }
};

// Constructs a view for tag and builds it.
template <class V, class... A>
V* makeWindowView(const QString& tag, A&&... args) {
  auto* v = new V(tag, std::forward<A>(args)...);
  v->build();
  return v;
}

}  // namespace tiller
