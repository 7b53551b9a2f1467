/*
 * Checks the platform table in both directions: each row's name through GetPlatform, and chosen
 * identifiers through CurrentPlatformName after changing the global device facts it reads.
 */
#include "game/foundation/runtime/platform_utils.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

#include "engine/core/application.h"

namespace tovak::game {
namespace {

TEST(PlatformUtilsTest, NamesAreUniqueAndReadBackExactly) {
  std::set<std::string_view> names, platforms;
  for (const PlatformUtils::Entry& entry : PlatformUtils::Table()) {
    // insert gives false for a repeat. Lookups stop at the first match, so a later duplicate row
    // could not be reached.
    EXPECT_TRUE(names.insert(entry.name).second) << entry.name;
    EXPECT_TRUE(platforms.insert(entry.platform).second) << entry.platform;
    EXPECT_EQ(PlatformUtils::GetPlatform(entry.name), entry.platform);
  }
  EXPECT_EQ(PlatformUtils::GetPlatform("ANDROID"), "Android");
  EXPECT_EQ(PlatformUtils::GetPlatform("tvOS"), "tvOS");
  EXPECT_THROW(PlatformUtils::GetPlatform("android"), std::invalid_argument);
  EXPECT_THROW(PlatformUtils::GetPlatform(""), std::invalid_argument);
}

TEST(PlatformUtilsTest, CurrentPlatformNameFollowsTheDevice) {
  // The facts are shared by the whole process, hence the copy restored at the end; a failed EXPECT
  // does not return, so the restore still runs.
  const engine::DeviceFacts saved = engine::Application::facts();
  engine::Application::MutableFacts().platform = "Android";
  EXPECT_EQ(PlatformUtils::CurrentPlatformName(), "ANDROID");
  engine::Application::MutableFacts().platform = "NoSuchPlatform";
  try {
    PlatformUtils::CurrentPlatformName();
    // Reached only if nothing was thrown, which would otherwise pass unnoticed.
    ADD_FAILURE() << "no such platform";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "NoSuchPlatform Platform name is not exist");
  }
  engine::Application::MutableFacts().platform = "Linux";  // the engine's host platform
  EXPECT_EQ(PlatformUtils::CurrentPlatformName(), "LINUX");
  engine::Application::SetFacts(saved);
}

}  // namespace
}  // namespace tovak::game
