#pragma once
// Every frame of the order-reply topic: its error code, its envelope and the
// decoder of its package id. Everything runs inside the network event that
// brought the frame; nothing waits, and nothing is kept between frames.

#include <QByteArray>

namespace tiller {

// Checks the magic, reports a non-zero error code (only code 47 lets the
// frame go on), opens the envelope and hands the package to its decoder.
// A malformed frame is dropped without a message.
void readHeaderOrderInfo(const QByteArray& frame);

class DataProsesOrder {
 public:
  // Runs the decoder of packageId on the package (18 header bytes + body).
  // Throws RangeError when the package is shorter than its layout.
  static void handlePackageid(const QByteArray& package, int packageId);
};

}  // namespace tiller
