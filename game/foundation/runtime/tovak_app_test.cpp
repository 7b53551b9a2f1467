/*
 * Checks that names and apps convert into each other for the whole family, that other texts are
 * refused, and that the choices text keeps the order.
 */
#include "game/foundation/runtime/tovak_app.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>

namespace tovak::game {
namespace {

TEST(TovakAppTest, EveryMemberReadsBackFromItsNameInAnyCase) {
  std::set<int32_t> numbers;
  for (TovakApp app : AllTovakApps()) {
    const std::string name = ToString(app);
    SCOPED_TRACE(name);
    // The set drops duplicates, so a size of 27 proves that no two apps share a number.
    numbers.insert(static_cast<int32_t>(app));
    std::string lower = name, upper = name;
    // std::tolower is undefined for negative values other than EOF, hence the step through
    // unsigned char.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(ParseTovakApp(name), app);
    EXPECT_EQ(ParseTovakApp(lower), app);
    EXPECT_EQ(ParseTovakApp(upper), app);
  }
  EXPECT_EQ(numbers.size(), 27u);
  EXPECT_EQ(static_cast<int32_t>(TovakApp::Corvane), 5);
  EXPECT_EQ(static_cast<int32_t>(TovakApp::Fyndel), 35);
}

TEST(TovakAppTest, AnythingElseIsNoApp) {
  // Spaces are not trimmed and numbers are not names: "5" is refused although Corvane has that
  // value.
  for (const char* name : {"", "plinko", "Corvane ", " corvane", "Corvan", "Corvanes", "24", "5"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ParseTovakApp(name), std::nullopt);
  }
  EXPECT_EQ(ToString(static_cast<TovakApp>(24)), "24");
}

TEST(TovakAppTest, TheChoicesNameEveryAppInOrder) {
  const std::string choices = TovakAppChoices();
  // Searching backwards from position 0 can only match at the start, so this is a prefix test.
  EXPECT_EQ(choices.rfind("Corvane, Dalmor, Fennick, ", 0), 0u) << choices;
  EXPECT_TRUE(choices.ends_with("Drellin, Elmsby, Fyndel")) << choices;
  for (TovakApp app : AllTovakApps()) EXPECT_NE(choices.find(ToString(app)), std::string::npos);
}

}  // namespace
}  // namespace tovak::game
