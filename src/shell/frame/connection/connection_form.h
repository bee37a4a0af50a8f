#pragma once
// The server choice: the primary server (the configured or built-in address)
// or a custom server with its own host text. Saving stores the choice in the
// user preferences and hands the host text to the owner, which decides what
// a usable host is. Full in the login window's "Config" step, compact inside
// the connection overlay.

#include <QWidget>

#include <functional>
#include <memory>

namespace tiller {

class AppTextFormField;
class AppGenerateButton;
class FocusNode;
class RadioChoice;
class TextController;

class ConnectionForm : public QWidget {
  Q_OBJECT
 public:
  ConnectionForm(std::function<void(const QString& host)> onSave, std::function<void()> onBack, bool compact,
                 QWidget* parent = nullptr);
  ~ConnectionForm() override;

  // The configured HOST, or the built-in address when the settings have none.
  static QString defaultHost();

  bool isCustom() const { return custom_; }
  QString hostText() const;
  QString editedCustomHost() const { return edited_; }
  AppTextFormField* hostField() const { return field_; }
  AppGenerateButton* saveButton() const { return saveButton_; }

  void selectPrimary();
  void selectCustom();
  // "Save" (and Enter in the Host field).
  void save();

 private:
  void refresh();

  std::function<void(const QString&)> onSave_;
  bool custom_ = false;
  QString default_;
  QString stored_;
  QString edited_;
  std::unique_ptr<TextController> host_;
  std::unique_ptr<FocusNode> focus_;
  AppTextFormField* field_ = nullptr;
  RadioChoice* primaryChoice_ = nullptr;
  RadioChoice* customChoice_ = nullptr;
  AppGenerateButton* saveButton_ = nullptr;
};

}  // namespace tiller
