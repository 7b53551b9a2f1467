#pragma once
// Aes256Serializer: a value's JSON enciphered with AES-256-CBC (PKCS #7) under a key derived from a
// passphrase with PBKDF2-HMAC-SHA-256. The block carries its own salt and initialisation vector:
//
//   bytes 0-15   salt, new for every block       bytes 16-31   IV, new for every block
//   bytes 32-    cipher text of the UTF-8 JSON   Base64 forms: standard Base64 of the whole block
//
// The passphrase of a serializer made without one is a setting (Aes256SerializerSettings) whose default
// is bound to the app and the device, so a block made on one device cannot be read on another.
// A serializer holds only its passphrase: its operations may run on any thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/foundation/persistence/json_converters.h"

namespace tovak::game {

class ICryptoSerializer {
 public:
  static constexpr int32_t kDefaultIterations = 10000;

  virtual ~ICryptoSerializer() = default;

  // The block; empty (after a logged error) when the serializer has no passphrase. JSON writer errors
  // and std::invalid_argument for iterations below 1 go to the caller.
  template <class T>
  std::vector<uint8_t> Encrypt(const T& data, int32_t iterations = kDefaultIterations) {
    // Members in the order the model lists them, as the project's JSON mapping writes them.
    return EncryptJson([&data] { return ToJsonValue(data).dump(); }, iterations);
  }

  // The value; defaultVal without a passphrase or for a block shorter than 32 bytes (a warning). A wrong
  // passphrase or iteration count, a damaged block or JSON that does not fit T throw to the caller.
  template <class T>
  T Decrypt(std::span<const uint8_t> data, int32_t iterations = kDefaultIterations, T defaultVal = T{}) {
    std::optional<T> value;
    const bool read = DecryptJson(data, iterations, [&value](std::string_view json) {
      value = FromJsonValue<T>(nlohmann::json::parse(json.begin(), json.end()));
    });
    return read && value ? std::move(*value) : std::move(defaultVal);
  }

  template <class T>
  std::string EncryptToBase64(const T& data, int32_t iterations = kDefaultIterations) {
    return ToBase64(Encrypt(data, iterations));
  }

  // Decrypt of the Base64-decoded text; std::invalid_argument for text that is not Base64.
  template <class T>
  T DecryptFromBase64(std::string_view base64, int32_t iterations = kDefaultIterations, T defaultVal = T{}) {
    const std::vector<uint8_t> block = FromBase64(base64);
    return Decrypt<T>(block, iterations, std::move(defaultVal));
  }

  // A new serializer of type S made with its parameterless constructor.
  template <class S>
    requires std::is_base_of_v<ICryptoSerializer, S> && std::is_default_constructible_v<S>
  static std::unique_ptr<ICryptoSerializer> Global() {
    return std::make_unique<S>();
  }

  static std::string ToBase64(std::span<const uint8_t> bytes);
  static std::vector<uint8_t> FromBase64(std::string_view text);

 protected:
  // The byte-level work behind the typed forms: writeJson runs only once the serializer can encipher;
  // readJson gets the deciphered text. DecryptJson returns false when the default applies.
  virtual std::vector<uint8_t> EncryptJson(const std::function<std::string()>& writeJson, int32_t iterations) = 0;
  virtual bool DecryptJson(std::span<const uint8_t> block, int32_t iterations,
                           const std::function<void(std::string_view)>& readJson) = 0;
};

// The passphrase setting of serializers made without one. Unset, it is DeviceBoundPassphrase(), derived
// anew for each serializer and never stored. Set it at start-up; reads and writes are guarded.
struct Aes256SerializerSettings {
  std::optional<std::string> passphrase;

  static Aes256SerializerSettings Current();
  static void Set(Aes256SerializerSettings settings);
};

// The MD5 digest of the ASCII bytes of the app's package id followed by the device's unique id (a
// character outside ASCII counts as "?"), as 32 upper-case hex digits. Main thread only: reads the
// device facts.
std::string DeviceBoundPassphrase();

class Aes256Serializer final : public ICryptoSerializer {
 public:
  static constexpr int32_t KeySize = 32;
  static constexpr int32_t IvSize = 16;
  static constexpr int32_t SaltSize = 16;

  // The passphrase of Aes256SerializerSettings. Main thread only when that is the device-bound default.
  Aes256Serializer();
  explicit Aes256Serializer(std::string passphrase) : passphrase_(std::move(passphrase)) {}

  // One block from a given salt and IV: the format without its randomness, for known-answer checks.
  static std::vector<uint8_t> EncryptBlock(std::string_view plainText, std::string_view passphrase,
                                           std::span<const uint8_t> salt, std::span<const uint8_t> iv,
                                           int32_t iterations);

 protected:
  std::vector<uint8_t> EncryptJson(const std::function<std::string()>& writeJson, int32_t iterations) override;
  bool DecryptJson(std::span<const uint8_t> block, int32_t iterations,
                   const std::function<void(std::string_view)>& readJson) override;

 private:
  std::string passphrase_;
};

}  // namespace tovak::game
