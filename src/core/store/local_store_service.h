#pragma once
// The encrypted local store: every entry name and value is enciphered before
// it reaches the container and deciphered on the way back. Key and IV are the
// STORE_KEY and STORE_IV settings.
//
// Values are AES-256-CTR over PKCS7-padded UTF-8 with the fixed IV, followed
// by a 16-byte HMAC-SHA256 tag, in Base64. Key and IV never change, so a name
// always enciphers to the same text: that is what makes it a look-up name. The
// tag makes a value altered by hand read as absent instead of as other data.

#include "core/store/ordered_json.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

namespace tiller {

class StoreContainer;

class StoreCipher {
 public:
  // Nothing unless the key is 32 ASCII letters or digits and the IV 16 digits.
  static std::optional<StoreCipher> create(const QString& key, const QString& iv);

  QString encipher(const QString& text) const;
  // Nothing for bad Base64, a wrong length or tag, or bad padding.
  std::optional<QString> decipher(const QString& enciphered) const;
  // One-way check value of key and IV, stored in the clear.
  QString checkValue() const;

 private:
  QByteArray crypt(const QByteArray& in) const;  // CTR: the same both ways
  QByteArray tag(const QByteArray& cipherText) const;
  QByteArray key_;
  QByteArray iv_;
  QByteArray macKey_;
};

class LocalStoreService {
 public:
  // The plain entry holding the check value.
  static constexpr const char* kCheckEntry = "YeP7xi";

  // folder: where the container file lives; empty for the user's application-data folder.
  explicit LocalStoreService(QString folder = {});
  ~LocalStoreService();
  LocalStoreService(const LocalStoreService&) = delete;
  LocalStoreService& operator=(const LocalStoreService&) = delete;

  // Binds the container, builds the cipher from the settings and checks the
  // key: a container written under another key (or a new one) is erased.
  // False when the settings hold no usable key and IV; the store then keeps
  // nothing and reads nothing.
  bool init(const QString& containerName);
  bool isReady() const { return cipher_.has_value() && container_ != nullptr; }

  std::optional<QString> read(const QString& name) const;
  // read, then a JSON object, then fromJson (returning std::optional<Model>).
  template <class F>
  auto readDB(const QString& name, F&& fromJson) const -> decltype(fromJson(json::Json{})) {
    auto map = readMap(name);
    if (!map) return std::nullopt;
    return fromJson(*map);
  }
  std::optional<json::Json> readMap(const QString& name) const;

  // Visible to reads at once; reaches the file shortly after.
  void write(const QString& name, const QString& text);
  void writeDB(const QString& name, const json::Json& map);
  void removeEntry(const QString& name);
  // Removes "loginId" (log-out).
  void remove();

  // Writes the file now if anything is pending.
  bool flush();
  QString filePath() const;
  StoreContainer* container() const { return container_.get(); }
  const StoreCipher* cipher() const { return cipher_ ? &*cipher_ : nullptr; }

  // The container file for a folder and container name.
  static QString fileFor(const QString& folder, const QString& containerName);

 private:
  QString folder_;
  std::unique_ptr<StoreContainer> container_;
  std::optional<StoreCipher> cipher_;
};

}  // namespace tiller
