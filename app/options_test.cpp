/*
 * Checks the command-line parser from outside, through ParseOptions and Usage alone: argument
 * lists go in, and the tests read back either the filled Options fields or the error text. Error
 * wording counts as behaviour here, so rewording a message in the parser means changing the
 * expected text too. ParseOptions opens the files named by --input and --remote-config itself, so
 * the last two tests write small files into a temporary folder first and delete it at the end. No
 * app is started by any of them.
 */
#include "app/options.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "game/foundation/runtime/tovak_app.h"
#include "sdk/ads/ads_types.h"

namespace tovak::app {
namespace {

// A value may follow its option as the next argument or be joined to it with '='. The calls below
// mix both forms, and also cover the switches that take no value and the defaults left by an empty
// command line.
TEST(OptionsTest, AcceptsEveryOptionInBothForms) {
  const ParseResult r = ParseOptions({"--app", "quenby", "--data-dir=/tmp/x", "--seed", "7", "--frames=120", "--headless"});
  ASSERT_EQ(r.error, "");
  // Given as "quenby", stored as "Quenby": the parser keeps the family's spelling, not the typed
  // one.
  EXPECT_EQ(r.options.app, "Quenby");
  EXPECT_EQ(r.options.dataDir, "/tmp/x");
  EXPECT_EQ(r.options.seed, 7u);
  EXPECT_EQ(r.options.frames, 120);
  EXPECT_EQ(r.options.display, Options::Display::Headless);
  EXPECT_FALSE(r.options.fixedStep);
  EXPECT_TRUE(ParseOptions({"--fixed-step", "--headless"}).options.fixedStep);
  EXPECT_EQ(ParseOptions({"--remote-config", "https://example.com/rc.json"}).options.remoteConfig, "https://example.com/rc.json");
  EXPECT_EQ(ParseOptions({"--purchase-outcome", "pending"}).options.purchaseOutcome,
            sdk::purchasing::ParsePurchaseOutcome("pending"));
  // One argument sets several fields: "no-fill" gives the load error and "skip" the viewer's
  // behaviour. The optional is copied out because the ParseResult it sits in is a temporary that
  // ends with this statement.
  const std::optional<sdk::ads::AdsScript> ads = ParseOptions({"--ads", "no-fill,skip"}).options.ads;
  ASSERT_TRUE(ads);
  EXPECT_EQ(ads->loadErrorCode, sdk::ads::ErrorCodes::NoFill);
  EXPECT_TRUE(ads->viewerSkips);
  // "fill" alone must still leave a script in the optional, which keeps a given option distinct
  // from an absent one.
  EXPECT_TRUE(ParseOptions({"--ads=fill"}).options.ads);
  const ParseResult services = ParseOptions({"--game-account-sign-in", "canceled", "--sign-in-failures=3",
                                             "--leaderboards-failure", "timeout", "--gameservices-delay", "250"});
  ASSERT_EQ(services.error, "");
  EXPECT_EQ(services.options.gameAccountSignIn, sdk::gameservices::SignInStatus::Canceled);
  EXPECT_EQ(services.options.signInFailures, 3);
  // Two levels are told apart: the outer optional says that requests fail at all, the inner reason
  // says why. "timeout" is a failure without a reason, while "service-unavailable" further down
  // carries one. The assertion also guards the dereference that follows.
  ASSERT_TRUE(services.options.leaderboardsFailure);
  EXPECT_FALSE(services.options.leaderboardsFailure->reason);
  EXPECT_EQ(services.options.gameServicesDelayMs, 250);
  EXPECT_EQ(ParseOptions({"--leaderboards-failure=service-unavailable"}).options.leaderboardsFailure->reason,
            sdk::gameservices::LeaderboardsErrorReason::ServiceUnavailable);
  const ParseResult device = ParseOptions({"--open-links", "--mic-permission", "granted", "--review=fail",
                                           "--installed-apps", "com.a,com.b", "--device-id", "dev-1", "--memory-mb", "2048",
                                           "--push-permission", "denied", "--push-token", "tok-1"});
  ASSERT_EQ(device.error, "");
  EXPECT_TRUE(device.options.openLinks);
  EXPECT_EQ(device.options.micPermission, sdk::device::PermissionState::Granted);
  EXPECT_TRUE(device.options.reviewFails);
  EXPECT_EQ(device.options.installedApps, (std::vector<std::string>{"com.a", "com.b"}));
  EXPECT_EQ(device.options.deviceId, "dev-1");
  EXPECT_EQ(device.options.memoryMb, 2048);
  // Compared with false on purpose: an unset optional is not equal to false, so this proves that
  // "denied" was stored. EXPECT_FALSE would test only whether a value is present, and would fail
  // here.
  EXPECT_EQ(device.options.pushPermission, false);
  EXPECT_EQ(device.options.pushToken, "tok-1");
  EXPECT_TRUE(ParseOptions({"--help"}).options.help);
  const ParseResult defaults = ParseOptions({});
  EXPECT_EQ(defaults.options.app, "Corvane");
  EXPECT_FALSE(defaults.options.frames);
  // The parser has to set Auto itself, since a plain Options starts as Headless, as the next check
  // shows.
  EXPECT_EQ(defaults.options.display, Options::Display::Auto);
  EXPECT_EQ(Options{}.display, Options::Display::Headless);
  EXPECT_EQ(ParseOptions({"--window"}).options.display, Options::Display::Window);
  // Accepted because --frames is there and no display option is. The rejection table below holds
  // the refused combinations.
  const ParseResult shot = ParseOptions({"--screenshot", "shot.png", "--frames", "30"});
  EXPECT_EQ(shot.error, "");
  EXPECT_EQ(shot.options.screenshot, "shot.png");
}

// Each app by its name in any letter case, kept as the family spells it (its saved data is named so).
TEST(OptionsTest, AppTakesEveryNameOfTheFamilyInAnyCase) {
  const std::string usage = Usage();
  for (game::TovakApp app : game::AllTovakApps()) {
    const std::string name = game::ToString(app);
    SCOPED_TRACE(name);
    std::string lower = name, upper = name;
    // The cast to unsigned char comes first because std::tolower and std::toupper are undefined
    // for negative values other than EOF, which a plain char can hold.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const std::string& given : {name, lower, upper}) {
      const ParseResult r = ParseOptions({"--app", given});
      ASSERT_EQ(r.error, "");
      EXPECT_EQ(r.options.app, name);
    }
    EXPECT_EQ(ParseOptions({"--app=" + lower}).options.app, name);
    // The help text must list the whole family: a name is followed by a comma, or by the end of
    // the line when it is the last of AllTovakApps. An app added to the family but not to the help
    // fails here.
    EXPECT_NE(usage.find(name + (app == game::AllTovakApps().back() ? "\n" : ",")), std::string::npos);
  }
}

TEST(OptionsTest, RejectsBadInputWithOneLine) {
  // Each row pairs an argument list with its complete error message. A missing value ("--app") and
  // an empty one ("--app=") are different errors, and "-1" after --frames is read as its value,
  // not as another option. Lists of choices come from the same functions that name them elsewhere,
  // so a new choice needs no edit in those rows. The --push-token message, unlike its neighbours,
  // does not repeat what was given.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--bogus"}, "unknown option '--bogus' (try --help)"},
      {{"--frames"}, "--frames needs a value"},
      {{"--frames", "-1"}, "--frames needs a whole number >= 0, got '-1'"},
      {{"--frames", "12x"}, "--frames needs a whole number >= 0, got '12x'"},
      {{"--seed", "abc"}, "--seed needs a whole number >= 0, got 'abc'"},
      {{"--seed="}, "--seed needs a whole number >= 0, got ''"},
      {{"--app", "../etc"}, "--app needs one of " + game::TovakAppChoices() + ", got '../etc'"},
      {{"--app", "plinko"}, "--app needs one of " + game::TovakAppChoices() + ", got 'plinko'"},
      {{"--app="}, "--app needs one of " + game::TovakAppChoices() + ", got ''"},
      {{"--app"}, "--app needs a value"},
      {{"--data-dir", ""}, "--data-dir needs a folder"},
      {{"--headless=yes"}, "--headless takes no value"},
      {{"--window=yes"}, "--window takes no value"},
      {{"--window", "--headless"}, "--window and --headless exclude each other"},
      {{"--screenshot"}, "--screenshot needs a value"},
      {{"--screenshot="}, "--screenshot needs a file name"},
      {{"--screenshot", "a.png"}, "--screenshot needs --frames N, the number of frames to run first"},
      {{"--screenshot", "a.png", "--frames", "5", "--window"}, "--screenshot draws off-screen: drop --window and --headless"},
      {{"--headless", "--screenshot", "a.png", "--frames", "5"}, "--screenshot draws off-screen: drop --window and --headless"},
      {{"--remote-config", "file:///etc/passwd"},
       "--remote-config: only http:// and https:// addresses are accepted, got 'file:///etc/passwd'"},
      {{"--remote-config="}, "--remote-config: the remote config source is empty, got ''"},
      {{"--open-links=yes"}, "--open-links takes no value"},
      {{"--fixed-step=yes"}, "--fixed-step takes no value"},
      {{"--fixed-step", "--window"}, "--fixed-step runs unpaced: drop --window"},
      {{"--mic-permission", "maybe"}, "--mic-permission needs one of denied, granted, ask, got 'maybe'"},
      {{"--review", "later"}, "--review needs ok or fail, got 'later'"},
      {{"--installed-apps", "com.a,,com.b"},
       "--installed-apps needs package ids of letters, digits, '.', '_' or '-' separated by ',', got 'com.a,,com.b'"},
      {{"--device-id", "a b"}, "--device-id needs 1 to 256 printable characters without spaces, got 'a b'"},
      {{"--memory-mb", "0"}, "--memory-mb needs a whole number from 1 to 1048576, got '0'"},
      {{"--push-permission", "yes"}, "--push-permission needs granted or denied, got 'yes'"},
      {{"--push-token="}, "--push-token needs 1 to 4096 printable characters without spaces"},
      {{"--purchase-outcome", "maybe"}, "--purchase-outcome needs one of " + sdk::purchasing::PurchaseOutcomeChoices() + ", got 'maybe'"},
      {{"--ads", "skip,often"},
       "--ads needs words of fill|no-fill|skip|display-fail|init-fail|slow joined by ',', got 'skip,often'"},
      {{"--ads"}, "--ads needs a value"},
      {{"--game-account-sign-in", "Success"},
       "--game-account-sign-in needs one of " + sdk::gameservices::SignInStatusChoices() + ", got 'Success'"},
      {{"--sign-in-failures", "-2"}, "--sign-in-failures needs a whole number >= 0, got '-2'"},
      {{"--gameservices-delay", "1.5"}, "--gameservices-delay needs a whole number >= 0, got '1.5'"},
      {{"--leaderboards-failure", "slow"},
       "--leaderboards-failure needs one of " + sdk::gameservices::LeaderboardsFailureChoices() + ", got 'slow'"},
  };
  for (const auto& [args, error] : cases) {
    // Names only the first argument, so every row needs at least one. Rows that start with the
    // same option are told apart by the expected text in the failure.
    SCOPED_TRACE(args.front());
    EXPECT_EQ(ParseOptions(args).error, error);
  }
}

