// The window-layout decoders on bodies from outside: each either decodes or
// throws RangeError; what a layout reply decodes goes through the layout
// service (with no desk behind it) and survives its own package 53 form.
// Input: a selector byte, then the body after the 18-byte header.
#include "core/base/service_registry.h"
#include "core/service/template_controller.h"
#include "core/wire/byte_to_object.h"
#include "core/wire/codec_errors.h"
#include "core/wire/package_envelope.h"
#include "market/template_packages.h"

#include <cstdint>
#include <cstdlib>

using namespace tiller;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static TemplateController& service = registry().emplace<TemplateController>();
  const bool names = data[0] & 1;
  const QByteArray package = PackageEnvelope::buildPlain(names ? kPackageTemplateNames : kPackageTemplateWindows,
                                                         QByteArrayView(reinterpret_cast<const char*>(data + 1),
                                                                        qsizetype(size - 1)));
  try {
    if (names) {
      TemplateGroupNameListPKG::onSuccess(package);
      return 0;
    }
    const WindowTemplates map = decodeTemplateGroupListMember(package);
    service.onSuccessGetTemplateGroupMember(map);
    // Every decoded window writes and reads back to the same record.
    for (const auto& [name, windows] : map)
      for (const ParameterWindow& w : windows) {
        ByteToObject c(encodeWindowRecord(w));
        const ParameterWindow back = readWindowRecord(c);
        const bool same = back.title == w.title && back.id == w.id &&
                          argumentsText(back.arguments()) == argumentsText(w.arguments()) &&
                          (back.isSame(w) || w.x != w.x || w.y != w.y || w.width != w.width || w.height != w.height);
        if (!same) std::abort();
      }
  } catch (const RangeError&) {
  }
  return 0;
}
