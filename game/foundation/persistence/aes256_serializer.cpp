/*
 * Turns JSON text into self-contained AES-256-CBC blocks and back, and holds the strict Base64
 * codec and the shared passphrase setting. Encryption checks the passphrase and the iteration
 * count, has the caller write its JSON, draws a salt and an IV, and hands everything to
 * EncryptBlock. Decryption takes salt and IV from the front of the block, derives the same key and
 * passes the plain text to a callback. The only shared mutable state is the setting, which is read
 * and replaced under one mutex; a serializer copies its passphrase from it once, when constructed.
 */
#include "game/foundation/persistence/aes256_serializer.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <mutex>
#include <stdexcept>

#include "engine/core/application.h"
#include "engine/core/debug.h"

namespace tovak::game {
namespace {

// 16 + 16 = 32 bytes in front of the cipher text; a shorter block cannot hold both salt and IV.
constexpr size_t kHeaderSize = Aes256Serializer::SaltSize + Aes256Serializer::IvSize;

// A function-local static is built on first use, so the lock also works for callers that run
// during static initialisation.
std::mutex& SettingsMutex() {
  static std::mutex mutex;
  return mutex;
}

// Returns a bare reference to the shared setting: hold SettingsMutex for as long as it is used.
Aes256SerializerSettings& SettingsValue() {
  static Aes256SerializerSettings settings;
  return settings;
}

// Wipes the derived key when it goes out of scope.
struct Key {
  std::array<unsigned char, Aes256Serializer::KeySize> bytes{};
  // OPENSSL_cleanse rather than memset, which a compiler may drop for memory that is about to die.
  ~Key() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
};

// Owns one OpenSSL cipher context and frees it on every way out, exceptions included. The context
// is null when allocation fails, so test it before use; freeing null does nothing. Don't copy this
// struct: both copies would free the same context.
struct CipherContext {
  EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
  ~CipherContext() { EVP_CIPHER_CTX_free(context); }
};

void CheckIterations(int32_t iterations) {
  if (iterations < 1) throw std::invalid_argument("Iterations must be greater than zero.");
}

// Fills the caller's Key in place, so no second copy of the key is left behind unwiped. The same
// passphrase, salt and iteration count always give the same key, which is why the reader must know
// the count: it is not stored in the block.
void DeriveKey(std::string_view passphrase, std::span<const uint8_t> salt, int32_t iterations, Key& key) {
  CheckIterations(iterations);
  if (PKCS5_PBKDF2_HMAC(passphrase.data(), static_cast<int>(passphrase.size()), salt.data(), static_cast<int>(salt.size()),
                        iterations, EVP_sha256(), static_cast<int>(key.bytes.size()), key.bytes.data()) != 1)
    throw std::runtime_error("The key could not be derived.");
}

// Throws when the source fails, so the zero-filled buffer never passes for random bytes.
std::vector<uint8_t> RandomBytes(size_t length) {
  std::vector<uint8_t> bytes(length);
  if (RAND_bytes(bytes.data(), static_cast<int>(length)) != 1)
    throw std::runtime_error("The secure random source failed.");
  return bytes;
}

// Logs the missing passphrase as the error it is, without throwing it.
bool IsPassphraseInvalid(const std::string& source) {
  if (!source.empty()) return false;
  engine::Debug::LogException(std::invalid_argument("Passphrase cannot be null or empty."));
  return true;
}

constexpr std::string_view kBase64Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Inverse of kBase64Alphabet: 'A' gives 0, 'a' 26, '0' 52. Anything else gives -1, '=' included,
// so padding in a wrong place is rejected like any foreign character.
int Base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

[[noreturn]] void ThrowNotBase64() { throw std::invalid_argument("The input is not a valid Base-64 string."); }

}  // namespace

// Returns a copy made under the lock, so a later Set does not change what the caller holds.
Aes256SerializerSettings Aes256SerializerSettings::Current() {
  std::lock_guard lock(SettingsMutex());
  return SettingsValue();
}

void Aes256SerializerSettings::Set(Aes256SerializerSettings settings) {
  std::lock_guard lock(SettingsMutex());
  SettingsValue() = std::move(settings);
}

std::string DeviceBoundPassphrase() {
  const std::string source = engine::Application::identifier() + engine::SystemInfo::deviceUniqueIdentifier();
  // ASCII bytes: every code point outside ASCII (or a stray byte of a broken sequence) becomes one '?'.
  std::string ascii;
  ascii.reserve(source.size());
  for (size_t i = 0; i < source.size();) {
    // The lead byte tells how many continuation bytes belong to the character. For 0xC3 0xA9 the
    // first byte matches the two-byte pattern, so one '?' is written and 0xA9 is skipped.
    const auto byte = static_cast<unsigned char>(source[i++]);
    if (byte < 0x80) {
      ascii.push_back(static_cast<char>(byte));
      continue;
    }
    ascii.push_back('?');
    size_t continuation = (byte & 0xE0) == 0xC0 ? 1 : (byte & 0xF0) == 0xE0 ? 2 : (byte & 0xF8) == 0xF0 ? 3 : 0;
    // Stops at the first byte that is not a continuation, so an ASCII character after a cut-off
    // sequence is still kept.
    while (continuation > 0 && i < source.size() && (static_cast<unsigned char>(source[i]) & 0xC0) == 0x80) {
      ++i;
      --continuation;
    }
  }
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  if (EVP_Digest(ascii.data(), ascii.size(), digest.data(), &length, EVP_md5(), nullptr) != 1)
    throw std::runtime_error("The passphrase digest failed.");
  // The hex text itself is the passphrase, so its letter case matters: lower-case digits would
  // derive other keys and make existing device-bound blocks unreadable.
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) {
    hex.push_back(kHex[digest[i] >> 4]);
    hex.push_back(kHex[digest[i] & 0x0F]);
  }
  return hex;
}

