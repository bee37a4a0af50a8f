// The local store's file reader and value decipherer on arbitrary bytes.
#include "core/base/app_env.h"
#include "core/store/local_store_service.h"
#include "core/store/store_container.h"

#include <cstdint>
#include <cstdlib>

using namespace tiller;

namespace {
const StoreCipher* cipher() {
  static const std::optional<StoreCipher> c = [] {
    AppEnv::init();
    return StoreCipher::create(AppEnv::valueOr(QString::fromLatin1(Setting::StoreKey), {}),
                               AppEnv::valueOr(QString::fromLatin1(Setting::StoreIv), {}));
  }();
  return c ? &*c : nullptr;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  auto entries = StoreContainer::parse(bytes);
  if (entries) {
    // What was read writes back to the same entries.
    if (StoreContainer::parse(StoreContainer::serialize(*entries)) != entries) std::abort();
  }
  if (const StoreCipher* c = cipher()) {
    if (entries)
      for (const auto& [name, value] : *entries) (void)c->decipher(value);
    (void)c->decipher(QString::fromUtf8(bytes));
    // Anything enciphered deciphers to itself.
    const QString text = QString::fromUtf8(bytes);
    if (c->decipher(c->encipher(text)) != text) std::abort();
  }
  return 0;
}
