#pragma once
// The "Test" window, for trying requests by hand: a stock-ranking request, a
// quote of one stock with its live updates, and the holiday window.
//
// Unlike a bare request, the quote it binds is a real-time key that this
// window holds: it keeps the key while it is active, gives it back when it
// is deactivated (connection down, layout switch) and takes it again when
// activated, and releases it when it closes. Pressing again while it holds
// the key asks for the quote again without binding twice.

#include "core/model/array_stock_code.h"
#include "core/model/parameter_window.h"
#include "ui/window/app_widget_controller.h"

namespace tiller {

class TestController : public AppWidgetController {
  Q_OBJECT
 public:
  // The stock that "SendReqStockQuote" asks for.
  inline static const ArrayStockCode kQuoteStock{QStringLiteral("GOTO"), QStringLiteral("RG")};
  static constexpr int kRankingType = 1;

  explicit TestController(QString tag);

  void sendStockRanking();
  void sendStockQuote();
  // Opens the "Holiday" menu entry with a sample stock as its argument, which
  // the entry does not pass on: the holiday window opens as from the menu.
  void openHoliday();
  static WindowArguments holidayArgument();

  bool holdsQuote() const { return held_; }

  void onActive() override;
  void onInActive() override;
  void onClose() override;

 private:
  void bindQuote();
  void releaseQuote();

  bool wanted_ = false;  // the quote was asked for
  bool held_ = false;    // its key is bound now
};

}  // namespace tiller