// The script is read and checked before the app starts, so a bad one stops it with the line at fault.
TEST(OptionsTest, InputReadsTheScriptAndRefusesABadOneNamingTheLine) {
  namespace fs = std::filesystem;
  // The process id keeps test processes running at the same time out of each other's folder.
  const fs::path dir = fs::temp_directory_path() / ("tovak_options_input_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
  // before the parser reads it.
  std::ofstream(dir / "round.txt") << "tap \"Play Button\"\nwait 1.5s\n";
  std::ofstream(dir / "bad.txt") << "tap 1 2\njump\n";
  const ParseResult good = ParseOptions({"--input", (dir / "round.txt").string()});
  ASSERT_EQ(good.error, "");
  ASSERT_TRUE(good.options.input);
  EXPECT_EQ(good.options.input->commands.size(), 2u);
  EXPECT_FALSE(ParseOptions({}).options.input);
  EXPECT_EQ(ParseOptions({"--input=" + (dir / "bad.txt").string()}).error,
            "--input '" + (dir / "bad.txt").string() + "': line 2: unknown command 'jump'");
  // A file that cannot be read has no line to blame, so the message stops at the path and the
  // reason.
  EXPECT_EQ(ParseOptions({"--input", (dir / "missing.txt").string()}).error,
            "--input '" + (dir / "missing.txt").string() + "': cannot read the file");
  EXPECT_EQ(ParseOptions({"--input"}).error, "--input needs a value");
  // The leading spaces and the space after FILE match the option's own entry in the help, not a
  // passing mention of --input.
  EXPECT_NE(Usage().find("  --input FILE "), std::string::npos);
  fs::remove_all(dir);
}

// A file named for the remote configuration is read at once: one that cannot serve stops the run with
// the reason instead of being ignored.
TEST(OptionsTest, RemoteConfigReadsTheFileAndRefusesOneThatCannotServe) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("tovak_options_rc_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "tune.json") << R"({"starting_chip": 500})";
  // Opened and closed without a write, this leaves an existing file of zero bytes, which has to
  // fail as invalid JSON and not as a missing file.
  std::ofstream(dir / "empty.json");
  std::ofstream(dir / "words.json") << "chips = 500";
  std::ofstream(dir / "list.json") << "[1, 2]";
  // The option keeps the path as it was given, not the JSON read from it.
  EXPECT_EQ(ParseOptions({"--remote-config=" + (dir / "tune.json").string()}).options.remoteConfig, (dir / "tune.json").string());
  struct Case {
    std::string file;
    std::string reason;
  };
  const Case cases[] = {
      {"missing.json", ": no such file"},
      {"empty.json", ": the answer is not valid JSON"},
      {"words.json", ": the answer is not valid JSON"},
      {"list.json", ": the answer is not a JSON object"},
  };
  for (const Case& c : cases) {
    const std::string path = (dir / c.file).string();
    const ParseResult r = ParseOptions({"--remote-config", path});
    // rfind with position 0 can match only at the start, so this is a "begins with" test: the
    // message may go on after the reason with further detail.
    EXPECT_EQ(r.error.rfind("--remote-config: " + path + c.reason, 0), 0u) << r.error;
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace tovak::app
