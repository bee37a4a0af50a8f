#pragma once
// One look for the confirmation and detail dialogs of the windows: a titled
// card with a close button, label-and-value rows, a two-button action bar
// and a waiting card; and the padded scroll area with an always-visible
// scroll bar that those dialogs and many windows use.

#include "core/base/rx.h"

#include <QMargins>
#include <QScrollArea>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace tiller {

class AppGenerateButton;
class AuthService;
class FocusNode;
class TermsApprovalDialog;

// A vertical scroll area around a column, with padding, whose scroll bar
// thumb and track are always shown.
class AppSingleChildScrollView : public QScrollArea {
  Q_OBJECT
 public:
  // The padding every use gives: 16 left and right, 4 top and bottom.
  inline static const QMargins kPadding{16, 4, 16, 4};

  explicit AppSingleChildScrollView(QWidget* child, QMargins padding = kPadding, QWidget* parent = nullptr);
  QWidget* child() const { return child_; }

 private:
  QWidget* child_;
};

// The dialog card: header (title, close button), divider, body, divider, actions.
class DialogContainer : public QWidget {
  Q_OBJECT
 public:
  DialogContainer(std::function<void()> onClose, QWidget* child, const QString& title, QWidget* actionWidget,
                  QMargins padding, QWidget* parent = nullptr);
  QWidget* body() const { return body_; }
  AppGenerateButton* closeButton() const { return close_; }
  const QString& title() const { return title_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString title_;
  QWidget* body_;
  AppGenerateButton* close_;
};

// One label-and-value row.
class FormLabelRow : public QWidget {
  Q_OBJECT
 public:
  FormLabelRow(const QString& label, QWidget* child, const QString& value, QWidget* parent = nullptr);
  // The value as shown ("-" for none); empty when a child stands in its place.
  QString shownValue() const;

 protected:
  void paintEvent(QPaintEvent*) override;
};

// The two-button action bar.
class ActionBar : public QWidget {
  Q_OBJECT
 public:
  ActionBar(std::function<void()> onCancel, std::function<void()> onConfirm, const QString& cancelText,
            const QString& confirmText, QWidget* parent = nullptr);
  AppGenerateButton* cancelButton() const { return cancel_; }
  AppGenerateButton* confirmButton() const { return confirm_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  AppGenerateButton* cancel_;
  AppGenerateButton* confirm_;
};

class DialogWidgets {
 public:
  static constexpr int kDefaultPadding = 12;

  static DialogContainer* container(std::function<void()> onClose, QWidget* child, const QString& title,
                                    QWidget* actionWidget = nullptr, std::optional<QMargins> padding = std::nullopt);
  // Right half: child when given, else value right-aligned ("-" when missing or empty).
  static FormLabelRow* formLabel(const QString& label, QWidget* child = nullptr,
                                 std::optional<QString> value = std::nullopt);
  static ActionBar* action2Button(std::function<void()> onCancel, std::function<void()> onConfirm,
                                  const QString& cancelText = QStringLiteral("Cancel"),
                                  const QString& confirmText = QStringLiteral("Confirm"));
  // A confirmation over a list: the card titled title, body in a padded
  // scroll area, "Cancel" and the confirm button. The close button and
  // Cancel call onClose. Its buttons are named "dialogClose",
  // "dialogCancel" and "dialogConfirm".
  static DialogContainer* listConfirmation(const QString& title, QWidget* body, std::function<void()> onClose,
                                           std::function<void()> onConfirm, const QString& confirmText);
  // One entry of such a list: a small dot in the primary colour, then the
  // lines of content, one above the other.
  static QWidget* bulletEntry(const QList<QWidget*>& lines);
  // The dialog card holding a turning indicator.
  static QWidget* loading();
  // The main window's automatic-ordering approval: the terms with the
  // agreement box, then a PIN dialog that sends the approval with the PIN.
  // agreed and warning belong to the caller and must outlive the dialog. Not shown yet.
  static TermsApprovalDialog* buildTermsAndConditionsDialog(QWidget* context, Rx<bool>& agreed, Rx<bool>& warning,
                                                            FocusNode* checkBoxFocus, FocusNode* pinFocus,
                                                            AuthService* authService);
};

}  // namespace tiller
