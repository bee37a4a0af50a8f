#pragma once
// What the advanced list windows share: the account's PIN gate and title bar
// (the terms step where asked, on the controller's pinFocus), the window's
// in-window dialogs set before the content is built, and its table, named
// "listTable".

#include "screens/common/account_list_view.h"
#include "ui/tables/horizontal_table_widget.h"

namespace tiller {

// C is a ListFilterController.
template <class C>
class ListScreen : public AccountGateView<C> {
 public:
  ListScreen(QString tag, QWidget* parent, bool withTerms, int accountWidth)
      : AccountGateView<C>(std::move(tag), parent, withTerms, accountWidth) {}

  HorizontalTableWidget* table() const { return table_; }

 protected:
  // Sets the window's in-window dialogs on the controller.
  virtual void installDialogs() {}

  FocusNode* gateFocus() override { return &this->controller()->pinFocus; }

  QWidget* viewBuilder() override {
    this->holdController();
    installDialogs();
    return AccountGateView<C>::viewBuilder();
  }

  // Keeps the window's table for table().
  HorizontalTableWidget* keepTable(HorizontalTableWidget* table) {
    table_ = table;
    table_->setObjectName(QStringLiteral("listTable"));
    return table_;
  }

 private:
  HorizontalTableWidget* table_ = nullptr;
};

}  // namespace tiller
