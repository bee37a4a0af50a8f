#pragma once
// The market reader: every frame of the market side of the connection (the
// replies on the request topic and the real-time pushes) comes here, inside
// the network event that brought it. It checks the header, undoes
// enciphering and compression as the flags say, sets the panic mode from a
// heartbeat reply and hands the rebuilt package to the decoder of its id.
// A malformed frame (bad magic, short, bad length word, bad Snappy block,
// body shorter than its layout) is dropped silently; the next is read anew.

#include <QByteArray>

namespace tiller {

void readHeaderMarketInfo(const QByteArray& frame);

// For package id 65535 only: panic mode 0, 1 (0x0040), 2 (0x0080) or 4 (both).
void handleHeartbeat(int status, int packageId);

}  // namespace tiller
