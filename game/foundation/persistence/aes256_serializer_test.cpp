/*
 * Checks the serializer against a block made independently with the openssl tool, then through
 * round trips, failures, defaults and the device-bound passphrase, and ends with the Base64 codec.
 * The known block pins the byte format, which round trips alone would not notice changing. The
 * fixture restores the process-wide device facts and passphrase setting after each test, so the
 * tests do not depend on their order.
 */
#include "game/foundation/persistence/aes256_serializer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/application.h"
#include "engine/testing/log_capture.h"

namespace tovak::game {
namespace {

using engine::LogLevel;
using engine::testing::LogCapture;

// Reads two digits per byte; an odd digit at the end is ignored, and std::stoi throws when a pair
// does not start with a hex digit.
std::vector<uint8_t> Hex(std::string_view hex) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(static_cast<uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  return bytes;
}

// Computed once with the openssl command line:
//   openssl kdf -keylen 32 -kdfopt digest:SHA256 -kdfopt "pass:correct horse battery staple"
//     -kdfopt hexsalt:000102030405060708090a0b0c0d0e0f -kdfopt iter:10000 PBKDF2
//   printf '%s' '[1,2,3,"tovak"]' | openssl enc -aes-256-cbc -K <key> -iv f0e1d2c3b4a5968778695a4b3c2d1e0f
constexpr std::string_view kPassphrase = "correct horse battery staple";
constexpr std::string_view kSalt = "000102030405060708090a0b0c0d0e0f";
constexpr std::string_view kIv = "f0e1d2c3b4a5968778695a4b3c2d1e0f";
constexpr std::string_view kCipherText = "84bd69aec91371812bc2e99892ff3e4d";
// Base64 of salt, IV and cipher text together: 48 bytes, a multiple of three, so 64 characters
// without padding.
constexpr std::string_view kBlockBase64 = "AAECAwQFBgcICQoLDA0OD/Dh0sO0pZaHeGlaSzwtHg+EvWmuyRNxgSvC6ZiS/z5N";

// Joined in the order of the block layout: salt, IV, cipher text.
std::vector<uint8_t> KnownBlock() { return Hex(std::string(kSalt) + std::string(kIv) + std::string(kCipherText)); }
nlohmann::json KnownValue() { return nlohmann::json::array({1, 2, 3, "tovak"}); }

// A model type with a JsonFields list, so the round trip also covers the project's own field
// mapping and not only types the JSON library knows.
struct Wallet {
  int64_t gems = 0;
  std::vector<int32_t> unlocked;
  static auto JsonFields() { return std::tuple{JsonField("g", &Wallet::gems), JsonField("u", &Wallet::unlocked)}; }
  friend bool operator==(const Wallet&, const Wallet&) = default;
};

// Device facts and the passphrase setting are global to the process; without the restore, a test
// that changes them would alter the default passphrase in later ones.
class Aes256SerializerTest : public ::testing::Test {
 protected:
  void SetUp() override { saved_facts_ = engine::Application::facts(); }
  void TearDown() override {
    engine::Application::SetFacts(saved_facts_);
    // Empty settings leave the passphrase unset, which brings back the device-bound default.
    Aes256SerializerSettings::Set({});
  }

