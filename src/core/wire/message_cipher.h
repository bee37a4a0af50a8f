#pragma once
// The package cipher: AES-128 in ECB mode without a padding scheme, keyed by
// the 16 ASCII characters of the MESSAGE_KEY setting as they stand. The same
// key serves both directions and both channels.

#include <QByteArray>
#include <QByteArrayView>

#include <memory>

struct evp_cipher_ctx_st;

namespace tiller {

class MessageCipher {
 public:
  static constexpr int kBlockSize = 16;
  static constexpr int kKeySize = 16;

  // A key of any other length gives a cipher that is not valid.
  explicit MessageCipher(QByteArrayView key);
  ~MessageCipher();
  MessageCipher(const MessageCipher&) = delete;
  MessageCipher& operator=(const MessageCipher&) = delete;

  bool isValid() const { return enc_ != nullptr; }

  // Appends 16 - (n mod 16) zero bytes (1 to 16: an aligned body gains a
  // whole block), then enciphers every block. Throws CipherError when not valid.
  QByteArray encrypt(QByteArrayView body) const;
  // Appends 16 - (r mod 16) zero bytes (a whole block when aligned), then
  // deciphers every block; nothing is removed. Throws CipherError when not valid.
  QByteArray decrypt(QByteArrayView bytes) const;
  // The first keep bytes of decrypt(bytes) into out, deciphering only the
  // blocks they need. keep must not exceed decryptedLength(bytes.size()).
  void decryptPrefix(QByteArrayView bytes, char* out, qsizetype keep) const;
  static qsizetype decryptedLength(qsizetype r) { return r + (kBlockSize - r % kBlockSize); }

  // The cipher of the MESSAGE_KEY setting, read on first use. Throws
  // CipherError when the setting is missing or not 16 ASCII characters.
  static const MessageCipher& shared();
  // Replaces the shared key (the test exchange, tests, benchmarks).
  static void useKey(QByteArrayView key);
  // Forgets the shared key; the next use reads the setting again.
  static void resetShared();

 private:
  void decryptBlocks(const char* in, char* out, qsizetype blocks) const;
  struct CtxFree {
    void operator()(evp_cipher_ctx_st* c) const;
  };
  std::unique_ptr<evp_cipher_ctx_st, CtxFree> enc_;
  std::unique_ptr<evp_cipher_ctx_st, CtxFree> dec_;
};

}  // namespace tiller