Aes256Serializer::Aes256Serializer() {
  // Only an unset passphrase falls back to the device-bound one. A configured empty string is
  // kept, and this serializer then logs an error and gives empty blocks or defaults. A later Set
  // does not reach serializers already made.
  std::optional<std::string> configured = Aes256SerializerSettings::Current().passphrase;
  passphrase_ = configured ? std::move(*configured) : DeviceBoundPassphrase();
}

std::vector<uint8_t> Aes256Serializer::EncryptBlock(std::string_view plainText, std::string_view passphrase,
                                                    std::span<const uint8_t> salt, std::span<const uint8_t> iv,
                                                    int32_t iterations) {
  // Must come before the copies below, which rely on these sizes to stay within the header.
  if (salt.size() != static_cast<size_t>(SaltSize) || iv.size() != static_cast<size_t>(IvSize))
    throw std::invalid_argument("The salt and the IV must be 16 bytes each.");
  Key key;
  DeriveKey(passphrase, salt, iterations, key);
  // PKCS #7 padding adds 1 to 16 bytes, so one spare cipher block is always enough. A 17-byte text
  // reserves 32 + 17 + 16 = 65 bytes, fills 32 + 32 = 64 and is cut to that at the end.
  std::vector<uint8_t> block(kHeaderSize + plainText.size() + IvSize);
  std::copy(salt.begin(), salt.end(), block.begin());
  std::copy(iv.begin(), iv.end(), block.begin() + SaltSize);
  CipherContext cipher;
  int written = 0;
  int finalWritten = 0;
  uint8_t* out = block.data() + kHeaderSize;
  // The null test must come first, since the later calls use the context. Update writes the whole
  // cipher blocks it can; Final appends the last, padded one right behind them.
  if (!cipher.context || EVP_EncryptInit_ex(cipher.context, EVP_aes_256_cbc(), nullptr, key.bytes.data(), iv.data()) != 1 ||
      EVP_EncryptUpdate(cipher.context, out, &written, reinterpret_cast<const unsigned char*>(plainText.data()),
                        static_cast<int>(plainText.size())) != 1 ||
      EVP_EncryptFinal_ex(cipher.context, out + written, &finalWritten) != 1)
    throw std::runtime_error("The value could not be enciphered.");
  block.resize(kHeaderSize + static_cast<size_t>(written + finalWritten));
  return block;
}

std::vector<uint8_t> Aes256Serializer::EncryptJson(const std::function<std::string()>& writeJson, int32_t iterations) {
  if (IsPassphraseInvalid(passphrase_)) return {};
  // DeriveKey checks this too, but only after the JSON is written; testing here keeps writeJson
  // from running for a call that must fail.
  CheckIterations(iterations);
  const std::string json = writeJson();
  // A new salt gives each block its own key, and the new IV makes equal values encipher
  // differently.
  const std::vector<uint8_t> salt = RandomBytes(SaltSize);
  const std::vector<uint8_t> iv = RandomBytes(IvSize);
  return EncryptBlock(json, passphrase_, salt, iv, iterations);
}

