/*
 * Checks Localization against two sources: the shipped assets, and small tables written to a
 * temporary folder. Localization is static, so both fixtures reset it before and after a test,
 * which keeps cached tables, handlers and the locale from leaking into the next one. Captured log
 * lines are compared as well as results, because the number of warnings and errors shows when a
 * table was loaded or a lookup failed.
 */
#include "engine/localization/localization.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/resources/resources.h"
#include "engine/resources/resources_test_util.h"
#include "engine/testing/log_capture.h"

namespace tovak::engine {
namespace {

using testing::LogCapture;

// Reads the shipped tables under the repo's assets/.
class LocalizationTest : public ::testing::Test {
 protected:
  // The old root is saved in the initializer list, before the body replaces it. The reset then
  // drops tables cached from another root, which would otherwise answer for the shipped ones.
  LocalizationTest() : previous_root_(Resources::Root()) {
    Resources::SetRoot(TOVAK_ASSETS_DIR);
    Localization::ResetForTests();
  }
  ~LocalizationTest() override {
    // Tables read from the shipped assets are dropped before the old root returns, so no later
    // test finds them cached.
    Localization::ResetForTests();
    Resources::SetRoot(previous_root_);
  }

  LogCapture log;

 private:
  std::filesystem::path previous_root_;
};

TEST_F(LocalizationTest, ShippedTablesHaveTheNumberAbbreviationsInEachLocale) {
  struct Case {
    std::string key;
    std::string en;
    std::string el;
  };
  const std::vector<Case> cases = {
      {"NUMBER_ABBREVIATION.THOUSAND", "K", "χιλ."},
      {"NUMBER_ABBREVIATION.MILLION", "M", "εκ."},
      {"NUMBER_ABBREVIATION.BILLION", "B", "δισ."},
      {"NUMBER_ABBREVIATION.TRILLION", "T", "τρισ."},
  };
  // The fixture's reset has put the locale back to the default, so the first half reads English
  // without calling SetLocale.
  EXPECT_EQ(Localization::CurrentLocale(), "en");
  EXPECT_TRUE(Localization::IsReady());
  for (const Case& c : cases) {
    EXPECT_TRUE(Localization::HasKey("StringTable", c.key));
    EXPECT_EQ(Localization::GetString("StringTable", c.key), c.en);
  }
  Localization::SetLocale("el");
  EXPECT_TRUE(Localization::IsReady());
  for (const Case& c : cases) EXPECT_EQ(Localization::GetString("StringTable", c.key), c.el);

  const std::vector<std::string> available = Localization::AvailableLocales();
  EXPECT_NE(std::find(available.begin(), available.end(), "en"), available.end());
  EXPECT_NE(std::find(available.begin(), available.end(), "el"), available.end());
  // An empty log also shows that both locale files loaded without skipped entries and that no key
  // was missing.
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(LocalizationTest, TheStoredTextIsWhatACopyGivesAndStaysPut) {
  const std::string_view stored = Localization::GetStoredString("StringTable", "COMMON.REWARD_MESSAGE");
  EXPECT_EQ(stored, Localization::GetString("StringTable", "COMMON.REWARD_MESSAGE"));
  // Comparing addresses matters here: equal text would also pass if the call returned a view of
  // some fresh copy.
  EXPECT_EQ(Localization::GetStoredString("StringTable", "COMMON.REWARD_MESSAGE").data(), stored.data())
      << "a view of the kept text, not of a copy";
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(LocalizationTest, ArgumentsFillThePlaceholders) {
  EXPECT_EQ(Localization::GetString("StringTable", "COMMON.REWARD_MESSAGE", {"1.5K", "Plinko"}),
            "You won 1.5K coins in Plinko!");
  EXPECT_TRUE(log.Lines().empty());

  // One argument for a text with two placeholders: {0} is filled, {1} stays in the result and is
  // named in the warning.
  EXPECT_EQ(Localization::GetString("StringTable", "COMMON.REWARD_MESSAGE", {"1.5K"}), "You won 1.5K coins in {1}!");
  EXPECT_EQ(log.Texts(LogLevel::Warning),
            std::vector<std::string>{"Localization key 'COMMON.REWARD_MESSAGE' in table 'StringTable' for locale "
                                     "'en' has no argument for {1}"});
}

TEST_F(LocalizationTest, MissingKeyGivesTheKeyAndAWarning) {
  // HasKey comes first and the log is checked straight after, so its silence is shown apart from
  // the warnings of the lookups below.
  EXPECT_FALSE(Localization::HasKey("StringTable", "NO.SUCH_KEY"));
  EXPECT_TRUE(log.Lines().empty());

  EXPECT_EQ(Localization::GetString("StringTable", "NO.SUCH_KEY"), "NO.SUCH_KEY");
  EXPECT_EQ(Localization::GetString("StringTable", "NO.SUCH_KEY", {"a"}), "NO.SUCH_KEY");
  EXPECT_EQ(Localization::GetStoredString("StringTable", "NO.SUCH_KEY"), "NO.SUCH_KEY");
  // Three lookups give three equal warnings: a missing key is reported on each lookup, not once
  // per key.
  EXPECT_EQ(log.Texts(LogLevel::Warning),
            std::vector<std::string>(
                3, "Missing localization key 'NO.SUCH_KEY' in table 'StringTable' for locale 'en'"));
}

TEST_F(LocalizationTest, LocaleChangedFiresOnceAndOnlyOnAChange) {
  std::vector<std::string> seen;
  const Subscription subscription = Localization::LocaleChanged().Subscribe([&](const std::string& locale) {
    // Looking up a text inside the handler shows that the new locale is already in force when the
    // event is raised.
    seen.push_back(locale + ":" + Localization::GetString("StringTable", "NUMBER_ABBREVIATION.THOUSAND"));
  });

  Localization::SetLocale("en");
  EXPECT_TRUE(seen.empty());
  Localization::SetLocale("el");
  // The second identical call returns early, so `seen` holds one entry for "el", not two.
  Localization::SetLocale("el");
  EXPECT_EQ(seen, std::vector<std::string>{"el:χιλ."});
  Localization::SetLocale("en");
  EXPECT_EQ(seen, (std::vector<std::string>{"el:χιλ.", "en:K"}));
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(LocalizationTest, UnknownLocaleIsRefused) {
  // Starting from "el" tells a refusal apart from a fall back to the default "en", which would
  // otherwise look the same.
  Localization::SetLocale("el");
  int changes = 0;
  const Subscription subscription = Localization::LocaleChanged().Subscribe([&](const std::string&) { ++changes; });

  // "xx" and "EL" are well-formed names that match no listed file, the second because the
  // comparison is case-sensitive. The empty string and the two with slashes fail the name check
  // before a folder is read.
  for (const std::string locale : {"xx", "", "../StringTable/en", "en/../el", "EL"}) {
    SCOPED_TRACE(locale);
    log.Clear();
    Localization::SetLocale(locale);
    EXPECT_EQ(Localization::CurrentLocale(), "el");
    EXPECT_EQ(log.Texts(LogLevel::Warning),
              std::vector<std::string>{"Unknown locale '" + locale + "': no StringTable file for it"});
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
  }
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(Localization::GetString("StringTable", "NUMBER_ABBREVIATION.MILLION"), "εκ.");
}

// Tables of a temporary resource folder: any table name works, bad entries are skipped.
class LocalizationTableTest : public ::testing::Test {
 protected:
  LocalizationTableTest() { Localization::ResetForTests(); }
  // Destructor bodies run before members are destroyed, so the cached tables go while `assets`
  // still exists.
  ~LocalizationTableTest() override { Localization::ResetForTests(); }

  resources_test::TempAssets assets;
  LogCapture log;
};

TEST_F(LocalizationTableTest, BadEntriesAreSkippedWithOneErrorAndTheRestWork) {
  // A number, an object and a null stand for the bad entries, between and after good ones, so the
  // load has to carry on past them.
  assets.Write("StringTable/en.json", R"({"A": "a", "B": 5, "C": {"x": "y"}, "D": "d {0}", "E": null})");

  EXPECT_TRUE(Localization::IsReady());
  EXPECT_EQ(Localization::GetString("StringTable", "A"), "a");
  EXPECT_EQ(Localization::GetString("StringTable", "D", {"x"}), "d x");
  EXPECT_EQ(log.Texts(LogLevel::Error),
            std::vector<std::string>{"Localization table 'StringTable' for locale 'en' skipped 3 entries that are "
                                     "not strings: B, C, E"});
  EXPECT_FALSE(Localization::HasKey("StringTable", "B"));
  // The skipped key now behaves like a missing one and comes back as itself. The error count below
  // stays at 1 because the cached table is not parsed again.
  EXPECT_EQ(Localization::GetString("StringTable", "B"), "B");
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}

TEST_F(LocalizationTableTest, TableThatIsNotAnObjectOrIsMissingLeavesTheLocaleNotReady) {
  assets.Write("StringTable/en.json", R"(["A", "a"])");
  EXPECT_FALSE(Localization::IsReady());
  // A table that failed to load still answers lookups; it is just empty, so the key comes back.
  EXPECT_EQ(Localization::GetString("StringTable", "A"), "A");
  EXPECT_EQ(log.Texts(LogLevel::Error),
            std::vector<std::string>{"Localization table 'StringTable' for locale 'en' is not a JSON object"});

  // A missing table is looked for once per locale, then remembered.
  log.Clear();
  EXPECT_FALSE(Localization::HasKey("Other", "A"));
  EXPECT_FALSE(Localization::HasKey("Other", "A"));
  EXPECT_EQ(log.Texts(LogLevel::Warning), std::vector<std::string>{"Resource not found: Other/en"});
}

TEST_F(LocalizationTableTest, AnyTableNameAndItsLocalesFromTheFolder) {
  assets.Write("Menus/Words/en.json", R"({"PLAY": "Play"})");
  assets.Write("Menus/Words/fr.json", R"({"PLAY": "Jouer"})");
  // The next three files must not show up as locales: a wrong extension, a space in the name, and
  // a file one folder deeper, which the scan does not enter.
  assets.Write("Menus/Words/notes.txt", "not a table");
  assets.Write("Menus/Words/bad name.json", "{}");
  assets.Write("Menus/Words/sub/de.json", "{}");
  // SetLocale accepts only locales of the default table, so without this file the switch to "fr"
  // below would be refused although Menus/Words has one.
  assets.Write("StringTable/fr.json", "{}");

  EXPECT_EQ(Localization::AvailableLocales("Menus/Words"), (std::vector<std::string>{"en", "fr"}));
  EXPECT_TRUE(Localization::AvailableLocales("Nothing").empty());
  EXPECT_EQ(Localization::GetString("Menus/Words", "PLAY"), "Play");
  Localization::SetLocale("fr");
  EXPECT_EQ(Localization::GetString("Menus/Words", "PLAY"), "Jouer");
  EXPECT_TRUE(log.Lines().empty());

  // A path that leaves the root is refused with an error, unlike the unknown folder "Nothing"
  // above, which gives an empty list silently.
  EXPECT_TRUE(Localization::AvailableLocales("../assets").empty());
  EXPECT_EQ(log.Texts(LogLevel::Error), std::vector<std::string>{"Resource path refused: ../assets"});
}

}  // namespace
}  // namespace tovak::engine
