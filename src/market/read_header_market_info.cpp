#include "market/read_header_market_info.h"

#include "core/wire/codec_errors.h"
#include "core/wire/encoder_message.h"
#include "core/base/global_variables.h"
#include "core/wire/package_envelope.h"
#include "market/data_proses_market_info.h"
#include "market/market_requests.h"

#include <optional>

namespace tiller {

void readHeaderMarketInfo(const QByteArray& frame) {
  const auto header = PackageHeader::read(frame);
  if (!header) return;
  // Most live packages are neither enciphered nor compressed: read as they came.
  std::optional<QByteArray> rebuilt;
  if (!header->isEncrypted() && !header->isCompressed()) {
    if (header->magic != EncoderMessage::kMagic) return;
  } else if (!(rebuilt = PackageEnvelope::receive(frame, PackageChannel::Market))) {
    return;
  }
  handleHeartbeat(header->status, header->packageId);
  try {
    DataProsesMarketInfo::handlePackageid(rebuilt ? *rebuilt : frame, header->packageId);
  } catch (const RangeError&) {
    // A body shorter than its layout: its decoder stopped before delivering.
  }
}

void handleHeartbeat(int status, int packageId) {
  if (packageId != kPackageHeartbeat) return;
  const bool panic = status & 0x0040;
  const bool etfPanic = status & 0x0080;
  GlobalVariables::panicMode.set(panic && etfPanic ? 4 : etfPanic ? 2 : panic ? 1 : 0);
}

}  // namespace tiller
