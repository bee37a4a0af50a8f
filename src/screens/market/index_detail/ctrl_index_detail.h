#pragma once
// The controller of the "Index Detail" window: the indices of the stored
// index list side by side. A wide body (from 756 pixels) lists the live
// quotes of every index, with the chart and the daily history of the
// selected one; a narrow body shows one index only (search box, chart,
// history).
//
// While active the wide layout holds "ID.<index>" of every index of the
// list, the narrow one only "ID.<selected>"; a layout switch moves the holds
// from one set to the other, deactivation releases exactly what is held.
// The daily history (market package 42) is asked for the selected index
// when it is first shown and whenever another index is selected; the record
// in the store is shared with the "Index" window (see
// IndexCompositeController::useDailyHistory).

#include "core/base/rx.h"
#include "core/model/market_models.h"
#include "market/live_holds.h"
#include "ui/inputs/text_controller.h"
#include "ui/window/app_widget_controller.h"

#include <vector>

namespace tiller {

class HandleStreamDataController;

class CtrlIndexDetail : public AppWidgetController {
  Q_OBJECT
 public:
  inline static const QString kPage = QStringLiteral("Index Detail");
  static constexpr int kWideFrom = 756;

  explicit CtrlIndexDetail(QString tag);
  ~CtrlIndexDetail() override;

  HandleStreamDataController* streamData = nullptr;
  TextController searchController;
  Rx<bool> isSingleMode{false};
  // Every index code of the stored index list, in its order.
  std::vector<QString> indexCodes;
  Rx<bool> isFirstLoad{true};
  Rx<QString> chartIndexCode{QStringLiteral("COMPOSITE")};
  Rx<qint64> chartStart{0};
  Rx<QString> selectedIndexCode{QString()};

  void onInit() override;
  void onActive() override;
  void onInActive() override;
  void onClose() override;

  // The layout the view has just built (narrow: one index only).
  void setSingleMode(bool single);
  // Selects an index: its daily history is asked; no quote is bound here.
  void funselectedIndex(const QString& code);
  // An index chosen in the search box (narrow layout).
  void onIndexChosen(const QString& code);
  // Enter in the search box: a text that is no index code goes back to the chart's index.
  void onSearchSubmitted(const QString& text);
  // The chart page switched its symbol.
  void onChartSymbolChanged(const QString& code);

  // What the window shows, from the store: the quotes of the listed indices
  // in the order they first arrived, and the selected index's history, newest first.
  std::vector<IndexQuoteModel> indexQuotes() const;
  std::vector<ArrayDailyChartIndexDataModel> dailyRows() const;

  bool isActive() const { return active_; }
  QStringList heldKeys() const { return holds_.keys(); }

 private:
  void requestChartdata(const QString& code, qint64 start);
  // Holds what the layout in force shows: every index, or the selected one.
  void bindForLayout();
  LiveHolds holds_;
  bool active_ = false;
  bool decided_ = false;  // the first layout decision was taken
  QString historyCode_;   // the index whose history this window shows
};

}  // namespace tiller