 private:
  engine::DeviceFacts saved_facts_;
};

TEST_F(Aes256SerializerTest, KnownAnswerWithFixedSaltAndIv) {
  // The known cipher text was made from exactly these 15 bytes, so a change in how the library
  // prints JSON stops the test here rather than looking like a cipher error.
  ASSERT_EQ(KnownValue().dump(), R"([1,2,3,"tovak"])");
  const std::vector<uint8_t> block =
      Aes256Serializer::EncryptBlock(KnownValue().dump(), kPassphrase, Hex(kSalt), Hex(kIv), 10000);
  EXPECT_EQ(block, KnownBlock());
  EXPECT_EQ(ICryptoSerializer::ToBase64(block), kBlockBase64);

  Aes256Serializer serializer{std::string(kPassphrase)};
  // Reading the stored block, not the one just made, shows that existing data stays readable.
  EXPECT_EQ(serializer.Decrypt<nlohmann::json>(KnownBlock()), KnownValue());
  EXPECT_EQ(serializer.DecryptFromBase64<nlohmann::json>(kBlockBase64), KnownValue());
}

TEST_F(Aes256SerializerTest, RoundTripUsesAFreshSaltAndIvEveryTime) {
  Aes256Serializer serializer("secret");
  const std::map<std::string, int64_t> value{{"gems", 1500}, {"level", 7}};
  const std::vector<uint8_t> a = serializer.Encrypt(value);
  const std::vector<uint8_t> b = serializer.Encrypt(value);
  ASSERT_EQ(a.size(), 32u + 32u);  // {"gems":1500,"level":7} is 23 bytes: two cipher blocks
  // Bytes 0-15 are the salt and 16-31 the IV; each must differ between two blocks of the same
  // value.
  EXPECT_NE(std::vector<uint8_t>(a.begin(), a.begin() + 16), std::vector<uint8_t>(b.begin(), b.begin() + 16));
  EXPECT_NE(std::vector<uint8_t>(a.begin() + 16, a.begin() + 32), std::vector<uint8_t>(b.begin() + 16, b.begin() + 32));
  EXPECT_EQ((serializer.Decrypt<std::map<std::string, int64_t>>(a)), value);
  EXPECT_EQ((serializer.Decrypt<std::map<std::string, int64_t>>(b)), value);

  const Wallet wallet{1500, {2, 5}};
  EXPECT_EQ(serializer.Decrypt<Wallet>(serializer.Encrypt(wallet)), wallet);

  // A count other than the default has to be given again for reading, since the block does not
  // record it. The text also carries a character outside ASCII through JSON and back.
  const std::string text = serializer.EncryptToBase64(std::string("h\u00e9llo"), 50);
  EXPECT_EQ(serializer.DecryptFromBase64<std::string>(text, 50), "h\u00e9llo");
}

TEST_F(Aes256SerializerTest, WrongKeyOrDamagedBlocksFailToTheCaller) {
  Aes256Serializer serializer{std::string(kPassphrase)};
  std::vector<uint8_t> damaged = KnownBlock();
  // One changed bit garbles the whole deciphered block, which is the only one here.
  damaged.back() ^= 0x01;
  std::vector<uint8_t> partial = KnownBlock();
  partial.pop_back();
  // Garbled text fails at the padding or, if that happens to fit, in the JSON parser, so the
  // exception type is left open. All inputs are fixed, so each run ends the same way.
  EXPECT_ANY_THROW(serializer.Decrypt<nlohmann::json>(KnownBlock(), 9999));
  EXPECT_ANY_THROW(Aes256Serializer("other").Decrypt<nlohmann::json>(KnownBlock()));
  EXPECT_ANY_THROW(serializer.Decrypt<nlohmann::json>(damaged));
  EXPECT_ANY_THROW(serializer.Decrypt<nlohmann::json>(partial));  // not a whole number of blocks
  EXPECT_THROW(serializer.Decrypt<int>(KnownBlock()), std::exception);  // JSON that is no int
  EXPECT_THROW(serializer.DecryptFromBase64<int>("not base64!"), std::invalid_argument);
  EXPECT_THROW(serializer.Encrypt(1, 0), std::invalid_argument);
}

TEST_F(Aes256SerializerTest, ShortBlocksAndMissingPassphrasesGiveTheDefault) {
  LogCapture log;
  Aes256Serializer serializer("secret");
  // 31 bytes is one short of the 32-byte header, the longest input that still gives the default.
  EXPECT_EQ(serializer.Decrypt<int>(std::vector<uint8_t>(31), 10000, -5), -5);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Data length is less than expected: 31"));

  Aes256Serializer empty("");
  EXPECT_TRUE(empty.Encrypt(std::string("value")).empty());
  // The block itself is long enough, so the default can only come from the missing passphrase.
  EXPECT_EQ(empty.Decrypt<int>(KnownBlock(), 10000, 3), 3);
  // One entry from Encrypt and one from Decrypt; the short block above logged a warning, not an
  // exception.
  EXPECT_EQ(log.Count(LogLevel::Exception), 2u);
  EXPECT_TRUE(log.ContainsSubstring(LogLevel::Exception, "invalid_argument: Passphrase cannot be null or empty."));
}

TEST_F(Aes256SerializerTest, DefaultPassphraseIsBoundToTheAppAndDeviceUnlessSet) {
  engine::Application::MutableFacts().packageId = "com.tovak.app";
  engine::Application::MutableFacts().deviceUniqueIdentifier = "device-42";
  // MD5 of "com.tovak.appdevice-42" and of "com.tovak.appd?v-7", from `openssl md5`.
  EXPECT_EQ(DeviceBoundPassphrase(), "50525784A7D89D7B6F85B7849AB93449");
  const std::vector<uint8_t> block = Aes256Serializer().Encrypt(7);
  // Giving the hex text as an explicit passphrase reads the block, so the default takes the same
  // path as any other passphrase.
  EXPECT_EQ(Aes256Serializer("50525784A7D89D7B6F85B7849AB93449").Decrypt<int>(block), 7);
  EXPECT_EQ(ICryptoSerializer::Global<Aes256Serializer>()->Decrypt<int>(block), 7);

  // The accented letter is two bytes in UTF-8 but must count as a single '?' in the digest input.
  engine::Application::MutableFacts().deviceUniqueIdentifier = "d\u00e9v-7";
  EXPECT_EQ(DeviceBoundPassphrase(), "DA4BDCC303CC7A86A025A7C0E0542C6C");
  EXPECT_ANY_THROW(Aes256Serializer().Decrypt<int>(block));  // another device cannot read it

  // A configured passphrase takes the place of the device-bound one, so the known block is
  // readable whatever the device facts are.
  Aes256SerializerSettings::Set({std::string(kPassphrase)});
  EXPECT_EQ(Aes256Serializer().Decrypt<nlohmann::json>(KnownBlock()), KnownValue());
}

TEST_F(Aes256SerializerTest, Base64IsStandardAndStrict) {
  const std::vector<uint8_t> bytes{'f', 'o', 'o', 'b', 'a', 'r'};
  // Entry n is the encoding of the first n letters of "foobar", so the loop meets the empty input
  // and every padding length.
  const char* encoded[] = {"", "Zg==", "Zm8=", "Zm9v", "Zm9vYg==", "Zm9vYmE=", "Zm9vYmFy"};
  for (size_t n = 0; n <= bytes.size(); ++n) {
    const std::vector<uint8_t> prefix(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_EQ(ICryptoSerializer::ToBase64(prefix), encoded[n]);
    EXPECT_EQ(ICryptoSerializer::FromBase64(encoded[n]), prefix);
  }
  EXPECT_EQ(ICryptoSerializer::FromBase64("Zm9v\r\nYmFy "), bytes);
  // In turn: three characters, five characters, a third '=', a '=' inside the group, and a
  // character outside the alphabet.
  for (const char* bad : {"Zm9", "Zm9v=", "Z===", "Zm=v", "Zm9*"})
    EXPECT_THROW(ICryptoSerializer::FromBase64(bad), std::invalid_argument) << bad;
}

}  // namespace
}  // namespace tovak::game
