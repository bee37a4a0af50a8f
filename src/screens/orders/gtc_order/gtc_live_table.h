#pragma once
// The "GTC Order" window's table over its filtered rows, live.

class QWidget;

namespace tiller {

class GtcOrderController;

QWidget* gtcLiveTable(GtcOrderController* c, double radius);

}  // namespace tiller
