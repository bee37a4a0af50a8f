#pragma once
// The view of the "Portfolio" window: behind the PIN gate, a title bar with
// the account selector, and a page that pulls down to refresh. From 756
// pixels wide: the cash, ratio and limit strip, then the folding
// "Portfolio" (quick-sell tools and positions) and "AP/AR" (settlement)
// panels. Narrower: the cash and ratio tiles, the limit card, then one card
// with the positions and the settlement table.

#include "core/base/rx.h"
#include "screens/account/portfolio/ctrl_portfolio.h"
#include "ui/window/app_widget_view.h"

namespace tiller {

class HorizontalTableWidget;
class LoadStateWidget;
class PinGate;
class PullRefreshArea;
class WidthSwitchedBody;

class PortfolioMain : public AppWidgetViewOf<Ctrlportfolio> {
  Q_OBJECT
 public:
  bool showTitle() const override { return true; }
  double titleWidth() const override { return 100; }
  static constexpr int kWideFrom = 756;
  static constexpr int kSelectorWidth = 224;
  inline static const QStringList kInformation{
      QStringLiteral("- you'r can only quick sell if your balance is at least 1 lot."),
      QStringLiteral("- if you'r balance is negative(minus) you'll buy back the stock."),
      QStringLiteral("- If you quick sell the price will be a set to best bid offer.")};

  explicit PortfolioMain(QString tag, QWidget* parent = nullptr);
  ~PortfolioMain() override;

  PinGate* gate() const { return gate_; }
  bool isWide() const;
  // The layout shown, and its parts.
  QWidget* activeBody() const;
  LoadStateWidget* loadStateWidget() const { return loadState_; }
  PullRefreshArea* page() const { return page_; }
  HorizontalTableWidget* positionsTable() const { return positions_; }
  HorizontalTableWidget* settlementTable() const { return settlement_; }
  // The information icon's tool tip.
  static QString informationTip();

 protected:
  QWidget* viewBuilder() override;
  QWidget* appBar() override;
  QWidget* body() override;

 private:
  QWidget* buildLayout(bool wide);
  QWidget* wideLayout();
  QWidget* narrowLayout();
  QWidget* summaryStrip();
  QWidget* toolRow(bool wide);
  // Both tables of a layout, filled by fillTables.
  void makeTables();
  void fillTables();
  void installDialogs();
  QWidget* quickSellDialog(const QString& id);
  QWidget* informationDialog(const QString& id);

  PinGate* gate_ = nullptr;
  WidthSwitchedBody* body_ = nullptr;
  LoadStateWidget* loadState_ = nullptr;
  PullRefreshArea* page_ = nullptr;
  HorizontalTableWidget* positions_ = nullptr;
  HorizontalTableWidget* settlement_ = nullptr;
  SubscriptionBag layoutSubs_;
};

}  // namespace tiller
