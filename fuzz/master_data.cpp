// The master-data decoders on bodies from outside: each either decodes or
// throws RangeError, and what it decodes survives the stored JSON form.
// Input: a selector byte, then the body after the 18-byte header.
#include "core/store/ordered_json.h"
#include "core/wire/codec_errors.h"
#include "core/wire/package_envelope.h"
#include "market/master_data_packages.h"

#include <cstdint>
#include <cstdlib>

using namespace tiller;

namespace {

template <class L>
void roundTrip(const L& list) {
  const auto back = L::fromJson(list.toJson());
  if (!back || !(*back == list)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const int kIds[] = {3, 4, 5, 6, 14, 15, 47, 145};
  const int id = kIds[data[0] % 8];
  const QByteArray package =
      PackageEnvelope::buildPlain(id, QByteArrayView(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1)));
  try {
    switch (id) {
      case 3: {
        // Stored stocks recompute their letters from the remark: compare the list as it reads back.
        ListStockModel l{decodeStockList(package)};
        const auto once = ListStockModel::fromJson(l.toJson());
        if (!once) std::abort();
        roundTrip(*once);
        break;
      }
      case 4: roundTrip(ListIndexModel{decodeIndexList(package)}); break;
      case 5: roundTrip(decodeBrokerList(package)); break;
      case 6: {
        OrderedMap<QString, MemberOfIndexListModel> map;
        const auto m = decodeIndexMembers(package);
        map.insert(m.indexCode, m);
        roundTrip(ListMemberOfIndexListModel{map});
        break;
      }
      case 14: {
        const auto list = decodeHashKeys(package);
        const auto back = ListHashKeyModel::fromJson(list.toJson());
        if (!back || !(back->hashKeyData == list.hashKeyData)) std::abort();
        break;
      }
      case 15: roundTrip(decodeSectorList(package)); break;
      case 47:
        if (const auto reply = decodeParameter(package)) {
          if (const auto* f = std::get_if<ListPriceFraction>(&*reply)) roundTrip(*f);
          if (const auto* h = std::get_if<ListHolidaysModel>(&*reply)) roundTrip(*h);
          if (const auto* s = std::get_if<ListSourceModel>(&*reply)) roundTrip(*s);
        }
        break;
      default: decodeBrokerListForOrder(package); break;
    }
  } catch (const RangeError&) {
  }
  return 0;
}
