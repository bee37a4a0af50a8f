/*
 * A modal dialog that edits the service's own observable name and default flag instead of holding
 * copies. Typing writes templateName, and a change made elsewhere comes back into the field
 * through nameSub_. Confirming hands only the flag to the request's callback, since the service
 * already has the name. install() gives TemplateController a presenter that creates and opens a
 * new dialog for each request.
 */
#include "shell/templates/template_name_dialog.h"

#include "ui/controls/app_buttons.h"
#include "ui/theme/global_style.h"
#include "ui/theme/icons.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace tiller {

namespace {
constexpr int kWidth = 300;
// The row with the "Set as default" box accounts for the 30 extra pixels.
constexpr int kHeightWithBox = 190;
constexpr int kHeight = 160;

// The dialog card.
class NameCard : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    GlobalStyle::cardDecoration(GlobalStyle::borderDefault(), GlobalStyle::theme().dialog.radius,
                                GlobalStyle::theme().dialog.background)
        .paint(p, QRectF(rect()));
  }
};
}  // namespace

// The service is held by reference and must outlive the dialog, while the request is the dialog's
// own. box_ stays null unless the request asks for the default box.
TemplateNameDialog::TemplateNameDialog(TemplateController& service, TemplateController::NameDialog request,
                                       QWidget* parent)
    : BarrierDialog(parent), service_(service), request_(std::move(request)) {
  setObjectName(QStringLiteral("Save Name"));
  auto* card = new NameCard;
  card->setObjectName(QStringLiteral("nameCard"));
  card->setFixedSize(kWidth, request_.isShowSetDefault ? kHeightWithBox : kHeight);
  setBox(card);

  auto* col = new QVBoxLayout(card);
  col->setContentsMargins(16, 10, 10, 16);
  col->setSpacing(10);

  auto* head = new QHBoxLayout;
  auto* title = new QLabel(request_.title);
  title->setFont(GlobalStyle::titleTextStyle().font());
  setTextColor(title, themed(&Theme::primary));
  head->addWidget(title, 1);
  auto* close = AppButtons::circleButton(new IconView(IconKind::Close, 18), [this] { reject(); }, 28, std::nullopt, 28);
  close->setObjectName(QStringLiteral("closeButton"));
  head->addWidget(close);
  col->addLayout(head);

  auto* body = new QVBoxLayout;
  body->setContentsMargins(0, 0, 6, 0);
  body->setSpacing(8);
  field_ = new QLineEdit(service_.templateName());
  field_->setObjectName(QStringLiteral("templateName"));
  field_->setFixedHeight(34);
  field_->installEventFilter(this);
  // textEdited reports the user's edits only, so the setText() in the listener below is not
  // written back to the service.
  connect(field_, &QLineEdit::textEdited, this, [this](const QString& text) { service_.templateName = text; });
  nameSub_ = service_.templateName.listen([this](const QString& text) {
    // Setting a text moves the cursor to the end, so the echo of the user's own typing must not be
    // set again while they edit in the middle.
    if (field_->text() != text) field_->setText(text);
  });
  body->addWidget(field_);
  if (request_.isShowSetDefault) {
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    box_ = BasicButton::checkBox([this](bool on) { service_.isSetDefault = on; }, service_.isSetDefault());
    box_->setObjectName(QStringLiteral("setDefault"));
    row->addWidget(box_);
    auto* label = new QLabel(QStringLiteral("Set as default"));
    label->setFont(TextStyle{std::nullopt, 12, 500}.font());
    row->addWidget(label, 1);
    body->addLayout(row);
  }
  col->addLayout(body);
  col->addStretch(1);

  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(0, 0, 6, 0);
  buttons->setSpacing(8);
  cancel_ = AppButtons::hollowWhiteButton(AppButtons::label(QStringLiteral("Cancel")), 34, [this] { reject(); });
  confirm_ = AppButtons::solidPrimaryButton(AppButtons::label(QStringLiteral("Confirm"), QColor(Qt::white)),
                                            [this] { confirm(); }, true, 34);
  buttons->addWidget(cancel_, 1);
  buttons->addWidget(confirm_, 1);
  col->addLayout(buttons);

  // The proposed name is chosen whole, ready to be typed over.
  QTimer::singleShot(0, this, [this] {
    field_->setFocus();
    field_->selectAll();
  });
}

void TemplateNameDialog::confirm() {
  // A missing callback, or one that returns false, leaves the dialog open with the name still in
  // the field.
  if (request_.onConfirm && request_.onConfirm(service_.isSetDefault())) accept();
}

bool TemplateNameDialog::eventFilter(QObject* watched, QEvent* event) {
  // The selection waits for the next turn of the event loop, when the field has done its own
  // handling of the release.
  if (watched == field_ && event->type() == QEvent::MouseButtonRelease)
    QTimer::singleShot(0, field_, [f = field_] { f->selectAll(); });
  if (watched == field_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // Returning true ends the key here, so neither the field nor the dialog handles Enter as
      // well.
      confirm();
      return true;
    }
  }
  return BarrierDialog::eventFilter(watched, event);
}

void TemplateNameDialog::install(QWidget* over) {
  // The window is looked up at each showing: if it has been deleted since install(), the active
  // window takes its place.
  TemplateController::dialogPresenter = [window = QPointer<QWidget>(over)](
                                            TemplateController& service, const TemplateController::NameDialog& request) {
    auto* dialog = new TemplateNameDialog(service, request, window ? window.data() : QApplication::activeWindow());
    // open() returns at once and no pointer is kept here, so the dialog has to delete itself when
    // it closes.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
  };
}

}  // namespace tiller
