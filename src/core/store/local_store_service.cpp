/*
 * Enciphers entry names and values on their way into a container file and deciphers them on the
 * way out. A write goes from JSON to text, through StoreCipher::encipher, into the container; a
 * read takes the reverse path and yields nothing if any step fails. LocalStoreService::init has to
 * succeed first, since it creates both the cipher and the container that isReady asks for. Until
 * then reads are empty and writes are ignored.
 */
#include "core/store/local_store_service.h"

#include "core/base/app_env.h"
#include "core/store/store_container.h"
#include "core/store/wlog.h"

#include <QMessageAuthenticationCode>
#include <QStandardPaths>

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace tiller {

namespace {

// Serves both as the padding unit and as the required length of the IV.
constexpr int kBlock = 16;
constexpr int kTagSize = 16;

// True for an empty string, so callers check the length as well.
bool allOf(const QString& s, bool (*ok)(char16_t)) {
  for (const QChar c : s)
    if (!ok(c.unicode())) return false;
  return true;
}
bool isAsciiAlnum(char16_t c) {
  return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}
bool isAsciiDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Qt takes the message before the key; this helper takes the key first.
QByteArray hmac(const QByteArray& key, const QByteArray& data) {
  return QMessageAuthenticationCode::hash(data, key, QCryptographicHash::Sha256);
}

}  // namespace

std::optional<StoreCipher> StoreCipher::create(const QString& key, const QString& iv) {
  // Sizes count UTF-16 units, but ASCII characters become one byte each in UTF-8. So 32 characters
  // give the 32 bytes AES-256 needs, and 16 digits give a 16-byte IV.
  if (key.size() != 32 || !allOf(key, isAsciiAlnum)) return std::nullopt;
  if (iv.size() != kBlock || !allOf(iv, isAsciiDigit)) return std::nullopt;
  StoreCipher c;
  c.key_ = key.toUtf8();
  c.iv_ = iv.toUtf8();
  // A separate key for the tag, so the cipher key is never used twice.
  c.macKey_ = hmac(c.key_, QByteArrayLiteral("tiller-store-tag"));
  return c;
}

// Returns an empty array when any OpenSSL step fails; the context is freed on either path.
QByteArray StoreCipher::crypt(const QByteArray& in) const {
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  QByteArray out(in.size(), Qt::Uninitialized);
  int len = 0;
  int tail = 0;
  if (!ctx ||
      EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_ctr(), nullptr, reinterpret_cast<const unsigned char*>(key_.data()),
                         reinterpret_cast<const unsigned char*>(iv_.data())) != 1 ||
      EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1 ||
      EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &len,
                        reinterpret_cast<const unsigned char*>(in.data()), static_cast<int>(in.size())) != 1 ||
      EVP_EncryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + len, &tail) != 1)
    return {};
  out.resize(len + tail);
  return out;
}

QByteArray StoreCipher::tag(const QByteArray& cipherText) const { return hmac(macKey_, cipherText).left(kTagSize); }

QString StoreCipher::encipher(const QString& text) const {
  QByteArray plain = text.toUtf8();
  // Between 1 and 16 bytes are added, each holding the count: 5 bytes of text get 11 bytes of
  // value 11, and 16 bytes get a further 16. Even an empty text therefore fills one block.
  const int pad = kBlock - static_cast<int>(plain.size() % kBlock);
  plain.append(pad, static_cast<char>(pad));
  const QByteArray cipherText = crypt(plain);
  return QString::fromLatin1((cipherText + tag(cipherText)).toBase64());
}