bool Aes256Serializer::DecryptJson(std::span<const uint8_t> block, int32_t iterations,
                                   const std::function<void(std::string_view)>& readJson) {
  if (IsPassphraseInvalid(passphrase_)) return false;
  // A block of exactly 32 bytes passes this test but has no cipher text, so the final step below
  // fails and the call throws instead of giving the default.
  if (block.size() < kHeaderSize) {
    engine::Debug::LogWarning("Data length is less than expected: " + std::to_string(block.size()));
    return false;
  }
  Key key;
  DeriveKey(passphrase_, block.first(SaltSize), iterations, key);
  const std::span<const uint8_t> iv = block.subspan(SaltSize, IvSize);
  const std::span<const uint8_t> cipherText = block.subspan(kHeaderSize);
  // OpenSSL may need up to one cipher block more than the input while deciphering; the real length
  // is known only after Final strips the padding.
  std::string plain(cipherText.size() + IvSize, '\0');
  auto* out = reinterpret_cast<unsigned char*>(plain.data());
  CipherContext cipher;
  int written = 0;
  int finalWritten = 0;
  // NOTE: a wrong passphrase or iteration count shows up here as bad padding (or, rarely, as text that
  // is no JSON); both go to the caller.
  if (!cipher.context || EVP_DecryptInit_ex(cipher.context, EVP_aes_256_cbc(), nullptr, key.bytes.data(), iv.data()) != 1 ||
      EVP_DecryptUpdate(cipher.context, out, &written, cipherText.data(), static_cast<int>(cipherText.size())) != 1 ||
      EVP_DecryptFinal_ex(cipher.context, out + written, &finalWritten) != 1) {
    // Update may already have written plain text here, so it is wiped before the buffer is
    // released.
    OPENSSL_cleanse(plain.data(), plain.size());
    throw std::runtime_error("The block could not be deciphered: wrong passphrase or iteration count, or damaged data.");
  }
  plain.resize(static_cast<size_t>(written + finalWritten));
  // The callback gets a view into a local string and must not keep it after it returns. What it
  // throws goes on to the caller.
  readJson(plain);
  return true;
}

std::string ICryptoSerializer::ToBase64(std::span<const uint8_t> bytes) {
  std::string text;
  text.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const size_t n = std::min<size_t>(3, bytes.size() - i);
    // Packs up to three bytes into 24 bits and cuts them into four 6-bit indexes. For "fo" the
    // group is 0x666F00, the indexes are 25, 38 and 60, and the text is "Zm8=".
    uint32_t group = static_cast<uint32_t>(bytes[i]) << 16;
    if (n > 1) group |= static_cast<uint32_t>(bytes[i + 1]) << 8;
    if (n > 2) group |= bytes[i + 2];
    text.push_back(kBase64Alphabet[(group >> 18) & 0x3F]);
    text.push_back(kBase64Alphabet[(group >> 12) & 0x3F]);
    text.push_back(n > 1 ? kBase64Alphabet[(group >> 6) & 0x3F] : '=');
    text.push_back(n > 2 ? kBase64Alphabet[group & 0x3F] : '=');
  }
  return text;
}

std::vector<uint8_t> ICryptoSerializer::FromBase64(std::string_view text) {
  // Blanks between the characters are allowed; the rest is strict: whole groups of four, padding only
  // at the end.
  std::string compact;
  compact.reserve(text.size());
  for (char c : text)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') compact.push_back(c);
  if (compact.size() % 4 != 0) ThrowNotBase64();
  // Counts at most two trailing '='. A third one is left to Base64Value, which rejects it, so
  // "Z===" throws.
  size_t padding = 0;
  while (padding < 2 && padding < compact.size() && compact[compact.size() - 1 - padding] == '=') ++padding;
  std::vector<uint8_t> bytes;
  bytes.reserve(compact.size() / 4 * 3);
  for (size_t i = 0; i < compact.size(); i += 4) {
    uint32_t group = 0;
    for (size_t k = 0; k < 4; ++k) {
      const size_t position = i + k;
      const bool isPadding = position >= compact.size() - padding;
      const int value = isPadding ? 0 : Base64Value(compact[position]);
      if (value < 0) ThrowNotBase64();
      group = (group << 6) | static_cast<uint32_t>(value);
    }
    // Only the last group can be short. "Zg==" gives the group 0x660000 with padding 2, so one
    // byte, 'f', comes out.
    const bool last = i + 4 == compact.size();
    const size_t produced = last ? 3 - padding : 3;
    bytes.push_back(static_cast<uint8_t>(group >> 16));
    if (produced > 1) bytes.push_back(static_cast<uint8_t>(group >> 8));
    if (produced > 2) bytes.push_back(static_cast<uint8_t>(group));
  }
  return bytes;
}

}  // namespace tovak::game
