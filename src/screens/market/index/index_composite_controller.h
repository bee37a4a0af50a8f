#pragma once
// The controller of the "Index" window: one index at a time ("IDX30" first)
// with its live quote, its daily history (market package 42, newest first),
// its chart and the live quotes of its member stocks on the regular board.
//
// While active the window holds "ID.<index>" and "QT.<member>.RG" of every
// member (none for "COMPOSITE"); another index (picker, chart page, or an
// argument update from a Home card) moves the holds to the new index and
// asks its history. Deactivation releases exactly what it holds.
//
// The pager: 0 "Daily Chart", 1 "Daily Historical", 2 "Stock Members"; the
// wide layout shows the members beside the pager, so it pages between 0 and
// 1 only, and so does the narrow layout of "COMPOSITE".

#include "core/base/rx.h"
#include "core/model/market_models.h"
#include "core/model/parameter_window.h"
#include "market/live_holds.h"
#include "ui/inputs/focus_node.h"
#include "ui/inputs/text_controller.h"
#include "ui/window/app_widget_controller.h"

#include <functional>
#include <map>

namespace tiller {

class HandleStreamDataController;

class IndexCompositeController : public AppWidgetController {
  Q_OBJECT
 public:
  inline static const QString kPage = QStringLiteral("Index");
  inline static const QString kComposite = QStringLiteral("COMPOSITE");
  inline static const QStringList pageTitles{QStringLiteral("Daily Chart"), QStringLiteral("Daily Historical"),
                                             QStringLiteral("Stock Members")};

  explicit IndexCompositeController(QString tag);
  ~IndexCompositeController() override;

  TextController searchController;
  HandleStreamDataController* streamData = nullptr;
  Rx<qint64> chartStart{0};
  Rx<int> pageIndex{0};
  Rx<int> pageCount{3};
  std::vector<QString> memberCodes;
  Rx<QString> selectedIndexCode{QStringLiteral("IDX30")};
  FocusNode searchFocus;
  Rx<bool> isSearchOpen{false};
  Rx<bool> isFirstPage{true};
  Rx<bool> isLastPage{false};
  // Whether the body is wide (the members stand beside the pager); the view sets it.
  Rx<bool> isWide{false};
  std::function<void(const QString& name, const WindowArguments& arguments)> clickMenu;

  void onInit() override;
  void onActive() override;
  void onInActive() override;
  void onClose() override;
  void onArgumentUpdated() override;
  bool keyboardHandler(const QKeyEvent& event) override;

  // Another index chosen (picker, chart page, argument): the holds and the history move to it.
  void changeIndex(const QString& code);
  void handlechangeType(bool next);
  // The page rule of the layout and index in force.
  void normalisePage();
  void onDoubleTapMember(const QString& code);

  // What the window shows, from the store.
  IndexQuoteModel indexQuote() const;
  std::vector<ArrayDailyChartIndexDataModel> dailyRows() const;
  std::vector<QuoteModel> listQuoteData() const;

  // A window's daily history moves from one index to another (empty for
  // none); the store drops a history once no open window shows it.
  static void useDailyHistory(const QString& from, const QString& to);
  // The stored daily history of an index, newest first (a copy: the store keeps its order).
  static std::vector<ArrayDailyChartIndexDataModel> dailyRowsOf(const HandleStreamDataController* store,
                                                                const QString& code);

  bool isActive() const { return active_; }
  QStringList heldKeys() const { return holds_.keys(); }

 private:
  void requestData(const QString& indexCode);
  LiveHolds holds_;
  bool active_ = false;
  QString historyCode_;  // the index whose history this window shows
};

}  // namespace tiller
