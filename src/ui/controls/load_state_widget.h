#pragma once
// The spinner / error panel / content switch of a window area.

#include <QWidget>

#include <functional>

class QLabel;
class QStackedLayout;

namespace tiller {

class CircularProgressIndicator;
class ButtonAction;

// "Can't load data", the message and a "Reload" button on a soft panel.
class CantLoadWidget : public QWidget {
  Q_OBJECT
 public:
  CantLoadWidget(const QString& message, std::function<void()> onReload, QWidget* parent = nullptr);

  void setMessage(const QString& message);
  QString message() const;
  // Half the width available, within 300 .. 400.
  static int panelWidthFor(int available);
  QRect panelRect() const;
  ButtonAction* reloadButton() const { return reload_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  QWidget* panel_;
  QLabel* message_;
  ButtonAction* reload_;
  std::function<void()> onReload_;
};

class LoadStateWidget : public QWidget {
  Q_OBJECT
 public:
  enum class Shown { Loading, Error, Content };

  LoadStateWidget(std::function<void()> onReload, QWidget* child, QWidget* parent = nullptr);

  // Shows the spinner while loading, else the error panel on an error, else the child.
  void setState(bool isLoading, bool isError, const QString& message);
  // Any state object with isLoading, isError and message (StateUtils).
  template <class State>
  void setState(const State& s) {
    setState(bool(s.isLoading), bool(s.isError), QString(s.message));
  }

  Shown shown() const { return shown_; }
  CantLoadWidget* errorPanel() const { return error_; }
  CircularProgressIndicator* spinner() const { return spinner_; }
  QWidget* child() const { return child_; }

 private:
  QStackedLayout* stack_;
  QWidget* loadingPage_;
  QWidget* errorPage_;
  CircularProgressIndicator* spinner_;
  CantLoadWidget* error_;
  QWidget* child_;
  Shown shown_ = Shown::Content;
};

}  // namespace tiller
