/*
 * Tests lookup order, refused names, JSON parsing and the prefab registry of Resources against
 * real files in a temporary root. Most checks come in pairs: the value a call gives and the log
 * lines it leaves, with the capture cleared between cases so that counts start at zero. TempAssets
 * puts the root back after each test, but the prefab registry is process-wide, so the test that
 * fills it also empties it.
 */
#include "engine/resources/resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/resources/resources_test_util.h"
#include "engine/testing/log_capture.h"
#include "engine/testing/world.h"

namespace tovak::engine::resources_test {
namespace {

using testing::LogCapture;

// Members are destroyed in reverse order: log goes first, then assets restores the old root and
// deletes its folder.
class ResourcesTest : public ::testing::Test {
 protected:
  TempAssets assets;
  LogCapture log;
};

TEST_F(ResourcesTest, FindsFilesWithAndWithoutExtensionInLookupOrder) {
  assets.Write("LoggerConfigs.json", R"({"level":1})");
  // The length 3 is given because the bytes include a NUL, where a conversion from a plain C
  // string would stop.
  assets.Write("Data/PathData.bytes", std::string("\x01\x00\x02", 3));
  assets.Write("Notes.txt", "plain");
  assets.Write("Raw.dat", "exact");
  // Two files share the name "Both", so the result shows which ending a loader tries first:
  // LoadText must give "json" and LoadBytes "bytes".
  assets.Write("Both.json", "json");
  assets.Write("Both.bytes", "bytes");
  assets.Write("Dotted..name.txt", "dots inside a segment are fine");

  struct Case {
    std::string path;
    std::string text;
  };
  // A name that already has its extension matches last: "LoggerConfigs.json" misses with .json,
  // .txt and .bytes appended, then is found with the empty ending.
  const std::vector<Case> texts = {
      {"LoggerConfigs", R"({"level":1})"},
      {"LoggerConfigs.json", R"({"level":1})"},
      {"Data/PathData", std::string("\x01\x00\x02", 3)},
      {"Notes", "plain"},
      {"Raw.dat", "exact"},
      {"Both", "json"},
      {"Dotted..name", "dots inside a segment are fine"},
  };
  for (const Case& c : texts) {
    SCOPED_TRACE(c.path);
    EXPECT_TRUE(Resources::Exists(c.path));
    EXPECT_EQ(Resources::LoadText(c.path), c.text);
  }

  EXPECT_EQ(Resources::LoadBytes("Both"), (std::vector<uint8_t>{'b', 'y', 't', 'e', 's'}));
  EXPECT_EQ(Resources::LoadBytes("Data/PathData"), (std::vector<uint8_t>{1, 0, 2}));
  // There is no Notes.bytes or Notes.json, so LoadBytes falls through to .txt, its third choice.
  EXPECT_EQ(Resources::LoadBytes("Notes"), (std::vector<uint8_t>{'p', 'l', 'a', 'i', 'n'}));
  EXPECT_EQ(Resources::LoadJson("LoggerConfigs"), (nlohmann::json{{"level", 1}}));
  // Endings that miss on the way to a match must not warn; only a lookup that finds nothing does.
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(ResourcesTest, MissingResourceGivesNothingAndOneWarning) {
  assets.Write("Data/PathData.bytes", "x");  // makes "Data" a folder, which is not a resource

  for (const std::string path : {"Nope", "Data", "Data/Other", "Nope.json"}) {
    SCOPED_TRACE(path);
    log.Clear();
    EXPECT_FALSE(Resources::LoadText(path));
    EXPECT_FALSE(Resources::LoadBytes(path));
    EXPECT_FALSE(Resources::LoadJson(path));
    EXPECT_FALSE(Resources::Exists(path));
    // Three warnings from four calls: LoadText, LoadBytes and LoadJson (through LoadText) log one
    // each, while Exists stays silent.
    EXPECT_EQ(log.Texts(LogLevel::Warning), std::vector<std::string>(3, "Resource not found: " + path));
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
  }
}

TEST_F(ResourcesTest, PathsThatCouldLeaveTheRootAreRefused) {
  // Files a refused name would reach if it were joined to the root as given.
  TempAssets::WriteAt(assets.Outside() / "x.json", "outside");
  // This is where "a/../../b" would lead: into a, back to the root, then up into the folder that
  // holds it.
  TempAssets::WriteAt(assets.Outside() / "b.json", "outside");
  // Also creates the folder a, without which a path through "a/.." would not resolve and the
  // refusal would prove little.
  assets.Write("a/b.json", "inside");
  // On a POSIX file system a backslash is an ordinary character, so this file exists under the
  // root and its name must still be refused.
  assets.Write("a\\b.json", "inside");

  const std::vector<std::string> refused = {
      "../x", "/etc/passwd", "a/../../b", "a\\b", "..", "a/..", "", "a//b", "a/", "./a/b", std::string("a\0b", 3),
  };
  for (const std::string& path : refused) {
    SCOPED_TRACE(path);
    log.Clear();
    EXPECT_FALSE(Resources::LoadText(path));
    EXPECT_FALSE(Resources::LoadBytes(path));
    EXPECT_FALSE(Resources::LoadJson(path));
    EXPECT_FALSE(Resources::Exists(path));
    EXPECT_FALSE(Resources::LoadPrefab<Component>(path));
    // Five errors, one from each call above: Exists logs a refused name, although it says nothing
    // about a missing one.
    EXPECT_EQ(log.Texts(LogLevel::Error), std::vector<std::string>(5, "Resource path refused: " + path));
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
  }
  // A plain name still loads from the same folder, so the failures above come from the name check.
  EXPECT_EQ(Resources::LoadText("a/b"), "inside");
}

TEST_F(ResourcesTest, BrokenJsonGivesNothingAndAnErrorNamingThePath) {
  assets.Write("Broken.json", R"({"a": })");
  // The length 7 is {} plus the NUL plus junk (2 + 1 + 4). The part before the NUL would parse as
  // an empty object.
  assets.Write("NulInside.json", std::string("{}\0junk", 7));  // a NUL must not end the text early
  for (const std::string path : {"Broken", "NulInside"}) {
    SCOPED_TRACE(path);
    log.Clear();
    // Reading succeeds for both files, which places the failure in the parse step.
    EXPECT_TRUE(Resources::LoadText(path));
    EXPECT_FALSE(Resources::LoadJson(path));
    ASSERT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.ContainsSubstring(LogLevel::Error, "Resource is not valid JSON: " + path + " ("));
  }
}

// The public JSON parsing suite, read in place: accept every y_ file, reject every n_ file with one error
// line, and finish on the i_ files either way.
TEST_F(ResourcesTest, JsonParsingSuite) {
  const std::filesystem::path suite = std::filesystem::path(TOVAK_TESTDATA_DIR) / "JSONTestSuite" / "test_parsing";
  if (!std::filesystem::is_directory(suite)) GTEST_SKIP() << "no JSON parsing suite at " << suite;
  Resources::SetRoot(suite);  // the fixture's TempAssets restores the root

  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(suite)) {
    const std::string name = entry.path().filename().string();
    if (entry.path().extension() != ".json") continue;
    // The stem is passed, so the lookup has to add .json again, its first choice.
    const std::string resource = entry.path().stem().string();
    SCOPED_TRACE(name);
    ++files;
    log.Clear();
    const std::optional<nlohmann::json> json = Resources::LoadJson(resource);
    if (name.starts_with("y_")) {
      EXPECT_TRUE(json.has_value());
      EXPECT_TRUE(log.Lines().empty());
    } else if (name.starts_with("n_")) {
      EXPECT_FALSE(json.has_value());
      EXPECT_EQ(log.Count(LogLevel::Error), 1u);
      EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
    }
  }
  // Without this, a folder with no .json files would pass with nothing checked.
  EXPECT_GT(files, 0);
}

struct Base : Behaviour {
  int configured = 0;
};
struct Derived : Base {};
// Shares only Behaviour with Derived, so a prefab that builds a Derived must not load as this
// type.
struct Unrelated : Behaviour {};

// The factory captures the number by value, so a built object shows which registration it came
// from.
Prefab<Derived> MakeDerivedPrefab(int configured) {
  return Prefab<Derived>::Make("Derived", [configured](GameObject* parent) {
    auto* derived = GameObject::Create("Derived", parent)->AddComponent<Derived>();
    derived->configured = configured;
    return derived;
  });
}

TEST_F(ResourcesTest, PrefabsLoadAsTheirTypeOrABaseAndRefuseOtherTypes) {
  testing::World world;
  Resources::RegisterPrefab("Menus/Main", MakeDerivedPrefab(7));
  EXPECT_TRUE(Resources::Exists("Menus/Main"));

  Prefab<Base> asBase = Resources::LoadPrefab<Base>("Menus/Main");
  ASSERT_TRUE(asBase);
  // Loading as Base does not change what the prefab reports: type() is still the type it builds.
  EXPECT_EQ(asBase.type(), typeid(Derived));
  Base* built = Instantiate(asBase);
  ASSERT_NE(built, nullptr);
  EXPECT_TRUE(built->Is<Derived>());
  EXPECT_EQ(built->configured, 7);
  EXPECT_TRUE(Resources::LoadPrefab<Derived>("Menus/Main"));
  EXPECT_TRUE(log.Lines().empty());

  EXPECT_FALSE(Resources::LoadPrefab<Unrelated>("Menus/Main"));
  EXPECT_EQ(log.Texts(LogLevel::Error),
            std::vector<std::string>{"Resource Menus/Main is a prefab of tovak::engine::resources_test::(anonymous "
                                     "namespace)::Derived, not of tovak::engine::resources_test::(anonymous "
                                     "namespace)::Unrelated"});

  log.Clear();
  EXPECT_FALSE(Resources::LoadPrefab<Base>("Menus/Other"));
  EXPECT_EQ(log.Texts(LogLevel::Warning), std::vector<std::string>{"Resource not found: Menus/Other"});

  // A later registration replaces the earlier one; unregistering forgets them all.
  Resources::RegisterPrefab("Menus/Main", MakeDerivedPrefab(9));
  // 9 instead of 7 shows that the second registration took the place of the first.
  EXPECT_EQ(Instantiate(Resources::LoadPrefab<Base>("Menus/Main"))->configured, 9);
  Resources::UnregisterAllPrefabs();
  EXPECT_FALSE(Resources::Exists("Menus/Main"));
  EXPECT_FALSE(Resources::LoadPrefab<Base>("Menus/Main"));
}

TEST_F(ResourcesTest, EmptyPrefabIsNotRegistered) {
  // A default-made prefab has no definition to register, so the call logs an error and leaves the
  // map as it was.
  Resources::RegisterPrefab("Menus/Empty", Prefab<Base>());
  EXPECT_EQ(log.Texts(LogLevel::Error), std::vector<std::string>{"Cannot register an empty prefab at Menus/Empty"});
  EXPECT_FALSE(Resources::Exists("Menus/Empty"));
}

}  // namespace
}  // namespace tovak::engine::resources_test