std::optional<QString> StoreCipher::decipher(const QString& enciphered) const {
  auto decoded = QByteArray::fromBase64Encoding(enciphered.toUtf8(), QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded) return std::nullopt;
  const QByteArray& bytes = decoded.decoded;
  // The shortest valid input is one block plus the tag, 32 bytes. 48 bytes leave 32 of cipher text
  // and pass; 40 leave 24, which is not a multiple of 16, and are refused.
  if (bytes.size() < kBlock + kTagSize || (bytes.size() - kTagSize) % kBlock != 0) return std::nullopt;
  const QByteArray cipherText = bytes.left(bytes.size() - kTagSize);
  const QByteArray expected = tag(cipherText);
  // The tag is checked before anything is deciphered, with a comparison whose time does not depend
  // on where the bytes differ.
  if (CRYPTO_memcmp(expected.constData(), bytes.constData() + cipherText.size(), kTagSize) != 0) return std::nullopt;
  const QByteArray plain = crypt(cipherText);
  // Catches the empty result of a failed crypt, which would also make back() below invalid.
  if (plain.size() != cipherText.size()) return std::nullopt;
  // Read as unsigned, since a plain char may be signed and turn bytes above 127 negative.
  const int pad = static_cast<unsigned char>(plain.back());
  if (pad < 1 || pad > kBlock) return std::nullopt;
  for (qsizetype i = plain.size() - pad; i < plain.size(); ++i)
    if (static_cast<unsigned char>(plain[i]) != pad) return std::nullopt;
  return QString::fromUtf8(plain.constData(), plain.size() - pad);
}

// The IV is part of the message, so a change of either key or IV gives another value. The result
// is 64 hex digits.
QString StoreCipher::checkValue() const {
  return QString::fromLatin1(hmac(key_, QByteArrayLiteral("tiller-store-check:") + iv_).toHex());
}

LocalStoreService::LocalStoreService(QString folder) : folder_(std::move(folder)) {}

LocalStoreService::~LocalStoreService() = default;

// Folder "/data" and container "abc" give "/data/abc.store".
QString LocalStoreService::fileFor(const QString& folder, const QString& containerName) {
  const QString dir =
      folder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) : folder;
  return dir + QLatin1Char('/') + containerName + u".store"_s;
}

QString LocalStoreService::filePath() const { return container_ ? container_->filePath() : QString(); }

bool LocalStoreService::init(const QString& containerName) {
  if (!AppEnv::isLoaded()) AppEnv::init();
  cipher_ = StoreCipher::create(AppEnv::valueOr(QString::fromLatin1(Setting::StoreKey), {}),
                                AppEnv::valueOr(QString::fromLatin1(Setting::StoreIv), {}));
  if (!cipher_) {
    // Drops a container left by an earlier init, so that isReady and filePath don't go on
    // reporting it.
    container_.reset();
    WLog::error(u"Local store disabled: the settings hold no usable STORE_KEY and STORE_IV"_s, u"INITIALIZE"_s);
    return false;
  }
  container_ = std::make_unique<StoreContainer>(fileFor(folder_, containerName));
  container_->open();
  const QString check = cipher_->checkValue();
  const QString checkName = QString::fromLatin1(kCheckEntry);
  // Looked up by its plain name, without the cipher, so it can be found even after the key has
  // changed.
  const auto stored = container_->value(checkName);
  // An absent entry also compares unequal, so a new container takes this branch too, without the
  // message.
  if (stored != check) {
    // Written under another key, or new: nothing in it can be read.
    if (stored) WLog::info(u"Local store was written under another key; its entries were erased"_s, u"INITIALIZE"_s);
    container_->erase();
    // Has to follow erase, which would otherwise remove the check value and make the next init
    // erase everything again.
    container_->setValue(checkName, check);
  }
  return true;
}

// Enciphering the name again gives the text that write stored it under. An entry that fails to
// decipher looks the same to the caller as an absent one.
std::optional<QString> LocalStoreService::read(const QString& name) const {
  if (!isReady()) return std::nullopt;
  auto stored = container_->value(cipher_->encipher(name));
  if (!stored) return std::nullopt;
  return cipher_->decipher(*stored);
}

std::optional<json::Json> LocalStoreService::readMap(const QString& name) const {
  auto text = read(name);
  if (!text) return std::nullopt;
  return json::parseObject(text->toUtf8());
}

void LocalStoreService::write(const QString& name, const QString& text) {
  if (!isReady()) return;
  container_->setValue(cipher_->encipher(name), cipher_->encipher(text));
}

void LocalStoreService::writeDB(const QString& name, const json::Json& map) {
  write(name, QString::fromUtf8(json::write(map)));
}

void LocalStoreService::removeEntry(const QString& name) {
  if (isReady()) container_->remove(cipher_->encipher(name));
}

void LocalStoreService::remove() { removeEntry(u"loginId"_s); }

// With no container there is nothing to write, which counts as success.
bool LocalStoreService::flush() { return container_ ? container_->flush() : true; }

}  // namespace tiller
