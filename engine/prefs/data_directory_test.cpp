/*
 * Checks the folder choice against a table of environments, and the store file's name against good
 * and bad app names. The first test changes the real process environment, so a guard object copies
 * it beforehand and puts it back when the scope ends. No folder is touched, as only paths are
 * compared.
 */
#include "engine/prefs/data_directory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tovak::engine {
namespace {

// Sets the three variables for one case and puts the old values back afterwards.
class Environment {
 public:
  Environment() {
    // The text is copied, as a later setenv may invalidate what getenv returned. An unset variable
    // stays nullopt, so the destructor unsets it again instead of leaving it empty.
    for (int i = 0; i < 3; ++i)
      if (const char* value = std::getenv(kNames[i])) saved_[i] = value;
  }
  ~Environment() {
    for (int i = 0; i < 3; ++i) Put(kNames[i], saved_[i]);
  }
  // nullopt removes the variable while "" sets an empty one; the cases need both.
  static void Put(const char* name, const std::optional<std::string>& value) {
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  static constexpr const char* kNames[3] = {"TOVAK_DATA_DIR", "XDG_DATA_HOME", "HOME"};

 private:
  std::optional<std::string> saved_[3];
};

TEST(DataDirectoryTest, PicksTheFirstUsableVariable) {
  struct Case {
    std::optional<std::string> tovak, xdg, home;
    std::string expected;
  };
  const Case cases[] = {
      {"/data/tovak-here", "/xdg", "/home/u", "/data/tovak-here"},
      {"relative/dir", std::nullopt, "/home/u", "relative/dir"},
      {std::nullopt, "/xdg", "/home/u", "/xdg/tovak"},
      {"", "/xdg", "/home/u", "/xdg/tovak"},  // empty counts as unset
      {std::nullopt, "not/absolute", "/home/u", "/home/u/.local/share/tovak"},
      {std::nullopt, "", "/home/u", "/home/u/.local/share/tovak"},
      {std::nullopt, std::nullopt, "/home/u", "/home/u/.local/share/tovak"},
  };
  Environment restore;
  for (const Case& c : cases) {
    // Each case puts all three variables, so nothing carries over from the case before.
    Environment::Put("TOVAK_DATA_DIR", c.tovak);
    Environment::Put("XDG_DATA_HOME", c.xdg);
    Environment::Put("HOME", c.home);
    EXPECT_EQ(DefaultDataDirectory(), std::filesystem::path(c.expected)) << c.expected;
  }
  // A relative XDG_DATA_HOME and an empty HOME are both passed over, which leaves nothing to
  // choose.
  Environment::Put("TOVAK_DATA_DIR", std::nullopt);
  Environment::Put("XDG_DATA_HOME", "relative");
  Environment::Put("HOME", "");
  EXPECT_THROW(DefaultDataDirectory(), std::runtime_error);
}

TEST(DataDirectoryTest, StoreFileForTakesOnlyPlainAppNames) {
  EXPECT_EQ(StoreFileFor("/data", "plinko"), std::filesystem::path("/data/plinko.prefs.sqlite"));
  EXPECT_EQ(StoreFileFor("/data", "Hi-Lo_2"), std::filesystem::path("/data/Hi-Lo_2.prefs.sqlite"));
  // clang-format off
  const std::vector<std::string> rejected = {
      "../x", "", "..", ".", "a/b", "/abs", "a\\b", "a b", "x.y", "~", "name\n", std::string("a\0b", 3),
      "\xC3\xA9t\xC3\xA9", "$HOME"};
  // clang-format on
  for (const std::string& name : rejected) {
    // Caught by hand rather than with EXPECT_THROW, as the message is compared too.
    try {
      StoreFileFor("/data", name);
      ADD_FAILURE() << "accepted '" << name << "'";
    } catch (const std::invalid_argument& e) {
      const std::string expected = "Invalid app name for a prefs store: '" + name + "'";
      EXPECT_EQ(std::string_view(e.what()), std::string_view(expected.c_str()));  // both end at a NUL
    }
  }
}

}  // namespace
}  // namespace tovak::engine
