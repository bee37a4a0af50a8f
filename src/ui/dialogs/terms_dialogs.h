#pragma once
// The panels that ask for the two agreements of the terminal:
//   TncOnloginDialog   the general terms, in the dialog the login window opens
//                      (agreement is GlobalVariables::globalTNC2Aggre)
//   TermsAndCondition  the automatic-ordering terms with a check box and
//                      "Confirm", inside the PIN gate of the order windows
//   TncPinWidget       the PIN entry that sends the approval with the PIN
// and the pieces they share with the main window's approval dialog.

#include "core/base/rx.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;

namespace tiller {

class AppCheckBox;
class AppGenerateButton;
class AuthService;
class BarrierDialog;
class FocusNode;
class InputPinAccount;

// The terms text: one justified paragraph per entry, spacing pixels apart.
QWidget* termsParagraphs(const QStringList& paragraphs, int spacing, double textSize = 12.5);

// The check box and the agreement line beside it. Its outline is
// ThemeColors::information, or ThemeColors::fall while marked.
class TermsAgreementRow : public QWidget {
  Q_OBJECT
 public:
  TermsAgreementRow(const QString& line, std::function<void(bool)> onChanged, QWidget* parent = nullptr);
  AppCheckBox* checkBox() const { return box_; }
  QLabel* line() const { return line_; }
  void setTicked(bool ticked);
  bool isTicked() const;
  void setMarked(bool marked);
  bool isMarked() const { return marked_; }

 private:
  AppCheckBox* box_;
  QLabel* line_;
  bool marked_ = false;
};

class TncOnloginDialog : public QWidget {
  Q_OBJECT
 public:
  inline static const QString kTitle = QStringLiteral("Terms & Conditions");

  explicit TncOnloginDialog(QWidget* parent = nullptr);
  // The dialog the login window shows it in; deleted when closed.
  static BarrierDialog* show(QWidget* over);

  AppCheckBox* checkBox() const { return box_; }
  AppGenerateButton* closeButton() const { return close_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  void closeDialog();

  AppCheckBox* box_;
  AppGenerateButton* close_;
  Subscription agreedSub_;
};

class TermsAndCondition : public QWidget {
  Q_OBJECT
 public:
  inline static const QString kTitle = QStringLiteral("Terms and Conditions");

  // onConfirm: called when "Confirm" is pressed with the box ticked.
  explicit TermsAndCondition(std::function<void()> onConfirm, QWidget* parent = nullptr);
  // The PIN gate's confirm handler: after this turn of the event loop the
  // gate swaps the terms card for the approval PIN card.
  static void showApprovalPin();

  TermsAgreementRow* agreement() const { return row_; }
  AppGenerateButton* confirmButton() const { return confirm_; }
  bool isTicked() const { return ticked_; }
  bool isMarked() const { return marked_; }
  void confirm();

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  std::function<void()> onConfirm_;
  TermsAgreementRow* row_;
  AppGenerateButton* confirm_;
  bool ticked_ = false;
  bool marked_ = false;
};

class TncPinWidget : public QWidget {
  Q_OBJECT
 public:
  inline static const QString kCaption = QStringLiteral("Insert PIN To Approve TNC");

  explicit TncPinWidget(QWidget* parent = nullptr);
  ~TncPinWidget() override;

  InputPinAccount* pinInput() const { return pin_; }
  FocusNode* focusNode() const { return focus_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  FocusNode* focus_;
  InputPinAccount* pin_;
};

// The lock in its round badge over a caption, at 60 % (the PIN cards).
QWidget* pinCaption(const QString& caption);

}  // namespace tiller
