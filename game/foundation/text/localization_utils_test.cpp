/*
 * Exercises the lookups against small English and Greek tables written to temporary assets. The
 * fixture resets the localization around each test, so a locale chosen in one does not reach the
 * next, and captures the log so that warnings can be checked along with the returned texts.
 */
#include "game/foundation/text/localization_utils.h"

#include <gtest/gtest.h>

#include "engine/localization/localization.h"
#include "engine/resources/resources_test_util.h"
#include "engine/testing/log_capture.h"

namespace tovak::game {
namespace {

using engine::Localization;
using engine::LogLevel;

class LocalizationUtilsTest : public ::testing::Test {
 protected:
  LocalizationUtilsTest() {
    assets.Write("StringTable/en.json",
                 R"({"REWARD": "You won {0:N0} gems in {1}!", "PLAIN": "Plain {0}", "BROKEN": "Broken {0"})");
    assets.Write("StringTable/el.json", R"({"REWARD": "Κέρδισες {0:N0} πετράδια στο {1}!", "PLAIN": "Απλό {0}"})");
    // Comes after the writes, so lookups following the reset find both tables in place.
    Localization::ResetForTests();
  }
  // Runs before the members are destroyed, so the temporary assets still exist during the reset.
  ~LocalizationUtilsTest() override { Localization::ResetForTests(); }

  engine::resources_test::TempAssets assets;
  engine::testing::LogCapture log;
};

TEST_F(LocalizationUtilsTest, FormatsArgumentsInTheLocalesCulture) {
  EXPECT_EQ(LocalizationUtils::GetLocalizedString("REWARD", {1234567, "Plinko"}), "You won 1,234,567 gems in Plinko!");
  Localization::SetLocale("el");
  EXPECT_EQ(LocalizationUtils::GetLocalizedString("REWARD", {1234567, "Plinko"}),
            "Κέρδισες 1.234.567 πετράδια στο Plinko!");
  EXPECT_EQ(LocalizationUtils::LocaleCulture().DecimalSeparator(), ",");
}

TEST_F(LocalizationUtilsTest, WithoutArgumentsTheTextIsAsStored) {
  EXPECT_EQ(LocalizationUtils::GetLocalizedString("PLAIN"), "Plain {0}");
  EXPECT_EQ(LocalizationUtils::GetLocalizedSuffix("PLAIN"), "Plain {0}");
  EXPECT_EQ(LocalizationUtils::GetLocalizedStrings({"PLAIN", "REWARD"}),
            (std::vector<std::string>{"Plain {0}", "You won {0:N0} gems in {1}!"}));

  // Written over a buffer that held a longer text, then over the shorter ones.
  std::string reused = "a text longer than any of the entries above, in its own buffer";
  // The missing key is included so that both ways of asking must agree on the fallback too.
  for (const char* entry : {"REWARD", "PLAIN", "NO.SUCH.KEY"}) {
    LocalizationUtils::GetLocalizedStringInto(reused, entry);
    EXPECT_EQ(reused, LocalizationUtils::GetLocalizedString(entry)) << entry;
  }
}

TEST_F(LocalizationUtilsTest, AMissingEntryGivesTheLocalizationsFallback) {
  // The returned key contains no items, so formatting it with a spare argument changes nothing and
  // raises no error. The single warning is therefore the lookup's own.
  EXPECT_EQ(LocalizationUtils::GetLocalizedString("NO.SUCH.KEY", {1}), "NO.SUCH.KEY");
  EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
}

TEST_F(LocalizationUtilsTest, ATextThatDoesNotFormatIsReturnedAsStored) {
  // The item is never closed, so Format throws; Localize catches that, warns and hands back the
  // stored text.
  EXPECT_EQ(LocalizationUtils::GetLocalizedString("BROKEN", {1}), "Broken {0");
  EXPECT_TRUE(log.ContainsSubstring(LogLevel::Warning, "Localized text of 'BROKEN' does not format"));
  EXPECT_EQ(LocalizationUtils::GetLocalizedString("PLAIN", {}), "Plain {0}");
}

TEST_F(LocalizationUtilsTest, AReferenceFollowsTheLocale) {
  // The reference keeps names and arguments, not a finished text, which is why the same object
  // answers in Greek after the switch.
  LocalizedString reference = LocalizationUtils::GetStringReference("PLAIN", {7});
  EXPECT_EQ(reference.table, "StringTable");
  EXPECT_EQ(reference.entry, "PLAIN");
  EXPECT_EQ(reference.GetLocalizedString(), "Plain 7");
  Localization::SetLocale("el");
  EXPECT_EQ(reference.GetLocalizedString(), "Απλό 7");
}

TEST(LocalizationUtils, Constants) {
  EXPECT_EQ(LocalizationUtils::Table, "StringTable");
  EXPECT_EQ(LocalizationUtils::Gem, "<sprite name=\"gem\">");
}

}  // namespace
}  // namespace tovak::game
