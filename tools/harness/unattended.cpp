#include "harness/unattended.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QWidget>

namespace tiller::harness {

namespace {
const char* const kSchemes[] = {"http", "https", "mailto", "file"};
constexpr int kPopupMs = 200;
constexpr int kStuckMs = 1000;
}  // namespace

Unattended::Unattended() {
  hadNativeDialogs_ = QCoreApplication::testAttribute(Qt::AA_DontUseNativeDialogs);
  QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, true);
  for (const char* scheme : kSchemes) QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "openLink");
  // Its timer runs in any loop, the nested loop of a dialog included.
  timer_.setInterval(20);
  connect(&timer_, &QTimer::timeout, this, &Unattended::check);
  timer_.start();
}

Unattended::~Unattended() {
  for (const char* scheme : kSchemes) QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
  QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, hadNativeDialogs_);
}

void Unattended::during(const std::function<void()>& step) {
  const bool outer = !inStep_;
  if (outer) {
    inStep_ = true;
    step_.start();
  }
  step();
  if (outer) inStep_ = false;
}

void Unattended::check() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* files = qobject_cast<QFileDialog*>(w);
    if (files && files->isVisible()) {
      ++fileDialogs_;
      files->reject();
    }
  }
  if (!inStep_) return;
  // A menu that runs its own loop (a tool button's) holds the step until
  // Escape, which the user presses; a dialog that does so is cancelled.
  if (QWidget* popup = QApplication::activePopupWidget(); popup && step_.elapsed() >= kPopupMs) {
    ++popups_;
    popup->close();
    step_.start();
  } else if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
             dialog && step_.elapsed() >= kStuckMs) {
    stuck_ << QString::fromLatin1(dialog->metaObject()->className());
    dialog->reject();
    step_.start();
  }
}

}  // namespace tiller::harness
