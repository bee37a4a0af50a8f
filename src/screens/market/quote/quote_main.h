#pragma once
// The view of the "Quote" window: the title-bar stock picker with the change
// chip, and the body (QuoteBody) that the order windows embed over their own
// quote controller: the quote information panel, the tab bar and the four
// tab pages. From a body width of 756 the information panel lies flat in two
// rows, so the tables keep more of the height.

#include "screens/market/quote/ctrl_quote.h"
#include "shell/pickers/appbar_pickers.h"
#include "ui/window/app_widget_view.h"

#include <QPointer>

#include <functional>
#include <memory>

class QStackedWidget;

namespace tiller {

class AppbarSearchStock;
class BookTableView;
class ChangePriceWidget;
class SwitchButtonBar;

class QuoteBody : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWideFrom = 756;

  explicit QuoteBody(CtrlQuote& controller, QWidget* parent = nullptr);

  bool isWide() const { return wide_; }
  QWidget* infoPanel() const { return info_; }
  SwitchButtonBar* tabBar() const { return tabs_; }
  QStackedWidget* pages() const { return pages_; }
  // The table of a tab (0, 1 or 3), or nullptr.
  BookTableView* table(int tab) const;

 protected:
  void resizeEvent(QResizeEvent*) override;

 private:
  QColor backdrop() const;
  void showTab(int index);

  QPointer<CtrlQuote> c_;
  QWidget* info_;
  SwitchButtonBar* tabs_;
  QStackedWidget* pages_;
  BookTableView* orderBook_;
  BookTableView* tradeBook_;
  BookTableView* brokerSummary_;
  QWidget* chartHost_;
  bool chartBuilt_ = false;
  bool wide_ = false;
  SubscriptionBag subs_;
};

class QuoteMain : public AppWidgetViewOf<CtrlQuote> {
  Q_OBJECT
 public:
  using AppWidgetViewOf::AppWidgetViewOf;

  AppbarSearchStock* picker() const { return picker_; }
  ChangePriceWidget* changeChip() const { return chip_; }
  QuoteBody* quoteBody() const { return body_; }

 protected:
  QWidget* appBar() override;
  QWidget* body() override;

 private:
  void rebuildPicker();
  AppbarSearchStock::Params pickerParams();

  AppbarSearchStock* picker_ = nullptr;
  ChangePriceWidget* chip_ = nullptr;
  QuoteBody* body_ = nullptr;
  SubscriptionBag subs_;
};

}  // namespace tiller
