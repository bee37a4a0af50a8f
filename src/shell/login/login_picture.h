#pragma once
// The picture panel of the login window: the logo, a drawn market picture,
// and a pill with the version and the server the connection uses.

#include "core/base/rx.h"

#include <QWidget>

namespace tiller {

class ElidedLabel;
class StompConnection;

class LoginPicture : public QWidget {
  Q_OBJECT
 public:
  explicit LoginPicture(StompConnection* connection, QWidget* parent = nullptr);
  QString hostShown() const;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  ElidedLabel* host_ = nullptr;
  Subscription hostSub_;
};

}  // namespace tiller
