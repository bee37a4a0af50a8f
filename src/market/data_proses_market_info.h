#pragma once
// From package id to the one decoder of that package. A reply and a live
// update of the same kind share the id and the decoder.

#include <QByteArray>

namespace tiller {

class DataProsesMarketInfo {
 public:
  using Decoder = void (*)(const QByteArray& package);

  // Runs the decoder of the id; decoders throw RangeError for a short body.
  // Ids the terminal knows but does not read are dropped without a trace;
  // an unknown id prints one console line.
  static void handlePackageid(const QByteArray& package, int packageId);

  // The decoder of an id, nullptr when it is dropped or unknown.
  static Decoder decoderFor(int packageId);
  static bool isKnown(int packageId);
};

}  // namespace tiller
