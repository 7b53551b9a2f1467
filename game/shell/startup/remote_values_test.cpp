#include <gtest/gtest.h>

#include <string>

#include "engine/testing/log_capture.h"
#include "game/shell/startup/started_app_test_util.h"

namespace tovak::game {
namespace {

using testing::StartedApp;

// A welcome grant outside its meaning (fewer than 0 gems) gets the default, with a line naming the key.
TEST(RemoteValuesTest, ANegativeStartingChipGivesTheDefaultWelcomeGrantAndALine) {
  int64_t welcome = 0;
  {
    StartedApp plain;
    ASSERT_TRUE(plain.started);
    welcome = plain.Account().SoftCurrencyBalance();
  }
  engine::testing::LogCapture log;
  StartedApp app({{"starting_chip", "-5000"}});
  ASSERT_TRUE(app.started);
  EXPECT_EQ(app.Account().SoftCurrencyBalance(), welcome);
  EXPECT_TRUE(log.ContainsSubstring(engine::LogLevel::Error,
                                    "Remote config \"starting_chip\" must be a whole number of 0 or more, got -5000"));
}

}  // namespace
}  // namespace tovak::game
