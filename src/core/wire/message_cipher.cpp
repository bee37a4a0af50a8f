/*
 * Enciphers and deciphers package bodies with AES-128-ECB through two OpenSSL contexts, one per
 * direction, which the constructor keys once and later calls reuse. Both directions end in
 * runBlocks, and decrypt is decryptPrefix asked for the full length. One slot holds the
 * process-wide instance: shared() fills it on first use, useKey replaces it and resetShared
 * empties it, so a reference from shared() is valid only until either of those runs.
 */
#include "core/wire/message_cipher.h"

#include "core/base/app_env.h"
#include "core/wire/codec_errors.h"

#include <openssl/evp.h>

#include <climits>
#include <cstring>

namespace tiller {

namespace {

// Fetched once: an implicit fetch on every init is slow in OpenSSL 3.
const EVP_CIPHER* aes128Ecb() {
  static EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, "AES-128-ECB", nullptr);
  return cipher;
}

// The caller owns the result; null means an OpenSSL step failed and the context is already freed.
// Padding is off so that Update hands out every block at once; with it on, deciphering would hold
// back the last block.
EVP_CIPHER_CTX* newCtx(const unsigned char* key, bool encrypt) {
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  if (!ctx) return nullptr;
  if (!aes128Ecb() || EVP_CipherInit_ex(ctx, aes128Ecb(), nullptr, key, nullptr, encrypt ? 1 : 0) != 1 ||
      EVP_CIPHER_CTX_set_padding(ctx, 0) != 1) {
    EVP_CIPHER_CTX_free(ctx);
    return nullptr;
  }
  return ctx;
}

// ECB without padding keeps no state between whole blocks, so one context
// serves every call through Update alone.
void runBlocks(EVP_CIPHER_CTX* ctx, const char* in, char* out, qsizetype blocks) {
  // EVP_CipherUpdate takes an int length, so long inputs go in chunks of at most 134217726 blocks,
  // or 2147483616 bytes, just under INT_MAX.
  constexpr qsizetype kChunkBlocks = (INT_MAX / MessageCipher::kBlockSize) - 1;
  while (blocks > 0) {
    const qsizetype n = std::min(blocks, kChunkBlocks);
    int outLen = 0;
    const int inLen = static_cast<int>(n * MessageCipher::kBlockSize);
    if (EVP_CipherUpdate(ctx, reinterpret_cast<unsigned char*>(out), &outLen,
                         reinterpret_cast<const unsigned char*>(in), inLen) != 1 ||
        outLen != inLen)
      throw CipherError("Message cipher failed");
    in += inLen;
    out += inLen;
    blocks -= n;
  }
}

std::unique_ptr<MessageCipher>& sharedSlot() {
  static std::unique_ptr<MessageCipher> slot;
  return slot;
}

}  // namespace

void MessageCipher::CtxFree::operator()(evp_cipher_ctx_st* c) const { EVP_CIPHER_CTX_free(c); }

MessageCipher::MessageCipher(QByteArrayView key) {
  if (key.size() != kKeySize) return;
  const auto* k = reinterpret_cast<const unsigned char*>(key.data());
  enc_.reset(newCtx(k, true));
  dec_.reset(newCtx(k, false));
  // Both contexts or neither, which lets isValid() look at enc_ alone.
  if (!enc_ || !dec_) {
    enc_.reset();
    dec_.reset();
  }
}

MessageCipher::~MessageCipher() = default;

QByteArray MessageCipher::encrypt(QByteArrayView body) const {
  if (!isValid()) throw CipherError("Message key not set");
  const qsizetype n = body.size();
  const qsizetype total = n + (kBlockSize - n % kBlockSize);
  QByteArray plain(total, '\0');
  if (n) std::memcpy(plain.data(), body.data(), size_t(n));
  QByteArray out(total, Qt::Uninitialized);
  runBlocks(enc_.get(), plain.constData(), out.data(), total / kBlockSize);
  return out;
}

void MessageCipher::decryptBlocks(const char* in, char* out, qsizetype blocks) const {
  runBlocks(dec_.get(), in, out, blocks);
}

// With r = 20 and keep = 30, direct is 1, so bytes 0..15 go straight into out; the loop then pads
// the last 4 received bytes with 12 zeros and writes 14 bytes. With r = 16 and keep = 32, the loop
// finds at == r and deciphers a block of zeros.
void MessageCipher::decryptPrefix(QByteArrayView bytes, char* out, qsizetype keep) const {
  if (!isValid()) throw CipherError("Message key not set");
  const qsizetype r = bytes.size();
  if (keep < 0 || keep > decryptedLength(r)) throw CipherError("Decrypted prefix out of range");
  // Whole received blocks that are kept whole go straight to the output.
  const qsizetype direct = std::min(r / kBlockSize, keep / kBlockSize);
  decryptBlocks(bytes.data(), out, direct);
  // The rest: the last partial block and the zero block, padded with zeros.
  for (qsizetype at = direct * kBlockSize; at < keep; at += kBlockSize) {
    char in[kBlockSize] = {};
    if (at < r) std::memcpy(in, bytes.data() + at, size_t(std::min<qsizetype>(kBlockSize, r - at)));
    // A local block, because out may have room for fewer than 16 more bytes.
    char plain[kBlockSize];
    decryptBlocks(in, plain, 1);
    std::memcpy(out + at, plain, size_t(std::min<qsizetype>(kBlockSize, keep - at)));
  }
}

QByteArray MessageCipher::decrypt(QByteArrayView bytes) const {
  QByteArray out(decryptedLength(bytes.size()), Qt::Uninitialized);
  decryptPrefix(bytes, out.data(), out.size());
  return out;
}

const MessageCipher& MessageCipher::shared() {
  auto& slot = sharedSlot();
  if (!slot) {
    const QString text = AppEnv::valueOr(QString::fromLatin1(Setting::MessageKey), {});
    QByteArray key;
    key.reserve(text.size());
    for (QChar c : text) {
      // A character above 0x7F empties the key, so the constructor's length check rejects it and
      // no cut-down byte is used.
      if (c.unicode() > 0x7F) {
        key.clear();
        break;
      }
      key.append(char(c.unicode()));
    }
    auto cipher = std::make_unique<MessageCipher>(key);
    if (!cipher->isValid()) throw CipherError("Setting MESSAGE_KEY missing or not 16 ASCII characters");
    // Stored only once valid, so after a failure the next call reads the setting again.
    slot = std::move(cipher);
  }
  return *slot;
}

void MessageCipher::useKey(QByteArrayView key) {
  // Checked before the slot is touched, so a bad key leaves the current cipher in place.
  auto cipher = std::make_unique<MessageCipher>(key);
  if (!cipher->isValid()) throw CipherError("Message key must be 16 bytes");
  sharedSlot() = std::move(cipher);
}

void MessageCipher::resetShared() { sharedSlot().reset(); }

}  // namespace tiller
